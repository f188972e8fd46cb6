/*
 * Fills the parameter grid from the catalog, lays the set-up wizard's values over it and handles
 * the user's edits. OnCreate does this in a fixed order, then publishes the view and its digit
 * editor to the document, the group list and the main frame. Edits pass through OnBeforeEdit,
 * which decides whether a cell may be changed, and OnValidateEdit, which checks the number and
 * then updates marker, colours and the project's modified state. A right click selects a row on
 * press and requests its register from the drive on release.
 */
#include "studio/documents/ParametersView.h"

#include <QVBoxLayout>
#include <algorithm>

#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "framework/resource/StringTable.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "platform/files/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/catalog/DatabaseText.h"
#include "studio/documents/DocumentResource.h"
#include "studio/documents/ParDescription.h"
#include "studio/documents/ParGroup.h"
#include "studio/documents/ParameterValue.h"
#include "studio/documents/ParametersDoc.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/Conversions.h"
#include "studio/support/DaoReport.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace database = platform::database;

namespace {

constexpr const char* kPn190 = "Pn190";

// Catalog fields written as "0x" and four hexadecimal digits in a bit-field
// row: the value, the limits and the default.
constexpr int kHexFields[] = {2, 3, 4, 6};

// System colours (index) and RGB red of the rows.
constexpr OLE_COLOR kGridBack = OleSysColor(15);
constexpr OLE_COLOR kValueBack = OleSysColor(14);
constexpr OLE_COLOR kDefaultBand = OleSysColor(15);
constexpr OLE_COLOR kDefaultValue = OleSysColor(5);
constexpr OLE_COLOR kChangedBand = OleSysColor(24);
constexpr OLE_COLOR kProtected = 0x000000FF;

constexpr int kHeaderHeightTwips = 300;
constexpr float kBodyPoints = 8;
constexpr float kHeaderPoints = 10;

// These are matched whole against the headers, so they must be spelled as the title string spells
// them. A name that matches no header is passed over.
const char* const kHiddenColumns[] = {"AutoTuning", "Hex", "Group", "NeedReastart", "NeedPassword"};

// The comparison is exact, case included: only "TRUE" sets a flag.
bool IsTrue(const QString& cell) {
    return cell == kTrueText;
}

}  // namespace

// The grid is still without catalog rows here; OnCreate fills it. The layout makes the grid a
// child of this view, which deletes it.
CParametersView::CParametersView() : m_dlgDigit(this), m_grid(new CGridCtrl(this, IDC_PARAMETER_GRID)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    connect(m_grid, &CGridCtrl::DblClick, this, [this] { m_grid->EditCell(); });
    connect(m_grid, &CGridCtrl::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int, int) { OnMouseDown(button); });
    connect(m_grid, &CGridCtrl::MouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int, int) { OnMouseUp(button); });
    connect(m_grid, &CGridCtrl::Click, this, [this] { OnClick(); });
    connect(m_grid, &CGridCtrl::KeyDown, this, [this](int* key, Qt::KeyboardModifiers) { OnKeyDown(key); });
    connect(m_grid, &CGridCtrl::BeforeEdit, this,
            [this](int row, int col, bool* cancel) { OnBeforeEdit(row, col, cancel); });
    connect(m_grid, &CGridCtrl::ValidateEdit, this,
            [this](int row, int col, bool* cancel) { OnValidateEdit(row, col, cancel); });
}

// The main frame and the document may outlive this view, so their pointers are cleared here, but
// only where they still point to this view or its digit editor.
CParametersView::~CParametersView() {
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->m_pParamDigitDlg == &m_dlgDigit) frame->m_pParamDigitDlg = nullptr;
    if (CParametersDoc* document = GetParametersDoc(); document && document->m_pGridView == this)
        document->m_pGridView = nullptr;
}

CParametersDoc* CParametersView::GetParametersDoc() const {
    return dynamic_cast<CParametersDoc*>(GetDocument());
}

