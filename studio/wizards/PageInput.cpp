/*
 * Allocates the automatic input functions through two grids that share their row numbers: one
 * holds the input or fixed level, the other the reversed polarity. OnInitDialog turns the
 * parameter values into checked cells, the edit handlers keep the rows consistent with each other,
 * and ApplyToMap turns the cells back into values and stores them in the sheet's map. Between
 * those two steps the cells are the state that counts, as an edit does not touch m_strValues.
 */
#include "studio/wizards/PageInput.h"

#include <QGridLayout>

#include "framework/grid/GridCtrl.h"
#include "studio/support/Conversions.h"
#include "studio/support/DriveModes.h"
#include "studio/support/Translate.h"
#include "studio/wizards/SignalFunction.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardControls.h"
#include "studio/wizards/WizardResource.h"

namespace {

// Both tables share their index with m_strValues: entry i is a parameter's name, its starting
// value and its current value. A change of order must be made in all three.
const char* const kParameters[] = {"Pn50A", "Pn50B", "Pn50C", "Pn50D", "Pn2D1", "Pn2C7"};
const char* const kInitialValues[] = {"0x8881", "0x8888", "0x8888", "0x8888", "0x8888", "0x8888"};

// Rows 1 to 17 of both grids.
constexpr SignalFunction kFunctions[] = {
    {"/S-ON", 0, 1, SignalShown::PulseTrainOnly, "Control on"},
    {"/P-CON", 0, 2, SignalShown::PulseTrainOnly, "Switch position / speed control"},
    {"P-OT", 0, 3, SignalShown::Always, "Positive over travel"},
    {"N-OT", 1, 0, SignalShown::Always, "Negative over travel"},
    {"/ALM-RST", 1, 1, SignalShown::Always, "Alarm reset"},
    {"/P-CL", 1, 2, SignalShown::Always, "Positive torque limit"},
    {"/N-CL", 1, 3, SignalShown::Always, "Negative torque limit"},
    {"/SPD-D", 2, 0, SignalShown::Never, nullptr},
    {"/SPD-A", 2, 1, SignalShown::Never, nullptr},
    {"/SPD-B", 2, 2, SignalShown::Never, nullptr},
    {"/C-SEL", 2, 3, SignalShown::Never, nullptr},
    {"/ZCLAMP", 3, 0, SignalShown::Never, nullptr},
    {"/INHIBIT", 3, 1, SignalShown::Always, "Stop counting pulse train "},
    {"/G-SEL", 3, 2, SignalShown::Never, nullptr},
    {"/Emergency", 4, 0, SignalShown::ExceptPulseTrain, "Emergency stop"},
    {"New Move Enable", 4, 1, SignalShown::ExceptPulseTrain, "Trigger motion start "},
    {"Home Switch", 5, 0, SignalShown::ExceptPulseTrain, "May allocate with POT / NOT"},
};
constexpr int kInputRows = 18;
constexpr int kFirstRow = 1;
constexpr int kLastRow = 17;
// These row numbers follow the order of kFunctions: P-OT is its third entry, N-OT its fourth and
// Home Switch its seventeenth. An entry added or moved there shifts them, and the sharing rules
// would then apply to the wrong functions.
constexpr int kPositiveOverTravel = 3;
constexpr int kNegativeOverTravel = 4;
constexpr int kHomeSwitch = 17;

// Pin grid columns: inputs 0 to 6, then the two fixed levels.
constexpr int kPins = 7;
constexpr int kAlwaysOn = 7;
constexpr int kAlwaysOff = 8;
constexpr int kPinColumns = 9;
// Codes 0 to 8 equal the pin grid's columns; a reversed input adds 9. Input 3 reversed is 12, the
// hexadecimal digit C.
constexpr int kReversedOffset = 9;
constexpr int kReverseColumn = 1;

const char* const kPinTips[] = {"Input 0 - Pin CN1-40",
                                "Input 1 - Pin CN1-41",
                                "Input 2 - Pin CN1-42",
                                "Input 3 - Pin CN1-43",
                                "Input 4 - Pin CN1-44",
                                "Input 5 - Pin CN1-45",
                                "Input 6 - Pin CN1-46",
                                "Always On",
                                "Always Off"};

// The row must lie between kFirstRow and kLastRow: the heading row 0 would read before the table.
// The handlers that use it with a row from the mouse check this first.
const SignalFunction& Function(int nRow) {
    return kFunctions[nRow - kFirstRow];
}

bool IsOverTravel(int nRow) {
    return nRow == kPositiveOverTravel || nRow == kNegativeOverTravel;
}

// The home switch may share its input with an over-travel input.
bool MayShare(int nRow1, int nRow2) {
    // The test works in either order of the rows. P-OT and N-OT may not share with each other,
    // because one of the two must be the home switch.
    return (nRow1 == kHomeSwitch && IsOverTravel(nRow2)) || (nRow2 == kHomeSwitch && IsOverTravel(nRow1));
}

void SetUpGrid(CGridCtrl& grid, int nCols, int nFixedCols) {
    grid.SetRows(kInputRows);
    grid.SetCols(nCols);
    grid.SetFixedRows(1);
    grid.SetFixedCols(nFixedCols);
    grid.SetFontName("MS Sans Serif");
    grid.SetEditable(GRID_EDIT_KBDMOUSE);
    grid.SetRowHeight(0, 480);
}

}  // namespace

