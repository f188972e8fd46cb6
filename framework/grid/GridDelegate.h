#pragma once

// Draws the cells of every pane of a grid control. What a cell looks like is
// the control's business; the delegate asks for it through `paint` and draws
// it with paintCell, which printing uses as well.
//
// GUI thread only.

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <functional>

#include "framework/grid/GridCellLook.h"

namespace framework {

class GridDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    using PaintFn = std::function<void(QPainter& painter, const QRect& rect, int row, int col)>;

    explicit GridDelegate(PaintFn paint, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The cell's background (unless `fillBackground` is false: an owner has
    // drawn it), text, check box, button and focus frame.
    static void paintCell(QPainter& painter, const QRect& rect, const GridCellLook& look,
                          bool fillBackground = true);
    // Where a cell's button is drawn (and clicked), and its text.
    static QRect buttonRect(const QRect& cell);
    static QRect textRect(const QRect& cell, const GridCellLook& look);
    // Room a cell's text needs, in pixels, with its margins.
    static int textWidth(const GridCellLook& look);
    static int textWidth(const QString& text, const QFontMetrics& metrics);
    // Room a cell's button takes from its text, at most.
    static int buttonRoom();
    // Room a check-box cell needs.
    static int checkWidth();
    static int checkHeight();

private:
    PaintFn m_paint;
};

}  // namespace framework
