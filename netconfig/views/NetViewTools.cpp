// The main view's PLC tool commands: when each is enabled, and what the
// view hands the tool's dialog.

#include <arpa/inet.h>

#include <type_traits>

#include "common/config/ConfigString.h"
#include "framework/command/CmdUI.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/modal/ModalRun.h"
#include "plc/CallbackHelper.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "plc/TesselLinkUnit.h"
#include "plc/ToolCommandRules.h"
#include "support/AppServices.h"
#include "support/NetStrings.h"
#include "support/Resource.h"
#include "support/RunProgram.h"
#include "tools/BrdcastTest.h"
#include "tools/DEVComment.h"
#include "tools/EchoTest.h"
#include "tools/ModeInput.h"
#include "tools/NetDisconnectInfo.h"
#include "tools/PingTest.h"
#include "tools/RVLocDLK.h"
#include "tools/UnitStatus.h"
#include "views/NetView.h"
#include "views/NetViewFrame.h"

namespace {

// Unit number used for a network board, where the user is not asked to choose.
constexpr int kBoardUnit = 240;
// Unit type the chooser of OnDisconnectionRead is limited to, and the only one accepted from it.
constexpr int kTesselLinkUnit = 8;

}  // namespace

// Gives each tool command a handler and an enabling rule through one helper, so that none can be
// mapped without the connection check.
void CNetView::MapToolCommands() {
    // A tool runs only on a connection that lives: one that went with the
    // middleware's server is found lost first.
    const auto map = [this](UINT nID, auto handler) {
        MapCommand(nID, [this, handler] {
            if (!CheckConnection()) return;
            // Handlers come in two forms, member functions of the view and plain callables. The
            // choice has to be made at compile time, because neither call expression compiles for
            // the other form.
            if constexpr (std::is_member_function_pointer_v<decltype(handler)>)
                (this->*handler)();
            else
                handler();
        });
        // The state is taken anew at each update, so a command follows changes of connection, lock
        // or project without being told of them.
        MapCommandUpdate(
            nID, [this, nID](CCmdUI* pCmdUI) { pCmdUI->Enable(ToolCommandEnabled(nID, ToolStateOf())); });
    };
    map(ID_TOOL_SET_MODE, &CNetView::OnSetMode);
    map(ID_TOOL_INFORMATION, &CNetView::OnInformation);
    map(ID_TOOL_UNIT_STATUS, &CNetView::OnUnitStatus);
    map(ID_TOOL_DISCONNECTION_READ, &CNetView::OnDisconnectionRead);
    map(ID_TOOL_NETWORK_STATUS, &CNetView::OnNetworkStatus);
    map(ID_TOOL_NETWORK_SETUP, &CNetView::OnNetworkSetup);
    map(ID_TOOL_DATA_LINK_STATUS, &CNetView::OnDataLinkStatus);
    map(ID_TOOL_ECHO_TEST, &CNetView::OnEchoTest);
    map(ID_TOOL_BROADCAST_TEST, &CNetView::OnBroadcastTest);
    map(ID_TOOL_PING_TEST, &CNetView::OnPingTest);
    map(ID_TOOL_GATEWAY_MANAGER, &CNetView::OnGatewayManager);
    map(ID_TOOL_IO_TABLE, &CNetView::OnIoTableSetup);
    map(ID_TOOL_PLC_SETUP, &CNetView::OnPlcSetup);
    map(ID_TOOL_ERROR_STATUS, &CNetView::OnErrorStatus);
    map(ID_TOOL_SCAN_PORTS, &CNetView::OnScanPorts);
    map(ID_TOOL_DATA_LINK_SETUP, &CNetView::OnDataLinkSetup);
    map(ID_TOOL_ROUTING_SETUP, &CNetView::OnRoutingSetup);
    map(ID_TOOL_DATA_LINK_EDITOR, &CNetView::OnDataLinkEditor);
    map(ID_TOOL_UNIT_SETUP, &CNetView::OnUnitSetup);
    map(ID_TOOL_VEXNET_OPTIONS, &CNetView::OnVexNetOptions);
    // The choices of the table type choosers.
    for (const auto& [nID, kind] :
         {std::pair{ID_TOOL_ROUTING_NEW_LOCAL, 2}, std::pair{ID_TOOL_ROUTING_NEW_NETWORK, 4},
          std::pair{ID_TOOL_ROUTING_NEW_VEXNET, 8}})
        map(nID, std::function<void()>([this, kind] { NewRoutingTable(static_cast<int16_t>(kind)); }));
    // The kinds match the chooser in OnDataLinkSetup, whose choices 1 and 2 become 0 and 1.
    map(ID_TOOL_DATA_LINK_NEW_TESSEL, std::function<void()>([this] { NewDataLinkTable(0); }));
    map(ID_TOOL_DATA_LINK_NEW_VEXLINK, std::function<void()>([this] { NewDataLinkTable(1); }));
}

