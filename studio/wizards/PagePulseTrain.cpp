/*
 * Collects pulse form, logic, gear ratio and completed width for pulse-train input and stores them
 * as drive parameters. OnInitDialog splits digit 0 of Pn200 into m_nPulseForm and m_nLogic and
 * ApplyToMap joins them again, so the two must stay inverse. DoDataExchange moves the members to
 * and from the controls and checks the numbers, after which OnWizardNext also tests the gear
 * ratio. The sheet's control mode decides whether the width can be edited and stored, and which
 * way Back leads.
 */
#include "studio/wizards/PagePulseTrain.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include "framework/dialogs/DataExchange.h"
#include "studio/support/DriveModes.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardControls.h"
#include "studio/wizards/WizardResource.h"

namespace {

constexpr int kLargestGearTerm = 65535;
constexpr int kLargestCoinWidth = 250;
// Digit 0 of Pn200 holds form 0 to 4 for positive logic and the same form plus 5 for negative
// logic, so 5 to 9.
constexpr int kNegativeLogicOffset = 5;
constexpr int kLastForm = 4;

}  // namespace

CPagePulseTrain::CPagePulseTrain() : CPropertyPage(IDD_WIZ_PULSE_TRAIN) {
    QGroupBox* reference = GroupBox(this, "Reference Pulse Form");
    QGroupBox* forms = GroupBox(reference, "Select pulse form and number of reference units per pulse");
    // A button's place in this list is its form number, 0 to 4, as stored in Pn200; reordering the
    // buttons would change what a stored digit selects.
    RadioGroup(this, GroupLayout(forms),
               {{IDC_PT_FIRST_FORM, "Sign + Pulse train"},
                {1007, "Forward Pulse + Reverse Pulse"},
                {1008, "AB x1"},
                {1009, "AB x2 "},
                {1010, "AB x4"}});
    QGroupBox* logic = GroupBox(reference, "Select logic ");
    RadioGroup(this, GroupLayout(logic),
               {{IDC_PT_POSITIVE_LOGIC, "Positive logic"}, {IDC_PT_NEGATIVE_LOGIC, "Negative logic"}});
    auto* referenceGrid = new QGridLayout;
    referenceGrid->addWidget(forms, 0, 0, 2, 1);
    referenceGrid->addWidget(logic, 0, 1);
    referenceGrid->addWidget(
        AffectedParameters(reference, {"Pn200 : Position Control Reference Selection Switches"}), 2, 0, 1, 2);
    GroupLayout(reference)->addLayout(referenceGrid);

    QGroupBox* gear = GroupBox(this, "Pulse train Electronic Gear Ratio");
    auto* fraction = new QGridLayout;
    fraction->addWidget(StaticText(gear, "1 Input Pulse"), 0, 0, 2, 1);
    fraction->addWidget(StaticText(gear, "="), 0, 1, 2, 1);
    fraction->addWidget(NumberEdit(this, IDC_PT_GEAR_NUMERATOR, "Electronic gear ratio numerator"), 0, 2);
    fraction->addWidget(NumberEdit(this, IDC_PT_GEAR_DENOMINATOR, "Electronic gear ratio denominator"), 1, 2);
    fraction->addWidget(UnitText(gear, "[ Encoder count ]"), 0, 3, 2, 1);
    GroupLayout(gear)->addLayout(fraction);
    GroupLayout(gear)->addWidget(AffectedParameters(gear, {"Electronic gear ratio =", "Pn202", "Pn203"}));

    QGroupBox* coin = GroupBox(this, "Position Completed Width (for COIN Output) ");
    auto* coinRow = new QHBoxLayout;
    coinRow->addWidget(StaticText(coin, "Value"));
    coinRow->addWidget(NumberEdit(this, IDC_PT_COIN_WIDTH, "Position Completed Width"));
    coinRow->addWidget(UnitText(coin, "[ Reference Unit ]"));
    GroupLayout(coin)->addLayout(coinRow);
    GroupLayout(coin)->addWidget(StaticText(coin, "( 0 - 250 )"));
    GroupLayout(coin)->addWidget(AffectedParameters(coin, {"Pn500: Position Completed Width"}));
    // Off until OnSetActive reads the control mode, so an exchange before that does not check the
    // width.
    GetDlgItem(IDC_PT_COIN_WIDTH)->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(reference, 0, 0, 1, 2);
    layout->addWidget(gear, 1, 0);
    layout->addWidget(coin, 1, 1);
}