bool CParametersView::OnCreate() {
    // LoadCatalog must precede the next three steps, which find their rows and columns in the grid
    // it fills. The wizard map comes after the wizard file, so where both have a parameter the
    // map's value stays.
    SetUpLook();
    LoadCatalog();
    ColourProtectedRows();
    LoadWizardFile();
    LoadWizardMap();
    if (!m_dlgDigit.Create(this, false)) return false;

    // The pointers are handed out only once the digit editor exists, so a failed creation leaves
    // none behind.
    if (CParametersDoc* document = GetParametersDoc()) {
        document->m_pGridView = this;
        if (document->m_pGroupView) document->m_pGroupView->m_pParamView = this;
    }
    if (CMainFrame* frame = GetMainFrame()) frame->m_pParamDigitDlg = &m_dlgDigit;
    m_dlgDigit.m_pParamGrid = m_grid;
    TranslateWindow(*this);
    return true;
}

void CParametersView::SetUpLook() {
    m_grid->SetBackColor(kGridBack);
    m_grid->SetBackColorFixed(kGridBack);
    m_grid->SetFontName("Arial");
    m_grid->SetFontSize(kBodyPoints);
    m_grid->SetEditable(GRID_EDIT_KBDMOUSE);
}

// --- The catalog ----------------------------------------------------------------------------

void CParametersView::LoadCatalog() {
    CPVLApp* app = GetPVLApp();
    if (!app || !app->m_pDatabase) return;
    // The order of the fields in this string decides the grid column each one lands in, so it has
    // to agree with ParameterGridColumns and with the title string.
    const QString statement = "Select " + AfxLoadString(IDS_PARAMETER_FIELDS) + " From [Parameters]";
    const int limit = app->m_nMaxCatalogRecords;
    int loaded = 0;
    int total = 0;
    try {
        database::Recordset records = app->m_pDatabase->openRecordset(statement.toStdString());
        // Stays -1 when the query has no HexNumber field; then no row is converted to hexadecimal.
        int hexField = -1;
        for (int i = 0; i < records.fieldCount() && hexField < 0; ++i)
            if (platform::text::equalsNoCase(records.field(i).name, "HexNumber")) hexField = i;
        // One row more than there are records, for the header.
        m_grid->SetRows(records.recordCount() + 1);
        SetUpColumns(records.fieldCount());
        for (; !records.isEOF(); records.moveNext(), ++total) {
            // Records past the limit are counted but not loaded, so the notice can tell both
            // numbers: a limit of 100 and 120 records give "Loaded 100 of 120 total records".
            if (total >= limit) continue;
            ++loaded;
            const int row = total + 1;
            const bool hex = hexField >= 0 && IsTrue(VariantToText(records.value(hexField)));
            for (int field = 0; field < m_nCatalogColumns && field < records.fieldCount(); ++field) {
                QString text = VariantToText(records.value(field));
                if (hex &&
                    std::find(std::begin(kHexFields), std::end(kHexFields), field) != std::end(kHexFields))
                    text = "0x" + DecToHex4(text);
                // Column 0 is the marker, so each field moves one to the right: field 2 goes to
                // column 3, the Value, and field 6 to column 7, the Default.
                m_grid->SetTextMatrix(row, field + 1, text);
                m_grid->SetTextMatrix(row, PARAM_COL_MARKER, "*");
            }
        }
    } catch (const database::DatabaseError& e) {
        // Rows filled before the error stay in the grid; the notice and the column sizing are
        // skipped.
        ReportDaoException(e);
        return;
    }
    const QString notice = FormatText(TranslateString("Loaded %d of %d total records"),
                                      {QString::number(loaded), QString::number(total)});
    // The message box appears only when the limit is reached; otherwise the status text alone
    // tells the counts.
    if (total >= limit) AfxMessageBox(notice);
    if (CMainFrame* frame = GetMainFrame()) frame->SetMessageText(notice);
    m_grid->AutoSize(0, m_grid->GetCols() - 1);
}

void CParametersView::SetUpColumns(int nCatalogColumns) {
    const QStringList titles = AfxLoadString(IDS_PARAMETER_TITLES).split(',');
    // The smaller of the two counts, so LoadCatalog neither fills a column without a title nor
    // reads a field the query did not return.
    m_nCatalogColumns = std::min(static_cast<int>(titles.size()), nCatalogColumns);
    m_grid->SetCols(static_cast<int>(titles.size()) + 1);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(0);
    // The titles must be written before the loop below, because FindColumn looks for the hidden
    // columns by their header text.
    for (int j = 0; j < titles.size(); ++j) m_grid->SetTextMatrix(0, j + 1, TranslateString(titles[j]));
    for (const char* hidden : kHiddenColumns)
        if (const int col = FindColumn(hidden); col >= 0) m_grid->SetColHidden(col, true);
    m_grid->SetRowHeight(0, kHeaderHeightTwips);
    m_grid->SetCellFontBold(0, 0, 0, m_grid->GetCols() - 1, true);
    m_grid->SetCellFontSize(0, 0, 0, m_grid->GetCols() - 1, kHeaderPoints);
}

