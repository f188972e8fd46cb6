/*
 * Lists the sheet's current profile in two read-only tables, one row per segment on the left and
 * the points of one segment on the right. Refresh rebuilds the segment table and shows the first
 * segment's points; a click on a segment row swaps in that segment's points. The current row of
 * the segment table is the only record of which segment is shown, and Print takes its heading from
 * it.
 */
#include "studio/documents/CamDataListPage.h"

#include <QHBoxLayout>
#include <cstdlib>

#include "framework/grid/GridCtrl.h"
#include "studio/documents/CamProfile.h"
#include "studio/documents/CamPropertySheet.h"
#include "studio/documents/DocumentResource.h"
#include "studio/documents/ElectronicCamDlg.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace {

// 1440 twips are one inch.
constexpr int kMarginTwips = 1440;

CGridCtrl* MakeTable(QWidget* page, int nID, std::initializer_list<const char*> titles) {
    auto* grid = new CGridCtrl(page, nID);
    grid->SetCols(static_cast<int>(titles.size()));
    // Row 0 is the fixed title row, so data starts at row 1 in both tables.
    grid->SetRows(1);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    grid->SetEditable(GRID_EDIT_NONE);
    // Every column in view; the rows scroll.
    grid->SetSizeToContents(Qt::Horizontal);
    int col = 0;
    for (const char* title : titles) grid->SetTextMatrix(0, col++, TranslateString(title));
    return grid;
}

}  // namespace

CCamDataListPage::CCamDataListPage()
    : CPropertyPage(IDD_CAM_DATA_LIST),
      m_gridSegments(MakeTable(this, IDC_CAM_SEGMENT_TABLE,
                               {"Segment#", "Master Width", "Slave Width", "Size", "Subtotal Size"})),
      m_gridPoints(MakeTable(this, IDC_CAM_POINT_TABLE, {"#", "Master", "Slave"})) {
    setWindowTitle(TranslateString("Data List"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_gridSegments, 3);
    layout->addWidget(m_gridPoints, 2);
    connect(m_gridSegments, &CGridCtrl::Click, this, [this] {
        const CCamProfile* profile = Profile();
        // Segment k of the table is segment k - 1 of the profile; row 0 holds the titles and is
        // passed over.
        const int row = m_gridSegments->GetRow();
        if (profile && row > 0)
            if (const CCamSegment* segment = profile->Segment(row - 1)) ShowPoints(*segment);
    });
}

bool CCamDataListPage::OnInitDialog() {
    m_gridSegments->AutoSize(0, m_gridSegments->GetCols() - 1);
    m_gridPoints->AutoSize(0, m_gridPoints->GetCols() - 1);
    return CPropertyPage::OnInitDialog();
}

CCamProfile* CCamDataListPage::Profile() const {
    return CCamPropertySheet::ProfileOf(*this);
}

bool CCamDataListPage::OnSetActive() {
    if (CElectronicCamDlg* dialog = CCamPropertySheet::CamDialogOf(*this)) dialog->EnablePrint(true);
    Refresh();
    return CPropertyPage::OnSetActive();
}

void CCamDataListPage::Refresh() {
    const CCamProfile* profile = Profile();
    if (!profile) return;
    const int count = profile->SegmentCount();
    m_gridSegments->SetRows(1 + count);
    // Cut back to the titles first, so that a profile without segments does not leave the points
    // of the one before.
    m_gridPoints->SetRows(1);
    int subtotal = 0;
    for (int k = 1; k <= count; ++k) {
        const CCamSegment& segment = *profile->Segment(k - 1);
        // The size counts the steps between points, not the points. Segments of 5 and 9 points
        // have sizes 4 and 8, with subtotals 4 and 12.
        const int size = segment.m_nPointCount - 1;
        subtotal += size;
        // The widths are subtracted in 64 bits, as two far-apart 32-bit positions could overflow:
        // -2000000000 to 2000000000 is 4000000000 wide. Their sign is dropped, so a falling slave
        // shows a positive width.
        const QString values[] = {
            QString::number(k),
            QString::number(std::llabs(int64_t{segment.m_nMasterEnd} - segment.m_nMasterStart)),
            QString::number(std::llabs(int64_t{segment.m_nSlaveEnd} - segment.m_nSlaveStart)),
            QString::number(size), QString::number(subtotal)};
        // The 5 must match both the values above and the titles given in the constructor.
        for (int col = 0; col < 5; ++col) m_gridSegments->SetTextMatrix(k, col, values[col]);
    }
    m_gridSegments->AutoSize(0, m_gridSegments->GetCols() - 1);
    if (count > 0) {
        ShowPoints(*profile->Segment(0));
        // Keeps the current row in step with the points just shown; otherwise Print could name
        // another segment.
        m_gridSegments->SetRow(1);
    }
}

void CCamDataListPage::ShowPoints(const CCamSegment& segment) {
    const int count = segment.PointsInTable();
    // Sets the row count anew, so rows left from a longer segment disappear.
    m_gridPoints->SetRows(count + 1);
    for (int p = 0; p < count; ++p) {
        m_gridPoints->SetTextMatrix(p + 1, 0, QString::number(p + 1));
        m_gridPoints->SetTextMatrix(p + 1, 1, QString::number(segment.MasterOfPoint(p)));
        m_gridPoints->SetTextMatrix(p + 1, 2, QString::number(segment.SlaveOfPoint(p)));
    }
    m_gridPoints->AutoSize(0, m_gridPoints->GetCols() - 1);
}

void CCamDataListPage::Print() {
    const CCamProfile* profile = Profile();
    if (!profile) return;
    // Only the points table is printed. The segment number in the heading is the current row as it
    // stands, since rows count from 1 just as the segments do on screen.
    m_gridPoints->PrintGrid(
        FormatText(TranslateString("Data List - Profile %d,Segment %d"),
                   {QString::number(profile->m_nNumber), QString::number(m_gridSegments->GetRow())}),
        true, GRID_PRINT_DEFAULT, kMarginTwips, kMarginTwips);
}