// Takes a snapshot of what the enabling rules need, so the rules do not reach into the view.
// Changes made later do not show in a state already taken.
ToolState CNetView::ToolStateOf() const {
    const INetViewFrame* frame = Frame();
    ToolState state;
    state.initialized = m_bInitialized;
    state.projectOpen = m_bProjectOpen;
    state.connected = m_bConnected;
    // On line means more than connected: the PLC must be identified and the frame must have an
    // active mode. Without a frame the view counts as off line.
    state.online = m_bIdentified && frame && frame->IsModeActive();
    state.locked = m_bLocked;
    state.device = m_nConnectedDevice;
    state.network = m_strConnectionNetwork;
    // Read from the working configuration, and so may differ from state.network, which comes from
    // the connection.
    state.configNetwork = rly::GetConfigEntryString(m_strWorkingConfig.c_str(), "NET", "NET");
    state.link = m_flags.link;
    state.dataLink = m_flags.dataLink;
    state.plcNetwork = m_flags.plcNetwork;
    state.unitStatus = m_flags.unitStatus;
    state.unitSetup = m_flags.unitSetup;
    state.gatewayInstalled = App() && !App()->GatewayFolder().isEmpty();
    state.ioTableServes = m_ioTable.available;
    state.plcSetupServes = m_plcSetup.available;
    return state;
}

// Returns the connection to the view's node after a tool that may have moved it, then reads the
// PLC again. A PC device is asked for its network and any other device is identified. If the node
// no longer answers, the connection is given up.
void CNetView::AfterTool() {
    // When the modal loops are being ended, nothing may start a new exchange with the PLC.
    if (framework::ModalRun::Closing()) return;
    if (ConnectToNode()) {
        if (IsPCDevice(m_nConnectedDevice))
            QueryNetwork();
        else
            Identify();
        return;
    }
    LoseConnection();
}

void CNetView::OnSetMode() {
    if (m_bBusy) return;
    if (m_bNodeApplied) StartWatch();
    CModeInput dlg(this);
    dlg.m_strModel = m_strConnectedModel;
    dlg.m_nNode = static_cast<uint8_t>(m_nNode);
    dlg.m_hPLC = m_hPLC[0];
    // The dialog gets the I/O table control only when it was really created, so it must be ready
    // for a null pointer.
    dlg.m_pIoTable = m_ioTableCtrl.IsCreated() ? &m_ioTableCtrl : nullptr;
    dlg.DoModal();
    // The dialog ends its mode reports by ending every mode report of the
    // PLC, the main frame's among them: the frame's start again.
    if (m_bWatching) {
        // The flag still says the watch is running although the dialog has ended it. It is cleared
        // first so that StartWatch sees the true state.
        m_bWatching = false;
        StartWatch();
    }
}

