// The view's connection to the selected PLC: opening it, asking for its
// network, identifying it, its lock and mode, node changes, and the texts,
// flags and diagram that follow from it.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "common/config/ConfigString.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/modal/ModalRun.h"
#include "plc/CallbackHelper.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"
#include "support/AppServices.h"
#include "support/NetStrings.h"
#include "views/NetView.h"
#include "views/NetViewFrame.h"

namespace {

// Opens the selected PLC and carries the connection through to an identified one, mostly by
// asynchronous steps. Connect opens the handles and QueryNetwork settles the network, either from
// the project or by a request. Replies arrive in OnPLCReply: a network reply leads to Identify,
// and an identity reply to OnIdentityReply, which sets the online configuration, ends the busy
// state and starts the mode watch. Node changes run the identification again. The first handle,
// the working configuration and the connected, busy, locked and pending-node members are shared by
// these steps, so a step must leave them consistent before it returns.
constexpr uint16_t kOpenMode = 5;
constexpr uint16_t kIdentifyNetwork = 17;
constexpr uint16_t kStructUnit = 1;
constexpr std::size_t kBankCountAt = 17;
constexpr UINT kConnectionHelpContext = 836;
// The key of an open PLC, with its terminator.
constexpr std::size_t kOpenKeyBuffer = 8;

void ConnectionFailedBox() {
    AfxMessageBox(NetString(IDS_CONNECTION_FAILED), MB_OK | MB_ICONERROR, kConnectionHelpContext);
}

}  // namespace

// The static form a plain callback needs, since a member function cannot be passed as one. ReplyTo
// hands the call on to OnPLCReply, where the work is done.
int32_t CNetView::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                   intptr_t lParam) {
    return ReplyTo<&CNetView::OnPLCReply>(hPLC, wCommand, pResults, wResult, lParam);
}

// Asks CanProceed before either direction, so a busy data-link editor holds up a disconnection as
// well as a connection.
void CNetView::TogglePLC() {
    if (!CanProceed()) return;
    if (m_bConnected)
        Disconnect();
    else
        Connect();
}

// Starts a connection but does not finish it: on success it returns with the view still busy, and
// the handling of a later reply ends the busy state. A failure to open, or to send the
// identification, is cleaned up here at once.
void CNetView::Connect() {
    // Nothing is begun once the program's close is asked: no PLC is opened,
    // no tool's end connects again, no mode report starts.
    if (framework::ModalRun::Closing()) return;
    if (INetViewFrame* frame = Frame()) {
        frame->ResetMode();
        frame->SetStatus(2);
    }
    m_bLocked = m_bModelMismatch = false;
    SetMessagePane(IDS_ATTEMPTING);
    BeginBusy();
    m_bBusy = true;
    m_pNodeCombo->setEnabled(true);
    const RLYRESULT opened = OpenPLC();
    if (RLY_CODE(opened) != 0) {
        m_bSelectionGuard = false;
        if (INetViewFrame* frame = Frame()) frame->SetStatus(1);
        SetMessagePane(IDS_CONNECTION_FAILED);
        // Context 15 is used when the PLC is busy and 5 for other failures. The result itself is
        // handed over only for kServerGone, so that ShowError can speak of the server; otherwise 0
        // goes in its place.
        ShowError(RLY_CODE(opened) == RLY_E_BUSY ? 15 : 5, opened == kServerGone ? opened : 0);
        RefreshTexts();
        m_bBusy = false;
        EndBusy();
        return;
    }
    ShowControls();
    // True means there is no network reply to wait for, so identification starts now. On false the
    // request is on its way, and OnNetworkReply does these same steps when the answer comes.
    if (QueryNetwork()) {
        // The flags come before the node list because FillNodeList reads nodeChoice from them to
        // decide between the full list and a single entry.
        ComputeCommandFlags();
        RefreshTexts();
        FillNodeList();
        if (!Identify()) {
            m_bBusy = false;
            EndBusy();
        }
    }
}

