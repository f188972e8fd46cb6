/*
 * Shows one model through four table views: a scrolling body, a top and a left pane for the fixed
 * rows and columns, and a corner where those cross. The views are made on first need; settings
 * made earlier are kept here or in the model, and make applies them. The body's scroll bars drive
 * the top and left panes. The fixed counts decide which pane owns a cell: scrolling panes hide the
 * fixed rows or columns, while fixed panes are sized to cut off the rest.
 */
#include "framework/grid/GridPanes.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <utility>

#include "framework/grid/GridModel.h"

namespace framework {

GridPanes::GridPanes(QWidget* host, GridModel& model, QAbstractItemDelegate* delegate)
    : QObject(host), m_host(host), m_model(model), m_delegate(delegate) {}

void GridPanes::make() {
    if (made()) return;
    // The body first, so that the fixed panes lie above it.
    m_views[kBody] = makeView(true);
    m_views[kLeft] = makeView(false);
    m_views[kTop] = makeView(false);
    m_views[kCorner] = makeView(false);

    QTableView* body = m_views[kBody];
    syncScrollBar(body->horizontalScrollBar(), m_views[kTop]->horizontalScrollBar());
    syncScrollBar(body->verticalScrollBar(), m_views[kLeft]->verticalScrollBar());
    connect(body->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridPanes::bodyMoved);
    connect(body->verticalScrollBar(), &QScrollBar::valueChanged, this, &GridPanes::bodyMoved);
    connect(body->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        // Serves a row that setTopRow stored while the body was not visible. The request is taken
        // out before it is used, and dropped if the model has meanwhile become too short for it.
        if (m_pendingTopRow < 0 || !m_views[kBody]->isVisible()) return;
        const int row = std::exchange(m_pendingTopRow, -1);
        if (row < m_model.rows()) setTopRow(row);
    });
    body->viewport()->installEventFilter(this);

    // What was set before: hidden rows and columns, merged cells, sizes.
    applyRowsHidden(0, m_model.rows() - 1);
    for (int col = 0; col < m_model.cols(); ++col) applyColHidden(col);
    for (const GridSpan& span : m_spans)
        m_views[paneOfCell(span.row, span.col)]->setSpan(span.row, span.col, span.rowCount, span.colCount);
    if (m_defaultRowPixels > 0) setDefaultSizes(m_defaultRowPixels, m_defaultColPixels);
    setExtendLastCol(m_extendLastCol);
    // Listeners run once the stored state is applied, but before the panes are placed and shown.
    emit panesMade();
    relayout();
    for (QTableView* view : m_views) view->show();
}

