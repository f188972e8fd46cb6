/*
 * Draws grid cells with the given painter and the application's style. A view calls paint, which
 * hands the cell's rectangle and position to the stored callback; paintCell turns a finished look
 * into pixels, layer by layer from the background up to the focus frame. Drawing and measuring
 * share the same margin and size constants, so a width computed here matches what is later drawn.
 */
#include "framework/grid/GridDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <utility>

namespace framework {

namespace {

constexpr int kTextMargin = 3;
constexpr int kCheckSize = 13;
constexpr int kMaxButtonWidth = 16;

void PaintCheckBox(QPainter& painter, const QRect& cell, bool checked) {
    QStyleOptionButton option;
    // The box shrinks with the cell so that it stays inside: a cell 40 wide and 10 high gets a box
    // of 10 pixels, not 13.
    const int size = std::min({kCheckSize, cell.width(), cell.height()});
    option.rect = QRect(0, 0, size, size);
    option.rect.moveCenter(cell.center());
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
}

void PaintButton(QPainter& painter, const QRect& cell, GridCellLook::Button button) {
    const QRect rect = GridDelegate::buttonRect(cell);
    QStyleOptionButton option;
    option.rect = rect;
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    QStyle* style = QApplication::style();
    style->drawControl(QStyle::CE_PushButtonBevel, &option, &painter);
    if (button == GridCellLook::Button::DropDown) {
        option.rect = rect.adjusted(3, 3, -3, -3);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter);
    } else {
        painter.drawText(rect, Qt::AlignCenter, QStringLiteral("..."));
    }
}

}  // namespace

GridDelegate::GridDelegate(PaintFn paint, QObject* parent)
    : QAbstractItemDelegate(parent), m_paint(std::move(paint)) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    m_paint(*painter, option.rect, index.row(), index.column());
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Echoes the rectangle it was given and does not look at the content; widths that fit a text
    // come from textWidth.
    return option.rect.size();
}

void GridDelegate::paintCell(QPainter& painter, const QRect& rect, const GridCellLook& look,
                             bool fillBackground) {
    // Pen, font and brush change below, so the painter's state is saved for whoever draws with it
    // next.
    painter.save();
    if (fillBackground) painter.fillRect(rect, look.backColor);
    painter.setPen(look.foreColor);
    painter.setFont(look.font);
    // A check box takes the place of the text: a look that has both shows only the box.
    if (look.check != GridCellLook::Check::None)
        PaintCheckBox(painter, rect, look.check == GridCellLook::Check::Checked);
    else
        painter.drawText(textRect(rect, look), look.TextFlags(), look.text);
    if (look.button != GridCellLook::Button::None) PaintButton(painter, rect, look.button);
    if (look.focusFrame) {
        painter.setPen(QPen(look.foreColor, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than its rectangle to the right and below;
        // without the -1 it would reach into the neighbouring cells.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

QRect GridDelegate::buttonRect(const QRect& cell) {
    const int width = std::min({kMaxButtonWidth, cell.height(), cell.width()});
    // QRect::right() is the last pixel inside, hence the +1. A cell at x 10, 50 wide, ends at 59;
    // a 16-pixel button then starts at 44 and ends at 59.
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

QRect GridDelegate::textRect(const QRect& cell, const GridCellLook& look) {
    QRect text = cell.adjusted(kTextMargin, 0, -kTextMargin, 0);
    // The button replaces the right margin: in a cell whose button starts at 44, the text's last
    // pixel is 43.
    if (look.button != GridCellLook::Button::None) text.setRight(buttonRect(cell).left() - 1);
    return text;
}

int GridDelegate::textWidth(const GridCellLook& look) {
    if (look.check != GridCellLook::Check::None) return checkWidth();
    return textWidth(look.text, QFontMetrics(look.font));
}

int GridDelegate::textWidth(const QString& text, const QFontMetrics& metrics) {
    // The width the text is laid out in when drawn, its lines' widest,
    // whole pixels rounded up: an advance rounded to the nearest pixel
    // can leave the last glyph's edge outside the cell.
    return metrics.size(0, text).width() + 2 * kTextMargin;
}

int GridDelegate::buttonRoom() {
    // The text ends a pixel before the button instead of at its margin.
    return kMaxButtonWidth + 1 - kTextMargin;
}

int GridDelegate::checkWidth() {
    return kCheckSize + 2 * kTextMargin;
}

int GridDelegate::checkHeight() {
    return kCheckSize;
}

}  // namespace framework
