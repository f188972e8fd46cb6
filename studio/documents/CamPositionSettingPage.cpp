/*
 * Lets the user edit the segments of the selected cam profile in a grid, one row per segment, and
 * keeps grid and profile in step. An edit passes OnBeforeEdit, OnValidateEdit and OnAfterEdit;
 * then ApplyRow stores the row and PropagateRow adjusts what follows it. New segments come from
 * the curve shape dialog. A row whose Curve Shape cell is empty has no segment, so row numbers and
 * segment indexes can differ, and SegmentIndexOfRow translates between them while both sides still
 * agree.
 */
#include "studio/documents/CamPositionSettingPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "studio/app/MainFrame.h"
#include "studio/documents/CamPoints.h"
#include "studio/documents/CamPropertySheet.h"
#include "studio/documents/CamSections.h"
#include "studio/documents/CurveShapeDlg.h"
#include "studio/documents/DocumentResource.h"
#include "studio/documents/ElectronicCamDlg.h"
#include "studio/support/Conversions.h"
#include "studio/support/FileChecks.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace {

constexpr UINT kDefaultBeep = 0xFFFFFFFF;
constexpr int kMarginTwips = 1440;
constexpr float kFontPoints = 8;
const char* const kProfileFileFilter = "Cam Profile File Type (*.KCP)|*.KCP||";

const char* const kTitles[CAM_COLUMNS] = {"Segment#",  "Master Start", "Master End", "Slave Start",
                                          "Slave End", "Master Step",  "Curve Shape"};