void CPagePulseTrain::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_PT_COIN_WIDTH, m_nCoinWidth);
    // A width the user cannot change is not held against the page.
    if (GetDlgItem(IDC_PT_COIN_WIDTH)->isEnabled()) DDV_MinMaxInt(pDX, m_nCoinWidth, 0, kLargestCoinWidth);
    DDX_Text(pDX, IDC_PT_GEAR_NUMERATOR, m_nGearNumerator);
    // The least value of 1 also rules out a zero denominator before OnWizardNext tests the ratio.
    DDV_MinMaxInt(pDX, m_nGearNumerator, 1, kLargestGearTerm);
    DDX_Text(pDX, IDC_PT_GEAR_DENOMINATOR, m_nGearDenominator);
    DDV_MinMaxInt(pDX, m_nGearDenominator, 1, kLargestGearTerm);
    DDX_Radio(pDX, IDC_PT_FIRST_FORM, m_nPulseForm);
    DDX_Radio(pDX, IDC_PT_POSITIVE_LOGIC, m_nLogic);
}

bool CPagePulseTrain::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    const ParamValueMap& map = CWizSheet::Map();
    // A missing gear entry loads as 0, which the range check refuses, so the user has to enter a
    // term before Next works.
    m_nGearNumerator = ParamNumber(map, "Pn202");
    m_nGearDenominator = ParamNumber(map, "Pn203");
    m_nCoinWidth = ParamNumber(map, "Pn500");
    const QChar form = ParamDigit(BitFieldValue(map, "Pn200"), 0);
    // A hexadecimal letter is not a decimal digit and counts as form 0.
    m_nPulseForm = form.isDigit() ? form.digitValue() : 0;
    m_nLogic = 0;
    if (m_nPulseForm > kLastForm) {
        // Digit 7 becomes form 2, AB x1, with negative logic.
        m_nPulseForm -= kNegativeLogicOffset;
        m_nLogic = 1;
    }
    UpdateData(false);
    return true;
}

bool CPagePulseTrain::OnSetActive() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    sheet->ShowPage("Pulse Train", "Enables the choice of pulse generator input for position control.");
    // Set at each activation so that a mode changed since the last visit counts; DoDataExchange
    // goes by this state when it decides whether to check the width.
    GetDlgItem(IDC_PT_COIN_WIDTH)->setEnabled(sheet->m_nControlMode != CONTROL_PROGRAMMING);
    return CPropertyPage::OnSetActive();
}

LRESULT CPagePulseTrain::OnWizardNext() {
    // A refused value has been told about already.
    if (!UpdateData(true)) return -1;
    // Both terms can be in range and the ratio still not: 300 / 2 is 150, above 100.
    return CWizSheet::NextIfRatioWithin(
        *this, m_nGearNumerator, m_nGearDenominator,
        "The Electronic gear ratio is not in the limit.\n(0.01 <= Electronic gear ratio <= 100 )",
        IDC_PT_GEAR_NUMERATOR);
}

LRESULT CPagePulseTrain::OnWizardBack() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    // Pulse-train mode came here from Basic Selection: back there, by way of
    // User Units.
    if (sheet->m_nControlMode == CONTROL_PULSE_TRAIN && !sheet->SetActivePage(&sheet->m_pageUserUnits))
        return -1;
    return 0;
}

void CPagePulseTrain::ApplyToMap() {
    ParamValueMap& map = CWizSheet::Map();
    // Starting from the present text keeps the other three digits. Form 3 with negative logic
    // writes 8; the largest sum is 4 + 5 = 9, so the number is a single character.
    QString pn200 = BitFieldValue(map, "Pn200");
    // A form that matches no button keeps the digit it had.
    if (m_nPulseForm >= 0)
        SetParamDigit(pn200, 0,
                      QString::number(m_nPulseForm + (m_nLogic == 1 ? kNegativeLogicOffset : 0))[0]);
    map["Pn200"] = pn200;
    map["Pn202"] = QString::number(m_nGearNumerator);
    map["Pn203"] = QString::number(m_nGearDenominator);
    // In programming mode the width could not be edited, so the entry for Pn500 stays untouched.
    if (CWizSheet::Of(*this)->m_nControlMode != CONTROL_PROGRAMMING)
        map["Pn500"] = QString::number(m_nCoinWidth);
}
