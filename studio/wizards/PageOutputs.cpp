/*
 * Lets the user tie drive output functions to digital outputs through check-box grids that behave
 * like radio buttons. OnInitDialog decodes the parameter texts of the wizard's shared map into
 * m_strValues and from there into the grids. After that the grids alone hold the choice, and
 * OnAfterEditAssignment keeps one box per row and one row per output as boxes are edited.
 * OnSetActive hides the rows that do not suit the control mode. ApplyToMap turns the grids back
 * into digits and writes the texts to the map, so it relies on OnInitDialog having filled them.
 */
#include "studio/wizards/PageOutputs.h"

#include <QGridLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "framework/grid/GridCtrl.h"
#include "framework/grid/Twips.h"
#include "studio/support/Conversions.h"
#include "studio/support/DriveModes.h"
#include "studio/support/Translate.h"
#include "studio/wizards/SignalFunction.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardControls.h"
#include "studio/wizards/WizardResource.h"

namespace {

const char* const kParameters[] = {"Pn50E", "Pn50F", "Pn510", "Pn2D2", "Pn512"};
// Index of Pn512 in both kParameters and m_strValues, which run in the same order; the four
// entries before it hold the assignments.
constexpr int kPolarity = 4;  // Pn512

// Rows 1 to 10 of the assignment grid, rows 0 to 9 of the signal list.
constexpr SignalFunction kFunctions[] = {
    {"/COIN", 0, 0, SignalShown::PulseTrainOnly, "Target reached (pulse-train)"},
    {"/V-CMP", 0, 1, SignalShown::Never, nullptr},
    {"/TGON", 0, 2, SignalShown::Never, nullptr},
    {"/S-RDY", 0, 3, SignalShown::Always, "Control is ON"},
    {"/CLT", 1, 0, SignalShown::Never, nullptr},
    {"/VLT", 1, 1, SignalShown::Never, nullptr},
    {"/BK", 1, 2, SignalShown::Always, "Brake release"},
    {"/WARN", 1, 3, SignalShown::Never, nullptr},
    {"/NEAR", 2, 0, SignalShown::Never, nullptr},
    {"/FAST", 3, 0, SignalShown::ExceptPulseTrain, "Fast output based on command demand"},
};
constexpr int kFunctionCount = 10;
constexpr int kOutputs = 3;
// Columns 0 to 2 stand for outputs 1 to 3, so an output's code is its column + 1, while code 0
// belongs to this column.
constexpr int kDisabled = 3;  // the column after the outputs

const char* const kColumnTips[] = {"Output 1 - Pins CN1-25,26", "Output 2  - Pins CN1-27,28",
                                   "Output 3  - Pins CN1-29,30", "Disabled"};

// The function of an assignment grid row.
const SignalFunction& Function(int nRow) {
    // Row 0 is the header, so row 7 gives entry 6, /BK. There is no range check: callers must pass
    // 1 to kFunctionCount.
    return kFunctions[nRow - 1];
}

void SetUpGrid(CGridCtrl& grid, int nRows, int nCols, int nFixedRows) {
    grid.SetRows(nRows);
    grid.SetCols(nCols);
    grid.SetFixedRows(nFixedRows);
    grid.SetFixedCols(0);
    grid.SetFontName("MS Sans Serif");
}

}  // namespace

