/*
 * Holds the serial link's settings, lets the user change them in a dialog, and passes them to the
 * port and the settings file. The member variables stand in the middle: LoadSettings fills them
 * from the file, OnInitDialog copies them to the controls, and OnOK copies them back and calls
 * ApplyToPort. LoadSettings and SaveSettings do not touch the port, so loaded values reach it only
 * through ApplyToPort. The polling interval and the debug switch are kept in the main frame
 * instead and have no control here.
 */
#include "studio/connection/CommSettingsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/comm/SerialCommCtrl.h"
#include "framework/dialogs/MessageBox.h"
#include "studio/app/MainFrame.h"
#include "studio/connection/ConnectionResource.h"
#include "studio/support/ComboChoice.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/SettingsFile.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace {

bool IsYes(const QString& text) {
    // Anything but YES, an empty entry included, counts as off.
    return text.compare("YES", Qt::CaseInsensitive) == 0;
}

QString YesNo(bool value) {
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

QStringList Sorted(QStringList items) {
    items.sort(Qt::CaseInsensitive);
    return items;
}

// The chosen item's setting (its untranslated text); a list without a
// choice keeps the setting.
void TakeChoice(const QComboBox* list, QString& setting) {
    if (list->currentIndex() < 0) return;
    // Items made by AddList carry their untranslated text as data, so a translated list still
    // gives the name the settings file uses. Port names are added without data and are taken as
    // shown.
    const QVariant value = list->currentData();
    setting = value.isValid() ? value.toString() : list->currentText();
}

// Handshaking of the serial control by flow-control name.
int HandshakingOf(const QString& flowControl) {
    // The position in this table is the number given to SetHandshaking, so the order must stay:
    // RTS/CTS gives 2. The comparison is case-sensitive, which is why ApplyToPort raises the name
    // to capitals first.
    const char* const names[] = {"NONE", "XON/XOFF", "RTS/CTS", "RTSXON/XOFF"};
    for (int i = 0; i < int(std::size(names)); ++i)
        if (flowControl == QLatin1String(names[i])) return i;
    return -1;
}

// The node digit of a frame is one hexadecimal digit.
constexpr int kAxisAddresses = 16;
// A drive polled faster than its status reply comes back gains nothing, and
// one polled less than once a minute seems gone.
constexpr int kFastestPollMs = 100;
constexpr int kSlowestPollMs = 60000;

// A value of the settings file outside what the link can use is refused
// with a message, and the value in use stays.
int CheckedSetting(const SettingKey& key, int value, int min, int max, int current) {
    // Both limits are allowed values. The current value is returned unchecked, so the caller has
    // to pass one that can be used.
    if (value >= min && value <= max) return value;
    AfxMessageBox(FormatText(TranslateString("KDR.INI: [%s] %s=%s cannot be used; it must be from %d to %d. "
                                             "%s is used instead."),
                             {key.section, key.key, QString::number(value), QString::number(min),
                              QString::number(max), QString::number(current)}),
                  MB_OK | MB_ICONWARNING);
    return current;
}

}  // namespace

// The form layout has to exist before the first AddList, which adds a row to it; addLayout later
// hands it over to the dialog's main layout. Only the port and the axis address can be changed by
// the user, while the other lists are shown disabled.
CCommSettingsDlg::CCommSettingsDlg() : CDialog(IDD_COMM_SETTINGS), m_pFields(new QFormLayout) {
    setWindowTitle("Communication Settings");
    m_cbPort = AddList(IDC_COMM_PORT, "Port", {}, true);
    m_cbBaudRate =
        AddList(IDC_COMM_BAUD_RATE, "Baud Rate",
                {"2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600", "115200"}, false);
    m_cbParity = AddList(IDC_COMM_PARITY, "Parity", Sorted({"None", "Even", "Odd"}), false);
    m_cbDataBits = AddList(IDC_COMM_DATA_BITS, "Data Bits", {"7", "8"}, false);
    m_cbStopBits = AddList(IDC_COMM_STOP_BITS, "Stop Bits", {"1", "2"}, false);
    m_cbFlowControl =
        AddList(IDC_COMM_FLOW_CONTROL, "Flow Control", {"None", "XON/XOFF", "RTS/CTS", "RTSXON/XOFF"}, false);
    QStringList addresses;
    // Each item's text equals its index, 0 to 15, so the index itself serves as the address in
    // OnInitDialog and OnOK.
    for (int i = 0; i < kAxisAddresses; ++i) addresses << QString::number(i);
    m_cbAxisAddress = AddList(IDC_COMM_AXIS_ADDRESS, "Axis Address", addresses, true);
    m_chkLocalEcho = AddSwitch(IDC_COMM_LOCAL_ECHO, "Local Echo");
    m_chkSendLF = AddSwitch(IDC_COMM_SEND_LF, "Send LF after CR");
    m_chkProtocol = AddSwitch(IDC_COMM_PROTOCOL, "Protocol");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_pFields);
    layout->addLayout(MakeButtonRow(*this, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}));
}

QComboBox* CCommSettingsDlg::AddList(int nID, const char* label, const QStringList& items, bool enabled) {
    auto* list = new QComboBox(this);
    SetDlgCtrlID(list, nID);
    // Kept as the settings file names them, shown in the program's
    // language once the dialog is initialised.
    for (const QString& item : items) list->addItem(item, item);
    list->setEnabled(enabled);
    m_pFields->addRow(new QLabel(label, this), list);
    return list;
}

QCheckBox* CCommSettingsDlg::AddSwitch(int nID, const char* label) {
    auto* box = new QCheckBox(label, this);
    SetDlgCtrlID(box, nID);
    // Kept in the settings file only.
    box->setVisible(false);
    return box;
}

