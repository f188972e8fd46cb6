/*
 * Asks for one number, the encoder output divider, and presents it as a plain pulse count or as a
 * numerator over 65536, depending on the encoder. OnInitDialog loads it from the parameter map,
 * OnSetActive fits the labels to motor and encoder, DoDataExchange moves it between the edit and
 * m_nDivider and checks its range, and ApplyToMap stores it under the motor's parameter. Motor
 * type and encoder kind are read from the sheet when needed, not kept in the page.
 */
#include "studio/wizards/PagePGDivider.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/dialogs/DataExchange.h"
#include "studio/support/Translate.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardControls.h"
#include "studio/wizards/WizardResource.h"

namespace {

constexpr int kRatioDenominator = 65536;

// The divider's range by encoder and motor.
void DividerRange(bool bSerial, MotorType type, int& lowest, int& highest) {
    // Without a serial link 0 is allowed as well, since ApplyToMap stores 65536 as 0 and
    // OnInitDialog loads that 0 back unconverted.
    lowest = 0;
    highest = kRatioDenominator;
    if (!bSerial) return;
    // Any type but MOTOR_LINEAR gets the rotary range, 16 to 16384.
    lowest = type == MOTOR_LINEAR ? 1 : 16;
    highest = type == MOTOR_LINEAR ? 256 : 16384;
}

QFrame* Line(QWidget* parent, int nID) {
    auto* line = new QFrame(parent);
    // The ID lets OnSetActive find the line through kRatioParts and hide it.
    CWnd::SetDlgCtrlID(line, nID);
    line->setFrameShape(QFrame::HLine);
    return line;
}

// The parts of the ratio shown for encoders without a serial link.
constexpr int kRatioParts[] = {IDC_PG_RATIO_DENOMINATOR, IDC_PG_RATIO_LINE, IDC_PG_RATIO_TEXT,
                               IDC_PG_PULSES_INPUT,      IDC_PG_EQUALS,     IDC_PG_INPUT_LINE};

}  // namespace

CPagePGDivider::CPagePGDivider() : CPropertyPage(IDD_WIZ_PG_DIVIDER) {
    QGroupBox* frame = GroupBox(this, QString());
    GroupLayout(frame)->addWidget(StaticText(frame, QString(), IDC_PG_INSTRUCTION));
    // The grid reads as an equation, output over input = divider over 65536, with the fraction
    // bars in row 1. The kRatioParts fill rows 1 and 2, so hiding them leaves just the output row.
    auto* ratio = new QGridLayout;
    ratio->addWidget(StaticText(frame, "Pulses Output"), 0, 0);
    ratio->addWidget(NumberEdit(this, IDC_PG_DIVIDER, "PG Divider"), 0, 2);
    ratio->addWidget(UnitText(frame, "[ pulse / rev ]", IDC_PG_UNIT), 0, 3);
    ratio->addWidget(Line(frame, IDC_PG_INPUT_LINE), 1, 0);
    ratio->addWidget(StaticText(frame, "=", IDC_PG_EQUALS), 1, 1);
    ratio->addWidget(Line(frame, IDC_PG_RATIO_LINE), 1, 2);
    ratio->addWidget(UnitText(frame, "[ Pulses Out Ratio ] ", IDC_PG_RATIO_TEXT), 1, 3);
    ratio->addWidget(StaticText(frame, "Pulses Input", IDC_PG_PULSES_INPUT), 2, 0);
    ratio->addWidget(StaticText(frame, "65536", IDC_PG_RATIO_DENOMINATOR), 2, 2);
    GroupLayout(frame)->addLayout(ratio);
    QGroupBox* affected = GroupBox(frame, "Affected Parameters ");
    GroupLayout(affected)->addWidget(
        StaticText(affected, "PG Divider: Pn201 ( Rotary ) , Pn281 ( Linear )", IDC_PG_PARAMETER));
    GroupLayout(frame)->addWidget(affected);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addStretch();
}

void CPagePGDivider::DoDataExchange(CDataExchange* pDX) {
    if (m_bSkipExchange) {
        // Back skips a single exchange; without this reset later edits would not be taken either.
        m_bSkipExchange = false;
        return;
    }
    const CWizSheet* sheet = CWizSheet::Of(*this);
    int lowest = 0;
    int highest = 0;
    DividerRange(sheet->m_bSerialEncoder, sheet->m_nMotorType, lowest, highest);
    DDX_Text(pDX, IDC_PG_DIVIDER, m_nDivider);
    // Must follow DDX_Text, which puts the edit's number into m_nDivider when the page is read.
    DDV_MinMaxInt(pDX, m_nDivider, lowest, highest);
}

bool CPagePGDivider::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    const ParamValueMap& map = CWizSheet::Map();
    const char* id = CWizSheet::Of(*this)->m_nMotorType == MOTOR_ROTARY ? "Pn201" : "Pn281";
    // ParamNumber gives 0 for a missing entry, so the test keeps the value m_nDivider already has.
    if (map.contains(id)) m_nDivider = ParamNumber(map, id);
    UpdateData(false);
    return true;
}

bool CPagePGDivider::OnSetActive() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    sheet->ShowPage("Encoder Output Settings",
                    "Output pulses (PG out divider) required for host-controlled applications.");
    const bool linear = sheet->m_nMotorType == MOTOR_LINEAR;
    auto* unit = static_cast<QLabel*>(GetDlgItem(IDC_PG_UNIT));
    unit->setText(TranslateString(linear ? "[ count / pitch ]" : "[ pulse / rev ]"));
    static_cast<QLabel*>(GetDlgItem(IDC_PG_PARAMETER))
        ->setText(TranslateString(linear ? "PG Divider: Pn281" : "PG Divider: Pn201"));
    const bool serial = sheet->m_bSerialEncoder;
    for (const int nID : kRatioParts) GetDlgItem(nID)->setVisible(!serial);
    // The unit takes the place of the ratio's own label, so just one of the two shows at a time.
    unit->setVisible(serial);
    static_cast<QLabel*>(GetDlgItem(IDC_PG_INSTRUCTION))
        ->setText(serial ? TranslateString("Enter the number of output pulses")
                         : TranslateString("Enter the ratio of output pulses to input pulses ( incoming from "
                                           "encoder ). E.g. for 1:2 ratio set 32768."));
    return CPropertyPage::OnSetActive();
}

LRESULT CPagePGDivider::OnWizardBack() {
    m_bSkipExchange = true;
    return 0;
}

void CPagePGDivider::ApplyToMap() {
    const CWizSheet* sheet = CWizSheet::Of(*this);
    // The full ratio 65536 is stored as 0, while 32768, one half, is stored as it is. A serial
    // encoder's count is not converted.
    if (!sheet->m_bSerialEncoder && m_nDivider == kRatioDenominator) m_nDivider = 0;
    CWizSheet::Map()[sheet->m_nMotorType == MOTOR_ROTARY ? "Pn201" : "Pn281"] = QString::number(m_nDivider);
}
