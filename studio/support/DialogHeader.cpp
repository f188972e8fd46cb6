/*
 * Draws a dialog's header strip and keeps its width in step with the dialog. The setters store
 * values, raise some of them to a minimum and ask for a repaint; the layout is worked out afresh
 * from the members at every paint. TextEdges gives the horizontal limits, TitleRect builds on them
 * and DescriptionRect on TitleRect, so a change to one moves what follows. Painting, TextHeight
 * and GetDrawnTexts draw on these rectangles. AttachToDialog hooks the strip to the dialog, whose
 * resize events then set its geometry.
 */
#include "studio/support/DialogHeader.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <limits>

namespace {

constexpr int kWindowColour = 5;
constexpr int kLeastSize = 10;
constexpr int kLeastSpacing = 2;

QFont HeaderFont(int nPixels, int weight) {
    QFont font("Tahoma");
    font.setPixelSize(nPixels);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

Qt::Alignment Alignment(int nAlign) {
    switch (nAlign) {
        case 1:
            return Qt::AlignHCenter;
        case 2:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

}  // namespace

CDialogHeader::CDialogHeader() : QWidget(nullptr), CWnd(this), m_clrBack(OleSysColor(kWindowColour)) {}

void CDialogHeader::SetTitle(const QString& title) {
    m_strTitle = title;
    Changed();
}

void CDialogHeader::SetDescription(const QString& description) {
    m_strDesc = description;
    Changed();
}

void CDialogHeader::SetHeader(const QIcon& icon, const QString& title, const QString& description) {
    m_hIcon = icon;
    m_strTitle = title;
    m_strDesc = description;
    Changed();
}

void CDialogHeader::SetIcon(const QIcon& icon) {
    m_hIcon = icon;
    Changed();
}

void CDialogHeader::SetBackColor(OLE_COLOR color) {
    m_clrBack = color;
    Changed();
}

void CDialogHeader::SetHeaderHeight(int nHeight) {
    // The limit uses the font sizes and margin of this moment, so set those first: sizes 20 and 16
    // with margin 5 need 20 + 10 + 16 + 1 + 2 = 49. Changed repaints without resizing, so an
    // attached strip takes the new height at the dialog's next resize.
    m_nHeight = std::max(nHeight, LeastHeight());
    Changed();
}

void CDialogHeader::SetFontSizes(int nTitleSize, int nDescSize) {
    m_nTitleSize = std::max(nTitleSize, kLeastSize);
    m_nDescSize = std::max(nDescSize, kLeastSize);
    Changed();
}

void CDialogHeader::SetMargin(int nMargin) {
    m_nMargin = std::max(nMargin, kLeastSpacing);
    Changed();
}

void CDialogHeader::SetTextIndent(int nIndent) {
    m_nTextIndent = std::max(nIndent, kLeastSpacing);
    Changed();
}

void CDialogHeader::SetDescriptionIndent(int nIndent) {
    m_nDescIndent = nIndent;
    Changed();
}

void CDialogHeader::SetAlignment(int nAlign) {
    m_nAlign = nAlign >= 0 && nAlign <= 2 ? nAlign : 0;
    Changed();
}

void CDialogHeader::SetReserveIconSpace(bool bReserve) {
    m_bReserveIcon = bReserve;
    Changed();
}

int CDialogHeader::LeastHeight() const {
    // With the defaults the icon needs 32 + 10 + 1 = 43 and the texts 15 + 10 + 13 + 1 + 2 = 41,
    // so the result is 43.
    return std::max(m_cyIcon + 2 * m_nMargin + m_nBorder,
                    m_nTitleSize + 2 * m_nMargin + m_nDescSize + m_nBorder + 2);
}

int CDialogHeader::TextHeight() const {
    // A bottom far beyond a strip's height keeps the rectangle from limiting the wrapped text;
    // half the maximum leaves room for the coordinate arithmetic.
    const QRect description = DescriptionRect(std::numeric_limits<int>::max() / 2);
    const int lines =
        QFontMetrics(HeaderFont(m_nDescSize, 400)).boundingRect(description, TextFlags(), m_strDesc).height();
    return std::max(LeastHeight(), description.top() + lines + m_nMargin + m_cxEdge);
}

void CDialogHeader::AttachToDialog(QWidget* pDialog) {
    if (!pDialog) return;
    setParent(pDialog);
    setFocusPolicy(Qt::TabFocus);
    setGeometry(-1, -1, pDialog->width(), m_nHeight);
    // The strip keeps the dialog's width when the dialog is laid out anew.
    pDialog->installEventFilter(this);
    // setParent hides a widget, so the strip has to be shown again.
    show();
}

void CDialogHeader::InsertIntoDialog(QWidget* pDialog) {
    if (!pDialog) return;
    // Font or margin changes since SetHeaderHeight may have raised the minimum; the height must be
    // settled before the dialog grows by it.
    m_nHeight = std::max(m_nHeight, LeastHeight());
    pDialog->resize(pDialog->width(), pDialog->height() + m_nHeight);
    AttachToDialog(pDialog);
}

// Uses the current height and remembers nothing, so a second call moves the children down again.
void CDialogHeader::MoveChildrenDown(QWidget* pDialog) {
    if (!pDialog) return;
    for (QWidget* child : pDialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != this) child->move(child->x(), child->y() + m_nHeight);
}

bool CDialogHeader::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(-1, -1, parentWidget()->width(), m_nHeight);
    // The base class returns false, so the dialog still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void CDialogHeader::Changed() {
    if (isVisible()) update();
}

void CDialogHeader::TextEdges(int& left, int& right) const {
    const QRect client = rect();
    left = client.left() + m_nTextIndent;
    if (!m_hIcon.isNull() || m_bReserveIcon) left += m_cxIcon + m_nMargin;
    right = client.right() - m_nMargin - m_nBorder;
    // Taking the left inset off the right side too centres the text on the strip instead of on the
    // space beside the icon; by default that inset is 10 + 32 + 5 = 47.
    if (m_nAlign == 1) right -= left - client.left();
}

void CDialogHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    const QPalette& colours = palette();
    // The raised frame, then the background over all of it but the bottom
    // shadow line.
    painter.setPen(colours.color(QPalette::Light));
    painter.drawLine(client.topLeft(), client.topRight());
    painter.drawLine(client.topLeft(), client.bottomLeft());
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawLine(client.bottomLeft(), client.bottomRight());
    painter.drawLine(client.topRight(), client.bottomRight());
    // With an edge of 2 and a height of 60, rows 0 to 57 are filled and the dark line in row 59
    // stays.
    painter.fillRect(QRect(client.left(), client.top(), client.width(), client.height() - m_cxEdge),
                     ColorFromOleColor(m_clrBack));

    if (!m_hIcon.isNull()) painter.drawPixmap(m_nMargin, m_nMargin, m_hIcon.pixmap(m_cxIcon, m_cyIcon));

    painter.setPen(colours.color(QPalette::WindowText));
    painter.setFont(HeaderFont(m_nTitleSize, 700));
    painter.drawText(TitleRect(), TextFlags(), m_strTitle);
    painter.setFont(HeaderFont(m_nDescSize, 400));
    painter.drawText(DescriptionRect(client.bottom()), TextFlags(), m_strDesc);
}

// Must repeat the fonts, rectangles and flags of paintEvent, or the reported texts no longer match
// the drawn ones.
std::vector<framework::DrawnText> CDialogHeader::GetDrawnTexts() {
    return {{.part = QStringLiteral("title"),
             .text = m_strTitle,
             .font = HeaderFont(m_nTitleSize, 700),
             .rect = TitleRect(),
             .flags = TextFlags()},
            {.part = QStringLiteral("description"),
             .text = m_strDesc,
             .font = HeaderFont(m_nDescSize, 400),
             .rect = DescriptionRect(rect().bottom()),
             .flags = TextFlags()}};
}

int CDialogHeader::TextFlags() const {
    return static_cast<int>(Alignment(m_nAlign)) | Qt::AlignTop | Qt::TextWordWrap;
}

QRect CDialogHeader::TitleRect() const {
    int left = 0;
    int right = 0;
    TextEdges(left, right);
    // A font's size is its em; its lines need a little more.
    const int titleHeight = std::max(m_nTitleSize, QFontMetrics(HeaderFont(m_nTitleSize, 700)).height());
    const int top = rect().top() + m_nMargin;
    return QRect(QPoint(left, top), QPoint(right, top + titleHeight));
}

QRect CDialogHeader::DescriptionRect(int nBottom) const {
    const QRect title = TitleRect();
    QRect description(QPoint(title.left(), title.bottom()), QPoint(title.right(), nBottom));
    // The indent applies at the edge the text is aligned to; centred text ignores it.
    if (m_nAlign == 0) description.setLeft(description.left() + m_nDescIndent);
    if (m_nAlign == 2) description.setRight(description.right() - m_nDescIndent);
    return description;
}
