/*
 * Turns a print layout into painted pages. Row heights and column widths go from twips to device
 * units, the painter is scaled down when the columns are wider than the page, and rows are then
 * stacked downwards until the next would not fit. All positions stay in unscaled units, so the
 * page height is converted into those units too.
 */
#include "framework/grid/GridPrinter.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "framework/grid/GridDelegate.h"

namespace framework {

namespace {

constexpr int kTwipsPerInch = 1440;

int ToDevice(int twips, int resolution) {
    // The product is taken in 64 bits and the fraction is dropped: 300 twips at 600 dpi give 125
    // units.
    return static_cast<int>(static_cast<long long>(twips) * resolution / kTwipsPerInch);
}

// Draws one printed row of cells at y (unscaled device units); returns its
// height.
int PrintRow(QPainter& painter, const GridPrintLayout& layout, const GridLookAt& look, size_t rowEntry, int y,
             int resolution) {
    const int height = ToDevice(layout.rowHeightTwips[rowEntry], resolution);
    int x = 0;
    for (size_t colEntry = 0; colEntry < layout.cols.size(); ++colEntry) {
        const int width = ToDevice(layout.colWidthTwips[colEntry], resolution);
        const QRect cell(x, y, width, height);
        GridDelegate::paintCell(painter, cell, look(layout.rows[rowEntry], layout.cols[colEntry]));
        painter.setPen(Qt::darkGray);
        // The outline reaches one unit past the cell's right and bottom, so neighbouring cells
        // share their lines.
        painter.drawRect(cell);
        x += width;
    }
    return height;
}

}  // namespace

bool PrintGridPages(QPrinter& printer, const GridPrintLayout& layout, const GridLookAt& look) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const int resolution = printer.resolution();
    const QRectF page = printer.pageLayout().paintRectPixels(resolution);
    int gridWidth = 0;
    // Adds the widths as PrintRow does, each truncated by itself, so the sum is exactly where a
    // printed row ends.
    for (int twips : layout.colWidthTwips) gridWidth += ToDevice(twips, resolution);
    const double scale = gridWidth > page.width() ? page.width() / gridWidth : 1.0;
    painter.scale(scale, scale);
    // At a scale of 0.8, a page 3200 units high holds 4000 unscaled units of rows.
    const int pageHeight = static_cast<int>(page.height() / scale);

    const auto header =
        static_cast<size_t>(std::min<int>(layout.headerRows, static_cast<int>(layout.rows.size())));
    int y = 0;
    for (size_t entry = 0; entry < header; ++entry)
        y += PrintRow(painter, layout, look, entry, y, resolution);
    int rowsOnPage = 0;  // a row taller than a page still gets a page of its own
    for (size_t entry = header; entry < layout.rows.size(); ++entry) {
        const int height = ToDevice(layout.rowHeightTwips[entry], resolution);
        // Header rows are not counted in rowsOnPage, so a page holding only headers is never left
        // for a new one.
        if (y + height > pageHeight && rowsOnPage > 0) {
            printer.newPage();
            y = 0;
            rowsOnPage = 0;
            for (size_t repeated = 0; repeated < header; ++repeated)
                y += PrintRow(painter, layout, look, repeated, y, resolution);
        }
        y += PrintRow(painter, layout, look, entry, y, resolution);
        ++rowsOnPage;
    }
    painter.end();
    return true;
}

}  // namespace framework
