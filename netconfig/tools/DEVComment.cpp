/*
 * Shows what the project holds about a PLC beside what the connected PLC itself reports. Opening
 * the dialog sends the requests through the callback helper; the answers come back through one
 * static callback to OnReply, which hands each block to the handler for its kind. The handlers
 * store display text in members, and ShowValues then writes the whole set into the fields, so a
 * value not yet answered shows whatever its member holds. A notice of a mode change makes the
 * dialog ask for the status again. The helper is cancelled on closing and on destruction, because
 * its callback leads back to this object.
 */
#include "tools/DEVComment.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "framework/dialogs/ValueField.h"
#include "plc/CallbackHelper.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"
#include "tools/DipSwitchDlg.h"
#include "tools/ToolIds.h"

namespace {

constexpr uint16_t kCmdStatus = 19;
constexpr uint16_t kCmdMemoryInfo = 212;
constexpr uint16_t kCmdFirmware = 423;
// The dialog sends neither of these two commands; OnReply takes either one as a reason to ask for
// the status afresh.
constexpr uint16_t kCmdModeChanged = 60;
constexpr uint16_t kCmdModeChangedToo = 64;
// Tags the block of a firmware request, whereas the three numbers below are compared with the type
// of a reply's first sub-block.
constexpr uint16_t kStructFirmwareRequest = 109;
constexpr uint16_t kStructStatus = 226;
constexpr uint16_t kStructMemoryInfo = 236;
constexpr uint16_t kStructFirmware = 111;
// A result code, not a block type: with a memory information reply it counts as "UM protected",
// even when no block came.
constexpr uint8_t kProtected = 0x16;

// One decimal is always written, so 1536 / 1024.0 gives "1.5" and 30 gives "30.0".
std::string Tenths(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The model text of a device type and CPU, "MX7G/MJ7G" counting as "MX7G".
std::string ModelText(std::string type, const std::string& cpu) {
    // Both calls rewrite the by-value copy, so the caller's string changes only if it assigns the
    // result.
    NormaliseMXGModel(type);
    AdjustModelName(type, cpu, std::string());
    return type;
}

}  // namespace

CDEVComment::CDEVComment(QWidget* pParent)
    : CDialog(IDD_DEVICE_INFO, pParent),
      m_pHelper(new CCallbackHelper(this, &CDEVComment::PLCCommandHelper)) {
    setWindowTitle(tr("PLC Device Information"));
    auto* layout = new QVBoxLayout(this);
    auto* sides = new QHBoxLayout;
    auto* project = new QGroupBox(tr("Project Device"), this);
    auto* projectForm = new QFormLayout(project);
    const struct {
        const char* label;
        int id;
    } projectFields[] = {{"Name:", IDC_INFO_DEVICE_NAME},    {"Device Type:", IDC_INFO_DEVICE_TYPE},
                         {"CPU Type:", IDC_INFO_CPU_TYPE},   {"Gateway:", IDC_INFO_GATE_NAME},
                         {"Interface:", IDC_INFO_INTERFACE}, {"Network:", IDC_INFO_NETWORK},
                         {"Node:", IDC_INFO_NODE},           {"Unit:", IDC_INFO_UNIT},
                         {"Comment:", IDC_INFO_COMMENT}};
    // The label and the field's ID come from the same row, so adding a value takes a row here and
    // a matching line in ShowValues.
    for (const auto& f : projectFields) projectForm->addRow(tr(f.label), Field(project, f.id));
    sides->addWidget(project);
    auto* connected = new QGroupBox(tr("Connected Device"), this);
    auto* connectedForm = new QFormLayout(connected);
    const struct {
        const char* label;
        int id;
    } connectedFields[] = {{"Device Type:", IDC_INFO_CONNECTED_TYPE},
                           {"CPU Type:", IDC_INFO_CONNECTED_CPU},
                           {"Network:", IDC_INFO_CONNECTED_NETWORK},
                           {"Node:", IDC_INFO_CONNECTED_NODE},
                           {"UM Size (Kwords):", IDC_INFO_UM_SIZE},
                           {"UM Protected:", IDC_INFO_UM_PROTECTED},
                           {"DM Size (Kwords):", IDC_INFO_DM_SIZE},
                           {"IO Size:", IDC_INFO_IO_SIZE},
                           {"Timer/Counter Size:", IDC_INFO_TC_SIZE},
                           {"Memory Card:", IDC_INFO_MEMORY_CARD},
                           {"EM Bank Size (Kwords):", IDC_INFO_EM_SIZE},
                           {"EM Banks:", IDC_INFO_EM_BANKS},
                           {"PLC Mode:", IDC_INFO_MODE},
                           {"PLC Errors Exist:", IDC_INFO_ERRORS}};
    for (const auto& f : connectedFields) connectedForm->addRow(tr(f.label), Field(connected, f.id));
    // Kept in a member, unlike the other labels, because OnInitDialog hides it and shows it again
    // only for an MX series device.
    m_pFirmwareLabel = new QLabel(tr("Firmware Version:"), connected);
    SetDlgCtrlID(m_pFirmwareLabel, IDC_INFO_FIRMWARE_LABEL);
    connectedForm->addRow(m_pFirmwareLabel, Field(connected, IDC_INFO_FIRMWARE));
    sides->addWidget(connected);
    layout->addLayout(sides);

    auto* buttons = new QDialogButtonBox(this);
    m_pDipButton = buttons->addButton(tr("&DIP Switches"), QDialogButtonBox::ActionRole);
    SetDlgCtrlID(m_pDipButton, IDC_INFO_DIP_BUTTON);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(close, IDOK);
    layout->addWidget(buttons);
    connect(m_pDipButton, &QPushButton::clicked, this, [this] { OnDipSwitches(); });
    // The button carries IDOK but runs OnCancel, so closing with it also cancels the helper.
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CDEVComment::~CDEVComment() {
    // Covers a dialog destroyed without passing through OnCancel; no reply may reach the object
    // after this.
    CCallbackHelper::Cancel(m_pHelper);
}

// The parent widget owns the field; the dialog keeps no pointer and finds it again by its ID.
CValueField* CDEVComment::Field(QWidget* parent, int nID) {
    auto* field = new CValueField(parent);
    SetDlgCtrlID(field, nID);
    return field;
}

// Pads to two digits: 5 gives "CPU05" and 12 gives "CPU12". Zero or less, which is also what a
// missing word in the reply becomes, gives an empty text.
std::string CDEVComment::CpuText(int cpu) {
    if (cpu <= 0) return std::string();
    char text[16];
    std::snprintf(text, sizeof text, cpu < 10 ? "CPU0%d" : "CPU%d", cpu);
    return text;
}

int CDEVComment::ConnectedCode() const {
    // Works on a copy, so the type on display keeps its spelling.
    std::string model = m_strConnectedType;
    NormaliseMXGModel(model);
    return DeviceTypeCode(model);
}

bool CDEVComment::OnInitDialog() {
    CDialog::OnInitDialog();
    // Saved before ModelText rewrites m_strDeviceType below; OnIdentity makes its decisions by
    // this unadjusted type.
    m_strProjectType = m_strDeviceType;
    m_pDipButton->hide();
    m_pFirmwareLabel->hide();
    Send(kCmdIdentify, kStructParameter, 2, kIdentifyPlc);
    Send(kCmdStatus, kStructParameter, 2, kIdentifyPlc);
    m_pHelper->SendCommand(m_hPLC, kCmdMemoryInfo, nullptr);
    m_strConnectedType = ModelText(m_strConnectedType, m_strConnectedCpu);
    m_strDeviceType = ModelText(m_strDeviceType, m_strCpuType);
    // Goes by the connected type known at opening.
    if (IsMXSeries(ConnectedCode())) {
        m_pFirmwareLabel->show();
        Send(kCmdFirmware, kStructFirmwareRequest, 4, 0);
    }
    ShowValues();
    return true;
}

void CDEVComment::OnCancel() {
    CCallbackHelper::Cancel(m_pHelper);
    CDialog::OnCancel();
}

// Copies two bytes of value to the start of the block, so length must be at least 2. When no block
// can be made, nothing is sent.
void CDEVComment::Send(uint16_t wCommand, int structType, uint16_t length, uint16_t value) {
    CParameterBlock block;
    auto* data = static_cast<uint8_t*>(block.Create(static_cast<uint16_t>(structType), length));
    if (!data) return;
    std::memcpy(data, &value, sizeof value);
    const RLYRESULT result = m_pHelper->SendCommand(m_hPLC, wCommand, block.Block());
    // Only a status request that was accepted counts as pending; OnStatus's reply clears the flag
    // in OnReply.
    if (wCommand == kCmdStatus && RLY_CODE(result) == 0) m_bRequestPending = true;
}

int32_t CDEVComment::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                      intptr_t lParam) {
    return ReplyTo<&CDEVComment::OnReply>(hPLC, wCommand, pResults, wResult, lParam);
}

// Returns 1 for a reply it has used and 0 for one it has not. Apart from the mode notices and the
// memory information, a reply is sorted by the type of its first sub-block, not by its command.
int32_t CDEVComment::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    if (wCommand == kCmdModeChanged || wCommand == kCmdModeChangedToo) {
        Send(kCmdStatus, kStructParameter, 2, kIdentifyPlc);
        return 1;
    }
    const auto reply = CReplyBlock::Read(pResults);
    // Handled before the check for failure below, because here a failing result code can itself
    // carry the answer about protection.
    if (wCommand == kCmdMemoryInfo) {
        OnMemoryInfo(reply, wResult);
        return 1;
    }
    if (!reply || RLY_CODE(wResult) != 0) return 0;
    const auto first = reply->Sub(0);
    if (!first) return 0;
    switch (first->type) {
        case kStructIdentity:
            OnIdentity(*reply);
            return 1;
        case kStructStatus:
            m_bRequestPending = false;
            OnStatus(*reply);
            return 1;
        case kStructFirmware:
            OnFirmware(*reply);
            return 1;
        default:
            return 0;
    }
}

