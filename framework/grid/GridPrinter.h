#pragma once

// Puts a grid on paper: the given rows and columns in order, the leading
// header rows again at the top of every page, the whole scaled down to the
// page's width when it is wider.
//
// GUI thread only.

#include <functional>
#include <vector>

#include "framework/grid/GridCellLook.h"

class QPrinter;

namespace framework {

struct GridPrintLayout {
    std::vector<int> rows;            // grid rows to print, top to bottom
    std::vector<int> cols;            // grid columns to print, left to right
    std::vector<int> rowHeightTwips;  // one per entry of rows
    std::vector<int> colWidthTwips;   // one per entry of cols
    int headerRows = 0;               // how many leading entries of rows repeat on each page
};

using GridLookAt = std::function<GridCellLook(int row, int col)>;

// Prints on a printer that is set up (output, orientation, margins); false
// when the printer cannot be drawn on.
bool PrintGridPages(QPrinter& printer, const GridPrintLayout& layout, const GridLookAt& look);

}  // namespace framework
