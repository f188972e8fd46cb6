#include "studio/toolwindows/HistoryDlg.h"

#include <QVBoxLayout>

#include "framework/grid/GridCtrl.h"
#include "studio/app/PVLApp.h"
#include "studio/app/ProgramImages.h"
#include "studio/support/Translate.h"
#include "studio/toolwindows/ToolWindowResource.h"

namespace {

constexpr OLE_COLOR kWindowColour = OleSysColor(5);
constexpr OLE_COLOR kInfoBackColour = OleSysColor(24);
constexpr OLE_COLOR kErrorColour = 0x0000FF;
// Rows beyond the drive's history: the log.
constexpr int kLogRows = 101;

const char* const kTitles[] = {"ID", "COMMANDS", "OPERATION MODE", "OpCODE", "COMMAND_FOR_PARSING"};

}  // namespace

CHistoryDlg::CHistoryDlg(QWidget* pParentWnd)
    : CDialog(IDD_HISTORY, pParentWnd), m_grid(new CGridCtrl(this, IDC_HISTORY_GRID)) {
    setWindowTitle("History");
    // A window of its own size: the grid asks for none, and a window of no
    // size is never shown.
    resize(520, 320);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    // Never narrower than the columns shown: a narrow place cuts none.
    m_grid->SetSizeToContents(Qt::Horizontal);
    connect(m_grid, &CGridCtrl::DblClick, this, [this] { OnDblClick(); });
}

bool CHistoryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nCapacity = 1024;
    m_grid->SetRows(m_nCapacity + kLogRows);
    m_grid->SetCols(COL_COUNT);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->SetSelectionMode(GRID_SEL_BYROW);
    m_grid->SetHighLight(GRID_HIGHLIGHT_NEVER);
    for (int col = 0; col < COL_COUNT; ++col) m_grid->SetTextMatrix(0, col, TranslateString(kTitles[col]));
    m_grid->SetColHidden(COL_OPCODE, true);
    m_grid->SetColHidden(COL_PARSE, true);
    setWindowIcon(ProgramIcon(IDI_HISTORY));
    Clear();
    FitColumns();
    SetWindowTag("HISTORY");
    return true;
}

void CHistoryDlg::ShowRow(int nRow) {
    // A row gets its number when it is first shown: most of the rows never are.
    if (m_grid->GetTextMatrix(nRow, COL_ID).isEmpty())
        m_grid->SetTextMatrix(nRow, COL_ID, TranslateString(QString::number(nRow)));
    m_grid->SetRowHidden(nRow, false);
}

void CHistoryDlg::FitColumns() {
    // Widths matter only to a window that is seen; a hidden one is fitted
    // when it is shown.
    m_bFitPending = !isVisible();
    if (!m_bFitPending) m_grid->AutoSize(0, COL_COUNT - 1);
}

void CHistoryDlg::showEvent(QShowEvent* event) {
    CDialog::showEvent(event);
    if (m_bFitPending) FitColumns();
}

int CHistoryDlg::NextRow() {
    const int next = m_nCurrentRow + 1;
    // Above the drive's history the log goes on row by row while the rows
    // keep identities of their own, instead of writing every further
    // command into one row.
    const bool inLogBand = m_nCurrentRow > m_nCapacity;
    if (m_nCurrentRow < kLastIdentityRow || (inLogBand && next < m_grid->GetRows() && (next & 0xFF) != 0))
        m_nCurrentRow = next;
    else
        m_nCurrentRow = m_nCapacity + 1;
    return m_nCurrentRow;
}

int CHistoryDlg::StampRequestIdentity() {
    const int identity = m_nCurrentRow & 0xFF;
    m_rowOfIdentity[static_cast<size_t>(identity)] = m_nCurrentRow;
    return identity;
}

void CHistoryDlg::ShowCurrentRow() {
    ShowRow(m_nCurrentRow);
    m_grid->SetRow(m_nCurrentRow);
    m_grid->SetTopRow(m_nCurrentRow);
    // Only the row just shown can need more room: fitting every row would
    // cost each command a look at the whole log.
    if (isVisible())
        m_grid->AutoSizeRow(m_nCurrentRow, 0, COL_COUNT - 1);
    else
        m_bFitPending = true;
}

void CHistoryDlg::ResetRowColours() {
    // The colours stay as they are until a row is marked or the drive's
    // band changes: every command sent resets them.
    if (!m_bMarked && m_nColouredCapacity == m_nCapacity) return;
    const int lastRow = m_grid->GetRows() - 1;
    const int lastCol = m_grid->GetCols() - 1;
    m_grid->SetCellBackColor(1, 0, lastRow, lastCol, kWindowColour);
    m_grid->SetCellBackColor(1, 0, m_nCapacity, lastCol, kInfoBackColour);
    m_bMarked = false;
    m_nColouredCapacity = m_nCapacity;
}

void CHistoryDlg::MarkRowError(int nIdentity) {
    const int identity = nIdentity & 0xFF;
    const int remembered = m_rowOfIdentity[static_cast<size_t>(identity)];
    const int row = remembered != 0 ? remembered : identity;
    if (row < 1 || row >= m_grid->GetRows()) return;
    m_grid->SetCellBackColor(row, 0, row, m_grid->GetCols() - 1, kErrorColour);
    m_bMarked = true;
}

void CHistoryDlg::Clear() {
    m_grid->SetRowsHidden(1, m_grid->GetRows() - 1, true);
    ResetRowColours();
}

void CHistoryDlg::OnDblClick() {
    const int row = m_grid->GetRow();
    if (row < 1 || m_grid->GetRowHidden(row)) return;
    m_bEditFromHistory = true;
    GetPVLApp()->EditCommand(m_grid->GetTextMatrix(row, COL_OPCODE).toInt(), nullptr);
}

void CHistoryDlg::resizeEvent(QResizeEvent* event) {
    CDialog::resizeEvent(event);
    FitColumns();
}
