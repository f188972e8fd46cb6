/*
 * Edits three user units, each a numerator and a denominator, and keeps every term as two words in
 * the shared parameter map. OnInitDialog joins the word pairs into the int members, DoDataExchange
 * carries the six terms between members and edits under one common range, and ApplyToMap splits
 * them again over the same pairs. OnWizardNext takes the edits first and then tests the position
 * ratio, because the test works on the members and not on the edits.
 */
#include "studio/wizards/PageUserUnits.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/dialogs/DataExchange.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardControls.h"
#include "studio/wizards/WizardResource.h"

namespace {

// The largest 30-bit number, 1073741823: it fits an int and splits into the words 16383 and 65535.
constexpr int kLargestTerm = 0x3FFFFFFF;

// A unit: "1 [ unit ] =" numerator over denominator, its units, the
// parameters it sets.
QGroupBox* UnitGroup(QWidget* page, const char* title, const char* label, QLineEdit* numerator,
                     QLineEdit* denominator, const char* upperUnit, const char* lowerUnit,
                     const char* affected) {
    QGroupBox* group = GroupBox(page, title);
    auto* fraction = new QGridLayout;
    // The label spans both rows so that it stands level with the middle of the fraction.
    fraction->addWidget(UnitText(group, label), 0, 0, 2, 1);
    fraction->addWidget(numerator, 0, 1);
    fraction->addWidget(denominator, 1, 1);
    fraction->addWidget(UnitText(group, upperUnit), 0, 2);
    // lowerUnit must not be null, as its first character is read here; an empty text leaves the
    // cell free.
    if (*lowerUnit) fraction->addWidget(UnitText(group, lowerUnit), 1, 2);
    GroupLayout(group)->addLayout(fraction);
    GroupLayout(group)->addWidget(AffectedParameters(group, {affected}));
    return group;
}

}  // namespace

CPageUserUnits::CPageUserUnits() : CPropertyPage(IDD_WIZ_USER_UNITS) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(UnitGroup(
        this, "Position Unit",
        "1 [ User Position Unit ]  =", NumberEdit(this, IDC_UU_POSITION_NUMERATOR, "Position Unit numerator"),
        NumberEdit(this, IDC_UU_POSITION_DENOMINATOR, "Position Unit denominator"), "[ Encoder counts ]", "",
        "User Position Unit : Pn2B1, Pn2B0 , Pn2B3 , Pn2B2"));
    layout->addWidget(UnitGroup(
        this, "Speed Unit",
        "1 [ User Speed Unit ]  =", NumberEdit(this, IDC_UU_SPEED_NUMERATOR, "Speed Unit numerator"),
        NumberEdit(this, IDC_UU_SPEED_DENOMINATOR, "Speed Unit denominator"), "[ Encoder counts ]",
        "[ msec ]", "User Speed Unit : Pn2B5 ,  Pn2B4 , Pn2B7 , Pn2B6"));
    layout->addWidget(UnitGroup(this, "Acceleration Unit", "1 [ User Acceleration Unit ]  =",
                                NumberEdit(this, IDC_UU_ACCEL_NUMERATOR, "Acceleration Unit numerator"),
                                NumberEdit(this, IDC_UU_ACCEL_DENOMINATOR, "Acceleration Unit denominator"),
                                "[ Encoder counts ]", "[ (10*msec)^2 ]",
                                "User Acceleration Unit : Pn2B9 ,  Pn2B8 , Pn2BB , Pn2BA"));
    QGroupBox* info = GroupBox(this, "Info");
    GroupLayout(info)->addWidget(StaticText(info, "Ratio range 0.01 - 100"));
    layout->addWidget(info);
}

void CPageUserUnits::DoDataExchange(CDataExchange* pDX) {
    // Pairs each edit with the member it fills, and the order of the table is the order in which
    // the terms are taken and checked. A new term needs an entry here besides its lines in
    // OnInitDialog and ApplyToMap.
    const std::pair<int, int*> terms[] = {
        {IDC_UU_ACCEL_DENOMINATOR, &m_nAccelDenominator},
        {IDC_UU_ACCEL_NUMERATOR, &m_nAccelNumerator},
        {IDC_UU_POSITION_NUMERATOR, &m_nPositionNumerator},
        {IDC_UU_SPEED_NUMERATOR, &m_nSpeedNumerator},
        {IDC_UU_POSITION_DENOMINATOR, &m_nPositionDenominator},
        {IDC_UU_SPEED_DENOMINATOR, &m_nSpeedDenominator},
    };
    for (const auto& [nID, member] : terms) {
        DDX_Text(pDX, nID, *member);
        // At least 1, so that no denominator is 0 when the ratio is tested and no negative term
        // reaches SetSplitParam.
        DDV_MinMaxInt(pDX, *member, 1, kLargestTerm);
    }
}

bool CPageUserUnits::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    const ParamValueMap& map = CWizSheet::Map();
    // The high word comes first: 2 in Pn2B1 and 5 in Pn2B0 give 2 * 65536 + 5 = 131077. The cast
    // loses nothing for terms up to kLargestTerm. With both entries missing the term is 0, which
    // the range check refuses.
    m_nPositionNumerator = static_cast<int>(JoinedParam(map, "Pn2B1", "Pn2B0"));
    m_nPositionDenominator = static_cast<int>(JoinedParam(map, "Pn2B3", "Pn2B2"));
    m_nSpeedNumerator = static_cast<int>(JoinedParam(map, "Pn2B5", "Pn2B4"));
    m_nSpeedDenominator = static_cast<int>(JoinedParam(map, "Pn2B7", "Pn2B6"));
    m_nAccelNumerator = static_cast<int>(JoinedParam(map, "Pn2B9", "Pn2B8"));
    m_nAccelDenominator = static_cast<int>(JoinedParam(map, "Pn2BB", "Pn2BA"));
    UpdateData(false);
    return true;
}

bool CPageUserUnits::OnSetActive() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    sheet->ShowPage("User Units",
                    "The drive allows you to set your own units for position, speed and acceleration.");
    return CPropertyPage::OnSetActive();
}

LRESULT CPageUserUnits::OnWizardNext() {
    // A refused term has been told about already.
    if (!UpdateData(true)) return -1;
    // Terms that pass their own range can still form a refused ratio: 1 / 200 is 0.005, below
    // 0.01. Speed and acceleration are held only to the range of each term.
    return CWizSheet::NextIfRatioWithin(
        *this, m_nPositionNumerator, m_nPositionDenominator,
        "The User position unit quotient is not in the limit.\n(0.01 <= quotient <= 100 )",
        IDC_UU_POSITION_NUMERATOR);
}

void CPageUserUnits::ApplyToMap() {
    ParamValueMap& map = CWizSheet::Map();
    // Both words are written each time, so a smaller value replaces the old high word too: after
    // 131077 left 2 and 5, the value 5 writes 0 and 5. The pairs must match those in OnInitDialog.
    SetSplitParam(map, "Pn2B1", "Pn2B0", m_nPositionNumerator);
    SetSplitParam(map, "Pn2B3", "Pn2B2", m_nPositionDenominator);
    SetSplitParam(map, "Pn2B5", "Pn2B4", m_nSpeedNumerator);
    SetSplitParam(map, "Pn2B7", "Pn2B6", m_nSpeedDenominator);
    SetSplitParam(map, "Pn2B9", "Pn2B8", m_nAccelNumerator);
    SetSplitParam(map, "Pn2BB", "Pn2BA", m_nAccelDenominator);
}