// Shows what the project says about the PLC next to what the connection found. The connected half
// is filled in only once the PLC is identified; before that both its type and its CPU read as the
// text for none.
void CNetView::OnInformation() {
    CDEVComment dlg(this);
    dlg.m_strComment = m_strComment;
    dlg.m_strDeviceName = m_strSelectedName.toStdString();
    dlg.m_strDeviceType = IsMX7G(m_nProjectDevice) ? "MX7G/MJ7G" : DeviceTypeName(m_nProjectDevice);
    if (!IsPCDevice(m_nConnectedDevice)) dlg.m_strCpuType = m_strProjectCpu;
    dlg.m_strInterface = NetworkDescription(App()->GetNetworkTypes(), m_strProjectNetwork);
    dlg.m_nUnit = m_nUnit;
    dlg.m_nNetwork = m_nDestinationNetwork;
    dlg.m_nNode = m_nNode;
    dlg.m_strGateName = m_strGateName;
    dlg.m_hPLC = m_hPLC[0];
    if (m_bIdentified) {
        dlg.m_strConnectedType = DeviceTypeName(m_nConnectedDevice);
        dlg.m_strConnectedCpu = m_strConnectedCpu;
        // The connected addresses come from the working configuration, while m_nNetwork and
        // m_nNode above hold the view's own values.
        dlg.m_nConnectedNetwork = rly::GetConfigEntryInt(m_strWorkingConfig.c_str(), "ADDRESS", "DNA");
        dlg.m_nConnectedNode = rly::GetConfigEntryInt(m_strWorkingConfig.c_str(), "ADDRESS", "DA1");
    } else {
        dlg.m_strConnectedType = NetString(IDS_NONE).toStdString();
        dlg.m_strConnectedCpu = dlg.m_strConnectedType;
    }
    dlg.DoModal();
}

// The watch is stopped even when the view is busy, so StartWatch stands outside the condition and
// runs in both cases.
void CNetView::OnEchoTest() {
    StopWatch();
    if (!m_bBusy) {
        CEchoTest dlg(this, this);
        dlg.m_hPLC = m_hPLC[0];
        dlg.m_strConfig = m_strWorkingConfig;
        dlg.m_strModel = m_strConnectedModel;
        // The shown and the target address start out equal, at the view's node. They are separate
        // fields so that the test can aim elsewhere.
        dlg.m_nShownNode = dlg.m_nTargetNode = m_nNode;
        dlg.m_nShownNetwork = dlg.m_nTargetNetwork = m_nDestinationNetwork;
        dlg.m_strNetwork = dlg.m_strCurrentNetwork = m_strConnectionNetwork;
        dlg.DoModal();
        // The PLC tools close as the connection goes back to the view's node
        // (ConnectToNode): once, so that a tool its user kept open with its
        // changes is not asked about twice.
        AfterTool();
    }
    StartWatch();
}

void CNetView::OnBroadcastTest() {
    StopWatch();
    CBrdcastTest dlg(m_strWorkingConfig, m_strConnectionNetwork, m_hProject, m_hPLC[0], this, this);
    // A failed Prepare skips the dialog but not the reconnection below, so the view is back on its
    // node either way.
    if (dlg.Prepare()) dlg.DoModal();
    // As in AfterTool, no reconnection is tried while the modal loops are being ended.
    if (framework::ModalRun::Closing()) return;
    // The PLC tools close here, once (see OnEchoTest).
    if (ConnectToNode()) {
        Identify();
        StartWatch();
    } else {
        LoseConnection();
    }
}

void CNetView::OnPingTest() {
    if (m_bBusy) return;
    const std::string address = rly::GetConfigEntryString(m_strWorkingConfig.c_str(), "ADDRESS", "IPADDR");
    // inet_addr gives the address in network byte order, the form the dialog receives. Text it
    // cannot parse comes back as INADDR_NONE.
    CPingTest dlg(inet_addr(address.c_str()), this);
    dlg.m_hPLC = m_hPLC[0];
    dlg.DoModal();
}

void CNetView::OnUnitStatus() {
    if (m_bBusy) return;
    CUnitStatus dlg(this);
    dlg.m_strNetwork = m_strConnectionNetwork;
    dlg.m_nNode = m_nNode;
    dlg.m_hPLC = m_hPLC[0];
    dlg.m_nDevice = m_nConnectedDevice;
    // The same value that OnNetworkSetup hands to the Tessel link dialog as the CPU type.
    dlg.m_nSubCode = m_nSecondValue;
    dlg.DoModal();
}

