/*
 * Reads a Tessel Link unit's switches into the dialog and writes them back after a confirmation.
 * Read sends two commands, one for the unit data and one for the switches, and OnReply tells the
 * replies apart by the type of their first block. Read and write replies share the switches type,
 * so m_bReading and m_bWriting record which of the two is under way. The unit data settles
 * m_bOptical, which the decoding of the path then relies on.
 */
#include "units/TlkSWSetup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QRadioButton>

#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/MessageBox.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"
#include "plc/TesselLinkUnit.h"
#include "units/UnitIds.h"

namespace {

constexpr uint16_t kCmdUnitData = 20;
constexpr uint16_t kCmdRouting = 434;
constexpr uint16_t kStructSwitches = 209;
constexpr uint16_t kStructRouting = 329;
constexpr uint16_t kSwitchesSize = 254;
constexpr uint16_t kRoutingSize = 4;
constexpr uint16_t kWriteMark = 3;
constexpr uint16_t kRoutingKnown = 0xFFFF;

QCheckBox* Check(QWidget* parent, const QString& text, int nID) {
    auto* box = new QCheckBox(text, parent);
    CWnd::SetDlgCtrlID(box, nID);
    return box;
}

}  // namespace

CTlkSWSetup::CTlkSWSetup(QWidget* pParent)
    : CUnitCommandDlg(IDD_TLK_SWITCHES, &CTlkSWSetup::PLCCommandHelper, pParent) {
    setWindowTitle(tr("Software Switch Setup (Tessel Link)"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Check(this, tr("Polling (Server)"), IDC_TLK_POLLING), 0, 0);
    grid->addWidget(Check(this, tr("Allow Routing Table"), IDC_TLK_ROUTING), 1, 0);
    grid->addWidget(Check(this, tr("Clear EEPROM"), IDC_TLK_CLEAR_EEPROM), 2, 0);
    auto* path = new QButtonGroup(this);
    m_pRing = new QRadioButton(tr("Token Ring"), this);
    m_pBus = new QRadioButton(tr("Token Bus"), this);
    // The button numbers follow the values of m_nPath, 0 for ring and 1 for bus.
    path->addButton(m_pRing, 0);
    path->addButton(m_pBus, 1);
    SetDlgCtrlID(m_pRing, IDC_TLK_RING);
    SetDlgCtrlID(m_pBus, IDC_TLK_BUS);
    grid->addWidget(m_pRing, 0, 1);
    grid->addWidget(m_pBus, 1, 1);
    grid->addWidget(MakeStatus(), 3, 0, 1, 2);
    grid->addWidget(MakeButtons({{tr("Read"), IDC_TLK_READ, [this] { OnRead(); }},
                                 {tr("Write"), IDC_TLK_WRITE, [this] { OnWrite(); }}}),
                    4, 0, 1, 2);
}

void CTlkSWSetup::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_TLK_POLLING, m_bPolling);
    DDX_Check(pDX, IDC_TLK_ROUTING, m_bRouting);
    DDX_Check(pDX, IDC_TLK_CLEAR_EEPROM, m_bClearEeprom);
    DDX_Radio(pDX, IDC_TLK_RING, m_nPath);
}

bool CTlkSWSetup::OnInitDialog() {
    CDialog::OnInitDialog();
    GetDlgItem(IDC_TLK_ROUTING)->setEnabled(!m_bRoutingDisabled);
    // The path stays locked until the unit data shows an optical bus unit.
    m_pRing->setEnabled(false);
    m_pBus->setEnabled(false);
    Read();
    return true;
}

bool CTlkSWSetup::IsKQ7H() const {
    // The leading :: is needed: inside the class the plain name would find this member, not the
    // free function.
    return ::IsKQ7H(m_nDevice);
}

uint16_t CTlkSWSetup::UnitAddress() const {
    // On a KQ7H the opener's unit number is ignored, so m_nUnit 2 still gives address 0; on other
    // devices it gives 2.
    return static_cast<uint16_t>(IsKQ7H() ? 0 : m_nUnit);
}

void CTlkSWSetup::Read() {
    CParameterBlock unit;
    CParameterBlock switches;
    // Starting from an error means that a block that cannot be built shows the same status as a
    // command that cannot be sent.
    RLYRESULT result = RLY_ERROR;
    // The unit data is requested first because the switches reply needs m_bOptical to decode the
    // path. The result of this send does not affect the status.
    if (UnitBlock(unit, UnitAddress(), false)) Send(kCmdUnitData, &unit);
    if (UnitBlock(switches, UnitAddress(), true)) result = Send(kCmdReadSwitches, &switches);
    SetStatus(RLY_CODE(result) != 0 ? tr("Cannot execute command") : tr("Uploading...."));
    m_bReading = true;
    m_bWriting = false;
}

void CTlkSWSetup::OnRead() {
    if (AfxMessageBox(tr("Upload data from the PLC?"), MB_YESNO | MB_ICONQUESTION, IDD_TLK_SWITCHES) == IDYES)
        Read();
}