QPushButton* MakeButton(QWidget* parent, int nID, const char* text) {
    auto* button = new QPushButton(TranslateString(text), parent);
    CWnd::SetDlgCtrlID(button, nID);
    // Qt makes buttons in a dialog auto-default, so Enter could otherwise press one of them while
    // numbers are being typed.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CCamPositionSettingPage::CCamPositionSettingPage()
    : CPropertyPage(IDD_CAM_POSITION_SETTING), m_grid(new CGridCtrl(this, IDC_CAM_SEGMENT_GRID)) {
    setWindowTitle(TranslateString("Position Setting"));
    auto* insert = MakeButton(this, IDC_CAM_INSERT_SEGMENT, "Insert Segment");
    auto* remove = MakeButton(this, IDC_CAM_DELETE_SEGMENT, "Delete Segment");
    auto* files = new QGroupBox(TranslateString("Cam Profile File"), this);
    auto* save = MakeButton(files, IDC_CAM_SAVE_PROFILE, "Save");
    auto* open = MakeButton(files, IDC_CAM_OPEN_PROFILE, "Open");
    auto* fileRow = new QHBoxLayout(files);
    fileRow->addWidget(save);
    fileRow->addWidget(open);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(insert);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(files);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(insert, &QPushButton::clicked, this, [this] { OnInsertSegment(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDeleteSegment(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSaveProfile(); });
    connect(open, &QPushButton::clicked, this, [this] { OnOpenProfile(); });
    // The first two handlers can stop an edit through cancel; the third runs on an accepted one
    // and writes it to the profile.
    connect(m_grid, &CGridCtrl::BeforeEdit, this,
            [this](int row, int col, bool* cancel) { OnBeforeEdit(row, col, cancel); });
    connect(m_grid, &CGridCtrl::ValidateEdit, this,
            [this](int row, int col, bool* cancel) { OnValidateEdit(row, col, cancel); });
    connect(m_grid, &CGridCtrl::AfterEdit, this, [this](int row, int col) { OnAfterEdit(row, col); });
    connect(m_grid, &CGridCtrl::RowColChange, this,
            [this](int, int oldCol, int, int newCol) { OnRowColChange(oldCol, newCol); });
    connect(m_grid, &CGridCtrl::CellButtonClick, this, [this](int row, int col) {
        if (col == CAM_COL_CURVE_SHAPE) OpenCurveShape(row);
    });
}

bool CCamPositionSettingPage::OnInitDialog() {
    m_grid->SetCols(CAM_COLUMNS);
    m_grid->SetRows(2);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->SetFontName("Arial");
    m_grid->SetFontSize(kFontPoints);
    for (int col = 0; col < CAM_COLUMNS; ++col) m_grid->SetTextMatrix(0, col, TranslateString(kTitles[col]));
    m_grid->SetCellFontBold(0, 0, 0, CAM_COLUMNS - 1, true);
    m_grid->SetColComboList(CAM_COL_CURVE_SHAPE, "...");
    // An empty profile shows one open row that begins at master 0 and slave 0.
    FillOpenRow(1, 0, 0);
    m_grid->SetEditable(GRID_EDIT_KBDMOUSE);
    m_grid->SetRow(1);
    m_grid->SetCol(CAM_COL_MASTER_END);
    m_grid->AutoSize(0, CAM_COLUMNS - 1);
    // The cells hold the shape names as files keep them and show them as
    // the curve shape dialog lists them; whichever shape a segment takes,
    // its name shows whole beside the button.
    QHash<QString, QString> shapes;
    for (int i = 0; i < kCamShapeCount; ++i) shapes.insert(kCamShapeNames[i], CamShapeShownName(i));
    m_grid->SetColShownTexts(CAM_COL_CURVE_SHAPE, shapes);
    m_grid->WidenForTexts(CAM_COL_CURVE_SHAPE, shapes.values());
    // The page asks the room of its columns: the other contents of the
    // window (its other pages, the profiles' list, their texts in the
    // program's language) would make it only as wide as they need.
    m_grid->SetSizeToContents(Qt::Horizontal);
    return CPropertyPage::OnInitDialog();
}

bool CCamPositionSettingPage::OnSetActive() {
    if (CElectronicCamDlg* dialog = CCamPropertySheet::CamDialogOf(*this)) dialog->EnablePrint(true);
    return CPropertyPage::OnSetActive();
}

bool CCamPositionSettingPage::OnKillActive() {
    // Setting the row again ends an edit in progress.
    m_grid->SetRow(m_grid->GetRow());
    return CPropertyPage::OnKillActive();
}

// --- The grid --------------------------------------------------------------------------------

CCamProfile* CCamPositionSettingPage::Profile() const {
    return CCamPropertySheet::ProfileOf(*this);
}

// Text still in the cell editor is not looked up here; OnValidateEdit passes it to the check
// separately.
CamRowCells CCamPositionSettingPage::RowCells(int nRow) const {
    CamRowCells cells;
    for (int col = 0; col < CAM_COLUMNS; ++col)
        cells[static_cast<size_t>(col)] = m_grid->GetTextMatrix(nRow, col);
    return cells;
}

// This is the test for whether a row has a segment. Rows outside the grid and the title row give
// false, so callers may ask about the row after the last.
bool CCamPositionSettingPage::HasShape(int nRow) const {
    return nRow > 0 && nRow <= LastRow() && !m_grid->GetTextMatrix(nRow, CAM_COL_CURVE_SHAPE).isEmpty();
}

int CCamPositionSettingPage::Cell(int nRow, int nCol) const {
    return LeadingInteger(m_grid->GetTextMatrix(nRow, nCol));
}

void CCamPositionSettingPage::SetCell(int nRow, int nCol, int64_t value) {
    m_grid->SetTextMatrix(nRow, nCol, QString::number(value));
}

int CCamPositionSettingPage::LastRow() const {
    return m_grid->GetRows() - 1;
}

// Counts the rows with a shape down to nRow. If rows 1 and 3 have segments and row 2 was just
// inserted, they give 0, 0 and 1: a row without a segment yields the one before it, or -1 if there
// is none.
int CCamPositionSettingPage::SegmentIndexOfRow(int nRow) const {
    int count = 0;
    for (int row = 1; row <= std::min(nRow, LastRow()); ++row)
        if (HasShape(row)) ++count;
    return count - 1;
}

// Leaving the shape empty is what marks the row as having no segment; the starts are where its
// segment would begin.
void CCamPositionSettingPage::FillOpenRow(int nRow, int nMasterStart, int nSlaveStart) {
    m_grid->SetTextMatrix(nRow, CAM_COL_NUMBER, QString::number(nRow));
    SetCell(nRow, CAM_COL_MASTER_START, nMasterStart);
    SetCell(nRow, CAM_COL_SLAVE_START, nSlaveStart);
    for (int col : {CAM_COL_MASTER_END, CAM_COL_SLAVE_END, CAM_COL_MASTER_STEP, CAM_COL_CURVE_SHAPE})
        m_grid->SetTextMatrix(nRow, col, QString());
    StyleRow(nRow);
}

void CCamPositionSettingPage::ShowSegment(int nRow, const CCamSegment& segment) {
    m_grid->SetTextMatrix(nRow, CAM_COL_NUMBER, QString::number(nRow));
    SetCell(nRow, CAM_COL_MASTER_START, segment.m_nMasterStart);
    SetCell(nRow, CAM_COL_MASTER_END, segment.m_nMasterEnd);
    SetCell(nRow, CAM_COL_SLAVE_START, segment.m_nSlaveStart);
    SetCell(nRow, CAM_COL_SLAVE_END, segment.m_nSlaveEnd);
    SetCell(nRow, CAM_COL_MASTER_STEP, segment.m_nMasterStep);
    m_grid->SetTextMatrix(nRow, CAM_COL_CURVE_SHAPE, segment.m_strCurveShape);
    StyleRow(nRow);
}

void CCamPositionSettingPage::StyleRow(int nRow) {
    // The starts are computed: they look like the titles.
    const OLE_COLOR fixed = m_grid->GetBackColorFixed();
    for (int col : {CAM_COL_MASTER_START, CAM_COL_SLAVE_START})
        m_grid->SetCellBackColor(nRow, col, nRow, col, fixed);
}

void CCamPositionSettingPage::Renumber(int nFromRow) {
    for (int row = std::max(nFromRow, 1); row <= LastRow(); ++row)
        m_grid->SetTextMatrix(row, CAM_COL_NUMBER, QString::number(row));
}

void CCamPositionSettingPage::RefreshGrid() {
    const CCamProfile* profile = Profile();
    if (!profile) return;
    const int count = profile->SegmentCount();
    const bool open = count < kCamMaxSegments;
    // Title row, segments, and an open row if there is room: 0 segments give 2 rows, 3 give 5, and
    // 16 give 17 with no open row.
    m_grid->SetRows(1 + std::max(count, 1) + (count > 0 && open ? 1 : 0));
    if (count == 0) return FillOpenRow(1, 0, 0);
    for (int k = 0; k < count; ++k) ShowSegment(k + 1, *profile->Segment(k));
    const CCamSegment& last = *profile->Segment(count - 1);
    // The next segment continues where the last one ends, on both axes.
    if (open) FillOpenRow(count + 1, last.m_nMasterEnd, last.m_nSlaveEnd);
}

void CCamPositionSettingPage::ShowProfileSize() {
    CElectronicCamDlg* dialog = CCamPropertySheet::CamDialogOf(*this);
    if (dialog && Profile()) dialog->ShowCurrentProfileSize(Profile()->Size());
}

void CCamPositionSettingPage::SetProjectModified() {
    if (CMainFrame* frame = GetMainFrame()) frame->SetProjectModified(true);
}

// --- Editing ---------------------------------------------------------------------------------

void CCamPositionSettingPage::OnRowColChange(int nOldCol, int nNewCol) {
    // The computed starts are passed over.
    if (nNewCol == CAM_COL_SLAVE_START && nOldCol == CAM_COL_MASTER_END)
        return m_grid->SetCol(CAM_COL_SLAVE_END);
    // Going back from Slave End jumps over Slave Start in the other direction.
    if (nNewCol == CAM_COL_SLAVE_START && nOldCol == CAM_COL_SLAVE_END)
        return m_grid->SetCol(CAM_COL_MASTER_END);
    const bool computed = nNewCol == CAM_COL_MASTER_START || nNewCol == CAM_COL_SLAVE_START;
    // The setting holds for the whole grid and not for a column, so it has to be set again on
    // every move.
    m_grid->SetEditable(computed ? GRID_EDIT_NONE : GRID_EDIT_KBDMOUSE);
}

void CCamPositionSettingPage::OnBeforeEdit(int nRow, int nCol, bool* cancel) {
    const CamCheck check = CheckCamEditStart(RowCells(nRow), nCol);
    if (check.accepted) return;
    *cancel = true;
    AfxMessageBox(check.message, MB_OK);
    MessageBeep(kDefaultBeep);
}

void CCamPositionSettingPage::OnValidateEdit(int nRow, int nCol, bool* cancel) {
    const CCamProfile* profile = Profile();
    if (!profile) return;
    // The cells give the row as it was and the edit text what was typed. The last row is pointed
    // out because no segment follows it.
    const CamCheck check = CheckCamEdit(RowCells(nRow), nCol, m_grid->GetEditText(), *profile,
                                        {SegmentIndexOfRow(nRow), nRow == LastRow()});
    if (check.accepted) return;
    *cancel = true;
    MessageBeep(kDefaultBeep);
    // Some refusals, such as text that is no integer, come without a message and just beep.
    if (!check.message.isEmpty()) AfxMessageBox(check.message, MB_OK);
}

void CCamPositionSettingPage::OnAfterEdit(int nRow, int) {
    // In a row without a segment the typed numbers simply stay in the grid until the curve shape
    // dialog turns them into one.
    if (!HasShape(nRow) || !ApplyRow(nRow, false, nullptr, false)) return;
    // Also a change of the last segment, which has no row after it, is the project's.
    SetProjectModified();
    PropagateRow(nRow);
}

void CCamPositionSettingPage::OpenCurveShape(int nRow) {
    CCamProfile* profile = Profile();
    if (!profile) return;
    // A segment needs all five numbers before its table can be computed, so the dialog does not
    // open on a half-filled row.
    for (int col = CAM_COL_MASTER_START; col <= CAM_COL_MASTER_STEP; ++col)
        if (m_grid->GetTextMatrix(nRow, col).isEmpty()) return MessageBeep(kDefaultBeep);
    const QString oldShape = m_grid->GetTextMatrix(nRow, CAM_COL_CURVE_SHAPE);
    CCurveShapeDlg dlg(m_grid, nRow, this);
    // Read before the dialog runs, since ApplyRow later takes the shape from this same cell.
    dlg.m_bNewSegment = oldShape.isEmpty();
    if (const CCamSegment* segment =
            dlg.m_bNewSegment ? nullptr : profile->Segment(SegmentIndexOfRow(nRow))) {
        dlg.m_nPointCount = segment->m_nPointCount;
        // Copies the inner points alone: for a table of 5 points these are 1 to 3. The two ends
        // belong to the row's slave start and slave end.
        for (int i = 1; i + 1 < segment->PointsInTable(); ++i)
            dlg.m_nPoints[static_cast<size_t>(i)] = segment->m_nPoints[static_cast<size_t>(i)];
    }
    if (dlg.DoModal() != IDOK) return;
    if (!ApplyRow(nRow, dlg.m_bNewSegment, dlg.m_nPoints.data(), true)) {
        // A row that had a segment keeps showing it, so that the rows
        // after it keep their segments' places.
        m_grid->SetTextMatrix(nRow, CAM_COL_CURVE_SHAPE, oldShape);
        MessageBeep(kDefaultBeep);
        AfxMessageBox(
            TranslateString("The difference between two slave positions is out of range (-32,768 to 32,767)"),
            MB_OK);
        return;
    }
    SetProjectModified();
    PropagateRow(nRow);
    // Finishing the last row opens the next one: after row 3 ends at master 1000 and slave 500,
    // row 4 begins there. Row 16 opens none.
    if (nRow == LastRow() && LastRow() < kCamMaxSegments) {
        m_grid->SetRows(m_grid->GetRows() + 1);
        FillOpenRow(nRow + 1, Cell(nRow, CAM_COL_MASTER_END), Cell(nRow, CAM_COL_SLAVE_END));
        m_grid->SetRow(nRow + 1);
        m_grid->SetCol(CAM_COL_MASTER_END);
    }
}

bool CCamPositionSettingPage::ApplyRow(int nRow, bool bNew, const int32_t* given, bool bFromDialog) {
    CCamProfile* profile = Profile();
    // The row must already show its shape when a new segment is applied, because it then counts
    // itself: a shape newly set in row 2, below one segment, gives index 1, the place of the new
    // segment. A negative index means that neither this row nor one above it has a segment.
    const int i = SegmentIndexOfRow(nRow);
    // An array edited in its row keeps the points it has.
    if (!profile || i < 0 ||
        !profile->ApplySegment(i, bNew, SegmentOfRow(RowCells(nRow)), bFromDialog ? given : nullptr))
        return false;
    ShowProfileSize();
    return true;
}

void CCamPositionSettingPage::PropagateRow(int nRow) {
    CCamProfile* profile = Profile();
    // The last row has nothing after it to adjust.
    if (!profile || nRow >= LastRow()) return;
    SetProjectModified();
    // The profile is changed first; the rows below are then shown again from it, and the size
    // last.
    profile->ChainNextSegment(SegmentIndexOfRow(nRow));
    ShowSegmentPlaces(nRow + 1);
    ShowProfileSize();
}

void CCamPositionSettingPage::ShiftFollowingSegments(int nRow) {
    if (CCamProfile* profile = Profile()) {
        // nRow is translated with the grid and profile as they are now, so callers must not have
        // removed a segment from just one of them.
        profile->ShiftFollowingSegments(SegmentIndexOfRow(nRow));
        ShowSegmentPlaces(nRow);
    }
}

// Rewrites the computed starts, and Master End for rows with a segment. Slave End, Master Step and
// Curve Shape stay, since moving a segment keeps them.
void CCamPositionSettingPage::ShowSegmentPlaces(int nFromRow) {
    const CCamProfile* profile = Profile();
    for (int row = nFromRow; profile && row <= LastRow(); ++row) {
        const CCamSegment* segment = profile->Segment(SegmentIndexOfRow(row));
        // No segment at this row or above it, or the profile has fewer than the grid shows.
        if (!segment) break;
        // A row without a segment begins where the segment before it ends.
        const bool own = HasShape(row);
        // A row inserted after a segment that ends at master 1000 and slave 500 shows 1000 and 500
        // as its starts.
        SetCell(row, CAM_COL_MASTER_START, own ? segment->m_nMasterStart : segment->m_nMasterEnd);
        SetCell(row, CAM_COL_SLAVE_START, own ? segment->m_nSlaveStart : segment->m_nSlaveEnd);
        // A moved segment keeps its master width, so its end moves with its start.
        if (own) SetCell(row, CAM_COL_MASTER_END, segment->m_nMasterEnd);
    }
}

// --- Insert and delete -----------------------------------------------------------------------

void CCamPositionSettingPage::OnInsertSegment() {
    if (LastRow() >= kCamMaxSegments) {
        AfxMessageBox(TranslateString("Only 16 segments are allowed"), MB_OK);
        return;
    }
    const int r = m_grid->GetRow();
    // Allows one unfinished row at a time above the last. The last row is left out of the loop
    // because it may be the open one, but it cannot be the row inserted at.
    bool refused = !HasShape(r);
    for (int row = 1; row < LastRow(); ++row) refused = refused || !HasShape(row);
    if (refused) return MessageBeep(kDefaultBeep);
    // The tabs separate the seven cells; just the two starts are filled, taken from the row that
    // is pushed down. If that row starts at 1000 and 500, so does the new one. The profile stays
    // unchanged until the new row gets its shape.
    m_grid->AddItem(QStringLiteral("\t%1\t\t%2\t\t\t")
                        .arg(Cell(r, CAM_COL_MASTER_START))
                        .arg(Cell(r, CAM_COL_SLAVE_START)),
                    r);
    StyleRow(r);
    Renumber(m_grid->GetRow());
    // The new row came without a number, and the rows below it have moved down by one.
    Renumber(r);
}

// Moves the segment after nSegment to where nSegment begins, ahead of its deletion. Profile and
// segment are used unchecked, so the caller must have made sure that both exist. The result tells
// whether the deletion may go on, not whether the move succeeded.
bool CCamPositionSettingPage::ReplaceNextSegment(int nSegment) {
    CCamProfile& profile = *Profile();
    const CCamSegment& current = *profile.Segment(nSegment);
    // If the segment to delete starts at master 1000 and slave 500, the next one is moved there.
    // Its first slave difference may then become too large.
    if (profile.MoveSegment(nSegment + 1, current.m_nMasterStart, current.m_nSlaveStart)) return true;
    const int answer = AfxMessageBox(
        TranslateString(
            "Can't set the next segment automatically.\nThe difference between two slave positions in the "
            "next segment\nis out of range (-32,768 to 32,767).\nDelete will require resetting the next "
            "segment.Continue ?"),
        MB_ICONQUESTION | MB_YESNO);
    // Any answer but Yes ends the deletion before the segment is erased.
    if (answer != IDYES) return false;
    m_grid->SetCol(CAM_COL_MASTER_STEP);
    return true;
}

void CCamPositionSettingPage::OnDeleteSegment() {
    CCamProfile* profile = Profile();
    const int r = m_grid->GetRow();
    if (!profile || r < 1) return;
    // The open row at the end is where the next segment is entered, so it is not deleted.
    if (r == LastRow() && !HasShape(r)) return MessageBeep(kDefaultBeep);
    // An inserted row without a shape has nothing in the profile; removing it concerns the grid
    // alone.
    if (HasShape(r)) {
        const int i = SegmentIndexOfRow(r);
        // This has to come before the erasing, because the next segment takes its new starts from
        // the one being deleted.
        if (profile->Segment(i + 1) && !ReplaceNextSegment(i)) return;
        // When the row below has no segment, the next one is a row further down. This also has to
        // precede the erasing, while rows and segments still match.
        ShiftFollowingSegments(HasShape(r + 1) ? r + 1 : r + 2);
        // From here until the row is removed, the grid shows one segment more than the profile
        // has, so SegmentIndexOfRow would give an index one too high for the rows below.
        profile->EraseSegment(i);
        ShowProfileSize();
    }
    // The row below takes over the deleted row's starts, which closes the gap in the chain. In a
    // grid of just two rows below the titles, deleting the first sets the slave start to 0.
    if (r < LastRow()) {
        SetCell(r + 1, CAM_COL_MASTER_START, Cell(r, CAM_COL_MASTER_START));
        SetCell(r + 1, CAM_COL_SLAVE_START,
                m_grid->GetRows() == 3 && r == 1 ? 0 : Cell(r, CAM_COL_SLAVE_START));
    }
    if (LastRow() == kCamMaxSegments + 1 && HasShape(LastRow())) {
        const int last = LastRow();
        m_grid->SetRows(last + 2);
        FillOpenRow(last + 1, Cell(last, CAM_COL_MASTER_END), Cell(last, CAM_COL_SLAVE_END));
    }
    m_grid->RemoveItem(r);
    // After the removal, r is the row that moved up, so numbering resumes there.
    Renumber(r);
    SetProjectModified();
}

// --- Cam profile files and printing -----------------------------------------------------------

void CCamPositionSettingPage::OnSaveProfile() {
    const CCamProfile* profile = Profile();
    if (!profile) return;
    CFileDialog dialog(false, "KCP", QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       TranslateString(kProfileFileFilter), this);
    dialog.SetTitle(TranslateString("Save Cam Profile ..."));
    if (dialog.DoModal() != IDOK) return;
    // A cancelled dialog ends quietly above; a failed write is reported with the path. Saving to a
    // profile file does not mark the project as changed.
    if (!WriteCamProfileFile(dialog.GetPathName(), *profile))
        AfxMessageBox(
            FormatText(TranslateString("Can't write the cam profile file %s"), {dialog.GetPathName()}),
            MB_OK | MB_ICONERROR);
}

void CCamPositionSettingPage::OnOpenProfile() {
    CCamProfile* profile = Profile();
    if (!profile) return;
    CFileDialog dialog(true, "KCP", QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       TranslateString(kProfileFileFilter), this);
    dialog.SetTitle(TranslateString("Open Cam Profile ..."));
    if (dialog.DoModal() != IDOK || IsFileInUse(dialog.GetPathName(), true)) return;
    // Asked after the file is chosen, and just when there are segments to lose. Until this point
    // every way out leaves the profile as it was.
    if (profile->SegmentCount() > 0 &&
        AfxMessageBox(TranslateString("The current profile setting is going to be deleted.\nContinue ? "),
                      MB_ICONWARNING | MB_YESNO) != IDYES)
        return;
    profile->ClearSegments();
    ReadCamProfileFile(dialog.GetPathName(), *profile);
    // Faulty segments are reported but stay in the profile, and the grid shows them like the
    // others.
    if (const QStringList faults = CamProfileFaults(*profile); !faults.isEmpty())
        AfxMessageBox(
            TranslateString("These cam segments are outside the limits of the cam editor and the drive; "
                            "they are kept as they are:") +
                "\n" + faults.join('\n'),
            MB_OK | MB_ICONWARNING);
    // The whole segment list was replaced, so the rows are rebuilt instead of adjusted one by one.
    RefreshGrid();
    ShowProfileSize();
    SetProjectModified();
}

void CCamPositionSettingPage::Print() {
    // Prints the grid as it stands, under a title with the profile's number: profile 3 gives
    // "Position Setting - Profile 3" before translation.
    if (const CCamProfile* profile = Profile())
        m_grid->PrintGrid(FormatText(TranslateString("Position Setting - Profile %d"),
                                     {QString::number(profile->m_nNumber)}),
                          true, GRID_PRINT_DEFAULT, kMarginTwips, kMarginTwips);
}
