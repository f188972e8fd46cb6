#pragma once

// The cells of a grid control and what is set per row and per column: one
// flat table, so that writing a cell costs no allocation and tells the views
// only about that cell. The control keeps the rules (fixed cells, current
// cell, editing); this is storage with change notification.
//
// GUI thread only.

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

#include "framework/grid/GridColor.h"

namespace framework {

// A colour field that was never set: the grid's colour applies.
constexpr OLE_COLOR kGridColorUnset = 0xFFFFFFFFu;

struct GridCellFormat {
    OLE_COLOR backColor = kGridColorUnset;
    OLE_COLOR foreColor = kGridColorUnset;
    float fontSize = 0;    // points; 0: the grid's
    int8_t fontBold = -1;  // -1: the grid's, else 0 or 1
};

struct GridRowInfo {
    int heightTwips = -1;  // -1: the grid's default height
    bool hidden = false;
    bool subtotal = false;  // a header row of an outline
    bool merge = false;
};

struct GridColInfo {
    int widthTwips = -1;  // -1: the grid's default width
    int alignment = -1;   // GRID_ALIGN_*; -1: left and centred vertically
    bool hidden = false;
    bool merge = false;
    bool boolean = false;  // cells are check boxes
    QString comboList;
    // What a cell shows in place of the text it holds (GridCtrl.h).
    QHash<QString, QString> shownTexts;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    bool contains(int row, int col) const { return row >= 0 && row < m_rows && col >= 0 && col < m_cols; }
    // Rows and columns added at the end are empty; cells of the rows and
    // columns that remain keep their texts and formats.
    void resize(int rows, int cols);
    void insertRow(int row);
    void removeRow(int row);

    const QString& text(int row, int col) const { return m_cells[at(row, col)].text; }
    // False when the text was already that.
    bool setText(int row, int col, const QString& text);

    const GridCellFormat& format(int row, int col) const { return m_cells[at(row, col)].format; }
    // Changes the format of every cell of the range (inclusive, in any
    // order of corners, clipped to the grid) and repaints it.
    template <class Change>
    void changeFormats(int row1, int col1, int row2, int col2, Change change);

    GridRowInfo& row(int row) { return m_rowInfo[row]; }
    const GridRowInfo& row(int row) const { return m_rowInfo[row]; }
    GridColInfo& col(int col) { return m_colInfo[col]; }
    const GridColInfo& col(int col) const { return m_colInfo[col]; }

    // Asks the views to draw these cells again.
    void repaint(int row1, int col1, int row2, int col2);

private:
    struct Cell {
        QString text;
        GridCellFormat format;
    };

    size_t at(int row, int col) const { return static_cast<size_t>(row) * m_cols + col; }
    // Clips a range to the grid; false when nothing of it is inside.
    bool clip(int& row1, int& col1, int& row2, int& col2) const;

    int m_rows = 0;
    int m_cols = 0;
    std::vector<Cell> m_cells;
    std::vector<GridRowInfo> m_rowInfo;
    std::vector<GridColInfo> m_colInfo;
};

template <class Change>
void GridModel::changeFormats(int row1, int col1, int row2, int col2, Change change) {
    if (!clip(row1, col1, row2, col2)) return;
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c) change(m_cells[at(r, c)].format);
    repaint(row1, col1, row2, col2);
}

}  // namespace framework
