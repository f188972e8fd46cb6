/*
 * Paints a static text entirely by itself, from the state its setters store. Setters that change
 * the look mostly end in Refresh, which repaints at once, so a chain of them paints once per call.
 * paintEvent builds the picture back to front: background, frame, then text. One framework timer
 * serves both kinds of blinking by flipping m_bBlinkOn, so text and background cannot blink at the
 * same time. With SS_NOTIFY in the style, a left click either emits Notify or opens the text as a
 * URL.
 */
#include "studio/support/LabelCtrl.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QUrl>

#include "studio/support/ColorRef.h"
#include "studio/support/LabelGradient.h"

namespace {

// Read from the palette at each call, so that a palette change takes effect at the next paint.
uint32_t ButtonFace() {
    return FromQColor(QApplication::palette().color(QPalette::Button));
}

}  // namespace

// The text colour and the font are taken once, here; later palette or parent font changes do not
// reach them.
CLabelCtrl::CLabelCtrl(QWidget* pParent, uint32_t nStyle)
    : QWidget(pParent),
      CWnd(this),
      m_clrText(FromQColor(QApplication::palette().color(QPalette::WindowText))),
      m_font(pParent ? pParent->font() : QApplication::font()),
      m_nStyle(nStyle) {}

CLabelCtrl::~CLabelCtrl() = default;

// m_bHasBackBrush is set only by fill mode 0, so with a gradient this gives the button face.
uint32_t CLabelCtrl::BackBrushColor() const {
    return m_bHasBackBrush ? m_clrBack : ButtonFace();
}

uint32_t CLabelCtrl::CurrentTextColor() const {
    return m_nBlinkKind == 1 && !m_bBlinkOn ? BackBrushColor() : m_clrText;
}

// repaint() enters paintEvent before it returns when the label is visible, so nothing that calls
// this may run from paintEvent. geometry() is in the parent's coordinates, as the parent's repaint
// needs.
void CLabelCtrl::Refresh() {
    repaint();
    if (QWidget* parent = parentWidget()) parent->repaint(geometry());
}

CLabelCtrl& CLabelCtrl::SetBackground(uint32_t color, uint32_t gradientEnd, int nFillMode) {
    m_clrBack = color;
    m_clrGradientEnd = gradientEnd;
    m_nFillMode = nFillMode;
    // Colour 0 is a valid choice, so a flag tells that a solid background was chosen, not the
    // colour's value.
    m_bHasBackBrush = nFillMode == 0;
    Refresh();
    return *this;
}

CLabelCtrl& CLabelCtrl::SetForeground(uint32_t color) {
    m_clrText = color;
    Refresh();
    return *this;
}

CLabelCtrl& CLabelCtrl::SetLabelText(const QString& text) {
    m_strText = text;
    Refresh();
    return *this;
}

CLabelCtrl& CLabelCtrl::SetBold(bool bBold) {
    m_font.setWeight(bBold ? QFont::Bold : QFont::Normal);
    Refresh();
    return *this;
}

CLabelCtrl& CLabelCtrl::SetFace(const QString& face) {
    m_font.setFamily(face.left(31));
    Refresh();
    return *this;
}

CLabelCtrl& CLabelCtrl::SetUnderline(bool bUnderline) {
    m_font.setUnderline(bUnderline);
    Refresh();
    return *this;
}

CLabelCtrl& CLabelCtrl::SetItalic(bool bItalic) {
    m_font.setItalic(bItalic);
    Refresh();
    return *this;
}

CLabelCtrl& CLabelCtrl::SetPointSize(int nPoints) {
    m_font.setPointSize(nPoints);
    Refresh();
    return *this;
}

CLabelCtrl& CLabelCtrl::SetAngle(int nDegrees, bool bRotated) {
    // Stored in tenths: 45 becomes 450, which paintEvent divides back to 45.0. The angle has no
    // effect while bRotated is false.
    m_nAngle = nDegrees * 10;
    m_bRotated = bRotated;
    Refresh();
    return *this;
}

CLabelCtrl& CLabelCtrl::SetEmbossed(bool bEmbossed, int nDirection) {
    m_bEmbossed = bEmbossed;
    m_nEmbossDirection = nDirection;
    Refresh();
    return *this;
}

CLabelCtrl& CLabelCtrl::SetEmbossColor(uint32_t color) {
    m_clrEmboss = color;
    Refresh();
    return *this;
}

CLabelCtrl& CLabelCtrl::SetTransparentBack(bool bTransparent) {
    m_bTransparentBack = bTransparent;
    Refresh();
    return *this;
}

CLabelCtrl& CLabelCtrl::SetStaticEdge(bool bEdge) {
    SetFrame(bEdge);
    return *this;
}

// The flag lives in the dynamic property "framed", which paintEvent reads back. The margins do not
// move the text, which is drawn in the whole rect().
CLabelCtrl& CLabelCtrl::SetFrame(bool bFrame) {
    setContentsMargins(bFrame ? QMargins(1, 1, 1, 1) : QMargins());
    setProperty("framed", bFrame);
    update();
    return *this;
}

CLabelCtrl& CLabelCtrl::SetLinkMode(bool bLink, bool bNotifyParent) {
    m_bLinkMode = bLink;
    m_bNotifyParent = bNotifyParent;
    // The click handler tests this bit and not m_bLinkMode, so a label constructed with SS_NOTIFY
    // answers clicks without a call to this method.
    m_nStyle = bLink ? (m_nStyle | SS_NOTIFY) : (m_nStyle & ~SS_NOTIFY);
    return *this;
}

// Null drops the label's own cursor, so that the parent's shows again.
CLabelCtrl& CLabelCtrl::SetHandCursor(const QCursor* pCursor) {
    if (pCursor)
        setCursor(*pCursor);
    else
        unsetCursor();
    return *this;
}

