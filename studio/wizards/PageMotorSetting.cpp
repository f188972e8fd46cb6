/*
 * Shows a motor's data in two grids, lets the user edit it and stores it as a motor file. The
 * owning sheet supplies the motor type, the series, the source and target files and the show-only
 * flag, so these must be set before the page becomes active. Activation builds both grids with
 * default values, then lays the source file's values over them. Finish checks the grid texts,
 * writes them to the wizard file and copies that file's bytes to the target. An item number is the
 * common key: it selects the grid, the cell, the title, the default and the file entry.
 */
#include "studio/wizards/PageMotorSetting.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <optional>
#include <string>

#include "framework/dialogs/MessageBox.h"
#include "framework/dialogs/PropertySheet.h"
#include "framework/grid/GridCtrl.h"
#include "framework/resource/StringTable.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "studio/Resource.h"
#include "studio/app/PVLApp.h"
#include "studio/support/Conversions.h"
#include "studio/support/FileChecks.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"
#include "studio/wizards/MotorFiles.h"
#include "studio/wizards/WizMotorSheet.h"
#include "studio/wizards/WizardControls.h"
#include "studio/wizards/WizardResource.h"

namespace fs = std::filesystem;

namespace {

// Columns of the motor data grid: both kinds' titles and units, then the
// value; the motor type shows its own.
enum MotorColumn : int {
    // COL_VALUE must stay behind the titles and units, because its number, 4, is also used as the
    // count of fixed columns.
    COL_ROTARY_TITLE,
    COL_LINEAR_TITLE,
    COL_ROTARY_UNIT,
    COL_LINEAR_UNIT,
    COL_VALUE,
    COL_COUNT
};

// Windows system colour indexes, which OleSysColor turns into grid colours.
constexpr int kWindowColour = 5;
constexpr int kButtonFaceColour = 15;
constexpr int kToolTipColour = 24;
// An OLE colour holds red in its lowest byte, so 255 is pure red.
constexpr OLE_COLOR kInvalidCell = 255;
// A twip is a twentieth of a point: 300 twips give a row 15 points high, enough for the 10 point
// header font.
constexpr int kHeaderTwips = 300;
constexpr float kHeaderPoints = 10;
constexpr int kLongestValue = 15;

// The overload grid: items 16 to 20 by row and column.
struct OverloadCell {
    int item;
    int row;
    int col;
};
// Five items fill six cells: row 1, column 1, the base threshold's time, belongs to no item and so
// is neither read from a file nor written to one.
constexpr OverloadCell kOverloadCells[] = {{16, 1, 2}, {17, 2, 2}, {18, 2, 1}, {19, 3, 2}, {20, 3, 1}};

// Takes the width from the grid itself, so the column count must be set before this is called.
void StyleHeaderRow(CGridCtrl& grid) {
    grid.SetCellFontBold(0, 0, 0, grid.GetCols() - 1, true);
    grid.SetCellFontSize(0, 0, 0, grid.GetCols() - 1, kHeaderPoints);
    grid.SetRowHeight(0, kHeaderTwips);
}

}  // namespace