CPageOutputs::CPageOutputs()
    : CPropertyPage(IDD_WIZ_OUTPUTS),
      m_gridPolarity(new CGridCtrl(this, IDC_OUT_POLARITY_GRID)),
      m_gridAssignment(new CGridCtrl(this, IDC_OUT_ASSIGNMENT_GRID)),
      m_gridSignals(new CGridCtrl(this, IDC_OUT_SIGNAL_LIST)),
      m_signalsTop(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed)) {
    // OnInitDialog passes these to BitFieldValue as fallbacks, so a missing or malformed map entry
    // reads as kZeroBitField.
    for (QString& value : m_strValues) value = kZeroBitField;
    // Hidden from the user, this grid only carries the Pn512 digits from OnInitDialog to
    // ApplyToMap.
    m_gridPolarity->hide();
    auto* layout = new QGridLayout(this);
    // The signal list has no header row: it starts level with the
    // assignment grid's first function row, so that each name sits beside
    // its boxes.
    auto* signalColumn = new QVBoxLayout;
    signalColumn->setSpacing(0);
    // The spacer has height 0 until OnInitDialog gives it the height of the header row.
    signalColumn->addSpacerItem(m_signalsTop);
    signalColumn->addWidget(m_gridSignals, 1);
    layout->addLayout(signalColumn, 0, 0);
    layout->addWidget(m_gridAssignment, 0, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);
    layout->addWidget(AffectedParameters(this, {"Output Signal Selection :  Pn50E , Pn50F , Pn510 , Pn2D2 "}),
                      1, 0, 1, 2);
    m_gridSignals->setMinimumSize(200, 200);
    m_gridAssignment->setMinimumSize(300, 200);
    connect(m_gridAssignment, &CGridCtrl::AfterEdit, this,
            [this](int row, int col) { OnAfterEditAssignment(row, col); });
    connect(m_gridAssignment, &CGridCtrl::MouseMove, this, [this] { OnMouseMoveAssignment(); });
    connect(m_gridSignals, &CGridCtrl::MouseMove, this, [this] { OnMouseMoveSignals(); });
}

bool CPageOutputs::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    const ParamValueMap& map = CWizSheet::Map();
    for (int i = 0; i < 5; ++i) m_strValues[i] = BitFieldValue(map, kParameters[i], m_strValues[i]);

    SetUpGrid(*m_gridAssignment, kFunctionCount + 1, kOutputs + 1, 1);
    m_gridAssignment->SetEditable(GRID_EDIT_KBDMOUSE);
    for (int col = 0; col <= kDisabled; ++col) m_gridAssignment->SetColDataType(col, GRID_DT_BOOLEAN);
    for (int output = 1; output <= kOutputs; ++output)
        m_gridAssignment->SetTextMatrix(0, output - 1, QString::number(output));
    m_gridAssignment->SetTextMatrix(0, kDisabled, TranslateString("Disabled"));
    for (int row = 1; row <= kFunctionCount; ++row) {
        // A digit above the outputs' counts as disabled.
        const int code = SignalCode(m_strValues, Function(row));
        // Code 2 checks column 1; code 0 or 5 checks Disabled, and CodeOfRow later gives 0 for
        // either.
        m_gridAssignment->SetCellChecked(row, code >= 1 && code <= kOutputs ? code - 1 : kDisabled, true);
    }

    SetUpGrid(*m_gridSignals, kFunctionCount, 1, 0);
    for (int row = 0; row < kFunctionCount; ++row)
        m_gridSignals->SetTextMatrix(row, 0, TranslateString(kFunctions[row].name));

    SetUpGrid(*m_gridPolarity, 1, kOutputs + 1, 0);
    for (int output = 1; output <= kOutputs; ++output) {
        m_gridPolarity->SetColDataType(output, GRID_DT_BOOLEAN);
        // Output n has its box in column n but its digit at n - 1: 0x0101 checks outputs 1 and 3.
        m_gridPolarity->SetCellChecked(0, output, ParamDigit(m_strValues[kPolarity], output - 1) == '1');
    }
    m_gridSignals->AutoSize(0);
    m_gridAssignment->AutoSize(0, kDisabled);
    // Qt does not notice a spacer resized after it joined a layout, hence the invalidate and
    // activate that follow.
    m_signalsTop->changeSize(0, TwipsToPixelsY(m_gridAssignment->GetRowHeight(0)), QSizePolicy::Minimum,
                             QSizePolicy::Fixed);
    layout()->invalidate();
    layout()->activate();
    return true;
}

bool CPageOutputs::OnSetActive() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    sheet->ShowPage("Outputs",
                    "Allocation of automatic system functions to digital outputs.\nOther digital outputs are "
                    "accessible by commands for application.");
    // Done at each activation, since the control mode belongs to the sheet and may differ from the
    // last visit.
    ShowRowsForMode();
    return CPropertyPage::OnSetActive();
}