int CParametersView::FindColumn(const QString& title) const {
    // The header shows the titles translated.
    const QString shown = TranslateString(title);
    // Searches the header row, so it finds nothing until SetUpColumns has written the titles.
    for (int col = 0; col < m_grid->GetCols(); ++col) {
        const QString header = m_grid->GetTextMatrix(0, col);
        if (header == title || header == shown) return col;
    }
    return -1;
}

void CParametersView::ColourProtectedRows() {
    for (int row = 1; row < m_grid->GetRows(); ++row)
        if (IsTrue(m_grid->GetTextMatrix(row, PARAM_COL_NEED_PASSWORD)))
            m_grid->SetCellBackColor(row, PARAM_COL_ID, row, PARAM_COL_NEED_RESTART, kProtected);
}

void CParametersView::ColourEditedRow(CGridCtrl& grid, int nRow, bool bDefault) {
    // The band reaches at least to the Value column, even when the grid's right column lies before
    // it.
    const int right = std::max(grid.GetRightCol(), static_cast<int>(PARAM_COL_VALUE));
    // Later colours overwrite earlier ones, so the order matters: the band first, then the
    // default's Value cell, then the protected mark over the ID.
    grid.SetCellBackColor(nRow, PARAM_COL_ID, nRow, right, bDefault ? kDefaultBand : kChangedBand);
    if (bDefault) grid.SetCellBackColor(nRow, PARAM_COL_VALUE, nRow, PARAM_COL_VALUE, kDefaultValue);
    if (IsTrue(grid.GetTextMatrix(nRow, PARAM_COL_NEED_PASSWORD)))
        grid.SetCellBackColor(nRow, PARAM_COL_ID, nRow, PARAM_COL_NEED_RESTART, kProtected);
}

void CParametersView::OnUpdate(CView*, LPARAM, void*) {
    // With only the header row there is no range to colour: it would run from row 1 back to row 0.
    if (m_grid->GetRows() > 1)
        m_grid->SetCellBackColor(1, PARAM_COL_VALUE, m_grid->GetRows() - 1, PARAM_COL_VALUE, kValueBack);
    m_grid->update();
}

// --- Groups and the set-up wizard --------------------------------------------------------------

void CParametersView::FilterByGroup(const QString& group) {
    const int groupCol = FindColumn("Group");
    if (groupCol < 0) return;
    int first = -1;
    for (int row = 1; row < m_grid->GetRows(); ++row) {
        const bool shown = group == kAllGroups || m_grid->GetTextMatrix(row, groupCol) == group;
        m_grid->SetRowHidden(row, !shown);
        if (shown && first < 0) first = row;
    }
    // Moves the current row to the first one shown, as the old one may now be hidden. A group
    // without rows leaves the current row as it was.
    if (first > 0) m_grid->SetRow(first);
    if (CMainFrame* frame = GetMainFrame()) frame->m_strParamGroup = group;
    RedrawDescription();
}

void CParametersView::ShowAutoTuningRows() {
    // Only hides rows and never shows one, so rows already hidden by a group filter stay hidden.
    for (int row = 1; row < m_grid->GetRows(); ++row)
        if (!IsTrue(m_grid->GetTextMatrix(row, PARAM_COL_AUTOTUNING))) m_grid->SetRowHidden(row, true);
}

