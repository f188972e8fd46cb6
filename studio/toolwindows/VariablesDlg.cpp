/*
 * Lets the user pick variables from a list read out of the database, watch their values as the
 * drive reports them, and start an assignment to one. Adding or removing a watched row sends a
 * read request for the whole watch list, and OnWatchReply puts the answer back by row position.
 * The hidden decimal column is the source for each display format and for assignments. Which grid
 * was clicked last decides where OnSetVariable takes its variable from, and FillAssignment then
 * uses that choice once. Size and column fitting wait while the window is hidden.
 */
#include "studio/toolwindows/VariablesDlg.h"

#include <QCheckBox>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

#include "framework/grid/GridCtrl.h"
#include "framework/resource/ResourceTable.h"
#include "framework/resource/StringTable.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/catalog/DatabaseText.h"
#include "studio/catalog/ProgramLine.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/Conversions.h"
#include "studio/support/DaoReport.h"
#include "studio/support/Translate.h"
#include "studio/toolwindows/ToolWindowResource.h"
#include "studio/toolwindows/WatchValueText.h"

namespace database = platform::database;

namespace {

constexpr OLE_COLOR kHeaderColour = OleSysColor(15);
constexpr int kWatchHeight = 100;
// The least height the window gets when the variable list is shown again.
constexpr int kMinListHeight = 300;
constexpr int kButtonHeight = 24;
// The Set Variable button follows the connection by polling at this period while the window is
// visible.
constexpr UINT kEnablePeriodMs = 100;

// Indexed by the LIST_ column numbers, as kWatchTitles is by the WATCH_ ones, so a new column has
// to take the same place in both.
const char* const kListTitles[] = {"Name", "Index", "Unit", "Description", "Group", "ReadOnly", "Min", "Max"};
const char* const kWatchTitles[] = {"Name", "Index", "Value", "ReadOnly", "DecValue"};
// The position here, in kDisplayIds and in m_radDisplay is the number kept in m_nDisplay, so all
// three must keep one order.
const char* const kDisplayTitles[] = {"Dec", "Hex", "Bin"};
const int kDisplayIds[] = {IDC_DISPLAY_DEC, IDC_DISPLAY_HEX, IDC_DISPLAY_BIN};

// OnSetVariable accepts a variable only if its read-only column holds exactly this text; a blank
// or any other text counts as read-only there.
constexpr const char* kFalse = "FALSE";
// The catalog's command that assigns a value to a variable.
constexpr int kAssignOpCode = 81;

}  // namespace

CVariablesDlg::CVariablesDlg(QWidget* pParentWnd)
    : CDialog(IDD_VARIABLES, pParentWnd),
      m_btnSetVariable(new QPushButton("Set Variable", this)),
      m_gridList(new CGridCtrl(this, IDC_VARIABLE_LIST)),
      m_gridWatch(new CGridCtrl(this, IDC_WATCH_LIST)),
      m_btnAddToWatch(new QPushButton("Add To Watch", this)),
      m_chkShowList(new QCheckBox("Variable list", this)) {
    setWindowTitle("Variables");
    SetDlgCtrlID(m_btnSetVariable, ID_SET_VARIABLE);
    SetDlgCtrlID(m_btnAddToWatch, ID_ADD_TO_WATCH);
    SetDlgCtrlID(m_chkShowList, IDC_SHOW_VARIABLE_LIST);
    for (int i = 0; i < 3; ++i) {
        m_radDisplay[i] = new QRadioButton(kDisplayTitles[i], this);
        SetDlgCtrlID(m_radDisplay[i], kDisplayIds[i]);
        connect(m_radDisplay[i], &QRadioButton::clicked, this, [this] { OnDisplay(); });
    }
    // In a Qt dialog, an auto-default button can be pressed by Enter typed elsewhere; these two
    // are to act only when used themselves.
    for (QPushButton* button : {m_btnSetVariable, m_btnAddToWatch}) button->setAutoDefault(false);
    connect(m_btnAddToWatch, &QPushButton::clicked, this, [this] { OnAddToWatch(); });
    connect(m_btnSetVariable, &QPushButton::clicked, this, [this] { OnSetVariable(); });
    // The clicked signal comes from the user's action and not from setChecked, so code that sets
    // the box has to apply the change itself.
    connect(m_chkShowList, &QCheckBox::clicked, this, [this] { OnShowList(); });
    connect(m_gridList, &CGridCtrl::DblClick, this, [this] { OnListDblClick(); });
    connect(m_gridWatch, &CGridCtrl::DblClick, this, [this] { OnWatchDblClick(); });
    connect(m_gridList, &CGridCtrl::MouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int, int) { OnListMouseUp(button); });
    connect(m_gridWatch, &CGridCtrl::MouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int, int) { OnWatchMouseUp(button); });
    connect(m_gridWatch, &CGridCtrl::KeyDown, this, [this](int* key, Qt::KeyboardModifiers) {
        if (*key == Qt::Key_Delete) OnRemoveFromWatch();
    });
    resize(480, 420);
}