void CNetView::Disconnect() {
    // A tool whose user kept its editor's changes (Cancel on its question)
    // keeps its PLC connected.
    if (CloseTools()) DisconnectPLC();
}

// Expects the tools to be closed already, which Disconnect sees to. After a refused close nothing
// below runs, so the lock poll, configuration and texts still belong to the open PLC.
void CNetView::DisconnectPLC() {
    // A PLC whose close is refused stays open, and the view stays connected
    // to it: the user has been told.
    if (!ClosePLC()) return;
    if (INetViewFrame* frame = Frame()) frame->ResetMode();
    m_bLocked = m_bModelMismatch = false;
    App()->SetLockPoll(false);
    if (INetViewFrame* frame = Frame()) {
        frame->SetStatus(1);
        frame->HideNetworkMenu();
    }
    m_strWorkingConfig.clear();
    // 255 means no mark: RefreshTexts adds a number to the network text for 0 and 1 alone.
    m_nUnitMark = 255;
    // Emptied before the calls below, since both ComputeCommandFlags and RefreshTexts work from
    // the connection network and would otherwise show the closed connection's.
    m_strConnectionNetwork.clear();
    ReadSelection();
    ComputeCommandFlags();
    RefreshTexts();
    ShowControls();
    update();
}

// Opens the same PLC four times, giving four handles. The first result alone decides whether the
// view is connected; commands and online changes in this code go through m_hPLC[0], and the other
// three may stay 0 without failing the connection.
RLYRESULT CNetView::OpenPLC() {
    const std::string selected = m_strSelectedName.toStdString();
    // The open call takes a writable buffer, so the name is copied with its terminator: a name of
    // 5 bytes gives a vector of 6.
    std::vector<char> name(selected.c_str(), selected.c_str() + selected.size() + 1);
    RLYRESULT first = 0;
    for (int i = 0; i < 4; ++i) {
        m_hPLC[i] = 0;
        const RLYRESULT result = RLYOpenPLC(m_hProject, name.data(), kOpenMode, &m_hPLC[i]);
        if (i == 0) first = result;
    }
    m_bConnected = RLY_CODE(first) == 0;
    if (!m_bConnected) {
        // The first open can fail while a later one succeeds, so every handle that is not 0 is
        // closed and zeroed here; ClosePLC would not do it, as it returns early when the view is
        // not connected.
        for (uint16_t& h : m_hPLC)
            if (h) RLYClosePLC(h), h = 0;
        return first;
    }
    const char* config = m_strWorkingConfig.c_str();
    // The node table is asked for only on an Ethernet connection without a gate. Its reply comes
    // to OnPLCReply like the others, and an unreadable one is ignored there and does not cost the
    // connection.
    if (IsEthernet(rly::GetConfigEntryString(config, "NET", "NET")) &&
        rly::GetConfigEntryString(config, "NET", "GATE").empty() && m_pHelper)
        m_pHelper->RequestNodeTable(m_hPLC[0]);
    return first;
}

// Returns true when the view no longer holds a PLC, including when it held none, so a second call
// is harmless: a failed online change closes the PLC in OnIdentityReply, and LoseConnection then
// closes again. False means the PLC is still open and the user has been told.
bool CNetView::ClosePLC() {
    if (!m_bConnected) return true;
    if (m_bBusy) {
        m_bBusy = false;
        EndBusy();
    }
    // The first handle is closed first because its result decides. If it is refused, the other
    // three are untouched and the connection stays whole.
    const RLYRESULT result = RLYClosePLC(m_hPLC[0]);
    // A refused close leaves the PLC open. One whose connection has gone
    // already (the library holds the handle no more, as after the server
    // ended) lets the view go.
    uint16_t project = 0;
    char key[kOpenKeyBuffer] = {};
    if (RLY_CODE(result) != 0 && RLY_CODE(RLYGetOpenPLCInfo(m_hPLC[0], &project, key)) == 0) {
        ShowError(6, result);  // "Failed to close PLC"
        return false;
    }
    for (int i = 1; i < 4; ++i)
        if (m_hPLC[i]) RLYClosePLC(m_hPLC[i]);
    std::fill(std::begin(m_hPLC), std::end(m_hPLC), uint16_t{0});
    m_bConnected = m_bWatching = m_bIdentified = false;
    // No reply of it is waited for any more.
    m_bSelectionGuard = false;
    m_nPendingNode = 0;
    return true;
}

