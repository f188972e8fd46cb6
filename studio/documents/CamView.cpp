/*
 * Shows the document's cam profiles in a grid and keeps their download marks and the total of the
 * marked sizes in step with it. OnUpdate rebuilds the rows and the total from the document; after
 * that a ticked box writes straight into the profile and corrects the total by that profile's
 * size. Grid rows and profile indexes differ by the two title rows, so a row is turned into an
 * index before a profile is touched. A double click hands that index to the Electronic Cam dialog,
 * which refreshes this view when it closes.
 */
#include "studio/documents/CamView.h"

#include <QVBoxLayout>

#include "framework/grid/GridCtrl.h"
#include "studio/documents/CamDoc.h"
#include "studio/documents/DocumentResource.h"
#include "studio/documents/ElectronicCamDlg.h"
#include "studio/support/Translate.h"

namespace {

constexpr int kTotalRow = 0;
constexpr int kFirstProfileRow = 2;
constexpr int kNumberCol = 0;
constexpr int kDownloadCol = 1;
constexpr int kSizeCol = 2;

}  // namespace

CCamView::CCamView() : m_grid(new CGridCtrl(this, IDC_CAM_LIST_GRID)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    setFocusProxy(m_grid);
    m_grid->SetRows(2);
    m_grid->SetCols(3);
    m_grid->SetFixedRows(2);
    m_grid->SetFixedCols(0);
    // The same text stands in both cells so that the merged row shows them as one title.
    m_grid->SetTextMatrix(kTotalRow, kNumberCol, TranslateString("Download Size"));
    m_grid->SetTextMatrix(kTotalRow, kDownloadCol, TranslateString("Download Size"));
    m_grid->SetTextMatrix(kTotalRow, kSizeCol, "0");
    m_grid->SetTextMatrix(1, kNumberCol, TranslateString("Profile#"));
    m_grid->SetTextMatrix(1, kDownloadCol, TranslateString("Download"));
    m_grid->SetTextMatrix(1, kSizeCol, TranslateString("Size"));
    m_grid->SetMergeCells(GRID_MERGE_ON);
    m_grid->SetMergeRow(kTotalRow, true);
    m_grid->SetColDataType(kDownloadCol, GRID_DT_BOOLEAN);
    m_grid->SetColWidth(kNumberCol, 630);
    m_grid->SetColWidth(kDownloadCol, 830);
    // Wider where the titles need it, in whatever language, and the window
    // never narrower than the columns.
    m_grid->WidenToFit(kNumberCol, kSizeCol);
    m_grid->SetSizeToContents(Qt::Horizontal);
    m_grid->SetEditable(GRID_EDIT_KBDMOUSE);
    // The cursor stays in the Download column.
    connect(m_grid, &CGridCtrl::BeforeRowColChange, this,
            [](int, int, int, int newCol, bool* cancel) { *cancel = newCol != kDownloadCol; });
    connect(m_grid, &CGridCtrl::AfterEdit, this, [this](int row, int col) { OnAfterEdit(row, col); });
    connect(m_grid, &CGridCtrl::Click, this, [this] { OnClick(); });
    connect(m_grid, &CGridCtrl::DblClick, this, [this] { OnDblClick(); });
}

CCamDoc* CCamView::GetCamDoc() const {
    return dynamic_cast<CCamDoc*>(GetDocument());
}

// Counts the total afresh, as profiles may have come, gone or changed size since the last call.
void CCamView::OnUpdate(CView*, LPARAM, void*) {
    const CCamDoc* doc = GetCamDoc();
    if (!doc) return;
    const int count = static_cast<int>(doc->m_arrProfiles.size());
    m_grid->SetRows(kFirstProfileRow + count);
    m_nDownloadTotal = 0;
    for (int i = 0; i < count; ++i) {
        const CCamProfile& profile = *doc->m_arrProfiles[static_cast<size_t>(i)];
        const int row = kFirstProfileRow + i;
        m_grid->SetTextMatrix(row, kNumberCol, QString::number(profile.m_nNumber));
        m_grid->SetTextMatrix(row, kDownloadCol, profile.m_bDownload ? "TRUE" : "FALSE");
        m_grid->SetTextMatrix(row, kSizeCol, QString::number(profile.Size()));
        if (profile.m_bDownload) m_nDownloadTotal += profile.Size();
    }
    ShowTotal();
    if (count > 0) {
        // Row 1 is a title row, so no profile is current after a refill; UpdateCamList sets a row
        // again after its update.
        m_grid->SetCol(kDownloadCol);
        m_grid->SetRow(1);
    }
}

void CCamView::ShowTotal() {
    m_grid->SetTextMatrix(kTotalRow, kSizeCol, QString::number(m_nDownloadTotal));
}

void CCamView::OnAfterEdit(int nRow, int nCol) {
    const CCamDoc* doc = GetCamDoc();
    // A row outside the profiles, such as title row 1, which gives -1, is ignored below.
    const int index = nRow - kFirstProfileRow;
    if (!doc || nCol != kDownloadCol || index < 0 || index >= static_cast<int>(doc->m_arrProfiles.size()))
        return;
    CCamProfile& profile = *doc->m_arrProfiles[static_cast<size_t>(index)];
    const bool marked = m_grid->GetCellChecked(nRow, nCol);
    // Compared before the mark is stored, so an edit that changes nothing leaves the total alone:
    // with 30 marked, ticking a profile of size 10 gives 40 and unticking it 30 again.
    if (marked != profile.m_bDownload) m_nDownloadTotal += marked ? profile.Size() : -profile.Size();
    profile.m_bDownload = marked;
    ShowTotal();
}

void CCamView::OnClick() {
    // A click anywhere in a profile's row makes it the current one, so that
    // a double click opens the profile it lands on.
    const int row = m_grid->GetMouseRow();
    if (row >= kFirstProfileRow && row < m_grid->GetRows()) m_grid->SetRow(row);
}

void CCamView::OnDblClick() {
    // The click before it made a profile's row current; one on a title row
    // opens nothing.
    const int row = m_grid->GetRow();
    if (row < kFirstProfileRow || m_grid->GetMouseRow() < kFirstProfileRow) return;
    CElectronicCamDlg dlg;
    // Row 5 is profile index 3.
    dlg.m_nInitialIndex = row - kFirstProfileRow;
    dlg.DoModal();
}