CPageMotorSetting::CPageMotorSetting()
    : CPropertyPage(IDD_WIZ_MOTOR_SETTING),
      m_cbEncoder(new QComboBox(this)),
      m_cbMotorType(new QComboBox(this)),
      m_gridMotor(new CGridCtrl(this, IDC_MSET_DATA_GRID)),
      m_gridOverload(new CGridCtrl(this, IDC_MSET_OVERLOAD_GRID)),
      m_grpMotorType(GroupBox(this, "Motor Type ", IDC_MSET_TYPE_GROUP)) {
    setWindowTitle("Motor Setting");
    SetDlgCtrlID(m_cbEncoder, IDC_MSET_ENCODER);
    SetDlgCtrlID(m_cbMotorType, IDC_MSET_TYPE);
    QGroupBox* encoder = GroupBox(this, "Encoder Format ");
    GroupLayout(encoder)->addWidget(m_cbEncoder);
    GroupLayout(m_grpMotorType)->addWidget(m_cbMotorType);
    // Stays hidden while a motor is edited; OnSetActive shows it in show-only mode.
    m_grpMotorType->hide();
    QGroupBox* data = GroupBox(this, "Motor Data");
    GroupLayout(data)->addWidget(m_gridMotor);
    QGroupBox* overload = GroupBox(this, "Over load detections threshold ");
    GroupLayout(overload)->addWidget(m_gridOverload);
    m_gridMotor->setMinimumSize(560, 330);
    m_gridOverload->setMinimumHeight(90);

    auto* layout = new QGridLayout(this);
    layout->addWidget(encoder, 0, 0);
    layout->addWidget(m_grpMotorType, 0, 1);
    layout->addWidget(data, 1, 0, 1, 3);
    layout->addWidget(overload, 2, 0, 1, 3);

    // The grid asks through a bool pointer whether to refuse an edit; the handlers set it to true
    // to refuse and otherwise leave it alone.
    connect(m_gridMotor, &CGridCtrl::ValidateEdit, this,
            [this](int row, int col, bool* cancel) { OnValidateEditMotor(row, col, cancel); });
    connect(m_gridMotor, &CGridCtrl::CellChanged, this,
            [this](int row, int col) { OnCellChangedMotor(row, col); });
    connect(m_gridOverload, &CGridCtrl::BeforeEdit, this,
            [this](int row, int col, bool* cancel) { OnBeforeEditOverload(row, col, cancel); });
    connect(m_gridOverload, &CGridCtrl::ValidateEdit, this,
            [this](int row, int col, bool* cancel) { OnValidateEditOverload(row, col, cancel); });
    connect(m_gridOverload, &CGridCtrl::CellChanged, this,
            [this](int row, int col) { OnCellChangedOverload(row, col); });
}

// The cast is unchecked, so this page may be added to a CWizMotorSheet and to no other kind of
// sheet.
CWizMotorSheet* CPageMotorSetting::Sheet() const {
    return static_cast<CWizMotorSheet*>(GetSheet());
}

// The type comes from the sheet, not from the combo box, which merely displays it.
MotorType CPageMotorSetting::Type() const {
    return Sheet()->m_nMotorType;
}

bool CPageMotorSetting::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The order of the entries matters: OnSetActive picks index 0 for rotary and 1 for linear.
    m_cbMotorType->addItems({TranslateString("Rotary"), TranslateString("Linear")});
    m_cbMotorType->setCurrentIndex(0);
    // Index 1 means a serial encoder, both when OnSetActive selects the entry and when
    // WriteMotorFile reads it back.
    m_cbEncoder->addItems({TranslateString("A quad B"), TranslateString("Talvor Serial")});
    m_cbEncoder->setCurrentIndex(0);
    return true;
}

// Each activation starts again from the defaults and the source file, so edits not yet finished
// are lost if the page is activated a second time.
bool CPageMotorSetting::OnSetActive() {
    CWizMotorSheet* sheet = Sheet();
    // While this is set, the cell-changed handlers leave colours alone, so loaded values are not
    // marked as user edits.
    m_bLoading = true;
    // The grids come before the file: setting them up writes the defaults, which would otherwise
    // overwrite the values just read.
    InitMotorGrid();
    InitOverloadGrid();
    if (!sheet->m_strSourceFile.isEmpty()) {
        ReadMotorData(sheet->m_strSourceFile);
        ReadOverloadData(sheet->m_strSourceFile);
    }
    m_bLoading = false;
    // Sized again because a value from the file can be wider than the default the column was
    // fitted to.
    m_gridMotor->AutoSize(COL_VALUE);
    setWindowTitle("Motor Setting" + sheet->m_strSourceFile);
    sheet->SetWizardButtons(PSWIZB_FINISH);
    m_cbMotorType->setCurrentIndex(sheet->m_nMotorType == MOTOR_ROTARY ? 0 : 1);
    m_cbEncoder->setCurrentIndex(sheet->m_bSerialEncoder ? 1 : 0);
    if (sheet->m_bShowOnly) {
        sheet->SetFinishText(TranslateString("Ok"));
        m_gridMotor->setEnabled(false);
        m_gridOverload->setEnabled(false);
        m_cbEncoder->setEnabled(false);
        m_grpMotorType->show();
        m_cbMotorType->setEnabled(false);
        sheet->GetDlgItem(IDCANCEL)->hide();
    } else {
        sheet->SetFinishText(TranslateString("Done"));
    }
    return CPropertyPage::OnSetActive();
}