// Sends the identify command with a two-byte value that selects what is asked: the network or the
// PLC itself. The result tells only whether the command could be sent; the answer arrives later in
// OnPLCReply.
RLYRESULT CNetView::SendIdentification(uint16_t value) {
    if (!m_pHelper) return RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_ERROR);
    CParameterBlock block;
    if (void* data = block.Create(kStructUnit, 2)) std::memcpy(data, &value, 2);
    return m_pHelper->SendCommand(m_hPLC[0], kCmdIdentify, block.Block());
}

// Settles m_strConnectionNetwork from the project's data where that is enough and asks the PLC
// where it is not. False means a request was sent and the caller must wait for OnNetworkReply;
// true means the caller carries on by itself.
bool CNetView::QueryNetwork() {
    m_strConnectionNetwork.clear();
    const int d = m_nProjectDevice;
    const std::string& n = m_strProjectNetwork;
    const bool noGate = m_strGateName.empty();
    bool send = false;
    if (IsNetworkPLC(d)) {
        // For example, node 0 over a serial project network takes that network as it is, while
        // node 3 over the same network has to ask.
        if (m_nNode == 0 && IsSerialConnection(n))
            m_strConnectionNetwork = n;
        else
            send = true;
    } else if (IsKNetworkPLC(d)) {
        // Without a gate, everything but a link network is taken from the project. A gate, or a
        // link network, makes the PLC be asked.
        if ((IsSerialConnection(n) && noGate) || (!IsLinkNetwork(n) && noGate))
            m_strConnectionNetwork = n;
        else
            send = true;
    } else if (IsK50(d)) {
        // This kind is never asked. The name stays empty in one case: a serial network that is not
        // VexNet, with no gate.
        if (IsVexNet(n) || !IsSerialConnection(n) || !noGate) m_strConnectionNetwork = n;
    }
    if (!send) return true;
    const RLYRESULT result = SendIdentification(kIdentifyNetwork);
    if (RLY_FAILED(result)) {
        SetMessagePane(IDS_CONNECTION_FAILED);
        ConnectionFailedBox();
        return true;
    }
    return false;
}

// Forgets the previous identity before asking, so that a reply without a usable configuration
// cannot leave the old device standing as identified. False means the request could not be sent
// and the connection has already been given up through LoseConnection.
bool CNetView::Identify() {
    m_nConnectedDevice = kNoDevice;
    m_strConnectedModel.clear();
    m_strConnectedCpu.clear();
    m_bIdentified = false;
    if (RLY_CODE(SendIdentification(kIdentifyPlc)) == 0) return true;
    LoseConnection();
    return false;
}