QTableView* GridPanes::makeView(bool body) {
    auto* view = new QTableView(m_host);
    view->setModel(&m_model);
    view->setItemDelegate(m_delegate);
    view->setFrameShape(QFrame::NoFrame);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    for (QHeaderView* header : {view->horizontalHeader(), view->verticalHeader()}) {
        // A header otherwise keeps its sections at a minimum size, which would widen very narrow
        // rows and columns.
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    view->setCornerButtonEnabled(false);
    view->setWordWrap(false);
    // Selection, the current cell and editing are the grid's own.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    view->setAutoScroll(false);
    // Scrolling by pixel makes the bars' values pixel positions; setTopRow and ScrollTarget rely
    // on it when they use section positions as bar values.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->viewport()->setMouseTracking(true);
    if (!body) {
        // Keyboard focus stays with the body, the one view that bodyHasFocus asks.
        view->setFocusPolicy(Qt::NoFocus);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    return view;
}

void GridPanes::syncScrollBar(QScrollBar* from, QScrollBar* to) {
    connect(from, &QScrollBar::valueChanged, to, &QScrollBar::setValue);
    // A pane's range follows its layout, which may come after the body's.
    connect(to, &QScrollBar::rangeChanged, to, [from, to] { to->setValue(from->value()); });
}

QTableView* GridPanes::body() {
    make();
    return m_views[kBody];
}

bool GridPanes::isBody(const QObject* object) const {
    return made() && object == m_views[kBody];
}

bool GridPanes::bodyHasFocus() const {
    return made() && m_views[kBody]->hasFocus();
}

QTableView* GridPanes::paneOfViewport(const QObject* viewport) const {
    // The views are null until make has run, so the pointer is tested first.
    for (QTableView* view : m_views)
        if (view && view->viewport() == viewport) return view;
    return nullptr;
}

bool GridPanes::isOverlayViewport(const QObject* viewport) const {
    QTableView* pane = paneOfViewport(viewport);
    return pane && pane != m_views[kBody];
}

GridPanes::Pane GridPanes::paneOfCell(int row, int col) const {
    // With 1 fixed row and 2 fixed columns, (0, 0) is in the corner, (0, 5) in the top pane, (3,
    // 1) in the left pane and (3, 2) in the body.
    if (row < m_fixedRows) return col < m_fixedCols ? kCorner : kTop;
    return col < m_fixedCols ? kLeft : kBody;
}

bool GridPanes::rowHiddenIn(Pane pane, int row) const {
    const bool fixedPane = pane == kCorner || pane == kTop;
    const bool fixedRow = row < m_fixedRows;
    if (fixedPane != fixedRow)
        return !fixedPane;  // scrolling panes hide fixed rows; fixed panes clip the rest
    // The model's own flag counts only in panes that own the row. With one fixed row, row 4 is not
    // hidden in the top pane even if the model hides it; the pane's height cuts it off.
    return m_model.row(row).hidden;
}

bool GridPanes::colHiddenIn(Pane pane, int col) const {
    const bool fixedPane = pane == kCorner || pane == kLeft;
    const bool fixedCol = col < m_fixedCols;
    if (fixedPane != fixedCol) return !fixedPane;
    return m_model.col(col).hidden;
}

void GridPanes::setFixed(int fixedRows, int fixedCols) {
    const int oldRows = m_fixedRows;
    const int oldCols = m_fixedCols;
    // The new counts are stored first because rowHiddenIn and colHiddenIn read them below.
    m_fixedRows = fixedRows;
    m_fixedCols = fixedCols;
    // Only rows between the old and the new count change sides: from 1 to 3 fixed rows, rows 1 and
    // 2 are applied again. The model's row count caps the range, as the views have no rows beyond
    // it.
    const int lastRow = std::min(std::max(oldRows, fixedRows), m_model.rows());
    const int lastCol = std::min(std::max(oldCols, fixedCols), m_model.cols());
    applyRowsHidden(std::min(oldRows, fixedRows), lastRow - 1);
    for (int col = std::min(oldCols, fixedCols); col < lastCol; ++col) applyColHidden(col);
    relayout();
}

void GridPanes::applyRowsHidden(int firstRow, int lastRow) {
    if (!made() || firstRow > lastRow) return;
    for (int pane = 0; pane < kPaneCount; ++pane) {
        QTableView* view = m_views[pane];
        for (int row = firstRow; row <= lastRow; ++row) {
            const bool hidden = rowHiddenIn(static_cast<Pane>(pane), row);
            if (view->isRowHidden(row) != hidden) view->setRowHidden(row, hidden);
        }
    }
    // The fixed panes' height is the sum of their rows, so only a fixed row can change the layout.
    if (firstRow < m_fixedRows) relayout();
}

void GridPanes::applyColHidden(int col) {
    if (!made()) return;
    for (int pane = 0; pane < kPaneCount; ++pane) {
        const bool hidden = colHiddenIn(static_cast<Pane>(pane), col);
        if (m_views[pane]->isColumnHidden(col) != hidden) m_views[pane]->setColumnHidden(col, hidden);
    }
    if (col < m_fixedCols) relayout();
}

void GridPanes::applyRowHeight(int row, int pixels) {
    if (!made()) return;
    // Every pane gets the height, so that a row lies at the same place in panes side by side.
    for (QTableView* view : m_views) view->setRowHeight(row, pixels);
    if (row < m_fixedRows) relayout();
}

void GridPanes::applyColWidth(int col, int pixels) {
    if (!made()) return;
    for (QTableView* view : m_views) view->setColumnWidth(col, pixels);
    if (col < m_fixedCols) relayout();
}

void GridPanes::setExtendLastCol(bool extend) {
    m_extendLastCol = extend;
    if (!made()) return;
    // These two panes hold the scrolling columns; both must stretch alike or their columns would
    // no longer line up.
    for (QTableView* view : {m_views[kTop], m_views[kBody]})
        view->horizontalHeader()->setStretchLastSection(extend);
}

void GridPanes::setDefaultSizes(int rowHeightPixels, int colWidthPixels) {
    m_defaultRowPixels = rowHeightPixels;
    m_defaultColPixels = colWidthPixels;
    if (!made()) return;
    for (QTableView* view : m_views) {
        view->verticalHeader()->setDefaultSectionSize(rowHeightPixels);
        view->horizontalHeader()->setDefaultSectionSize(colWidthPixels);
    }
}

void GridPanes::setSpans(const std::vector<GridSpan>& spans) {
    // Equal spans leave the views alone, which saves clearing and setting them all again.
    if (spans == m_spans) return;
    m_spans = spans;
    if (!made()) return;
    for (QTableView* view : m_views) view->clearSpans();
    // A span goes to the pane that owns its first cell; this needs spans that do not cross the
    // fixed border.
    for (const GridSpan& span : spans)
        m_views[paneOfCell(span.row, span.col)]->setSpan(span.row, span.col, span.rowCount, span.colCount);
}

int GridPanes::fixedWidth() const {
    int width = 0;
    // Hidden columns have width 0 and add nothing. The views must exist before this is called.
    for (int col = 0; col < m_fixedCols; ++col) width += m_views[kCorner]->columnWidth(col);
    return width;
}

int GridPanes::fixedHeight() const {
    int height = 0;
    for (int row = 0; row < m_fixedRows; ++row) height += m_views[kCorner]->rowHeight(row);
    return height;
}

void GridPanes::layout(const QRect& area) {
    m_area = area;
    if (!made()) return;
    // Fixed panes wider than the area are cut to it, so the body's size does not go negative. In
    // an area 300 wide with 80 fixed, the body gets 220.
    const int width = std::min(fixedWidth(), area.width());
    const int height = std::min(fixedHeight(), area.height());
    QTableView* body = m_views[kBody];
    body->setGeometry(area.x() + width, area.y() + height, area.width() - width, area.height() - height);
    // Read after the body has its geometry, since its scroll bars take room from the viewport. The
    // top and left panes get the viewport's size, not the body's: if a 15-pixel bar leaves 205 of
    // 220, the top pane is 205 wide and scrolls over the same distance.
    const QSize viewport = body->viewport()->size();
    m_views[kCorner]->setGeometry(area.x(), area.y(), width, height);
    m_views[kTop]->setGeometry(area.x() + width, area.y(), viewport.width(), height);
    m_views[kLeft]->setGeometry(area.x(), area.y() + height, width, viewport.height());
}

QRect GridPanes::cellRect(int row, int col) {
    QRect rect = paintRect(row, col);
    if (rect.isEmpty()) return {};
    if (m_views[paneOfCell(row, col)]->showGrid())
        rect.adjust(0, 0, 1, 1);  // the grid line belongs to the cell
    // Unlike paintRect, the result is clipped to the pane's viewport, so a cell scrolled out of
    // view gives an empty rectangle.
    return rect.intersected(paneRect(row, col));
}

QRect GridPanes::paneRect(int row, int col) {
    make();
    const QWidget* viewport = m_views[paneOfCell(row, col)]->viewport();
    return QRect(viewport->mapTo(m_host, QPoint()), viewport->size());
}

QRect GridPanes::paintRect(int row, int col) {
    if (!m_model.contains(row, col)) return {};
    make();
    const QTableView* view = m_views[paneOfCell(row, col)];
    if (view->isRowHidden(row) || view->isColumnHidden(col)) return {};
    const QRect rect = view->visualRect(m_model.index(row, col));
    if (rect.isEmpty()) return {};
    // The view answers in its viewport's coordinates; mapping them to the host makes rectangles
    // from different panes comparable.
    return QRect(view->viewport()->mapTo(m_host, rect.topLeft()), rect.size());
}

std::pair<int, int> GridPanes::cellAt(const QTableView* pane, const QPoint& viewportPos) const {
    const QModelIndex index = pane->indexAt(viewportPos);
    if (!index.isValid()) return {-1, -1};
    return {index.row(), index.column()};
}

int GridPanes::topRow() {
    // A row still waiting to be scrolled to is reported as the top row already, so a caller reads
    // back what it set.
    return m_pendingTopRow >= 0 ? m_pendingTopRow : body()->rowAt(0);
}

void GridPanes::setTopRow(int row) {
    if (row < m_fixedRows || row >= m_model.rows()) return;
    // A grid that was never shown has no scrolling range yet; it scrolls
    // once it is laid out.
    QTableView* body = m_views[kBody];
    // A visible body scrolls at once and any older request is cleared; otherwise the row waits for
    // the body's range to change.
    m_pendingTopRow = body && body->isVisible() ? -1 : row;
    if (!body) return;
    // Fixed rows are hidden in the body and take no height there, so the first scrolling row that
    // is not hidden has position 0.
    body->verticalScrollBar()->setValue(body->verticalHeader()->sectionPosition(row));
}

int GridPanes::rightCol() {
    const QTableView* body = this->body();
    // Asks for the column at the viewport's last pixel. If the columns end before it, there is
    // none, and the last column not hidden is the answer, or -1 if there is none.
    const int col = body->columnAt(body->viewport()->width() - 1);
    if (col >= 0) return col;
    for (int last = m_model.cols() - 1; last >= 0; --last)
        if (!m_model.col(last).hidden) return last;
    return -1;
}

namespace {

// The least scrolling of the bar that brings the section into a view of
// this length: the bar's value then.
int ScrollTarget(const QScrollBar* bar, const QHeaderView* header, int section, int length) {
    const int position = header->sectionPosition(section);
    const int size = header->sectionSize(section);
    if (position < bar->value()) return position;
    // With the bar at 100 and a length of 200, a section at 290 of size 30 ends at 320, past 300,
    // so the bar goes to 120. A section longer than the view shows its start instead: at 150 with
    // size 250, the result is min(150, 200) = 150.
    if (position + size > bar->value() + length) return std::min(position, position + size - length);
    return bar->value();
}

}  // namespace

int GridPanes::rowTarget(int row) const {
    QTableView* body = m_views[kBody];
    // Fixed and hidden rows need no scrolling, so the bar's present value is the target and
    // setting it changes nothing.
    if (row < m_fixedRows || body->isRowHidden(row)) return body->verticalScrollBar()->value();
    return ScrollTarget(body->verticalScrollBar(), body->verticalHeader(), row, body->viewport()->height());
}

int GridPanes::colTarget(int col) const {
    QTableView* body = m_views[kBody];
    if (col < m_fixedCols || body->isColumnHidden(col)) return body->horizontalScrollBar()->value();
    return ScrollTarget(body->horizontalScrollBar(), body->horizontalHeader(), col,
                        body->viewport()->width());
}

void GridPanes::showCell(int row, int col) {
    if (!made() || !m_model.contains(row, col)) return;
    QTableView* body = m_views[kBody];
    QScrollBar* vertical = body->verticalScrollBar();
    QScrollBar* horizontal = body->horizontalScrollBar();
    // Rows and columns added just now count in the scroll ranges only once
    // the view has laid them out, which it otherwise does later. Laying it
    // out is a good part of an edit's time in a small grid: it is done now
    // only for a cell that the ranges do not reach yet.
    if (rowTarget(row) > vertical->maximum() || colTarget(col) > horizontal->maximum()) body->doItemsLayout();
    // The targets are computed again because the layout may have moved sections. A scroll bar
    // limits a value to its range, so with an outdated range it would stop short of the cell.
    vertical->setValue(rowTarget(row));
    horizontal->setValue(colTarget(col));
}

void GridPanes::repaint() {
    if (!made()) return;
    // The cells are drawn on the viewport, so that is the widget to update, not the view around
    // it.
    for (QTableView* view : m_views) view->viewport()->update();
}

bool GridPanes::eventFilter(QObject* watched, QEvent* event) {
    // The viewport also changes size when a scroll bar appears or goes, without a call to layout;
    // the top and left panes must then follow. Returning false lets the body handle the event as
    // usual.
    if (watched == m_views[kBody]->viewport() && event->type() == QEvent::Resize) {
        relayout();
        emit bodyMoved();
    }
    return false;
}

}  // namespace framework