void CDEVComment::OnIdentity(const CReplyBlock& reply) {
    // OnReply has already checked that the first sub-block exists; the same holds for OnStatus and
    // OnFirmware.
    const CReplyBlock::SubBlock data = *reply.Sub(0);
    const std::string cpu = CpuText(data.Word(2).value_or(0));
    // For a project device that is a PC the whole reply is dropped and the connected values stay
    // as they were.
    if (IsPCDevice(DeviceTypeCode(m_strProjectType))) return;
    // Taken before m_strConnectedType is replaced; the name is rebuilt from this code and the CPU
    // just reported, and the later checks use the same code.
    const int connected = ConnectedCode();
    m_strConnectedCpu = cpu;
    m_strConnectedType = ModelText(DeviceTypeName(connected), cpu);
    // No DM size applies if the project type has none, or if a K network PLC is reached with a
    // gateway name or a node other than 0. Otherwise the word is divided by 1024: 6144 shows as
    // "6.0".
    const bool noDm = HasNoDmSize(DeviceTypeCode(m_strProjectType)) ||
                      ((!m_strGateName.empty() || m_nNode != 0) && IsKNetworkPLC(connected));
    m_strDmSize = noDm ? "0" : Tenths(data.Word(6).value_or(0) / 1024.0);
    GetDlgItem(IDC_INFO_DM_SIZE)->setEnabled(!noDm);
    m_strMemoryCard = data.Word(8).value_or(0) ? tr("Yes").toStdString() : tr("No").toStdString();
    const int io = data.Byte(12).value_or(0);
    const int tc = data.Byte(13).value_or(0);
    m_strIoSize = std::to_string(io);
    m_strTcSize = std::to_string(tc);
    GetDlgItem(IDC_INFO_IO_SIZE)->setEnabled(io != 0);
    GetDlgItem(IDC_INFO_TC_SIZE)->setEnabled(tc != 0);
    // The first of this reply and the memory information to supply a size wins. The word here is
    // already in the unit shown, so 30 gives "30.0".
    if (!m_bUmSizeSet) {
        m_strUmSize = Tenths(data.Word(4).value_or(0));
        m_bUmSizeSet = true;
    }
    const int banks = data.Byte(17).value_or(0);
    const int oldBanks = data.Byte(14).value_or(0);
    // The count in byte 17 takes precedence over the one in byte 14, which comes with a fixed size
    // of 32.
    if (banks) {
        const double size = data.Word(18).value_or(0) / 1024.0;
        m_strEmBanks = std::to_string(banks);
        // A size word of 32768 shows as "32.0" when IsK20HAlpha holds and as "16.0" for other
        // devices.
        m_strEmSize = Tenths(IsK20HAlpha(connected) ? size : size / 2);
    } else if (oldBanks) {
        m_strEmBanks = std::to_string(oldBanks);
        m_strEmSize = "32";
    } else {
        // Numbers as the other branches make them (GCC 12 at -O3 takes a
        // literal assigned here for a copy of unbounded size).
        m_strEmBanks = std::to_string(0);
        m_strEmSize = std::to_string(0);
    }
    if (IsMXSeries(connected)) {
        m_nDipSwitches = data.Byte(22).value_or(0);
        m_pDipButton->show();
    }
    ShowValues();
}