int32_t CNetView::OnPLCReply(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult) {
    // While the disconnection read waits, identify replies belong to it. This comes before the
    // handle test, so they are passed on whatever handle they carry and never reach the
    // connection's own steps.
    if (wCommand == kCmdIdentify && m_disconnectionWait.isWaiting())
        return OnDisconnectionReply(pResults, wResult);
    // A reply for a connection the view has closed since tells nothing about
    // the one it holds now.
    if (!m_bConnected || hPLC != m_hPLC[0]) return 0;
    if (wCommand == kCmdIdentify) m_bSelectionGuard = false;
    // A reply ends the wait of a node change. If the user has chosen another node meanwhile, the
    // reply is about the wrong one and is dropped: with 5 pending and 07 in the box, the pending
    // node is zeroed and ChangeNode starts again for 7. It must be zeroed first, or ChangeNode
    // would take the change as still under way.
    if (m_nPendingNode != 0) {
        const int pending = m_nPendingNode;
        m_nPendingNode = 0;
        if (m_pNodeCombo->currentText().toInt() != pending) {
            ChangeNode();
            return 1;
        }
    }
    // Another program holds the PLC exclusively and its commands are refused
    // while it does: the connection waits for the lock to end.
    if (wCommand == kCmdIdentify && RLY_CODE(wResult) == RLY_E_LOCKED && m_bConnected) {
        FoundLocked();
        if (m_bBusy) {
            m_bBusy = false;
            EndBusy();
        }
        return 0;
    }
    const auto block = CReplyBlock::Read(pResults);
    const auto first = block ? block->Sub(0) : std::nullopt;
    if (!first) return OnInvalidReply(wCommand);
    if (wCommand != kCmdIdentify) return 1;
    if (RLY_FAILED(wResult)) {
        if (INetViewFrame* frame = Frame()) frame->SetStatus(1);
        return 0;
    }
    int32_t answer = 1;
    // The type of the first block tells which question was answered: a type that names a network
    // answers QueryNetwork, and kStructIdentity answers Identify.
    if (NetworkOfReply(first->type)) {
        OnNetworkReply(first->type);
    } else if (first->type == kStructIdentity) {
        answer = OnIdentityReply(*block);
        if (answer == 0) return 0;
    } else {
        return 1;
    }
    if (INetViewFrame* frame = Frame()) {
        frame->HideNetworkMenu();
        frame->ShowNetworkMenu();
    }
    return answer;
}

// Second step of a connection whose network had to be asked for. The name is stored first because
// the flags, texts and node list are all derived from it; Identify then sends the next request.
void CNetView::OnNetworkReply(uint16_t type) {
    if (INetViewFrame* frame = Frame()) frame->HideNetworkMenu();
    m_strConnectionNetwork = NetworkOfReply(type);
    ComputeCommandFlags();
    RefreshTexts();
    FillNodeList();
    Identify();
}

// The one path for giving up a connection with a message. The PLC is closed before the tools and
// the message box comes last, so whatever is handled while the box is up finds the connection
// already let go.
void CNetView::LoseConnection() {
    m_bSelectionGuard = false;
    SetMessagePane(IDS_CONNECTION_FAILED);
    if (INetViewFrame* frame = Frame()) {
        frame->ResetMode();
        frame->SetStatus(1);
        frame->HideNetworkMenu();
    }
    ClosePLC();
    ClearConnectedTexts();
    ShowControls();
    update();
    CloseTools();
    ConnectionFailedBox();
}

