/*
 * Lets the user enter two gains and carries them from the parameter map to the fields and back.
 * OnInitDialog loads the map into the members and the members into the fields; DoDataExchange
 * links members and fields and limits the range, and ApplyToMap writes the members as decimal
 * text. ApplyToMap does not read the fields, so it relies on a data exchange having run after the
 * last edit.
 */
#include "studio/wizards/PageAnalogInputs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/dialogs/DataExchange.h"
#include "studio/wizards/WizSheet.h"
#include "studio/wizards/WizardControls.h"
#include "studio/wizards/WizardResource.h"

namespace {

// The number field is created under nID, the ID by which DoDataExchange reaches it, so both places
// must name the same one.
QGroupBox* GainGroup(QWidget* page, const char* title, const char* prompt, int nID, const char* field,
                     const char* unit, const char* affected) {
    QGroupBox* group = GroupBox(page, title);
    GroupLayout(group)->addWidget(StaticText(group, prompt));
    auto* row = new QHBoxLayout;
    row->addWidget(NumberEdit(page, nID, field));
    row->addWidget(UnitText(group, unit));
    row->addStretch();
    GroupLayout(group)->addLayout(row);
    GroupLayout(group)->addWidget(AffectedParameters(group, {affected}));
    return group;
}

}  // namespace

CPageAnalogInputs::CPageAnalogInputs() : CPropertyPage(IDD_WIZ_ANALOG_INPUTS) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GainGroup(this, "Speed Reference ",
                                "Enter the ratio of reference voltage and speed reference", IDC_AI_SPEED_GAIN,
                                "Speed Reference Input Gain", "[ 0.01 V/rated speed ]",
                                "Pn300 : Speed Reference Input Gain ( 150 - 3000 )"));
    layout->addWidget(GainGroup(this, "Torque Reference ",
                                "Enter the ratio of reference voltage to the torque reference",
                                IDC_AI_TORQUE_GAIN, "Torque Reference Input Gain", "[ 0.1 V/rated torque ]",
                                "Pn400 : Torque Reference Input Gain ( 10 - 100 ) "));
}

void CPageAnalogInputs::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_AI_SPEED_GAIN, m_nSpeedGain);
    // The unit is 0.01 V at rated speed, so 600 means 6 V. The limits repeat those in the
    // constructor's text and have to change with them.
    DDV_MinMaxInt(pDX, m_nSpeedGain, 150, 3000);
    DDX_Text(pDX, IDC_AI_TORQUE_GAIN, m_nTorqueGain);
    // In steps of 0.1 V at rated torque, 30 means 3 V.
    DDV_MinMaxInt(pDX, m_nTorqueGain, 10, 100);
}

bool CPageAnalogInputs::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_nSpeedGain = ParamNumber(CWizSheet::Map(), "Pn300");
    m_nTorqueGain = ParamNumber(CWizSheet::Map(), "Pn400");
    UpdateData(false);
    return true;
}

bool CPageAnalogInputs::OnSetActive() {
    CWizSheet* sheet = CWizSheet::Of(*this);
    sheet->ShowPage(
        "Analog Input",
        "Set only in case of analog speed or torque reference command.\nDefines the ratio between "
        "analog signal and reference speed or torque.");
    return CPropertyPage::OnSetActive();
}

void CPageAnalogInputs::ApplyToMap() {
    CWizSheet::Map()["Pn300"] = QString::number(m_nSpeedGain);
    CWizSheet::Map()["Pn400"] = QString::number(m_nTorqueGain);
}
