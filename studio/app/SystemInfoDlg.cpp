/*
 * Shows a list of text lines, each a string member paired with the label that displays it. The
 * constructor builds the pairs through AddField, OnInitDialog translates the strings in place, and
 * UpdateData copies them into the labels. Changing a member therefore has no visible effect until
 * UpdateData is called.
 */
#include "studio/app/SystemInfoDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "studio/Resource.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/Translate.h"

// These initial texts are what OnInitDialog hands to TranslateString, so changing the wording here
// changes what is looked up.
CSystemInfoDlg::CSystemInfoDlg(QWidget* pParentWnd)
    : CDialog(IDD_SYSTEM_INFO, pParentWnd),
      m_strOptionBoard("Option Board Type :  "),
      m_strDrive("Drive :  "),
      m_strDriveVersion("Drive Software Version :  "),
      m_strEncoderResolution("Encoder Resolution :  "),
      m_strEncoderVersion("Encoder Software Version :  "),
      m_strEncoderType("Encoder Type :  "),
      m_strInputVoltage("Input Voltage :  "),
      m_strMotorType("Motor Type :  "),
      m_strMotorCapacity("Motor Capacity :  ") {
    setWindowTitle("System Information");
    auto* drive = new QGroupBox("Drive Information", this);
    auto* driveFields = new QVBoxLayout(drive);
    for (auto [text, nID] : {std::pair{&m_strOptionBoard, IDC_SYSINFO_OPTION_BOARD},
                             {&m_strDrive, IDC_SYSINFO_DRIVE},
                             {&m_strDriveVersion, IDC_SYSINFO_DRIVE_VERSION},
                             {&m_strEncoderResolution, IDC_SYSINFO_ENCODER_RESOLUTION},
                             {&m_strEncoderVersion, IDC_SYSINFO_ENCODER_VERSION},
                             {&m_strEncoderType, IDC_SYSINFO_ENCODER_TYPE},
                             {&m_strInputVoltage, IDC_SYSINFO_INPUT_VOLTAGE}})
        driveFields->addWidget(AddField(*text, nID));
    auto* motor = new QGroupBox("Motor", this);
    auto* motorFields = new QVBoxLayout(motor);
    motorFields->addWidget(AddField(m_strMotorType, IDC_SYSINFO_MOTOR_TYPE));
    motorFields->addWidget(AddField(m_strMotorCapacity, IDC_SYSINFO_MOTOR_CAPACITY));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(drive);
    layout->addWidget(motor);
    layout->addLayout(MakeButtonRow(*this, {{IDOK, "OK"}}));
}

// The address of text is kept, not a copy, so it must be a string that lives as long as m_fields,
// such as a member of this dialog. The label stays blank until UpdateData runs.
QLabel* CSystemInfoDlg::AddField(QString& text, int nID) {
    auto* label = new QLabel(this);
    SetDlgCtrlID(label, nID);
    m_fields.push_back({&text, label});
    return label;
}

bool CSystemInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The fields keep their labels translated: the drive's name, when it
    // comes, shows them all again.
    for (const Field& field : m_fields) *field.text = TranslateString(*field.text);
    // Has to follow the loop, or the labels would show the untranslated texts.
    UpdateData();
    TranslateWindow(*this);
    return true;
}

void CSystemInfoDlg::UpdateData() {
    for (const Field& field : m_fields) field.label->setText(*field.text);
}