void CDEVComment::OnStatus(const CReplyBlock& reply) {
    static const char* const kModes[] = {"Program", "Debug", "Monitor", "Run"};
    // Indexed by the reported mode like kModes, but in a different numbering: a reported 3 shows
    // "Run" and sets m_nMode to 1.
    static constexpr int kNumbers[] = {0, 3, 2, 1};
    const CReplyBlock::SubBlock data = *reply.Sub(0);
    const auto mode = data.Word(2);
    // Tests for a missing word before reading it; a missing word or a value of 4 and above shows
    // "Unknown" and sets -1.
    const bool known = mode && *mode < 4;
    m_strMode = (known ? tr(kModes[*mode]) : tr("Unknown")).toStdString();
    m_nMode = known ? kNumbers[*mode] : -1;
    m_strErrors = (data.Word(4).value_or(0) ? tr("Yes") : tr("No")).toStdString();
    ShowValues();
}

// The reply may be empty. A block of the expected type has the last word on protection and
// overrides the "Yes" taken from the result code.
void CDEVComment::OnMemoryInfo(const std::optional<CReplyBlock>& reply, uint16_t wResult) {
    if (RLY_CODE(wResult) == kProtected) m_strUmProtected = tr("Yes").toStdString();
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    if (first && first->type == kStructMemoryInfo) {
        const auto size = first->Long(8);
        // All bits set is not taken as a size, which leaves the field to OnIdentity. Otherwise
        // 65536 / 1024 / 2 shows as "32.0".
        if (size && *size != 0xFFFFFFFFu && !m_bUmSizeSet) {
            m_strUmSize = Tenths(*size / 1024.0 / 2);
            m_bUmSizeSet = true;
        }
        m_strUmProtected = (first->Word(12).value_or(0) ? tr("Yes") : tr("No")).toStdString();
    }
    ShowValues();
}

