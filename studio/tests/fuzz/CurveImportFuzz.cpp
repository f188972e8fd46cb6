// Any bytes as the array file the curve shape dialog imports: the first
// line is the segment's row (master start, master end, slave start, slave
// end, master step, comma separated), the rest the file the user picked.
// The import fills the point grid with numbers only, one per row, and never
// changes how many rows the segment's table has; OK then takes the points
// only when their ends are the segment's and each lies within a 16-bit
// difference of the one before.

#include <QComboBox>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "studio/documents/CamEditChecks.h"
#include "studio/documents/CamPoints.h"
#include "studio/documents/CurveShapeDlg.h"
#include "studio/support/Conversions.h"
#include "testing/Fuzz.h"
#include "testing/FuzzApplication.h"

using kivo::testing::fuzzCheck;

namespace {

constexpr int kArrayIndex = 1;
constexpr int kValueCol = 1;

// The segment editor's grid, with the one row the dialog is opened for.
CGridCtrl& segmentGrid() {
    static CGridCtrl* made = [] {
        kivo::testing::fuzzApplication();
        auto* grid = new CGridCtrl(nullptr, 1);
        grid->SetCols(CAM_COLUMNS);
        grid->SetRows(2);
        grid->SetFixedRows(1);
        kivo::testing::atFuzzEnd([grid] { delete grid; });
        return grid;
    }();
    return *made;
}

// The row's cells hold numbers, as the segment editor lets them; an
// "Array" row shows its points in the grid.
void fillRow(const std::string& line) {
    const QStringList values = QString::fromLatin1(line).split(',');
    const int columns[] = {CAM_COL_MASTER_START, CAM_COL_MASTER_END, CAM_COL_SLAVE_START, CAM_COL_SLAVE_END,
                           CAM_COL_MASTER_STEP};
    for (int i = 0; i < 5; ++i)
        segmentGrid().SetTextMatrix(1, columns[i],
                                    QString::number(i < values.size() ? LeadingInteger(values[i]) : 0));
    segmentGrid().SetTextMatrix(1, CAM_COL_CURVE_SHAPE, kCamShapeNames[kArrayIndex]);
}

bool onlyNumbers(CGridCtrl& points) {
    for (int row = 1; row < points.GetRows(); ++row) {
        const QString text = points.GetTextMatrix(row, kValueCol);
        if (!IsValidInteger(text) || QString::number(LeadingInteger(text)) != text) return false;
    }
    return true;
}

// What OK took: the ends are the row's, the neighbours 16-bit differences apart.
bool takenPointsKeepTheLimits(const CCurveShapeDlg& dialog, int count) {
    const CGridCtrl& grid = segmentGrid();
    if (dialog.m_nPoints[0] != LeadingInteger(grid.GetTextMatrix(1, CAM_COL_SLAVE_START)) ||
        dialog.m_nPoints[static_cast<size_t>(count - 1)] !=
            LeadingInteger(grid.GetTextMatrix(1, CAM_COL_SLAVE_END)))
        return false;
    for (int i = 1; i < count; ++i) {
        const int64_t difference =
            int64_t{dialog.m_nPoints[static_cast<size_t>(i)]} - dialog.m_nPoints[static_cast<size_t>(i - 1)];
        if (difference < kCamMinDifference || difference > kCamMaxDifference) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> fields = kivo::testing::fuzzFields(data, size, 2);
    fillRow(fields[0]);
    const auto file = kivo::testing::fuzzFile(reinterpret_cast<const uint8_t*>(fields[1].data()),
                                              fields[1].size(), "array.CSV");
    // Messages of refused points are answered like a cancel.
    const framework::ModalScript modals;
    CCurveShapeDlg dialog(&segmentGrid(), 1);
    dialog.OnInitDialog();
    dialog.GetShapeCombo()->setCurrentIndex(kArrayIndex);
    CGridCtrl& points = *dialog.GetPointGrid();
    const int rows = points.GetRows();
    fuzzCheck(dialog.ImportFile(QString::fromStdString(file.string())), "a readable file was refused");
    fuzzCheck(points.GetRows() == rows, "the import changed the table's length");
    fuzzCheck(onlyNumbers(points), "the import put something other than a number into the grid");
    dialog.OnOK();
    if (dialog.result() == IDOK)
        fuzzCheck(takenPointsKeepTheLimits(dialog, std::min(rows - 1, kCamPointEntries)),
                  "OK took points outside the limits");
    return 0;
}