bool CVariablesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetUpListGrid();
    SetUpWatchGrid();
    m_chkShowList->setChecked(m_bShowList);
    m_radDisplay[m_nDisplay]->setChecked(true);
    // Taken before ApplyListDisplay, which resizes the window to this size when the list is shown.
    m_rectList = size();
    ApplyListDisplay();
    SetWindowTag("VAR");
    return true;
}

void CVariablesDlg::SetUpListGrid() {
    m_gridList->SetCols(LIST_COLUMNS);
    m_gridList->SetRows(1);
    m_gridList->SetFixedRows(1);
    m_gridList->SetFixedCols(0);
    m_gridList->SetSelectionMode(GRID_SEL_BYROW);
    m_gridList->SetHighLight(GRID_HIGHLIGHT_NEVER);
    for (int col = 0; col < LIST_COLUMNS; ++col) {
        m_gridList->SetTextMatrix(0, col, TranslateString(kListTitles[col]));
        // The hidden columns still carry data: the index and read-only flag go into the watch
        // list, and the group makes the headers.
        m_gridList->SetColHidden(col, col != LIST_NAME && col != LIST_UNIT && col != LIST_DESCRIPTION);
    }
}

void CVariablesDlg::SetUpWatchGrid() {
    m_gridWatch->SetCols(WATCH_COLUMNS);
    m_gridWatch->SetRows(kWatchFixedRows);
    m_gridWatch->SetFixedRows(kWatchFixedRows);
    m_gridWatch->SetFixedCols(0);
    m_gridWatch->SetSelectionMode(GRID_SEL_BYROW);
    m_gridWatch->SetHighLight(GRID_HIGHLIGHT_NEVER);
    m_gridWatch->SetMergeCells(GRID_MERGE_ON);
    m_gridWatch->SetMergeRow(0, true);
    // Row 0 merges cells with equal text, so the same words in three columns show as one heading
    // above the column titles in row 1.
    for (int col = 0; col < 3; ++col) m_gridWatch->SetTextMatrix(0, col, TranslateString("Watch List"));
    for (int col = 0; col < WATCH_COLUMNS; ++col) {
        m_gridWatch->SetTextMatrix(1, col, TranslateString(kWatchTitles[col]));
        // The hidden columns hold what the requests and assignments need: the index, the read-only
        // flag and the decimal value.
        m_gridWatch->SetColHidden(col, col != WATCH_NAME && col != WATCH_VALUE);
    }
    m_gridWatch->SetCellFontBold(0, 0, kWatchFixedRows - 1, WATCH_COLUMNS - 1, true);
}

// --- The variable list ----------------------------------------------------------------

void CVariablesDlg::LoadVariableList() {
    CPVLApp* app = GetPVLApp();
    if (!app->m_pDatabase) return;
    try {
        // The fields of a record fill the columns from left to right, so the query has to return
        // them in the order of the LIST_ columns. Rows are added to those already in the grid.
        database::Recordset rs =
            app->m_pDatabase->openRecordset(AfxLoadString(IDS_VARIABLES_QUERY).toStdString());
        for (; !rs.isEOF(); rs.moveNext()) {
            QStringList fields;
            for (int i = 0; i < rs.fieldCount(); ++i) fields << VariantToText(rs.value(i));
            m_gridList->AddItem(fields.join('\t'));
        }
    } catch (const database::DatabaseError& e) {
        // Rows read before the failure stay, and still get their headers and widths below.
        ReportDaoException(e);
    }
    if (m_gridList->GetRows() > 1) m_gridList->SetRow(1);
    InsertGroupHeaders();
    FitColumns();
}