bool CCommSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (QComboBox* list : {m_cbBaudRate, m_cbParity, m_cbDataBits, m_cbStopBits, m_cbFlowControl})
        TranslateItems(list);
    SelectByPrefix(m_cbBaudRate, m_strBaudRate);
    SelectByPrefix(m_cbParity, m_strParity);
    SelectByPrefix(m_cbDataBits, m_strDataBits);
    SelectByPrefix(m_cbStopBits, m_strStopBits);
    SelectByPrefix(m_cbFlowControl, m_strFlowControl);
    // An address outside the list leaves it without a choice, and OnOK then keeps m_nAxisAddress
    // as it was.
    m_cbAxisAddress->setCurrentIndex(
        m_nAxisAddress >= 0 && m_nAxisAddress < m_cbAxisAddress->count() ? m_nAxisAddress : -1);
    m_chkLocalEcho->setChecked(m_bLocalEcho);
    m_chkSendLF->setChecked(m_bSendLF);
    m_chkProtocol->setChecked(m_bProtocol);
    TranslateWindow(*this);

    QStringList ports;
    GetMainFrame()->GetSerialPorts(ports);
    // Filled anew at each opening, so that the list shows the ports present now; the stored port
    // can be selected only after that.
    m_cbPort->clear();
    m_cbPort->addItems(Sorted(ports));
    SelectByPrefix(m_cbPort, m_strPort);
    return true;
}

void CCommSettingsDlg::OnOK() {
    TakeChoice(m_cbBaudRate, m_strBaudRate);
    TakeChoice(m_cbDataBits, m_strDataBits);
    TakeChoice(m_cbFlowControl, m_strFlowControl);
    TakeChoice(m_cbParity, m_strParity);
    TakeChoice(m_cbPort, m_strPort);
    TakeChoice(m_cbStopBits, m_strStopBits);
    m_bLocalEcho = m_chkLocalEcho->isChecked();
    m_bSendLF = m_chkSendLF->isChecked();
    m_bProtocol = m_chkProtocol->isChecked();
    if (m_cbAxisAddress->currentIndex() >= 0) m_nAxisAddress = m_cbAxisAddress->currentIndex();
    // Works from the members, not the controls, so it has to follow all the copying above.
    ApplyToPort();
    CDialog::OnOK();
}

void CCommSettingsDlg::LoadSettings() {
    const CSettingsFile file = CSettingsFile::Program();
    const int port = file.ReadInt(settings::Port);
    // A negative number becomes COM1. SaveSettings cuts the three letters off again, so the file
    // holds only the number.
    m_strPort = QStringLiteral("COM%1").arg(port < 0 ? 1 : port);
    m_strBaudRate = file.ReadText(settings::BaudRate);
    m_strDataBits = file.ReadText(settings::DataBits);
    m_strStopBits = file.ReadText(settings::StopBits);
    m_strParity = file.ReadText(settings::Parity);
    m_strFlowControl = file.ReadText(settings::FlowControl);
    m_bLocalEcho = IsYes(file.ReadText(settings::Echo));
    m_bProtocol = IsYes(file.ReadText(settings::Protocol));
    // The address in use serves as the fallback; if it is still negative, 0 takes its place so
    // that the fallback lies in range.
    m_nAxisAddress = CheckedSetting(settings::AxisAddress, file.ReadInt(settings::AxisAddress), 0,
                                    kAxisAddresses - 1, std::max(m_nAxisAddress, 0));

    CMainFrame* frame = GetMainFrame();
    frame->m_nPollInterval =
        CheckedSetting(settings::PollingInterval, file.ReadInt(settings::PollingInterval), kFastestPollMs,
                       kSlowestPollMs, frame->m_nPollInterval);
    frame->m_bDebug = file.ReadInt(settings::Debug) != 0;
}

void CCommSettingsDlg::ApplyToPort() {
    CMainFrame* frame = GetMainFrame();
    CSerialCommCtrl* comm = frame->m_pComm;
    // The settings text takes the parity as one capital letter: None at 9600 baud with 8 data bits
    // and 1 stop bit gives 9600,N,8,1.
    const QString parity = m_strParity.left(1).toUpper();
    comm->SetSettings(m_strBaudRate + "," + parity + "," + m_strDataBits + "," + m_strStopBits);
    m_strFlowControl = m_strFlowControl.toUpper();
    // A name that is not in the table gives -1, and the port keeps the handshaking it has.
    if (const int handshaking = HandshakingOf(m_strFlowControl); handshaking >= 0)
        comm->SetHandshaking(handshaking);
    // The number follows the three letters, so COM12 gives 12. A name with nothing after them
    // leaves the port number alone.
    if (m_strPort.size() > 3) comm->SetCommPort(static_cast<short>(m_strPort.mid(3).toInt()));
    frame->m_nAxisAddress = static_cast<short>(m_nAxisAddress);
}

void CCommSettingsDlg::SaveSettings() {
    // Writes the members as they stand, so choices in an open dialog count only after OnOK. The
    // polling interval comes from the main frame, where LoadSettings put it.
    CSettingsFile::Program().WriteAll({
        {settings::Port, m_strPort.mid(3)},
        {settings::BaudRate, m_strBaudRate},
        {settings::DataBits, m_strDataBits},
        {settings::StopBits, m_strStopBits},
        {settings::Parity, m_strParity},
        {settings::FlowControl, m_strFlowControl},
        {settings::Echo, YesNo(m_bLocalEcho)},
        {settings::Protocol, YesNo(m_bProtocol)},
        {settings::PollingInterval, QString::number(GetMainFrame()->m_nPollInterval)},
        {settings::AxisAddress, QString::number(m_nAxisAddress)},
    });
}
