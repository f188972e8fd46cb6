/*
 * Draws a flat list whose rows are painted here rather than by the item delegate, with texts
 * shortened by an estimate based on the average character width. Mouse presses record a point that
 * decides which cell is drawn highlighted. Column widths can be given as shares, which are kept
 * and applied again at each resize. A separate method reports the texts with their places and the
 * room they need, using the same text limit and image width as the painting.
 */
#include "controls/RLYListCtrl.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kMaxText = 100;

}  // namespace

CRLYListCtrl::CRLYListCtrl(QWidget* pParent) : QTreeWidget(pParent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Cuts the text to what should fit and puts a dot for each character dropped. With width 70,
// average 7 and 20 characters, the estimate of 140 is too wide; kept is 70 / 7 - 1 = 9, so 9
// characters and 11 dots come back.
QString CRLYListCtrl::FitText(const QString& text, int width, int averageCharWidth, int imageWidth) {
    QString fitted = text.left(kMaxText);
    // The first test also keeps the division below from dividing by zero.
    if (averageCharWidth <= 0 || fitted.size() * averageCharWidth + imageWidth <= width) return fitted;
    const int kept = width / averageCharWidth - 1;
    // In a very narrow column one character and one dot remain: width 20 with average 7 gives kept
    // = 1.
    if (kept < 2) return fitted.left(1) + QLatin1Char('.');
    return fitted.left(kept) + QString(fitted.size() - kept, QLatin1Char('.'));
}

// The highlighted cell is found from the last right click at each painting, so it belongs to a
// place in the viewport and not to an item. The first column and empty cells are left out.
bool CRLYListCtrl::IsCellHighlighted(const QModelIndex& index) const {
    return m_bCellHighlight && index.column() != 0 && !index.data().toString().isEmpty() &&
           visualRect(index).contains(m_lastRightClick);
}

void CRLYListCtrl::SetColumnShares(std::vector<int> shares, int whole, int less) {
    m_shares = std::move(shares);
    // At least 1, because the shares are divided by it.
    m_nWhole = std::max(whole, 1);
    m_nLess = less;
    ApplyColumnShares();
}

// With 420 pixels of viewport, less 20, and shares 1 and 3 of a whole of 4, the columns become 100
// and 300 wide. Integer division drops fractions, so the columns may fall a few pixels short.
void CRLYListCtrl::ApplyColumnShares() {
    const int width = viewport()->width() - m_nLess;
    for (std::size_t column = 0; column < m_shares.size(); ++column)
        setColumnWidth(static_cast<int>(column), width * m_shares[column] / m_nWhole);
}

void CRLYListCtrl::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    // The widths follow the room the list has been given once it is laid
    // out, and again as its window grows.
    if (!m_shares.empty()) ApplyColumnShares();
}

int CRLYListCtrl::ImageWidth(const QModelIndex& index) const {
    const QIcon icon = index.siblingAtColumn(0).data(Qt::DecorationRole).value<QIcon>();
    if (icon.isNull()) return 0;
    // Without a set icon size the image is taken as a square of the row's height.
    return iconSize().isValid() ? iconSize().width() : visualRect(index).height();
}

std::vector<framework::DrawnText> CRLYListCtrl::GetDrawnTexts() {
    std::vector<framework::DrawnText> texts;
    const QFontMetrics metrics = fontMetrics();
    const int average = metrics.averageCharWidth();
    // Cell rectangles are relative to the viewport; this offset makes them relative to the whole
    // widget, header included.
    const QPoint origin = viewport()->mapTo(this, QPoint());
    for (int row = 0; row < topLevelItemCount(); ++row) {
        for (int column = 0; column <= m_nLastColumn && column < columnCount(); ++column) {
            const QModelIndex cell = indexFromItem(topLevelItem(row), column);
            // The text is reported before FitText shortens it, so that the needed size can be
            // compared with the room in rect.
            const QString text = cell.data().toString().left(kMaxText);
            QRect rect = visualRect(cell).translated(origin);
            // Hidden cells have an empty rectangle and are left out, as are cells without text.
            if (text.isEmpty() || rect.isEmpty()) continue;
            const int image = column == 0 ? ImageWidth(cell) : 0;
            rect.setLeft(rect.left() + image);
            // The text is shortened when its estimate is wider than the
            // column, whatever its glyphs take.
            const QSize needed(
                std::max(metrics.horizontalAdvance(text), static_cast<int>(text.size()) * average),
                metrics.height());
            texts.push_back({QStringLiteral("row %1, column %2").arg(row).arg(column), text, font(), rect,
                             Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, QRect(), false, needed});
        }
    }
    return texts;
}

void CRLYListCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) m_lastRightClick = event->position().toPoint();
    // A left click moves the point outside every cell, which ends the highlight.
    if (event->button() == Qt::LeftButton) m_lastRightClick = QPoint(-1, -1);
    QTreeWidget::mousePressEvent(event);
}

// The base class is not called, so background, icon, texts and focus frame must all be painted
// here. Columns after m_nLastColumn stay blank.
void CRLYListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    painter->save();
    const bool selected = selectionModel() && selectionModel()->isRowSelected(index.row(), index.parent());
    const QPalette& palette = option.palette;
    painter->fillRect(option.rect, selected ? palette.highlight() : QBrush(Qt::white));
    const QColor text = selected ? palette.highlightedText().color() : palette.buttonText().color();
    const int average = option.fontMetrics.averageCharWidth();
    const QIcon icon = index.siblingAtColumn(0).data(Qt::DecorationRole).value<QIcon>();
    const int imageWidth = ImageWidth(index);
    for (int column = 0; column <= m_nLastColumn && column < columnCount(); ++column) {
        const QModelIndex cell = index.siblingAtColumn(column);
        QRect rect = visualRect(cell);
        if (column == 0 && imageWidth) {
            icon.paint(painter, QRect(rect.topLeft(), QSize(imageWidth, rect.height())));
            rect.setLeft(rect.left() + imageWidth);
        }
        // The full cell width is passed with the image apart, since rect has already lost the
        // image's part.
        const QString shown =
            FitText(cell.data().toString(), visualRect(cell).width(), average, column == 0 ? imageWidth : 0);
        // Set anew for each column, because a highlighted cell changes the pen.
        painter->setPen(text);
        if (IsCellHighlighted(cell)) {
            painter->fillRect(rect, palette.light());
            painter->setPen(palette.buttonText().color());
        }
        // The estimate can be too small for wide glyphs; clipping keeps such a text out of the
        // next column.
        painter->setClipRect(rect);
        painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
        painter->setClipping(false);
    }
    // The focus frame goes on last, over the cells, and marks every selected row.
    if (selected) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = option.rect;
        focus.backgroundColor = palette.highlight().color();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
    }
    painter->restore();
}