// Puts a header row before each run of rows with the same group, so the query has to deliver a
// group's variables together, or the group gets several headers. With groups A, A, B in rows 1 to
// 3, headers go in at rows 1 and 4, and the variables end up in rows 2, 3 and 5.
void CVariablesDlg::InsertGroupHeaders() {
    m_gridList->SetMergeCells(GRID_MERGE_ON);
    QString lastGroup;
    // Needed because lastGroup starts empty: without it, a first run with a blank group would get
    // no header.
    bool first = true;
    for (int row = 1; row < m_gridList->GetRows(); ++row) {
        const QString group = m_gridList->GetTextMatrix(row, LIST_GROUP);
        if (!first && group == lastGroup) continue;
        first = false;
        lastGroup = group;
        QStringList header;
        // The group name goes into every column so that the merged row shows it as one bar,
        // whichever columns are hidden.
        for (int col = 0; col < LIST_COLUMNS; ++col) header << group;
        m_gridList->AddItem(header.join('\t'), row);
        m_gridList->SetIsSubtotal(row, true);
        m_gridList->SetMergeRow(row, true);
        m_gridList->SetCellBackColor(row, 0, row, LIST_COLUMNS - 1, kHeaderColour);
        // Steps onto the variable that the insertion moved down; the loop's own step then passes
        // it, as its group has been dealt with.
        ++row;
    }
}

// False for the title row, for group headers and for numbers outside the grid, so callers can pass
// the grid's current row unchecked.
bool CVariablesDlg::IsVariableRow(int nRow) const {
    return nRow >= 1 && nRow < m_gridList->GetRows() && !m_gridList->GetIsSubtotal(nRow);
}

// Collects name, index and read-only flag in grid order. Here only the exact text "TRUE" makes a
// variable read-only, and an index that is not a number becomes 0.
VariableList CVariablesDlg::GetVariables() const {
    VariableList variables;
    for (int row = 1; row < m_gridList->GetRows(); ++row) {
        if (!IsVariableRow(row)) continue;
        variables.push_back({m_gridList->GetTextMatrix(row, LIST_NAME),
                             m_gridList->GetTextMatrix(row, LIST_INDEX).toInt(),
                             m_gridList->GetTextMatrix(row, LIST_READONLY) == "TRUE"});
    }
    return variables;
}

// --- The watch list -------------------------------------------------------------------

int CVariablesDlg::WatchedCount() const {
    return m_gridWatch->GetRows() - kWatchFixedRows;
}

void CVariablesDlg::OnAddToWatch() {
    const int row = m_gridList->GetRow();
    if (!IsVariableRow(row)) return;
    // In the order of the WATCH_ columns. Both value cells start blank, and OnDisplay passes over
    // the row until a reply fills them.
    const QStringList watched = {m_gridList->GetTextMatrix(row, LIST_NAME),
                                 m_gridList->GetTextMatrix(row, LIST_INDEX), QString(),
                                 m_gridList->GetTextMatrix(row, LIST_READONLY), QString()};
    // The new row goes in at the top, so the bottom row is the one added longest ago, and that is
    // the one dropped when the limit is passed. A variable already watched is not looked for and
    // gets a second row.
    m_gridWatch->AddItem(watched.join('\t'), kWatchFixedRows);
    if (WatchedCount() > kMaxWatched) m_gridWatch->RemoveItem(m_gridWatch->GetRows() - 1);
    FitColumns();
    RequestWatchValues();
}

void CVariablesDlg::OnRemoveFromWatch() {
    const int row = m_gridWatch->GetRow();
    if (row < kWatchFixedRows) return;
    // The selection may have been drawn upwards or downwards: with the current row 6 and the
    // selection's other end at 4, rows 4 to 6 go. The lower bound keeps the headings out of it.
    const int first = std::max(kWatchFixedRows, std::min(row, m_gridWatch->GetRowSel()));
    const int last = std::max(row, m_gridWatch->GetRowSel());
    // From the bottom up, because removing a row moves those below it and would shift the numbers
    // still to come.
    for (int r = last; r >= first; --r) m_gridWatch->RemoveItem(r);
    RequestWatchValues();
}

