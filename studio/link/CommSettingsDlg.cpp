/*
 * Carries the communication settings between the program's settings file, this object's members
 * and the main frame. LoadSettings has to run first: the other two methods use the members it
 * fills, and saving without it would write empty texts and the address -1. The main frame must
 * exist, as each of the three uses it unchecked.
 */
#include "studio/link/CommSettingsDlg.h"

#include "studio/Resource.h"
#include "studio/core/MainFrame.h"
#include "studio/core/SettingsFile.h"

namespace {

// Letter case does not matter; other text, an empty one included, counts as no.
bool IsYes(const QString& text) {
    return text.compare("YES", Qt::CaseInsensitive) == 0;
}

QString YesNo(bool value) {
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

}  // namespace

CCommSettingsDlg::CCommSettingsDlg() : CDialog(IDD_COMM_SETTINGS) {
    setWindowTitle("Communication Settings");
}

void CCommSettingsDlg::LoadSettings() {
    const CSettingsFile file = CSettingsFile::Program();
    const int port = file.ReadInt(settings::Port);
    // A negative number falls back to COM1.
    m_strPort = QStringLiteral("COM%1").arg(port < 0 ? 1 : port);
    m_strBaudRate = file.ReadText(settings::BaudRate);
    m_strDataBits = file.ReadText(settings::DataBits);
    m_strStopBits = file.ReadText(settings::StopBits);
    m_strParity = file.ReadText(settings::Parity);
    m_strFlowControl = file.ReadText(settings::FlowControl);
    m_bLocalEcho = IsYes(file.ReadText(settings::Echo));
    m_bProtocol = IsYes(file.ReadText(settings::Protocol));
    m_nAxisAddress = file.ReadInt(settings::AxisAddress);

    CMainFrame* frame = GetMainFrame();
    // The interval has no member here; SaveSettings takes it back from the main frame.
    frame->m_nPollInterval = file.ReadInt(settings::PollingInterval);
    frame->m_bDebug = file.ReadInt(settings::Debug) != 0;
}

void CCommSettingsDlg::ApplyToPort() {
    m_strFlowControl = m_strFlowControl.toUpper();
    GetMainFrame()->m_nAxisAddress = static_cast<short>(m_nAxisAddress);
}

void CCommSettingsDlg::SaveSettings() {
    const CSettingsFile file = CSettingsFile::Program();
    // Drops the "COM" that LoadSettings put in front: "COM12" is stored as "12".
    file.Write(settings::Port, m_strPort.mid(3));
    file.Write(settings::BaudRate, m_strBaudRate);
    file.Write(settings::DataBits, m_strDataBits);
    file.Write(settings::StopBits, m_strStopBits);
    file.Write(settings::Parity, m_strParity);
    file.Write(settings::FlowControl, m_strFlowControl);
    file.Write(settings::Echo, YesNo(m_bLocalEcho));
    file.Write(settings::Protocol, YesNo(m_bProtocol));
    file.WriteInt(settings::PollingInterval, GetMainFrame()->m_nPollInterval);
    file.WriteInt(settings::AxisAddress, m_nAxisAddress);
}
