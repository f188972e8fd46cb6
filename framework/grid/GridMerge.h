#pragma once

// Which cells of a grid are drawn as one: in a row chosen for merging,
// neighbouring cells with equal texts join across columns; in a column chosen
// for merging, neighbouring cells with equal texts join across rows, except
// cells already joined across columns. Equal empty texts join too. A merged
// cell never crosses the border between fixed and scrolling cells, since the
// two parts scroll differently.
//
// Pure functions; any thread.

#include <QString>
#include <functional>
#include <vector>

namespace framework {

struct GridSpan {
    int row = 0;
    int col = 0;
    int rowCount = 1;
    int colCount = 1;
    bool operator==(const GridSpan&) const = default;
};

struct GridMergeLayout {
    int rows = 0;
    int cols = 0;
    int fixedRows = 0;
    int fixedCols = 0;
    std::vector<bool> mergeRow;  // one per row
    std::vector<bool> mergeCol;  // one per column
};

using GridTextAt = std::function<const QString&(int row, int col)>;

// Spans of two or more cells, rows first (top to bottom, left to right), then
// columns.
std::vector<GridSpan> ComputeMergedSpans(const GridMergeLayout& layout, const GridTextAt& text);

}  // namespace framework