void CTlkSWSetup::OnWrite() {
    // The controls are copied into the members before the question, so input that fails the
    // exchange stops the write early.
    if (!UpdateData(true)) return;
    if (AfxMessageBox(tr("Download data to the PLC?"), MB_YESNO | MB_ICONQUESTION, IDD_TLK_SWITCHES) != IDYES)
        return;
    // Outside the KQ7H, a greyed check box means the user had no say over routing, so word 14 is
    // not filled in below.
    const bool routingWritten = IsKQ7H() || GetDlgItem(IDC_TLK_ROUTING)->isEnabled();
    if (IsKQ7H()) {
        CParameterBlock routing;
        if (UnitBlock(routing, 0, false)) {
            auto* data = static_cast<uint8_t*>(routing.Extend(kStructRouting, kRoutingSize, false));
            if (data) {
                PutWord(data, 0, m_bRouting ? 1 : 0);
                Send(kCmdRouting, &routing);
            }
        }
    }
    CParameterBlock block;
    auto* data = static_cast<uint8_t*>(block.Create(kStructSwitches, kSwitchesSize));
    RLYRESULT result = RLY_ERROR;
    if (data) {
        PutWord(data, 0, UnitAddress());
        // Polling is stored inverted: a ticked box writes 0, and OnReply ticks it when this word
        // reads 0.
        PutWord(data, 4, m_bPolling ? 0 : 1);
        PutWord(data, 6, m_bClearEeprom ? 1 : 0);
        PutWord(data, 8, kWriteMark);
        // This value and m_nFlagF have no control in the dialog; they carry what the last switches
        // reply gave, or 0 before one has come.
        PutWord(data, 10, m_nSwitchE);
        if (routingWritten) PutWord(data, 14, m_bRouting ? 1 : 0);
        PutWord(data, 68, m_nFlagF);
        PutWord(data, 250, m_nPath == 0 ? 0 : 1);
        if (Terminate(block)) result = Send(kCmdWriteSwitches, &block);
    }
    SetStatus(RLY_CODE(result) != 0 ? tr("Cannot execute command") : tr("Downloading..."));
    m_bReading = false;
    m_bWriting = true;
}

int32_t CTlkSWSetup::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                      intptr_t lParam) {
    return ReplyTo<&CTlkSWSetup::OnReply, CUnitCommandDlg>(hPLC, wCommand, pResults, wResult, lParam);
}

int32_t CTlkSWSetup::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    // Errors are tested before the block types, so a refused write is reported as such even if the
    // reply carries a block. The invalid address case applies only when there is no first block.
    if (wCommand == kCmdWriteSwitches && Is(wResult, RLY_E_LOCKED, RLY_C_DEVICE)) {
        SetStatus(tr("Download Failed: PLC locked"));
    } else if (Is(wResult, RLY_E_COMMS_FAILED)) {
        SetStatus(tr("Communications Failure"));
    } else if (wCommand == kCmdWriteSwitches && Is(wResult, RLY_E_NO_PERMISSION, RLY_C_DEVICE)) {
        SetStatus(tr("Download Failed: System Protected"));
    } else if (wCommand == kCmdWriteSwitches && Is(wResult, RLY_E_INVALID_ADDRESS) && !first) {
        SetStatus(tr("Invalid Address"));
    } else if (first && first->type == kStructTesselLinkUnit) {
        // A missing word is passed as 0.
        m_bOptical = IsOpticalBusUnit(first->Word(kTesselLinkKindAt).value_or(0),
                                      first->Word(kTesselLinkMaxNodesAt).value_or(0));
        m_pRing->setEnabled(m_bOptical);
        m_pBus->setEnabled(m_bOptical);
    } else if (first && first->type == kStructSwitches && m_bReading) {
        // A missing word is not equal to 0, so it leaves polling off.
        m_bPolling = first->Word(4) == 0;
        m_nFlagF = first->Word(8) == 1 ? 1 : 0;
        m_nSwitchE = first->Word(10).value_or(0) != 0 ? 1 : 0;
        // The word counts only on an optical unit: there 0 gives ring (0) and 1 gives bus (1),
        // while on another unit even a 0 gives bus. A later write sends the path chosen here
        // unless the user changes it.
        m_nPath = m_bOptical && first->Word(250) == 0 ? 0 : 1;
        UpdateData(false);
        SetStatus(tr("Upload complete"));
    } else if (first && first->type == kStructSwitches && m_bWriting) {
        SetStatus(tr("Download complete"));
    } else if (first && first->type == kStructRouting && first->Word(0) == kRoutingKnown) {
        // Reached only when word 0 holds kRoutingKnown; otherwise m_bRouting keeps its earlier
        // value.
        m_bRouting = first->Word(2).value_or(0) != 0;
        UpdateData(false);
    }
    return 1;
}
