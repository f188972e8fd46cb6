/*
 * Stores the grid's cells row after row in one vector, beside one record per row and per column,
 * and tells the views what changed. Structural changes run between a begin and an end call, and
 * counts, cells and records must agree before the end call, because views read the model again
 * from there. Changes of content go out as dataChanged.
 */
#include "framework/grid/GridModel.h"

#include <algorithm>
#include <utility>

namespace framework {

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

int GridModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_cols;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return text(index.row(), index.column());
}

void GridModel::resize(int rows, int cols) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (rows == m_rows && cols == m_cols) return;

    // Columns first, while the row count is the smaller of old and new, so
    // that the cells are copied once.
    const int keptRows = std::min(rows, m_rows);
    if (rows < m_rows) {
        // The range is inclusive: going from 10 rows to 7 announces rows 7 to 9.
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        m_cells.resize(static_cast<size_t>(m_rows) * m_cols);
        m_rowInfo.resize(m_rows);
        endRemoveRows();
    }
    if (cols != m_cols) {
        // A new column count moves nearly every cell's offset, so the cells go into a new vector.
        // From 4 to 5 columns, cell (2, 1) moves from 2 * 4 + 1 = 9 to 2 * 5 + 1 = 11.
        std::vector<Cell> cells(static_cast<size_t>(keptRows) * cols);
        const int keptCols = std::min(cols, m_cols);
        for (int r = 0; r < keptRows; ++r)
            for (int c = 0; c < keptCols; ++c)
                cells[static_cast<size_t>(r) * cols + c] = std::move(m_cells[at(r, c)]);
        if (cols > m_cols) {
            beginInsertColumns({}, m_cols, cols - 1);
            m_cols = cols;
            m_cells = std::move(cells);
            m_colInfo.resize(cols);
            endInsertColumns();
        } else {
            beginRemoveColumns({}, cols, m_cols - 1);
            m_cols = cols;
            m_cells = std::move(cells);
            m_colInfo.resize(cols);
            endRemoveColumns();
        }
    }
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        m_cells.resize(static_cast<size_t>(m_rows) * m_cols);
        m_rowInfo.resize(m_rows);
        endInsertRows();
    }
}

void GridModel::insertRow(int row) {
    // A row past the end is appended and a negative one goes first.
    row = std::clamp(row, 0, m_rows);
    beginInsertRows({}, row, row);
    m_cells.insert(m_cells.begin() + static_cast<std::ptrdiff_t>(row) * m_cols, m_cols, Cell());
    m_rowInfo.insert(m_rowInfo.begin() + row, GridRowInfo());
    ++m_rows;
    endInsertRows();
}

void GridModel::removeRow(int row) {
    if (row < 0 || row >= m_rows) return;
    beginRemoveRows({}, row, row);
    const auto first = m_cells.begin() + static_cast<std::ptrdiff_t>(row) * m_cols;
    m_cells.erase(first, first + m_cols);
    m_rowInfo.erase(m_rowInfo.begin() + row);
    --m_rows;
    endRemoveRows();
}

bool GridModel::setText(int row, int col, const QString& text) {
    QString& cell = m_cells[at(row, col)].text;
    // An equal text returns before the signal, so the views draw nothing again.
    if (cell == text) return false;
    cell = text;
    const QModelIndex changed = index(row, col);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
    return true;
}

void GridModel::repaint(int row1, int col1, int row2, int col2) {
    if (!clip(row1, col1, row2, col2)) return;
    // Without a list of roles, the signal counts as a change of all of them.
    emit dataChanged(index(row1, col1), index(row2, col2));
}

bool GridModel::clip(int& row1, int& col1, int& row2, int& col2) const {
    // Corners are put in order before clipping, or a reversed range would count as empty. In a
    // grid without rows, row2 becomes -1 and the result is false.
    if (row1 > row2) std::swap(row1, row2);
    if (col1 > col2) std::swap(col1, col2);
    row1 = std::max(row1, 0);
    col1 = std::max(col1, 0);
    row2 = std::min(row2, m_rows - 1);
    col2 = std::min(col2, m_cols - 1);
    return row1 <= row2 && col1 <= col2;
}

}  // namespace framework
