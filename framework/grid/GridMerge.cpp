/*
 * Finds runs of neighbouring cells with equal texts that are to be drawn as one. The first pass
 * walks the rows chosen for merging and marks the cells it joins; the second walks the chosen
 * columns and stops at marked cells, so no two spans overlap.
 */
#include "framework/grid/GridMerge.h"

namespace framework {

namespace {

// Where the run that starts at `start` must end at the latest: the fixed
// border or the end of the line.
int RegionEnd(int start, int fixedCount, int count) {
    // With 2 fixed of 10, a run from 1 must end before 2, and one from 5 before 10.
    return start < fixedCount ? fixedCount : count;
}

}  // namespace

std::vector<GridSpan> ComputeMergedSpans(const GridMergeLayout& layout, const GridTextAt& text) {
    std::vector<GridSpan> spans;
    std::vector<bool> joined(static_cast<size_t>(layout.rows) * layout.cols, false);
    const auto at = [&](int row, int col) { return static_cast<size_t>(row) * layout.cols + col; };

    for (int row = 0; row < layout.rows; ++row) {
        if (!layout.mergeRow[row]) continue;
        for (int col = 0; col < layout.cols;) {
            const int end = RegionEnd(col, layout.fixedCols, layout.cols);
            int last = col;
            while (last + 1 < end && text(row, last + 1) == text(row, col)) ++last;
            if (last > col) {
                spans.push_back({row, col, 1, last - col + 1});
                for (int c = col; c <= last; ++c) joined[at(row, c)] = true;
            }
            // Texts A, A, B give one span of two cells, and the search resumes at B; a lone cell
            // gives none.
            col = last + 1;
        }
    }

    for (int col = 0; col < layout.cols; ++col) {
        if (!layout.mergeCol[col]) continue;
        for (int row = 0; row < layout.rows;) {
            if (joined[at(row, col)]) {
                ++row;
                continue;
            }
            const int end = RegionEnd(row, layout.fixedRows, layout.rows);
            int last = row;
            while (last + 1 < end && !joined[at(last + 1, col)] && text(last + 1, col) == text(row, col))
                ++last;
            if (last > row) spans.push_back({row, col, last - row + 1, 1});
            row = last + 1;
        }
    }
    return spans;
}

}  // namespace framework