// Last step of a connection: reads the device from the reply, sets its configuration online and
// decides whether the view counts as identified. Returns 0 when the reply is refused, which also
// keeps OnPLCReply from renewing the network menu.
int32_t CNetView::OnIdentityReply(const CReplyBlock& reply) {
    if (INetViewFrame* frame = Frame()) frame->SetStatus(0);
    // OnPLCReply has checked that this block exists, so it is used below without a test. The
    // second block is optional and is tested.
    const auto identity = reply.Sub(0);
    const auto configBlock = reply.Sub(1);
    if (configBlock && configBlock->type == kStructConfig) {
        const auto code = identity->Word(0);
        const auto second = identity->Word(2);
        const auto banks = identity->Byte(kBankCountAt);
        // An identification too short for its fields is no identification.
        if (!code || !second || !banks) return OnInvalidReply(kCmdIdentify);
        m_nSecondValue = *second;
        const std::string config = configBlock->Text();
        const CDeviceCatalog& catalog = App()->GetCatalog();
        std::string model, cpu, version;
        m_nConnectedDevice = DeviceTypeFromConfig(catalog, config, model, cpu, version);
        if (IsRefusedDevice(m_nConnectedDevice)) {
            LoseConnection();
            return 0;
        }
        // For a PC device the network comes from the second value, when that names one, and the
        // reply's own code replaces the device type found from the configuration. Flags and node
        // list are made again because both inputs have changed.
        if (IsPCDevice(m_nConnectedDevice)) {
            if (const char* network = NetworkOfPCDevice(m_nSecondValue)) m_strConnectionNetwork = network;
            if (INetViewFrame* frame = Frame()) frame->HideNetworkMenu();
            m_nConnectedDevice = *code;
            ComputeCommandFlags();
            FillNodeList();
        }
        ConnectedPlc plc =
            ReadConnectedPlc(catalog, config, m_nConnectedDevice, *banks, m_strProjectModel, m_strProjectCpu);
        m_strConnectedModel = std::move(plc.model);
        m_strConnectedCpu = std::move(plc.cpu);
        m_bModelMismatch = plc.modelMismatch;
        m_strWorkingConfig = std::move(plc.config);
        // Puts the configuration built from the reply into effect on the open handle. Until this
        // succeeds or reports a lock, the connection is not accepted.
        const RLYRESULT result =
            RLYChangePLCOnline(m_hPLC[0], m_strWorkingConfig.c_str(), nullptr, 0, nullptr);
        if (RLY_CODE(result) == RLY_E_LOCKED)
            FoundLocked();
        else
            m_pNodeCombo->setEnabled(true);
        // The lock is reported with the error bit too; only another failure
        // loses the connection.
        if (RLY_FAILED(result) && RLY_CODE(result) != RLY_E_LOCKED) {
            // Closing clears m_bConnected, so the test for m_bIdentified below comes out false and
            // LoseConnection tells the user. No message is needed here.
            ClosePLC();
            CloseTools();
            if (INetViewFrame* frame = Frame()) {
                frame->SetStatus(1);
                if (IsLinkNetwork(m_strConnectionNetwork)) frame->HideNetworkMenu();
            }
            m_strWorkingConfig.clear();
            m_strConnectionNetwork.clear();
            m_nUnitMark = 255;
            ComputeCommandFlags();
            RefreshTexts();
        }
    }
    m_bBusy = false;
    // Both parts are needed: the online change above may have closed the PLC, and a reply without
    // a configuration block leaves the device at kNoDevice, as Identify set it.
    m_bIdentified = m_bConnected && IsKnownDevice(m_nConnectedDevice);
    if (m_bIdentified) {
        ComputeCommandFlags();
        FillNodeList();
        // Posted and not called, so the tools are checked from the message loop after this reply
        // has been dealt with.
        PostMessage(WM_NET_CHECK_CONTROLS);
        SetMessagePane(IDS_CONNECTED);
        StartWatch();
    } else {
        LoseConnection();
    }
    EndBusy();
    RefreshTexts();
    ShowControls();
    update();
    return 1;
}

// Handles a reply whose blocks cannot be read or are too short. The connection is closed only if
// the working configuration still points at the view's node; the node then falls back to the
// stored configuration's, of which the mask keeps one byte.
int32_t CNetView::OnInvalidReply(uint16_t wCommand) {
    if (wCommand == kCmdNodeTable) return 0;
    SetMessagePane(IDS_CONNECTION_FAILED);
    const int workingNode = rly::GetConfigEntryInt(m_strWorkingConfig.c_str(), "ADDRESS", "DA1");
    if (m_bConnected && workingNode == m_nNode) {
        m_nNode = rly::GetConfigEntryInt(m_strStoredConfig.c_str(), "ADDRESS", "DA1") & 0xFF;
        FillNodeList();
        ClosePLC();
        if (INetViewFrame* frame = Frame()) frame->SetStatus(1);
        CloseTools();
        ConnectionFailedBox();
    }
    if (m_bBusy) {
        m_bBusy = false;
        EndBusy();
    }
    if (INetViewFrame* frame = Frame()) frame->SetStatus(3);
    return 0;
}