CPageInput::CPageInput()
    : CPropertyPage(IDD_WIZ_INPUT),
      m_gridPins(new CGridCtrl(this, IDC_IN_PIN_GRID)),
      m_gridSignals(new CGridCtrl(this, IDC_IN_SIGNAL_GRID)) {
    for (int i = 0; i < 6; ++i) m_strValues[i] = kInitialValues[i];
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_gridSignals, 0, 0);
    layout->addWidget(m_gridPins, 0, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);
    layout->addWidget(
        AffectedParameters(this, {"Input Signal Selection :  Pn50A , Pn50B , Pn50C , Pn50D , Pn2D1 , Pn2C7"}),
        1, 0, 1, 2);
    m_gridSignals->setMinimumSize(200, 330);
    m_gridPins->setMinimumSize(360, 330);
    // Every column in view: the page grows with the signals' names.
    m_gridSignals->SetSizeToContents(Qt::Horizontal);
    m_gridPins->SetSizeToContents(Qt::Horizontal);
    connect(m_gridPins, &CGridCtrl::AfterEdit, this, [this](int row, int col) { OnAfterEditPins(row, col); });
    connect(m_gridSignals, &CGridCtrl::AfterEdit, this,
            [this](int row, int col) { OnAfterEditSignals(row, col); });
    connect(m_gridPins, &CGridCtrl::MouseMove, this, [this] { OnMouseMovePins(); });
    connect(m_gridSignals, &CGridCtrl::MouseMove, this, [this] { OnMouseMoveSignals(); });
}

bool CPageInput::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    SetUpGrid(*m_gridSignals, 2, 1);
    m_gridSignals->SetColDataType(kReverseColumn, GRID_DT_BOOLEAN);
    m_gridSignals->SetTextMatrix(0, 0, TranslateString("Signal"));
    m_gridSignals->SetTextMatrix(0, kReverseColumn, TranslateString("Reverse\nPolarity"));
    for (int row = kFirstRow; row <= kLastRow; ++row)
        m_gridSignals->SetTextMatrix(row, 0, TranslateString(Function(row).name));

    SetUpGrid(*m_gridPins, kPinColumns, 0);
    for (int col = 0; col < kPinColumns; ++col) m_gridPins->SetColDataType(col, GRID_DT_BOOLEAN);
    for (int pin = 0; pin < kPins; ++pin) m_gridPins->SetTextMatrix(0, pin, QString::number(pin));
    m_gridPins->SetTextMatrix(0, kAlwaysOn, TranslateString("Always\nOn"));
    m_gridPins->SetTextMatrix(0, kAlwaysOff, TranslateString("Always\nOff"));

    const ParamValueMap& map = CWizSheet::Map();
    // All six values are read before the first row is shown, since the rows take their codes from
    // different parameters.
    for (int i = 0; i < 6; ++i) m_strValues[i] = BitFieldValue(map, kParameters[i], m_strValues[i]);
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        ShowCode(row, SignalCode(m_strValues, Function(row)));
    }
    m_gridSignals->AutoSize(0, 1);
    m_gridPins->AutoSize(0, kPinColumns - 1);
    return true;
}

bool CPageInput::OnSetActive() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    sheet->ShowPage("Inputs",
                    "Allocation of automatic system functions to digital inputs.\nAll digital inputs are "
                    "always accessible by commands.");
    // The rows are chosen on each activation, not once in OnInitDialog, because they depend on the
    // control mode held by the sheet at that moment.
    ShowRowsForMode();
    return CPropertyPage::OnSetActive();
}

void CPageInput::ShowRowsForMode() {
    const bool pulseTrain = CWizSheet::Of(*this)->m_nControlMode == CONTROL_PULSE_TRAIN;
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        // Hiding a row does not clear it: its cells still take part in the conflict search of
        // OnAfterEditPins, and ApplyToMap still writes its code.
        const bool hidden = IsSignalHidden(Function(row).shown, pulseTrain);
        m_gridPins->SetRowHidden(row, hidden);
        m_gridSignals->SetRowHidden(row, hidden);
    }
}

// Code 12 checks input 3 and Reverse, while code 8 checks Always Off alone. Cells are checked here
// but not cleared, so the row must not hold another choice yet.
void CPageInput::ShowCode(int nRow, int nCode) {
    int col = nCode;
    if (nCode >= kReversedOffset) {
        col = nCode - kReversedOffset;
        m_gridSignals->SetCellChecked(nRow, kReverseColumn, true);
    }
    m_gridPins->SetCellChecked(nRow, col, true);
}