void CPageOutputs::ShowRowsForMode() {
    const bool pulseTrain = CWizSheet::Of(*this)->m_nControlMode == CONTROL_PULSE_TRAIN;
    for (int row = 1; row <= kFunctionCount; ++row) {
        const bool hidden = IsSignalHidden(Function(row).shown, pulseTrain);
        m_gridAssignment->SetRowHidden(row, hidden);
        // The signal list has no header, hence row - 1. Hiding leaves the boxes as they are, so a
        // hidden function keeps its output and ApplyToMap still writes it.
        m_gridSignals->SetRowHidden(row - 1, hidden);
    }
}

int CPageOutputs::CodeOfRow(int nRow) const {
    // Disabled is looked at first and wins over a checked output; a row with no box checked counts
    // as disabled too.
    if (m_gridAssignment->GetCellChecked(nRow, kDisabled)) return 0;
    for (int col = 0; col < kOutputs; ++col)
        if (m_gridAssignment->GetCellChecked(nRow, col)) return col + 1;
    return 0;
}

void CPageOutputs::OnAfterEditAssignment(int nRow, int nCol) {
    if (nRow < 1 || nRow > kFunctionCount) return;
    // Clearing a box must not leave the row empty: unless an output is still checked, Disabled is
    // checked, even when it was the box just cleared.
    if (!m_gridAssignment->GetCellChecked(nRow, nCol)) {
        bool chosen = false;
        for (int col = 0; col < kOutputs; ++col)
            chosen = chosen || m_gridAssignment->GetCellChecked(nRow, col);
        if (!chosen) m_gridAssignment->SetCellChecked(nRow, kDisabled, true);
        return;
    }
    for (int col = 0; col <= kDisabled; ++col)
        if (col != nCol) m_gridAssignment->SetCellChecked(nRow, col, false);
    // Any number of rows may be Disabled, so only the outputs need the search below.
    if (nCol >= kOutputs) return;
    // An output serves one function: the one that had it is disabled.
    for (int row = 1; row <= kFunctionCount; ++row) {
        if (row == nRow || !m_gridAssignment->GetCellChecked(row, nCol)) continue;
        // With /BK on output 2, checking that column for /S-RDY moves /BK to Disabled. Hidden rows
        // are searched as well.
        m_gridAssignment->SetCellChecked(row, kDisabled, true);
        m_gridAssignment->SetCellChecked(row, nCol, false);
    }
}

void CPageOutputs::OnMouseMoveAssignment() {
    const int col = m_gridAssignment->GetMouseCol();
    // The bounds keep col within the four entries of kColumnTips.
    if (m_gridAssignment->GetMouseRow() == 0 && col >= 0 && col <= kDisabled)
        m_gridAssignment->setToolTip(TranslateString(kColumnTips[col]));
}

void CPageOutputs::OnMouseMoveSignals() {
    const int row = m_gridSignals->GetMouseRow();
    // The functions marked SignalShown::Never have a null tip, so the pointer is tested before it
    // is translated.
    if (row < 0 || row >= kFunctionCount || !kFunctions[row].tip) return;
    m_gridSignals->setToolTip(TranslateString(kFunctions[row].tip));
}

void CPageOutputs::ApplyToMap() {
    for (int row = 1; row <= kFunctionCount; ++row) {
        SetSignalCode(m_strValues, Function(row), CodeOfRow(row));
    }
    // The hidden grid has a box checked only where the digit was '1' on loading, so writing '1'
    // again leaves Pn512 as it was read.
    for (int output = 1; output <= kOutputs; ++output)
        if (m_gridPolarity->GetCellChecked(0, output)) SetParamDigit(m_strValues[kPolarity], output - 1, '1');
    ParamValueMap& map = CWizSheet::Map();
    for (int i = 0; i < 5; ++i) map[kParameters[i]] = m_strValues[i];
}