// The data is the count in two hex digits, then four for the index of each row from the top.
// Indices 16 and 288 give "02", "0010" and "0120". An emptied watch list still sends its request,
// with a count of 0.
void CVariablesDlg::RequestWatchValues() {
    QString indices;
    for (int row = kWatchFixedRows; row < m_gridWatch->GetRows(); ++row)
        indices += DecToHex4(m_gridWatch->GetTextMatrix(row, WATCH_INDEX));
    const QString data = DecToHex4(QString::number(WatchedCount())).right(2) + indices;
    CMainFrame* frame = GetMainFrame();
    // Every request for values also puts the main frame into service mode, so adding or removing a
    // row changes the mode.
    frame->SetMode(MODE_SERVICE);
    frame->m_dlgTerminal.SendCodedRequest(CMD_READ_VARIABLE, data, 0, false, "00000000");
}

// The values come without their indices and are matched to the rows by position alone, in the
// order RequestWatchValues sent them.
void CVariablesDlg::OnWatchReply(QString data) {
    for (int k = 0; k < WatchedCount(); ++k) {
        // Two characters precede the values, which take eight each: the first starts at position
        // 2, the second at 10, the third at 18.
        const int32_t value = HexToInt(data.mid(2 + 8 * k, 8));
        m_gridWatch->SetTextMatrix(kWatchFixedRows + k, WATCH_DECVALUE, QString::number(value));
        m_gridWatch->SetTextMatrix(kWatchFixedRows + k, WATCH_VALUE, QString::number(value));
    }
    // Rewrites the value column in the chosen format, which until here holds plain decimal.
    OnDisplay();
}

// Each format is made anew from the decimal column, so changing between them needs no request to
// the drive and loses nothing.
void CVariablesDlg::OnDisplay() {
    for (int i = 0; i < 3; ++i)
        if (m_radDisplay[i]->isChecked()) m_nDisplay = i;
    for (int row = kWatchFixedRows; row < m_gridWatch->GetRows(); ++row) {
        const QString decimal = m_gridWatch->GetTextMatrix(row, WATCH_DECVALUE);
        // A variable added since the last reply has no value to show yet.
        if (decimal.isEmpty()) continue;
        m_gridWatch->SetTextMatrix(row, WATCH_VALUE, WatchValueText(decimal.toInt(), m_nDisplay));
    }
    FitWatchColumns();
}

// --- Assignment -----------------------------------------------------------------------

void CVariablesDlg::OnSetVariable(bool bDoubleClick) {
    // Notes where the variable comes from before the command is opened, so that FillAssignment
    // finds it. The command opens in any case; with a read-only variable, no source is noted and
    // the arguments are left alone.
    CMainFrame* frame = GetMainFrame();
    frame->SetMode(MODE_IMMEDIATE);
    m_bCommandFromVariable = true;
    m_nVariableSource = SOURCE_NONE;
    // Set by the last mouse click: the watch list if a watched row was clicked, otherwise the
    // variable list.
    if (m_bWatchActive) {
        if (m_gridWatch->GetTextMatrix(m_gridWatch->GetRow(), WATCH_READONLY) == kFalse)
            m_nVariableSource = SOURCE_WATCH;
        else
            m_bCommandFromVariable = false;
    } else if (!bDoubleClick && m_gridList->GetTextMatrix(m_gridList->GetRow(), LIST_READONLY) == kFalse) {
        m_nVariableSource = SOURCE_LIST;
    } else {
        m_bCommandFromVariable = false;
    }
    GetPVLApp()->EditCommand(kAssignOpCode, nullptr);
}

// Uses the noted source for one assignment only: the flag is cleared at the end whether or not
// anything was filled in, so a later assignment does not pick up an old variable.
void CVariablesDlg::FillAssignment(CProgramLine& line) {
    if (m_bCommandFromVariable && m_nVariableSource == SOURCE_WATCH) {
        const int row = m_gridWatch->GetRow();
        line.SetArg(0, m_gridWatch->GetTextMatrix(row, WATCH_NAME));
        // The decimal column and not the shown value, which may be in hexadecimal or binary.
        line.SetArg(1, m_gridWatch->GetTextMatrix(row, WATCH_DECVALUE));
    } else if (m_bCommandFromVariable && m_nVariableSource == SOURCE_LIST) {
        line.SetArg(0, m_gridList->GetTextMatrix(m_gridList->GetRow(), LIST_NAME));
        // The variable list knows no current value, so the second argument is emptied.
        line.SetArg(1, QString());
    }
    m_bCommandFromVariable = false;
}

