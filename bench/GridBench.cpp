// The grid control at the size of the parameter grid (200 rows of 13
// columns), on a shown window: writing every cell one by one, colouring row
// bands, and drawing; and hiding the rows of a long log.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <memory>

#include "framework/grid/GridCtrl.h"

namespace {

constexpr int kRows = 201;  // a title row and 200 parameters
constexpr int kCols = 13;

std::unique_ptr<CGridCtrl> ShownGrid(int rows, int cols) {
    auto grid = std::make_unique<CGridCtrl>();
    grid->SetRows(rows);
    grid->SetCols(cols);
    grid->resize(900, 600);
    grid->show();
    QApplication::processEvents();
    return grid;
}

void BM_GridWriteEveryCell(benchmark::State& state) {
    auto grid = ShownGrid(kRows, kCols);
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int row = 1; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col)
                grid->SetTextMatrix(row, col, QString::number(row * col + round));
        QApplication::processEvents();  // the repaint the writes asked for
    }
    state.SetItemsProcessed(state.iterations() * (kRows - 1) * kCols);
}
BENCHMARK(BM_GridWriteEveryCell)->Unit(benchmark::kMillisecond);

// One parameter acknowledged: its marker cleared, its value written, its
// band coloured, the screen brought up to date.
void BM_GridUpdateOneRow(benchmark::State& state) {
    auto grid = ShownGrid(kRows, kCols);
    int row = 1;
    for (auto _ : state) {
        grid->SetTextMatrix(row, 0, QString());
        grid->SetTextMatrix(row, 3, QString::number(row));
        grid->SetCellBackColor(row, 1, row, grid->GetRightCol(), OleSysColor(24));
        QApplication::processEvents();
        row = row % (kRows - 1) + 1;
    }
}
BENCHMARK(BM_GridUpdateOneRow)->Unit(benchmark::kMicrosecond);

void BM_GridHideLogRows(benchmark::State& state) {
    auto grid = ShownGrid(1125, 5);
    for (auto _ : state) {
        for (int row = 1; row < grid->GetRows(); ++row) grid->SetRowHidden(row, true);
        for (int row = 1; row < grid->GetRows(); ++row) grid->SetRowHidden(row, false);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_GridHideLogRows)->Unit(benchmark::kMillisecond);

}  // namespace