// Can run several times during one lock, as each refused identification comes here; the message
// appears only the first time. The node list is disabled until OnLockEnded.
void CNetView::FoundLocked() {
    if (!m_bLocked) AfxMessageBox(NetString(IDS_LOCKED), MB_OK | MB_ICONWARNING);
    m_bLocked = true;
    if (INetViewFrame* frame = Frame()) frame->SetLockConfig(m_hPLC[0], m_strWorkingConfig);
    App()->SetLockPoll(true);
    m_pNodeCombo->setEnabled(false);
}

// Undoes what FoundLocked set. A connection that was already identified when the lock was found
// needs nothing more, while one stopped earlier takes up Connect's steps from QueryNetwork, with
// its handles still open.
LRESULT CNetView::OnLockEnded(WPARAM, LPARAM) {
    m_bLocked = false;
    m_pNodeCombo->setEnabled(true);
    App()->SetLockPoll(false);
    // A connection the lock held up before its identification goes on now.
    if (m_bConnected && !m_bIdentified) {
        BeginBusy();
        m_bBusy = true;
        if (QueryNetwork()) {
            ComputeCommandFlags();
            FillNodeList();
            if (!Identify()) {
                m_bBusy = false;
                EndBusy();
            }
        }
    }
    return 0;
}

bool CNetView::CheckConnection() {
    if (!m_bConnected) return true;
    // Reading the connection's configuration reaches the server and not the
    // PLC: only a server that has gone fails it so.
    std::vector<char> config(RLY_CONFIG_BUFFER, '\0');
    if (RLY_CODE(RLYChangePLCOnline(m_hPLC[0], "", config.data(), 0, nullptr)) != RLY_E_INIT_FAIL)
        return true;
    LoseConnection();
    return false;
}

LRESULT CNetView::OnWatchEnded(WPARAM, LPARAM) {
    CheckConnection();
    return 0;
}

// Does nothing when a watch is already running, so it may be called after every identification
// without starting a second monitor on the same handle.
void CNetView::StartWatch() {
    INetViewFrame* frame = Frame();
    if (!frame || !m_bConnected || m_hPLC[0] == 0 || m_bWatching || framework::ModalRun::Closing()) return;
    frame->StartModeMonitor(m_hPLC[0]);
    m_bWatching = true;
}

// Must run before the PLC is closed: it needs the live handle and does nothing once m_bConnected
// is false.
void CNetView::StopWatch() {
    INetViewFrame* frame = Frame();
    if (!frame || !m_bWatching || !m_bConnected) return;
    frame->StopModeMonitor(m_hPLC[0]);
    m_bWatching = false;
}

// --- Nodes -------------------------------------------------------------------------

void CNetView::ChooseNode(int node) {
    // The list holds numbers padded to two digits, so 5 is looked up as "05" and 100 as "100". A
    // node that is not listed is ignored.
    const int index = m_pNodeCombo->findText(QString::asprintf("%02d", node));
    if (index < 0) return;
    m_pNodeCombo->setCurrentIndex(index);
    ChangeNode();
}

