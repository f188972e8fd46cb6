#pragma once

// The four panes a grid control is drawn in, all views of one model: the
// fixed corner, the fixed rows above the scrolling cells, the fixed columns
// beside them, and the scrolling body. Each pane shows every row and column
// of the model but hides or clips away what belongs to the others, so that
// row and column numbers are the grid's own in every pane; the fixed rows
// follow the body's horizontal scrolling and the fixed columns its vertical
// scrolling.
//
// A grid that is never seen needs no panes: they are made when the grid is
// first shown or something asks for them (body(), a cell's place, the top
// row), and what was set before is applied to them then. Until then the
// setters only keep what they are given.
//
// GUI thread only.

#include <QObject>
#include <QRect>
#include <array>
#include <vector>

#include "framework/grid/GridMerge.h"

class QAbstractItemDelegate;
class QScrollBar;
class QHeaderView;
class QTableView;
class QWidget;

namespace framework {

class GridModel;

class GridPanes : public QObject {
    Q_OBJECT

public:
    GridPanes(QWidget* host, GridModel& model, QAbstractItemDelegate* delegate);

    // Whether the panes have been made.
    bool made() const { return m_views[kBody] != nullptr; }
    // Makes the panes, if they are not made yet, and shows them with the
    // host. Emits panesMade() when it made them.
    void make();
    // The scrolling pane, which takes the focus and holds the cell editor;
    // made when first asked for.
    QTableView* body();
    bool isBody(const QObject* object) const;
    bool bodyHasFocus() const;
    // The pane whose viewport this is; null for any other object.
    QTableView* paneOfViewport(const QObject* viewport) const;
    bool isOverlayViewport(const QObject* viewport) const;

    void setFixed(int fixedRows, int fixedCols);

    // Shows the rows' (column's) hidden flags, as the model has them, in the
    // panes; sets a row's height (a column's width). Sizes given before the
    // panes are made are not kept: panesMade() asks for them again.
    void applyRowHidden(int row) { applyRowsHidden(row, row); }
    void applyRowsHidden(int firstRow, int lastRow);
    void applyColHidden(int col);
    void applyRowHeight(int row, int pixels);
    void applyColWidth(int col, int pixels);
    // The size of rows and columns that have none of their own; every row
    // and column must be applied again afterwards.
    void setDefaultSizes(int rowHeightPixels, int colWidthPixels);
    void setSpans(const std::vector<GridSpan>& spans);
    // The last column of the scrolling panes takes the width left in view.
    void setExtendLastCol(bool extend);
    bool extendLastCol() const { return m_extendLastCol; }

    // Places the panes in this rectangle of the host.
    void layout(const QRect& area);
    void relayout() { layout(m_area); }

    // The cell's rectangle with its grid lines (a merged cell's whole
    // rectangle) in the host, cut to what its pane shows; empty when the
    // cell is not in view.
    QRect cellRect(int row, int col);
    // Where the cell is painted (without its grid lines), whole: a cell
    // partly or not at all in view lies where it would be painted, beyond
    // its pane's edge. Empty for a hidden cell.
    QRect paintRect(int row, int col);
    // The part of the host where the cell's pane shows its cells.
    QRect paneRect(int row, int col);
    // The cell of the pane at this point of its viewport: {-1, -1} for none.
    std::pair<int, int> cellAt(const QTableView* pane, const QPoint& viewportPos) const;

    // The first scrolling row at the top of the body; -1 when none shows.
    int topRow();
    void setTopRow(int row);
    // The last column (of those that can be seen) with a part in view.
    int rightCol();
    // Scrolls the body so that the cell can be seen (nothing before the
    // panes are made: a grid that was never shown has not scrolled).
    void showCell(int row, int col);

    void repaint();

signals:
    // The body was scrolled or resized: what lies over its cells must move.
    void bodyMoved();
    // The panes were just made: the owner applies the sizes of rows and
    // columns and watches the panes' events.
    void panesMade();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Pane { kCorner, kTop, kLeft, kBody, kPaneCount };

    QTableView* makeView(bool body);
    void syncScrollBar(QScrollBar* from, QScrollBar* to);
    Pane paneOfCell(int row, int col) const;
    // Whether the row (column) is hidden in a pane that shows fixed rows
    // (columns) or one that shows scrolling rows (columns).
    bool rowHiddenIn(Pane pane, int row) const;
    bool colHiddenIn(Pane pane, int col) const;
    // The scroll bar's value that brings the row (column) of the body into
    // view with the least scrolling; its value now for one it does not show.
    int rowTarget(int row) const;
    int colTarget(int col) const;
    int fixedWidth() const;
    int fixedHeight() const;

    QWidget* m_host;
    GridModel& m_model;
    QAbstractItemDelegate* m_delegate;
    std::array<QTableView*, kPaneCount> m_views{};  // null until made
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_defaultRowPixels = 0;  // 0: the views' own
    int m_defaultColPixels = 0;
    QRect m_area;
    std::vector<GridSpan> m_spans;
    bool m_extendLastCol = false;
    int m_pendingTopRow = -1;  // asked for before the body had its size
};

}  // namespace framework