// --- Mouse, keys, menus ---------------------------------------------------------------

void CVariablesDlg::OnListDblClick() {
    OnAddToWatch();
}

void CVariablesDlg::OnWatchDblClick() {
    // Headings are ignored, and so is everything while the drive is offline, as the button and
    // menu item are disabled then too.
    if (m_gridWatch->GetRow() < kWatchFixedRows || !GetMainFrame()->m_bOnline) return;
    OnSetVariable(true);
}

void CVariablesDlg::OnListMouseUp(Qt::MouseButton button) {
    // The title row is not a variable, so a click that leaves it current moves on to row 1, if
    // there is one.
    if (m_gridList->GetRow() < 1 && m_gridList->GetRows() > 1) m_gridList->SetRow(1);
    m_bWatchActive = false;
    if (button == Qt::RightButton) ShowPopupMenu(true, false);
}

void CVariablesDlg::OnWatchMouseUp(Qt::MouseButton button) {
    // A click on the headings, or above the first watched row, does not change which grid counts
    // as active.
    if (m_gridWatch->GetMouseRow() < kWatchFixedRows) return;
    m_bWatchActive = true;
    if (button == Qt::RightButton) ShowPopupMenu(false, true);
}

void CVariablesDlg::mouseReleaseEvent(QMouseEvent* event) {
    CDialog::mouseReleaseEvent(event);
    // A right-click on the window itself belongs to neither grid, so the menu offers both adding
    // and removing.
    if (event->button() == Qt::RightButton) ShowPopupMenu(true, true);
}

void CVariablesDlg::ShowPopupMenu(bool bWithAdd, bool bWithRemove) {
    const std::vector<MenuItemDef>* menu = CResourceTable::FindMenu(IDR_VARIABLES_MENU);
    if (!menu || menu->empty()) return;
    // popup() returns while the menu is still open, so the menu cannot be deleted at the end of
    // this method; it lives until the next one is built.
    delete m_pPopup;
    m_pPopup = new QMenu(this);
    const bool online = GetMainFrame()->m_bOnline;
    for (const MenuItemDef& item : menu->front().items) {
        // Adding is left out where it does not apply, while removing and setting stay in the menu,
        // greyed.
        if (item.nID == ID_ADD_TO_WATCH && !bWithAdd) continue;
        QAction* action = m_pPopup->addAction(TranslateString(item.text));
        action->setData(item.nID);
        if (item.nID == ID_VARIABLES_LIST) {
            action->setCheckable(true);
            action->setChecked(m_bShowList);
        }
        if (item.nID == ID_SET_VARIABLE) action->setEnabled(online);
        if (item.nID == ID_REMOVE_FROM_WATCH) action->setEnabled(bWithRemove);
        const UINT nID = item.nID;
        connect(action, &QAction::triggered, this, [this, nID] { RunCommand(nID); });
    }
    m_pPopup->popup(QCursor::pos());
}

void CVariablesDlg::RunCommand(UINT nID) {
    switch (nID) {
        case ID_ADD_TO_WATCH:
            OnAddToWatch();
            break;
        case ID_SET_VARIABLE:
            OnSetVariable();
            break;
        case ID_REMOVE_FROM_WATCH:
            OnRemoveFromWatch();
            break;
        case ID_VARIABLES_LIST:
            // setChecked does not send clicked, so OnShowList has to be called here.
            m_chkShowList->setChecked(!m_chkShowList->isChecked());
            OnShowList();
            break;
        default:
            break;
    }
}

void CVariablesDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kEnableTimer) m_btnSetVariable->setEnabled(GetMainFrame()->m_bOnline);
}

void CVariablesDlg::showEvent(QShowEvent* event) {
    CDialog::showEvent(event);
    if (m_bFitPending) FitColumns();
    // Sets the button at once; the timer alone would leave it in its old state for the first 100
    // ms.
    OnTimer(kEnableTimer);
    SetTimer(kEnableTimer, kEnablePeriodMs);
}