// Returning false keeps the wizard open. The wizard file is written before the library copy, so
// when the copy fails the wizard file already holds the new values.
bool CPageMotorSetting::OnWizardFinish() {
    CWizMotorSheet* sheet = Sheet();
    if (sheet->m_bShowOnly) return true;
    if (!ValidateValues()) return false;
    const QString appDir = GetPVLApp()->m_szAppDir;
    const QString wizardFile = appDir + AfxLoadString(IDS_WIZARD_FILE);
    if (!WriteMotorFile(wizardFile)) return false;
    std::error_code ec;
    // A new series may have no folder yet; for an existing folder this does nothing and reports no
    // error.
    fs::create_directories(MotorLibraryFolder(appDir) / sheet->m_strSeries.toStdString(), ec);
    // The motor file is replaced in one step: a program stopped half way
    // leaves the old motor or the new one, never an empty file.
    const std::optional<std::string> bytes =
        platform::files::readFile(platform::files::toPath(wizardFile.toStdString()));
    // If the wizard file cannot be read back, the write is not attempted and the target stays as
    // it was; both failures give the same message.
    if (!bytes || !platform::files::writeFileAtomic(
                      platform::files::toPath(sheet->m_strTargetFile.toStdString()), *bytes, ec)) {
        AfxMessageBox(
            FormatText(TranslateString("The file %s could not be written."), {sheet->m_strTargetFile}),
            MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// --- The grids ----------------------------------------------------------------------------

void CPageMotorSetting::InitMotorGrid() {
    CGridCtrl& grid = *m_gridMotor;
    // Row 0 is the header, so each item sits in the row of its own number.
    grid.SetRows(kLastMotorItem + 1);
    grid.SetCols(COL_COUNT);
    grid.SetFixedRows(1);
    // Fixes the four title and unit columns, leaving the value column as the one that can be
    // edited.
    grid.SetFixedCols(COL_VALUE);
    grid.SetFontName("MS Sans Serif");
    grid.SetEditable(GRID_EDIT_KBDMOUSE);
    ShowMotorColumns();
    grid.SetTextMatrix(0, COL_ROTARY_TITLE, TranslateString("Motor Characteristics"));
    grid.SetTextMatrix(0, COL_LINEAR_TITLE, TranslateString("Motor Characteristics"));
    grid.SetTextMatrix(0, COL_ROTARY_UNIT, TranslateString("Units"));
    grid.SetTextMatrix(0, COL_LINEAR_UNIT, TranslateString("Units"));
    grid.SetTextMatrix(0, COL_VALUE, TranslateString("Value"));
    for (int item = kFirstMotorItem; item <= kLastMotorItem; ++item) {
        // Texts for both kinds are filled in whatever the type, so ShowMotorColumns has nothing to
        // do but hide and show.
        for (const MotorType type : {MOTOR_ROTARY, MOTOR_LINEAR}) {
            const bool linear = type == MOTOR_LINEAR;
            const QString unit = MotorItemUnit(type, item);
            grid.SetTextMatrix(item, linear ? COL_LINEAR_TITLE : COL_ROTARY_TITLE,
                               TranslateString(MotorItemTitle(type, item)));
            grid.SetTextMatrix(item, linear ? COL_LINEAR_UNIT : COL_ROTARY_UNIT,
                               MotorItemUnitTranslated(type, item) ? TranslateString(unit) : unit);
        }
        // Hidden items get their default too; WriteMotorFile stores those along with the visible
        // ones.
        grid.SetTextMatrix(item, COL_VALUE, MotorItemDefault(item));
    }
    StyleHeaderRow(grid);
    grid.AutoSize(0, COL_COUNT - 1);
    // Also clears the edit and error colours left from an earlier activation.
    grid.SetCellBackColor(1, COL_VALUE, kLastMotorItem, COL_VALUE, OleSysColor(kWindowColour));
}

void CPageMotorSetting::ShowMotorColumns() {
    CGridCtrl& grid = *m_gridMotor;
    const bool linear = Type() == MOTOR_LINEAR;
    // Hides everything first, so that columns shown for the other type do not remain; three of the
    // five are then shown again.
    for (int col = 0; col < COL_COUNT; ++col) grid.SetColHidden(col, true);
    grid.SetColHidden(COL_VALUE, false);
    grid.SetColHidden(linear ? COL_LINEAR_TITLE : COL_ROTARY_TITLE, false);
    grid.SetColHidden(linear ? COL_LINEAR_UNIT : COL_ROTARY_UNIT, false);
    // Rows are hidden rather than removed, which keeps row number and item number equal.
    for (int item = kFirstMotorItem; item <= kLastMotorItem; ++item)
        grid.SetRowHidden(item, !MotorItemShown(Type(), item));
}

void CPageMotorSetting::InitOverloadGrid() {
    CGridCtrl& grid = *m_gridOverload;
    // One header row and three thresholds, by one name column and two value columns.
    grid.SetRows(4);
    grid.SetCols(3);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetFontName("MS Sans Serif");
    grid.SetEditable(GRID_EDIT_KBDMOUSE);
    const char* const headers[] = {"Threshold", "Time[sec]", "Torque[%]"};
    for (int col = 0; col < 3; ++col) grid.SetTextMatrix(0, col, TranslateString(headers[col]));
    const char* const rows[] = {"Base", "Medium", "High"};
    for (int row = 1; row <= 3; ++row) grid.SetTextMatrix(row, 0, TranslateString(rows[row - 1]));
    grid.SetTextMatrix(1, 1, TranslateString("Infinite"));
    for (const OverloadCell& cell : kOverloadCells)
        grid.SetTextMatrix(cell.row, cell.col, MotorItemDefault(cell.item));
    StyleHeaderRow(grid);
    grid.AutoSize(0, 2);
    // The whole block is coloured first and the base time cell after it; the other way round its
    // grey, which marks it as not editable, would be painted over.
    grid.SetCellBackColor(1, 1, 3, 2, OleSysColor(kWindowColour));
    grid.SetCellBackColor(1, 1, 1, 1, OleSysColor(kButtonFaceColour));
}

// --- Editing ------------------------------------------------------------------------------

void CPageMotorSetting::OnValidateEditMotor(int, int, bool* pCancel) {
    // Refuses more than 15 characters, text that is not a decimal number, and zero or less. The
    // item's own range is not tested here but in ValidateValues at Finish.
    const QString text = m_gridMotor->GetEditText();
    if (text.size() > kLongestValue || !IsDecimalNumber(text) || MotorItemNumber(text) <= 0) *pCancel = true;
}

void CPageMotorSetting::OnCellChangedMotor(int nRow, int nCol) {
    if (!m_bLoading && nCol == COL_VALUE && nRow > 0)
        m_gridMotor->SetCellBackColor(nRow, nCol, nRow, nCol, OleSysColor(kToolTipColour));
}

void CPageMotorSetting::OnBeforeEditOverload(int nRow, int nCol, bool* pCancel) {
    // The base threshold holds for ever: its time is no number.
    if (nRow == 1 && nCol == 1) *pCancel = true;
}

// Thresholds must pass the integer check, where the motor grid accepts decimals; zero and negative
// values are refused here as well.
void CPageMotorSetting::OnValidateEditOverload(int, int, bool* pCancel) {
    const QString text = m_gridOverload->GetEditText();
    if (text.size() > kLongestValue || !IsValidInteger(text) || ValidIntegerValue(text) <= 0) *pCancel = true;
}

void CPageMotorSetting::OnCellChangedOverload(int nRow, int nCol) {
    if (!m_bLoading) m_gridOverload->SetCellBackColor(nRow, nCol, nRow, nCol, OleSysColor(kToolTipColour));
}

// --- Items --------------------------------------------------------------------------------

CGridCtrl* CPageMotorSetting::ItemGrid(int item) const {
    return item >= kFirstOverloadItem ? m_gridOverload : m_gridMotor;
}

// Starts from the motor grid's rule, row equals item, and lets the table override it. Item 8 gives
// row 8, column 4; item 18 is found in the table and gives row 2, column 1, the medium threshold's
// time.
void CPageMotorSetting::ItemCell(int item, int& nRow, int& nCol) const {
    nRow = item;
    nCol = COL_VALUE;
    for (const OverloadCell& cell : kOverloadCells)
        if (cell.item == item) {
            nRow = cell.row;
            nCol = cell.col;
        }
}

QString CPageMotorSetting::ItemText(int item) const {
    int row = 0;
    int col = 0;
    ItemCell(item, row, col);
    return ItemGrid(item)->GetTextMatrix(row, col);
}

// Called outside loading, this could mark the cell as edited, so callers should have m_bLoading
// set as OnSetActive does.
void CPageMotorSetting::SetItemText(int item, const QString& text) {
    int row = 0;
    int col = 0;
    ItemCell(item, row, col);
    ItemGrid(item)->SetTextMatrix(row, col, text);
}

// An overload item is named by its row and column headers: item 19, at row 3, column 2, becomes
// "High Torque[%]" in the language shown.
QString CPageMotorSetting::ItemName(int item) const {
    if (item < kFirstOverloadItem) return MotorDataKey(Type(), item, TranslateString);
    int row = 0;
    int col = 0;
    ItemCell(item, row, col);
    return m_gridOverload->GetTextMatrix(row, 0) + " " + m_gridOverload->GetTextMatrix(0, col);
}

bool CPageMotorSetting::ConvertMotorValue(bool bLinear, int item, double value, double* result) const {
    // Item 8's current text goes into every conversion, so changing that item can alter whether
    // another one is valid. The leading colons are needed because this member hides the free
    // function of the same name.
    return ::ConvertMotorValue(bLinear, item, value, MotorItemNumber(ItemText(8)), *result);
}

// Stops at the first value that does not convert, so the user corrects one cell at a time. Motor
// items hidden for this type are not checked.
bool CPageMotorSetting::ValidateValues() {
    std::vector<int> items;
    for (int item = kFirstMotorItem; item <= kLastMotorItem; ++item)
        if (MotorItemShown(Type(), item)) items.push_back(item);
    items.insert(items.end(), std::begin(kOverloadOrder), std::end(kOverloadOrder));
    for (const int item : items) {
        // The converted value is dropped; success is what counts here, and the file gets the text
        // as typed.
        double result = 0;
        if (ConvertMotorValue(Type() == MOTOR_LINEAR, item, MotorItemNumber(ItemText(item)), &result))
            continue;
        int row = 0;
        int col = 0;
        ItemCell(item, row, col);
        // The red stays until the cell is changed, when the cell-changed handler recolours it, or
        // until the grids are set up again.
        ItemGrid(item)->SetCellBackColor(row, col, row, col, kInvalidCell);
        ItemGrid(item)->Select(row, col, row, col);
        AfxMessageBox(ItemName(item) + ":\n" + TranslateString("Invalid number"), MB_OK);
        return false;
    }
    return true;
}

// --- The motor file -----------------------------------------------------------------------

bool CPageMotorSetting::WriteMotorFile(const QString& path) {
    MotorDefinition motor;
    motor.type = Type();
    // The encoder is taken from the list, so the user's choice counts and not the flag the sheet
    // came with.
    motor.serialEncoder = m_cbEncoder->currentIndex() == 1;
    motor.series = Sheet()->m_strSeries;
    for (int item = kFirstMotorItem; item <= kLastOverloadItem; ++item) motor.values[item] = ItemText(item);
    // Kept in a named variable because the string_view passed below points into its bytes and must
    // not outlive them.
    const QByteArray text = MotorFileText(motor, TranslateString).toUtf8();
    std::error_code ec;
    if (platform::files::writeFileAtomic(platform::files::toPath(path.toStdString()),
                                         std::string_view(text.constData(), static_cast<size_t>(text.size())),
                                         ec))
        return true;
    AfxMessageBox(
        FormatText(TranslateString("Can't open file %s, error = %u\n"), {path, QString::number(ec.value())}),
        MB_OK);
    return false;
}

void CPageMotorSetting::ReadMotorData(const QString& path) {
    // When the file is reported in use, the defaults already in the grid remain.
    if (IsFileInUse(path, true)) return;
    const fs::path file = platform::files::toPath(path.toStdString());
    // A file saved while the other language was shown, or shipped, has
    // the keys of its texts.
    const auto languages = TranslationsIntoEachLanguage();
    // Items hidden for this type are not looked up and keep their defaults.
    for (int item = kFirstMotorItem; item <= kLastMotorItem; ++item)
        if (MotorItemShown(Type(), item))
            SetItemText(item,
                        ReadMotorDataValue(file, MotorDataKeys(Type(), item, TranslateString, languages)));
}

void CPageMotorSetting::ReadOverloadData(const QString& path) {
    if (IsFileInUse(path, true)) return;
    const fs::path file = platform::files::toPath(path.toStdString());
    // Unlike the motor items, these use one key each, whatever the language, and pass the item's
    // default along with it. The temporary Latin-1 text lives until the end of the statement, long
    // enough for the call.
    for (int item = kFirstOverloadItem; item <= kLastOverloadItem; ++item)
        SetItemText(item, ReadMotorFileValue(file, "Over Load Detections", OverloadKey(item),
                                             MotorItemDefault(item).toLatin1().constData()));
}