// Applies the node shown in the box and identifies the PLC there. When the user may not proceed,
// the list is filled again so that it shows the node still in use.
void CNetView::ChangeNode() {
    if (!CanProceed()) {
        FillNodeList();
        return;
    }
    if (m_bProjectOpen) {
        m_bBusy = true;
        StopWatch();
        const int node = m_pNodeCombo->currentText().toInt();
        // One change at a time. If 05 waits for its reply and 07 is chosen, nothing is sent now;
        // OnPLCReply compares the box with the pending node and calls this again for 7.
        if (m_nPendingNode == 0) {
            SetMessagePane(IDS_ATTEMPTING);
            m_nPendingNode = node;
            m_nNode = node;
            const bool applied = ConnectToNode();
            if (!applied && rly::GetConfigEntryInt(m_strWorkingConfig.c_str(), "ADDRESS", "DA1") == node) {
                m_nNode = rly::GetConfigEntryInt(m_strStoredConfig.c_str(), "ADDRESS", "DA1") & 0xFF;
                FillNodeList();
                SetMessagePane(IDS_CONNECTION_FAILED);
                if (INetViewFrame* frame = Frame()) frame->SetStatus(1);
                ClosePLC();
                ConnectionFailedBox();
            }
            // The pending node stays set after Identify, since the reply clears it. Without an
            // identification no reply would come, and a value left here would block later changes,
            // so it is cleared.
            if (m_bNodeApplied)
                Identify();
            else
                m_nPendingNode = 0;
        }
    }
    if (INetViewFrame* frame = Frame()) frame->ResetMode();
}

// Rewrites the working configuration for m_nNode and sets it on the open handle, without opening
// the PLC anew. The tools are closed whatever the result, as they were opened for the earlier
// node.
bool CNetView::ConnectToNode() {
    m_strWorkingConfig =
        NodeConfig(m_strWorkingConfig, m_strConnectionNetwork, m_nNode, m_flags.nodeChoice, m_pHelper);
    const RLYRESULT result = RLYChangePLCOnline(m_hPLC[0], m_strWorkingConfig.c_str(), nullptr, 0, nullptr);
    const bool locked = RLY_CODE(result) == RLY_E_LOCKED;
    if (locked) {
        m_bLocked = true;
        if (INetViewFrame* frame = Frame()) frame->SetLockConfig(m_hPLC[0], m_strWorkingConfig);
        App()->SetLockPoll(true);
        m_nNode = rly::GetConfigEntryInt(m_strStoredConfig.c_str(), "ADDRESS", "DA1") & 0xFF;
        m_pNodeCombo->setEnabled(false);
    } else {
        m_pNodeCombo->setEnabled(true);
    }
    CloseTools();
    // A lock counts as applied, so ChangeNode goes on to identify and does not close the PLC; the
    // connection then waits for the lock to end.
    m_bNodeApplied = RLY_CODE(result) == 0 || locked;
    return m_bNodeApplied;
}

void CNetView::FillNodeList() {
    // The list is renewed several times on each connection: the full list
    // is made once, handed over whole, and kept while the box holds it.
    static const QStringList kNodes = [] {
        QStringList nodes;
        for (int node = 1; node <= 254; ++node) nodes << QString::asprintf("%02d", node);
        return nodes;
    }();
    if (m_flags.nodeChoice) {
        if (m_pNodeCombo->count() != kNodes.size()) {
            m_pNodeCombo->clear();
            m_pNodeCombo->addItems(kNodes);
        }
        // The list starts at node 1, so node 1 is index 0 and node 254 is index 253. Node 0 gives
        // -1, which leaves the box without a selection.
        m_pNodeCombo->setCurrentIndex(m_nNode - 1);
    } else {
        m_pNodeCombo->clear();
        m_pNodeCombo->addItem(QString::asprintf("%02d", m_nNode));
    }
    // With a single entry there is nothing to choose, so the edit field shows the node in place of
    // the box.
    const bool single = m_pNodeCombo->count() == 1;
    m_pNodeCombo->setVisible(m_bConnected && !single);
    m_pNodeEdit->setVisible(single);
    m_pNetwork->setText(
        QString::fromStdString(NetworkDescription(App()->GetNetworkTypes(), m_strConnectionNetwork)));
}

// --- Texts and flags ---------------------------------------------------------------

void CNetView::ComputeCommandFlags() {
    m_flags = CommandFlagsOf(m_nConnectedDevice, m_nSecondValue, m_strProjectNetwork, m_strConnectionNetwork,
                             m_nNode);
}