void CDEVComment::OnFirmware(const CReplyBlock& reply) {
    m_strFirmware = reply.Sub(0)->TextFrom(6);
    ShowValues();
}

// Rewrites every field from the members, so a handler can call it after changing just a few of
// them.
void CDEVComment::ShowValues() {
    const auto set = [this](int nID, const std::string& text) {
        // An ID with no line edit behind it is skipped.
        if (auto* field = qobject_cast<QLineEdit*>(GetDlgItem(nID)))
            field->setText(QString::fromStdString(text));
    };
    set(IDC_INFO_DEVICE_NAME, m_strDeviceName);
    set(IDC_INFO_DEVICE_TYPE, m_strDeviceType);
    set(IDC_INFO_CPU_TYPE, m_strCpuType);
    set(IDC_INFO_GATE_NAME, m_strGateName);
    set(IDC_INFO_INTERFACE, m_strInterface);
    set(IDC_INFO_NETWORK, std::to_string(m_nNetwork));
    set(IDC_INFO_NODE, std::to_string(m_nNode));
    set(IDC_INFO_UNIT, std::to_string(m_nUnit));
    set(IDC_INFO_COMMENT, m_strComment);
    set(IDC_INFO_CONNECTED_TYPE, m_strConnectedType);
    set(IDC_INFO_CONNECTED_CPU, m_strConnectedCpu);
    set(IDC_INFO_CONNECTED_NETWORK, std::to_string(m_nConnectedNetwork));
    set(IDC_INFO_CONNECTED_NODE, std::to_string(m_nConnectedNode));
    set(IDC_INFO_UM_SIZE, m_strUmSize);
    set(IDC_INFO_UM_PROTECTED, m_strUmProtected);
    set(IDC_INFO_DM_SIZE, m_strDmSize);
    set(IDC_INFO_IO_SIZE, m_strIoSize);
    set(IDC_INFO_TC_SIZE, m_strTcSize);
    set(IDC_INFO_MEMORY_CARD, m_strMemoryCard);
    set(IDC_INFO_EM_SIZE, m_strEmSize);
    set(IDC_INFO_EM_BANKS, m_strEmBanks);
    set(IDC_INFO_MODE, m_strMode);
    set(IDC_INFO_ERRORS, m_strErrors);
    set(IDC_INFO_FIRMWARE, m_strFirmware);
}

// Passes on the byte from the last identity reply; the button stays hidden until such a reply has
// come from an MX series device.
void CDEVComment::OnDipSwitches() {
    CDipSwitchDlg dlg(this);
    dlg.SetSwitches(m_nDipSwitches);
    dlg.DoModal();
}