// Finds the unit to read, checks with the PLC that it is an optical one, and only then opens the
// dialog. Each check that fails ends the command before the dialog is built.
void CNetView::OnDisconnectionRead() {
    if (m_bBusy) return;
    if (m_bNodeApplied && !ConnectToNode()) {
        LoseConnection();
        return;
    }
    StartWatch();
    int unit = kBoardUnit;
    // A network board has one fixed unit number. For a PLC the user picks the unit from those
    // mounted.
    if (!IsNetworkBoard(m_nConnectedDevice)) {
        CRVLocDLK chooser(tr("Select Tessel Link Unit"), m_hPLC[0], this);
        // Filling every entry with the same type leaves the chooser no other type to allow. The
        // answer is still checked after the dialog.
        std::fill(std::begin(chooser.m_nAllowed), std::end(chooser.m_nAllowed), kTesselLinkUnit);
        if (chooser.DoModal() != IDOK) return;
        if (chooser.m_nType != kTesselLinkUnit) {
            AfxMessageBox(tr("Network Disconnection Information is only available for Tessel Link Networks"));
            return;
        }
        unit = chooser.m_nUnit;
    }
    // The kind and node count mean something only after a successful read, so the read must come
    // first. A read that fails and a unit of the wrong kind give the same message.
    if (!ReadDisconnectionUnit(unit) ||
        !IsOpticalBusUnit(m_disconnectionUnit.kind, m_disconnectionUnit.maxNodes)) {
        AfxMessageBox(
            tr("Network Disconnection Information is only available for Optical type bus units,\nfor "
               "which the maximum number of nodes supported by the unit is 62."));
        return;
    }
    CNetDisconnectInfo dlg(this);
    dlg.m_hPLC = m_hPLC[0];
    dlg.m_nDevice = m_nConnectedDevice;
    dlg.m_nUnit = unit;
    // The node number is the one the unit itself reported in its reply, not the node the view is
    // connected to.
    dlg.m_strLocalNode = tr("Local Node %1").arg(m_disconnectionUnit.reported);
    dlg.m_nTimeoutMs = rly::GetConfigEntryInt(m_strWorkingConfig.c_str(), "NET", "TMO");
    dlg.DoModal();
}

// Turns an asynchronous command into a plain call: it sends the request, then waits while
// OnDisconnectionReply fills m_disconnectionUnit. Clearing that record first keeps the answer for
// an earlier unit from passing for this one.
bool CNetView::ReadDisconnectionUnit(int unit) {
    m_disconnectionUnit = {};
    CParameterBlock block;
    auto* data = static_cast<uint16_t*>(block.Create(kStructParameter, sizeof(uint16_t)));
    if (!data || !m_pHelper) return false;
    *data = static_cast<uint16_t>(unit);
    // A request that could not be sent brings no reply, so the method leaves without waiting.
    if (RLY_CODE(m_pHelper->SendCommand(m_hPLC[0], kCmdIdentify, block.Block())) != 0) return false;
    // The reply comes through the message loop; one that never comes ends
    // the wait after the connection's time-out and a margin.
    m_disconnectionReply.reset();
    // The wait's own result is not needed. After a time-out the read flag is still false from the
    // clearing at the top, and the caller sees a failed read.
    m_disconnectionWait.wait(m_disconnectionReply, ReplyBound(m_strWorkingConfig));
    return m_disconnectionUnit.read;
}

// Runs from the message loop while ReadDisconnectionUnit waits. The record is filled only when the
// result code is 0 and the first sub-block has the expected type.
int32_t CNetView::OnDisconnectionReply(void* pResults, uint16_t wResult) {
    const auto block = CReplyBlock::Read(pResults);
    const auto first = block ? block->Sub(0) : std::nullopt;
    if (RLY_CODE(wResult) == 0 && first && first->type == kStructTesselLinkUnit) {
        m_disconnectionUnit.read = true;
        // A reply too short to hold a field gives 0 for it, and does not fail the read.
        m_disconnectionUnit.reported = first->Byte(kTesselLinkLocalNodeAt).value_or(0);
        m_disconnectionUnit.kind = first->Word(kTesselLinkKindAt).value_or(0);
        m_disconnectionUnit.maxNodes = first->Word(kTesselLinkMaxNodesAt).value_or(0);
    }
    // Set for error replies too, so that a refusal ends the wait at once and not only after the
    // time-out.
    m_disconnectionReply.set();
    return 1;
}

void CNetView::OnGatewayManager() {
    // The folder is the one whose presence ToolStateOf reports as gatewayInstalled.
    RunProgram(App()->GatewayFolder() + "/BIN/nrxscm", *this);
}