void CNetView::ClearConnectedTexts() {
    m_strConnectedModel.clear();
    m_strConnectedCpu.clear();
    m_pConnectedModel->clear();
    m_pConnectedCpu->clear();
}

void CNetView::RefreshTexts() {
    m_pModel->setText(QString::fromStdString(m_strProjectModel));
    m_pCpu->setText(QString::fromStdString(m_strProjectCpu));
    m_pProjectModel->setText(QString::fromStdString(m_strProjectModel));
    m_pNodeEdit->setText(QString::number(m_nNode));
    m_pSourceNetwork->setText(QString::number(m_nDestinationNetwork));
    m_pConnectedModel->setText(QString::fromStdString(m_strConnectedModel));
    m_pConnectedCpu->setText(QString::fromStdString(m_strConnectedCpu));
    QString network =
        QString::fromStdString(NetworkDescription(App()->GetNetworkTypes(), m_strConnectionNetwork));
    // A mark of 1 gives " ( #1 )" after the network's description; the idle value 255 adds
    // nothing.
    if (m_nUnitMark == 0 || m_nUnitMark == 1) network += QString(" ( #%1 )").arg(m_nUnitMark);
    m_pNetwork->setText(network);
    m_pGateGroup->setVisible(!m_strGateName.empty());
    m_pGateName->setText(NetString(IDS_GATE_NAME).arg(QString::fromStdString(m_strGateName)));
    m_pGateDevice->setText(QString::fromStdString(m_strGateDevice));
    m_pGateCpu->setText(QString::fromStdString(m_strGateCpu));
}

void CNetView::ShowControls() {
    const bool connected = m_bConnected;
    const bool project = m_bProjectOpen;
    m_pConnectedModel->setVisible(connected);
    m_pConnectedCpu->setVisible(connected);
    // Counts an empty list as single too, so the edit field shows the node before the list has
    // been filled.
    const bool single = m_pNodeCombo->count() <= 1;
    m_pNodeCombo->setVisible(connected && !single);
    m_pNodeEdit->setVisible(project && (!connected || single));
    m_pModel->setVisible(project);
    m_pCpu->setVisible(project);
    m_pProjectModel->setVisible(project && !connected);
    if (!project) m_pGateGroup->setVisible(false);
}

void CNetView::paintEvent(QPaintEvent* event) {
    CFormView::paintEvent(event);
    if (!m_bProjectOpen) return;
    QPainter painter(this);
    const QRect area = m_pConnectionGroup->geometry();
    const QPoint computer = area.topLeft() + QPoint(24, 28);
    const QPoint target = area.topLeft() + QPoint(area.width() - 40, 28);
    // The gate sits midway: in a group 400 wide the computer is at x 24, the target at 360 and the
    // gate at 192, measured from the group's left edge.
    const QPoint gate = (computer + target) / 2;
    // Magenta stands for "transparent" in the pictures; the shapes are drawn here.
    painter.setPen(QPen(m_bConnected ? QColor(0, 127, 0) : QColor(255, 0, 0), 2));
    if (!IsRootSelected()) {
        if (m_strGateName.empty()) {
            painter.drawLine(computer, target);
        } else {
            painter.drawLine(computer, gate);
            painter.drawLine(gate, target);
        }
    }
    // The boxes are drawn after the lines so that they cover the line ends, which meet at the
    // boxes' centres.
    painter.setPen(Qt::black);
    painter.setBrush(QColor(200, 200, 220));
    painter.drawRect(QRect(computer - QPoint(12, 9), QSize(24, 18)));
    if (!m_strGateName.empty()) painter.drawRect(QRect(gate - QPoint(9, 12), QSize(18, 24)));
    painter.setBrush(IsPCDevice(m_nConnectedDevice) ? QColor(220, 220, 160) : QColor(160, 200, 160));
    painter.drawRect(QRect(target - QPoint(9, 12), QSize(18, 24)));
}