void CVariablesDlg::hideEvent(QHideEvent* event) {
    // Stopped while hidden, as the button cannot be seen; showEvent starts it again.
    KillTimer(kEnableTimer);
    CDialog::hideEvent(event);
}

// --- Size -----------------------------------------------------------------------------

void CVariablesDlg::OnShowList() {
    m_bShowList = m_chkShowList->isChecked();
    ApplyListDisplay();
}

// Switches between a freely sized window with the list and a fixed one without it, remembering the
// larger size in between.
void CVariablesDlg::ApplyListDisplay() {
    if (m_bShowList) {
        // The limits left by setFixedSize have to go first, or Qt would hold the resize below to
        // them.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // The remembered width returns as it was, the height with a lower limit: 480 by 250 comes
        // back as 480 by 300.
        resize(m_rectList.width(), std::max(m_rectList.height(), kMinListHeight));
        return;
    }
    // Read before setFixedSize changes it, so that showing the list again can restore it. With the
    // controls placed by resizeEvent their bottom is 105 + 24 - 1 = 128, which makes the fixed
    // height 160.
    m_rectList = size();
    // Only the watch list and the controls below it stay in view.
    setFixedSize(width(), static_cast<int>(1.25 * m_chkShowList->geometry().bottom()));
}

// Places everything by hand from top to bottom: the watch list at a fixed height, the row of
// controls, and the variable list in what is left.
void CVariablesDlg::resizeEvent(QResizeEvent* event) {
    CDialog::resizeEvent(event);
    const int w = width();
    m_gridWatch->setGeometry(0, 0, w, kWatchHeight);
    int x = 5;
    const int y = kWatchHeight + 5;
    for (QWidget* control : ControlRow()) {
        const int controlWidth = control->sizeHint().width();
        control->setGeometry(x, y, controlWidth, kButtonHeight);
        x += controlWidth + 5;
    }
    // Just below the buttons: a bottom of 128 gives 134. The max on the next line keeps the list's
    // height from going negative in a low window.
    const int listTop = static_cast<int>(1.05 * m_btnAddToWatch->geometry().bottom());
    m_gridList->setGeometry(0, listTop, w, std::max(0, height() - listTop));
    FitColumns();
}

// The minimum width is touched only while the list is shown; without it, ApplyListDisplay has
// fixed the window's size.
void CVariablesDlg::FitColumns() {
    // Widths matter only to a window that is seen; a hidden one is fitted
    // when it is shown.
    m_bFitPending = !isVisible();
    if (m_bFitPending) return;
    m_gridWatch->AutoSize(0, WATCH_COLUMNS - 1);
    m_gridList->AutoSize(0, LIST_COLUMNS - 1);
    // The list shows its columns whole; the window widens to them.
    if (m_bShowList) setMinimumWidth(LeastWidth());
}

// The values change with every reply; the watch list's columns widen where a
// value needs it, so that each shows whole, and never narrow under the reader's
// eyes while the values change.
void CVariablesDlg::FitWatchColumns() {
    // A hidden window is left to showEvent, which then runs the full FitColumns and may narrow the
    // columns again.
    if (isVisible())
        m_gridWatch->WidenToFit(0, WATCH_COLUMNS - 1);
    else
        m_bFitPending = true;
}

// The controls from left to right. resizeEvent places them and LeastWidth adds them up from this
// one list, so a control added here is counted in both.
std::array<QWidget*, 6> CVariablesDlg::ControlRow() const {
    return {m_btnAddToWatch, m_btnSetVariable, m_chkShowList,
            m_radDisplay[0], m_radDisplay[1],  m_radDisplay[2]};
}

// The wider of the control row and the list with its scroll bar. Six controls with hints adding up
// to 395 need 5 + 395 + 6 * 5 = 430; a list of 500 with a bar of 16 needs 516, and that wins.
int CVariablesDlg::LeastWidth() const {
    int controls = 5;
    for (const QWidget* control : ControlRow()) controls += control->sizeHint().width() + 5;
    const int list = m_gridList->GetContentsSize().width() +
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return std::max(controls, list);
}