// The fixed levels are tested first and ignore the Reverse cell, so Always On stays 7 even when
// Reverse is checked. A row with nothing checked would give 0, the same code as input 0, which is
// why OnAfterEditPins refills a row that has been emptied.
int CPageInput::CodeOfRow(int nRow) const {
    if (m_gridPins->GetCellChecked(nRow, kAlwaysOn)) return kAlwaysOn;
    if (m_gridPins->GetCellChecked(nRow, kAlwaysOff)) return kAlwaysOff;
    for (int pin = 0; pin < kPins; ++pin)
        if (m_gridPins->GetCellChecked(nRow, pin))
            return m_gridSignals->GetCellChecked(nRow, kReverseColumn) ? pin + kReversedOffset : pin;
    return 0;
}

void CPageInput::OnAfterEditPins(int nRow, int nCol) {
    if (nRow < kFirstRow || nRow > kLastRow) return;
    if (!m_gridPins->GetCellChecked(nRow, nCol)) {
        // A function always has one choice: without a level or an input it
        // is off.
        bool chosen = false;
        // Always Off is left out of the search, as it is the fallback itself. Unchecking input 2
        // moves the check to Always Off, and unchecking Always Off checks it again.
        for (int col = 0; col <= kAlwaysOn; ++col) chosen = chosen || m_gridPins->GetCellChecked(nRow, col);
        if (!chosen) m_gridPins->SetCellChecked(nRow, kAlwaysOff, true);
        return;
    }
    for (int col = 0; col < kPinColumns; ++col)
        if (col != nCol) m_gridPins->SetCellChecked(nRow, col, false);
    // Any number of functions may use a fixed level, so the search for other users of the column
    // is for inputs only.
    if (nCol >= kPins) return;
    const bool reversed = m_gridSignals->GetCellChecked(nRow, kReverseColumn);
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        if (row == nRow || !m_gridPins->GetCellChecked(row, nCol)) continue;
        // The edited row wins the input. If P-OT and the home switch share input 3 and N-OT is
        // then put there, P-OT goes to Always Off, while the home switch stays and takes N-OT's
        // polarity.
        if (MayShare(row, nRow)) {
            m_gridSignals->SetCellChecked(row, kReverseColumn, reversed);
        } else {
            m_gridPins->SetCellChecked(row, kAlwaysOff, true);
            m_gridPins->SetCellChecked(row, nCol, false);
        }
    }
}

void CPageInput::OnAfterEditSignals(int nRow, int nCol) {
    if (nCol == kReverseColumn)
        ShareHomeSwitchPolarity(nRow, m_gridSignals->GetCellChecked(nRow, kReverseColumn));
}

void CPageInput::ShareHomeSwitchPolarity(int nRow, bool bReversed) {
    // Only inputs are searched: a function on a fixed level has no partner whose polarity must
    // follow.
    for (int pin = 0; pin < kPins; ++pin) {
        if (!m_gridPins->GetCellChecked(nRow, pin)) continue;
        if (nRow == kHomeSwitch) {
            // At most one over-travel function can be on this input, because OnAfterEditPins does
            // not let the two share, so the search ends at the first match.
            for (const int overTravel : {kPositiveOverTravel, kNegativeOverTravel})
                if (m_gridPins->GetCellChecked(overTravel, pin)) {
                    m_gridSignals->SetCellChecked(overTravel, kReverseColumn, bReversed);
                    break;
                }
        } else if (IsOverTravel(nRow) && m_gridPins->GetCellChecked(kHomeSwitch, pin)) {
            m_gridSignals->SetCellChecked(kHomeSwitch, kReverseColumn, bReversed);
        }
    }
}

void CPageInput::OnMouseMovePins() {
    const int col = m_gridPins->GetMouseCol();
    if (m_gridPins->GetMouseRow() == 0 && col >= 0 && col < kPinColumns)
        m_gridPins->setToolTip(TranslateString(kPinTips[col]));
}

void CPageInput::OnMouseMoveSignals() {
    const int row = m_gridSignals->GetMouseRow();
    // Functions that are never shown have no tip, and the null text must not reach
    // TranslateString.
    if (m_gridSignals->GetMouseCol() != 0 || row < kFirstRow || row > kLastRow || !Function(row).tip) return;
    m_gridSignals->setToolTip(TranslateString(Function(row).tip));
}

void CPageInput::ApplyToMap() {
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        // One parameter holds the digits of several functions, so all rows are gathered in
        // m_strValues before the map is written.
        SetSignalCode(m_strValues, Function(row), CodeOfRow(row));
    }
    ParamValueMap& map = CWizSheet::Map();
    for (int i = 0; i < 6; ++i) map[kParameters[i]] = m_strValues[i];
}