void CParametersView::LoadWizardFile() {
    CPVLApp* app = GetPVLApp();
    if (!app || !app->m_bWizardFilePending) return;
    // Cleared before any reading, so the hand-over happens once, even if a column turns out to be
    // missing.
    app->m_bWizardFilePending = false;
    const int value = FindColumn("Value");
    const int id = FindColumn("ID");
    if (value < 0 || id < 0) return;
    const auto file =
        platform::files::toPath((app->m_szAppDir + AfxLoadString(IDS_WIZARD_FILE)).toStdString());
    for (int row = 1; row < m_grid->GetRows(); ++row) {
        const std::string stored =
            platform::profile::readString(file, "Parameters", m_grid->GetTextMatrix(row, id).toStdString());
        // A parameter the file does not name keeps its catalog value.
        if (!stored.empty()) m_grid->SetTextMatrix(row, value, QString::fromStdString(stored));
    }
    for (int row = 1; row < m_grid->GetRows(); ++row) {
        if (m_grid->GetTextMatrix(row, id).compare(kPn190, Qt::CaseInsensitive) != 0) continue;
        const QString pn190 = m_grid->GetTextMatrix(row, value);
        // Passes on the last four characters, which drops the "0x": "0x00D3" gives "00D3". A
        // shorter text is passed whole.
        if (CMainFrame* frame = GetMainFrame())
            frame->m_strPn190 = pn190.size() >= 4 ? pn190.right(4) : pn190;
        break;
    }
}

void CParametersView::LoadWizardMap() {
    // Ends a pending file hand-over as well, whether or not the map can be applied.
    if (CPVLApp* app = GetPVLApp()) app->m_bWizardFilePending = false;
    const CMainFrame* frame = GetMainFrame();
    const int value = FindColumn("Value");
    const int id = FindColumn("ID");
    if (!frame || value < 0 || id < 0) return;
    for (int row = 1; row < m_grid->GetRows(); ++row) {
        // IDs must match exactly here; a row whose ID is not in the map keeps its value.
        const auto it = frame->m_mapParams.constFind(m_grid->GetTextMatrix(row, id));
        if (it != frame->m_mapParams.constEnd()) m_grid->SetTextMatrix(row, value, *it);
    }
}

QString CParametersView::GetParamValue(const QString& id) const {
    const int value = FindColumn("Value");
    const int idCol = FindColumn("ID");
    const int hex = FindColumn("Hex");
    if (value < 0 || idCol < 0) return QString();
    for (int row = 1; row < m_grid->GetRows(); ++row) {
        if (m_grid->GetTextMatrix(row, idCol) != id) continue;
        const QString text = m_grid->GetTextMatrix(row, value);
        const bool isHex =
            hex >= 0 && m_grid->GetTextMatrix(row, hex).compare(kTrueText, Qt::CaseInsensitive) == 0;
        // HeldValue pads to four digits first, so taking the last four characters is exact: "0xd3"
        // becomes "0x00D3", then "00D3". Text that is not of the hexadecimal form comes through
        // unchanged and yields just its last four characters.
        return isHex ? HeldValue(text, true).right(4) : text;
    }
    return QString();
}

// --- Editing ---------------------------------------------------------------------------------

bool CParametersView::IsProtectedWhileLocked(int nRow) const {
    const CMainFrame* frame = GetMainFrame();
    // Without a main frame a protected row counts as locked.
    return IsTrue(m_grid->GetTextMatrix(nRow, PARAM_COL_NEED_PASSWORD)) && !(frame && frame->m_bUnlocked);
}

void CParametersView::OnBeforeEdit(int nRow, int nCol, bool* pCancel) {
    // Only the project's value is the user's to change.
    if (nCol != PARAM_COL_VALUE || IsProtectedWhileLocked(nRow)) *pCancel = true;
}