void CLabelCtrl::StopBlinking() {
    if (m_bTimerSet) KillTimer(kBlinkTimer);
    m_bTimerSet = false;
}

CLabelCtrl& CLabelCtrl::BlinkText(bool bBlink) {
    // Both kinds share kBlinkTimer, so starting one ends the other.
    StopBlinking();
    if (!bBlink) {
        // The text shows again at the next paint.
        m_nBlinkKind = 0;
        return *this;
    }
    // Starts in the off phase without a repaint. With no other paint in between, the tick at 500
    // ms flips to on, and the text first vanishes at 1000 ms.
    m_bBlinkOn = false;
    SetTimer(kBlinkTimer, kBlinkMs);
    m_bTimerSet = true;
    m_nBlinkKind = 1;
    return *this;
}

CLabelCtrl& CLabelCtrl::BlinkBack(bool bBlink) {
    StopBlinking();
    if (!bBlink) return *this;
    m_bBlinkOn = false;
    SetTimer(kBlinkTimer, kBlinkMs);
    m_bTimerSet = true;
    m_nBlinkKind = 2;
    return *this;
}

void CLabelCtrl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kBlinkTimer) return CWnd::OnTimer(nIDEvent);
    m_bBlinkOn = !m_bBlinkOn;
    Refresh();
}

void CLabelCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    if (!m_bTransparentBack) {
        // Each strip overlaps the first pixel of its right neighbour, so they must be painted from
        // left to right. The blink phase is looked at only for a solid background.
        if (m_nFillMode != 0) {
            for (const GradientStrip& strip :
                 GradientStrips(area.left(), area.width(), m_clrBack, m_clrGradientEnd))
                painter.fillRect(QRect(strip.left, area.top(), strip.right - strip.left, area.height()),
                                 ToQColor(strip.color));
        } else {
            // A blinking background shows the button face in its off phase.
            const bool hidden = m_nBlinkKind == 2 && !m_bBlinkOn;
            painter.fillRect(area, ToQColor(hidden ? ButtonFace() : BackBrushColor()));
        }
    }
    // A one-pixel pen draws the right and bottom lines just outside the given size, hence the 1
    // taken off. This comes before setPen, so the frame does not take the text colour.
    if (property("framed").toBool()) painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setFont(m_font);
    painter.setPen(ToQColor(CurrentTextColor()));

    if (m_bRotated) {
        // From the centre along the angle; embossing is not applied here.
        painter.translate(area.center());
        // Positive angles turn clockwise in QPainter; the minus makes 450 a text that rises to the
        // right at 45 degrees.
        painter.rotate(-m_nAngle / 10.0);
        painter.drawText(0, 0, m_strText);
        return;
    }
    const int flags = TextFlags();
    const QString text = QString(m_strText).remove('\r');
    painter.drawText(area, flags, text);
    if (m_bEmbossed) {
        painter.setPen(ToQColor(m_clrEmboss));
        // The second copy is drawn over the text: one pixel up and left for direction 0, down and
        // right for any other.
        const int offset = m_nEmbossDirection == 0 ? -1 : 1;
        painter.drawText(area.translated(offset, offset), flags, text);
    }
}

int CLabelCtrl::TextFlags() const {
    const int wrap = Qt::TextWordWrap;
    int flags = wrap | Qt::AlignLeft | Qt::AlignTop;
    // The low four bits are one value, not separate flags, so they are compared whole. A value
    // that matches none of the three cases stays left aligned and wrapped.
    const uint32_t align = m_nStyle & 0x0F;
    if (align == SS_CENTER) flags = wrap | Qt::AlignHCenter | Qt::AlignTop;
    if (align == SS_RIGHT) flags = wrap | Qt::AlignRight | Qt::AlignTop;
    if (align == SS_LEFTNOWORDWRAP) flags = Qt::AlignLeft | Qt::AlignTop;
    // Overrides the horizontal choice: style 0x0202 is right aligned at first and ends up centred.
    // Text without "\r\n" is also centred vertically on a single line; text with it stays at the
    // top. The test needs the text as it was set, before '\r' is removed.
    if (m_nStyle & SS_CENTERIMAGE) {
        flags = (flags & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignHCenter;
        if (!m_strText.contains("\r\n")) flags = int(Qt::AlignCenter) | int(Qt::TextSingleLine);
    }
    return flags;
}

// Repeats the text, font, rectangle and flags that paintEvent uses, so the two must change
// together. A text in its hidden blink phase is still reported.
std::vector<framework::DrawnText> CLabelCtrl::GetDrawnTexts() {
    if (m_bRotated || m_strText.isEmpty()) return {};
    return {{.part = QStringLiteral("text"),
             .text = QString(m_strText).remove('\r'),
             .font = m_font,
             .rect = rect(),
             .flags = TextFlags()}};
}

void CLabelCtrl::mousePressEvent(QMouseEvent* event) {
    // Acts on the press, not the release. A slot connected directly to Notify must not delete the
    // label, as the base handler still runs on it afterwards.
    if ((m_nStyle & SS_NOTIFY) && event->button() == Qt::LeftButton) {
        if (m_bNotifyParent)
            emit Notify(GetDlgCtrlID(this), kClickedCode);
        else
            QDesktopServices::openUrl(QUrl::fromUserInput(m_strText));
    }
    QWidget::mousePressEvent(event);
}

void CLabelCtrl::changeEvent(QEvent* event) {
    // The button face follows the system's colours: painted anew.
    if (event->type() == QEvent::PaletteChange) Refresh();
    QWidget::changeEvent(event);
}