void CParametersView::OnValidateEdit(int nRow, int nCol, bool* pCancel) {
    // The cell still holds the old text during validation; the new text is read from the grid's
    // editor.
    const QString before = m_grid->GetTextMatrix(nRow, nCol);
    const bool hex = IsTrue(m_grid->GetTextMatrix(nRow, PARAM_COL_HEX));
    const QString edited = m_grid->GetEditText();
    // Limits are compared as numbers in the row's own form. In a hexadecimal row with Max
    // "0x00FF", typing "0x1FF" gives 511 against 255 and is refused.
    const std::optional<long long> value = TypedValue(edited, hex);
    const long long min = CellNumber(m_grid->GetTextMatrix(nRow, PARAM_COL_MIN), hex);
    const long long max = CellNumber(m_grid->GetTextMatrix(nRow, PARAM_COL_MAX), hex);
    if (!value || *value < min || *value > max) {
        MessageBeep(0xFFFFFFFF);
        *pCancel = true;
        return;
    }
    // Compares the texts, not the numbers: "0x12" typed over "0x0012" counts as a change and sets
    // the marker again.
    const bool changed = edited != before;
    if (changed) {
        m_grid->SetTextMatrix(nRow, PARAM_COL_MARKER, "*");
        if (IsTrue(m_grid->GetTextMatrix(nRow, PARAM_COL_NEED_RESTART)))
            AfxMessageBox(
                TranslateString("This parameter becomes active only after it has been downloaded and "
                                "the drive has been reset"),
                MB_OK | MB_ICONINFORMATION);
    }
    // Compares numbers, so "0x12" is recognised as the default "0x0012" although the texts differ.
    const bool isDefault = *value == CellNumber(m_grid->GetTextMatrix(nRow, FindColumn("Default")), hex);
    ColourEditedRow(*m_grid, nRow, isDefault);
    // Any value but the default marks the project, the value it held
    // included; a value put back to its default is a change too.
    if (!isDefault || changed) GetMainFrame()->SetProjectModified(true);
}

void CParametersView::OnMouseDown(Qt::MouseButton button) {
    // A right press on a parameter row makes it current, because ReadSingleParameter takes the
    // grid's current row when the button is released. Any other press closes the digit editor,
    // whose row might otherwise change under it.
    const int row = m_grid->GetMouseRow();
    if (button == Qt::RightButton && row >= 1)
        m_grid->SetRow(row);
    else
        m_dlgDigit.hide();
}

void CParametersView::OnMouseUp(Qt::MouseButton button) {
    if (button == Qt::RightButton) ReadSingleParameter();
}

void CParametersView::OnClick() {
    // Puts the current cell in the Value column, the only one OnBeforeEdit lets the user edit.
    m_grid->SetCol(PARAM_COL_VALUE);
    RedrawDescription();
}

void CParametersView::OnKeyDown(int* pKey) {
    if (*pKey == Qt::Key_Return || *pKey == Qt::Key_Enter) {
        // OnClick has to come before EditCell, so that the Value cell is opened whichever column
        // was current.
        OnClick();
        m_grid->EditCell();
        *pKey = 0;
    } else if (*pKey == Qt::Key_Up || *pKey == Qt::Key_Down) {
        // Returns the current cell to the Value column and has the description redrawn; the key
        // itself is left unchanged.
        OnClick();
    }
}

void CParametersView::ReadSingleParameter() {
    CMainFrame* frame = GetMainFrame();
    // Reading needs a connected drive and the mouse over a parameter row; a release over the
    // header only beeps.
    if (!frame->m_bOnline || m_grid->GetMouseRow() < 1) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    const int row = m_grid->GetRow();
    // A locked protected row is not read, and an editor still open from another row is hidden,
    // since it would now work on this one.
    if (IsProtectedWhileLocked(row)) {
        m_dlgDigit.hide();
        return;
    }
    // An editor already open keeps the place the user gave it; only a hidden one is positioned.
    if (m_dlgDigit.isVisible()) {
        m_dlgDigit.activateWindow();
    } else {
        // Half-way across the parameters window, level with its top.
        const QWidget* window = frame->m_pParametersFrame ? static_cast<QWidget*>(frame->m_pParametersFrame)
                                                          : static_cast<QWidget*>(this);
        m_dlgDigit.move(window->mapToGlobal(QPoint(window->width() / 2, 0)));
        m_dlgDigit.show();
        m_dlgDigit.raise();
    }
    // The request is registered before the frame is sent, so its kind is already known when the
    // reply arrives. The register is the padded ID, "02A0" for "Pn2A0", and a read carries no
    // data.
    frame->Request().Begin(REQ_SINGLE_PARAM);
    frame->m_dlgTerminal.SendWriteFrame(ParameterRegister(m_grid->GetTextMatrix(row, PARAM_COL_ID)),
                                        QString(), REG_READ);
}

void CParametersView::RedrawDescription() {
    // Does nothing when the view stands in another kind of frame or the description pane has not
    // been made yet.
    if (auto* frame = dynamic_cast<CParametersFrame*>(GetParentFrame()))
        if (CParDescription* pane = frame->GetDescriptionPane()) pane->update();
}
