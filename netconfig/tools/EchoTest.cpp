/*
 * Runs the echo test as a chain of requests and replies on one PLC handle. OnConnect rewrites the
 * node in m_strConfig, changes the open connection to it and asks for the node type; the answer
 * leads to a second request for the PLC's identity, which fills the shown values. OnStart sends
 * one echo, and OnEchoReply counts it and sends the next until the count is reached or m_bRunning
 * is cleared. A failed echo goes back through OnConnect, which can close the dialog, so m_bClosing
 * is tested after it.
 */
#include "tools/EchoTest.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "common/config/ConfigString.h"
#include "framework/clock/Clock.h"
#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/SpinButtonCtrl.h"
#include "plc/CallbackHelper.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"
#include "support/AppServices.h"
#include "tools/ToolIds.h"
#include "tools/ToolOwner.h"

namespace {

// Both the type of the block sent with an echo and the type its reply must carry to count as an
// answer.
constexpr uint16_t kStructEcho = 307;
// The first of two identify requests; kIdentifyPlc follows once the reply to this one has named a
// network.
constexpr uint16_t kIdentifyNodeType = 17;
constexpr std::size_t kConfigBuffer = 4096;
// A VEXTOR NET unit answers the PLC's identification only after a pause.
constexpr int kVexNetPauseSeconds = 3;

QLabel* Field(QWidget* parent, int nID) {
    auto* label = new QLabel(parent);
    CWnd::SetDlgCtrlID(label, nID);
    return label;
}

QLineEdit* Edit(QWidget* parent, int nID) {
    auto* edit = new QLineEdit(parent);
    CWnd::SetDlgCtrlID(edit, nID);
    return edit;
}

// Waits, without handling messages, until the clock's seconds have moved on
// by `seconds`.
void PauseSeconds(int seconds) {
    using framework::Clock;
    // The start is cut to whole seconds, so the wait is up to a second shorter than asked: called
    // at 10.4 with 3, it aims at 13.0 and sleeps 2.6 seconds.
    const auto start = std::chrono::duration_cast<std::chrono::seconds>(Clock::now());
    Clock::sleep(std::chrono::duration_cast<Clock::Ms>(start + std::chrono::seconds(seconds)) - Clock::now());
}

}  // namespace

CEchoTest::CEchoTest(IToolOwner* pView, QWidget* pParent)
    : CDialog(IDD_ECHO_TEST, pParent),
      m_pView(pView),
      m_pHelper(new CCallbackHelper(this, &CEchoTest::PLCCommandHelper)) {
    setWindowTitle(tr("PLC Internode Echo Back Test"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    const auto add = [&](const QString& label, QWidget* field, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field, row, 1);
        if (extra) grid->addWidget(extra, row, 2);
        ++row;
    };
    QLineEdit* node = Edit(this, IDC_ECHO_NODE);
    auto* nodeSpin = new CSpinButtonCtrl(this);
    nodeSpin->SetBuddy(node);
    SetDlgCtrlID(nodeSpin, IDC_ECHO_NODE_SPIN);
    add(tr("Target Node:"), node, nodeSpin);
    QLineEdit* network = Edit(this, IDC_ECHO_NETWORK);
    add(tr("Target Network:"), network);
    add(tr("Node:"), Field(this, IDC_ECHO_SHOWN_NODE));
    add(tr("Network:"), Field(this, IDC_ECHO_SHOWN_NETWORK));
    add(tr("Model:"), Field(this, IDC_ECHO_SHOWN_MODEL));
    add(tr("Name:"), Field(this, IDC_ECHO_SHOWN_NAME));
    add(tr("Data Length:"), Edit(this, IDC_ECHO_LENGTH));
    QLineEdit* repeat = Edit(this, IDC_ECHO_REPEAT);
    auto* repeatSpin = new CSpinButtonCtrl(this);
    repeatSpin->SetBuddy(repeat);
    SetDlgCtrlID(repeatSpin, 254);
    add(tr("Times to Repeat:"), repeat, repeatSpin);
    add(tr("Tests Run:"), Field(this, IDC_ECHO_RUN));
    add(tr("Successes:"), Field(this, IDC_ECHO_GOOD));
    add(tr("Failures:"), Field(this, IDC_ECHO_FAILED));
    add(tr("Status:"), Field(this, IDC_TOOL_STATUS));

    auto* buttons = new QDialogButtonBox(this);
    m_pConnect = buttons->addButton(tr("C&onnect"), QDialogButtonBox::ActionRole);
    m_pStart = buttons->addButton(tr("&Start"), QDialogButtonBox::ActionRole);
    m_pStop = buttons->addButton(tr("S&top"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(m_pConnect, IDC_ECHO_CONNECT);
    SetDlgCtrlID(m_pStart, IDC_TOOL_START);
    SetDlgCtrlID(m_pStop, IDC_ECHO_STOP);
    SetDlgCtrlID(close, IDOK);
    // Qt makes push buttons in a dialog auto-default, so Enter in an edit could otherwise press
    // one of them.
    for (QPushButton* b : {m_pConnect, m_pStart, m_pStop, close}) b->setAutoDefault(false);
    grid->addWidget(buttons, row, 0, 1, 3);
    connect(m_pConnect, &QPushButton::clicked, this, [this] { OnConnect(); });
    connect(m_pStart, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(m_pStop, &QPushButton::clicked, this, [this] { OnStop(); });
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Collected once all the labels exist, since GetDlgItem finds them by the ids given above.
    for (int nID : {IDC_ECHO_SHOWN_NODE, IDC_ECHO_SHOWN_NETWORK, IDC_ECHO_SHOWN_MODEL, IDC_ECHO_SHOWN_NAME,
                    IDC_ECHO_RUN, IDC_ECHO_GOOD, IDC_ECHO_FAILED, IDC_TOOL_STATUS})
        m_fields[nID] = qobject_cast<QLabel*>(GetDlgItem(nID));
    // textEdited fires only for the user's typing, not for text set by code, so filling the edits
    // does not clear the shown values. Steps of the spin button therefore need their own
    // connection.
    connect(node, &QLineEdit::textEdited, this, [this] { OnTargetEdited(true); });
    connect(nodeSpin, &CSpinButtonCtrl::stepped, this, [this] { OnTargetEdited(true); });
    connect(network, &QLineEdit::textEdited, this, [this] { OnTargetEdited(false); });
}

// The helper was given this dialog as its target, so its requests are cancelled before the dialog
// goes away.
CEchoTest::~CEchoTest() {
    if (m_pHelper) m_pHelper->Cancel();
}

std::string CEchoTest::DisplayName() const {
    const IAppServices* app = AppServices();
    return app ? NetworkDescription(app->GetNetworkTypes(), m_strNetwork) : std::string();
}

// Sets the limits before calling the base class, so that they are in place when DoDataExchange
// checks the node against them. The node table is requested under the same Ethernet and gateway
// conditions under which OnConnect later looks up a node's address.
bool CEchoTest::OnInitDialog() {
    const char* config = m_strConfig.c_str();
    if (IsEthernet(rly::GetConfigEntryString(config, "NET", "NET")) &&
        rly::GetConfigEntryString(config, "NET", "GATE").empty())
        m_pHelper->RequestNodeTable(m_hPLC);
    // The upper limit follows the view's connection network, not the target's: 62 for a link
    // network, 254 for Ethernet, 63 otherwise.
    if (IsLinkNetwork(m_strCurrentNetwork))
        m_nMaxNode = 62;
    else
        m_nMaxNode = IsEthernet(m_strCurrentNetwork) ? 254 : 63;
    // The connection's own node is always a target: on the PLC at the port
    // itself that is node 0, which the test can start on at once.
    m_nLowestNode = std::min(m_nTargetNode, 1);
    // A target node of 0 gives a range from 0; a target of 5 gives one from 1.
    static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_ECHO_NODE_SPIN))->SetRange(m_nLowestNode, m_nMaxNode);
    static_cast<CSpinButtonCtrl*>(GetDlgItem(254))->SetRange(1, 255);
    // Kept because m_strNetwork is cleared or replaced during identification; UpdateTarget puts
    // this value back once a device has been identified.
    m_strSavedNetwork = m_strNetwork;
    m_strName = DisplayName();
    CDialog::OnInitDialog();
    m_pStop->setEnabled(false);
    m_pStart->setFocus();
    ShowValues();
    return false;
}

// Each value is checked right after it is moved, and the callers that read the edits stop when
// UpdateData fails. Once OnCancel has set m_bClosing, nothing is moved or checked.
void CEchoTest::DoDataExchange(CDataExchange* pDX) {
    if (m_bClosing) return;
    DDX_Text(pDX, IDC_ECHO_NODE, m_nTargetNode);
    DDV_MinMaxInt(pDX, m_nTargetNode, m_nLowestNode, m_nMaxNode);
    DDX_Text(pDX, IDC_ECHO_NETWORK, m_nTargetNetwork);
    DDV_MinMaxInt(pDX, m_nTargetNetwork, 0, 127);
    DDX_Text(pDX, IDC_ECHO_LENGTH, m_nDataLength);
    DDV_MinMaxInt(pDX, m_nDataLength, 1, 256);
    DDX_Text(pDX, IDC_ECHO_REPEAT, m_nRepeat);
    DDV_MinMaxInt(pDX, m_nRepeat, 1, 255);
}

void CEchoTest::ShowValues() {
    // Called for every echo: the labels are kept, not looked for, and the
    // edits, which a run does not change, are left alone.
    const auto set = [this](int nID, const std::string& text) {
        if (QLabel* label = m_fields[nID]) label->setText(QString::fromStdString(text));
    };
    set(IDC_ECHO_SHOWN_NODE, std::to_string(m_nShownNode));
    set(IDC_ECHO_SHOWN_NETWORK, std::to_string(m_nShownNetwork));
    set(IDC_ECHO_SHOWN_MODEL, m_strModel);
    set(IDC_ECHO_SHOWN_NAME, m_strName);
    set(IDC_ECHO_RUN, std::to_string(m_nRun));
    set(IDC_ECHO_GOOD, std::to_string(m_nGood));
    set(IDC_ECHO_FAILED, std::to_string(m_nFailed));
    set(IDC_TOOL_STATUS, m_strStatus);
}

// Sends a block of a single word, the kind of identification wanted. A block that cannot be
// created is reported as kErrorBit, like a failed command.
RLYRESULT CEchoTest::SendIdentify(uint16_t value) {
    CParameterBlock block;
    auto* data = static_cast<uint16_t*>(block.Create(kStructParameter, sizeof value));
    if (!data) return kErrorBit;
    *data = value;
    return m_pHelper->SendCommand(m_hPLC, kCmdIdentify, block.Block());
}

// Used by the Connect button and, during a run, by OnEchoReply after a failed echo. Success here
// means only that the connection was changed; the shown node and model wait for the identify
// replies.
void CEchoTest::OnConnect() {
    if (!UpdateData(true)) return;
    // An edited node leaves Start disabled until here.
    if (!m_bRunning) m_pStart->setEnabled(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string node = std::to_string(m_nTargetNode);
    rly::SetConfigEntryInPlace(m_strConfig, "ADDRESS", "DA1", node.c_str());
    // Taken after DA1 is written, since changing the string can invalidate an earlier pointer.
    const char* config = m_strConfig.c_str();
    if (IsEthernet(rly::GetConfigEntryString(config, "NET", "NET")) &&
        rly::GetConfigEntryString(config, "NET", "GATE").empty() &&
        rly::GetConfigEntryString(config, "ADDRESS", "SNA") ==
            rly::GetConfigEntryString(config, "ADDRESS", "DNA")) {
        // On a direct Ethernet connection within one network, the IP address has to follow the
        // node. It starts as the configured address, which is written back if NodeAddress leaves
        // it unchanged.
        std::string address = rly::GetConfigEntryString(config, "ADDRESS", "IPADDR");
        m_pHelper->NodeAddress(static_cast<uint8_t>(m_nTargetNode), address);
        rly::SetConfigEntryInPlace(m_strConfig, "ADDRESS", "IPADDR", address.c_str());
    }
    // Fetches c_str() anew, because the IPADDR edit may have moved the string.
    const RLYRESULT result = RLYChangePLCOnline(m_hPLC, m_strConfig.c_str(), nullptr, 0, nullptr);
    QApplication::restoreOverrideCursor();
    if (RLY_CODE(result) == 0) {
        SendIdentify(kIdentifyNodeType);
        m_strStatus = tr("Node type :  unknown").toStdString();
    } else if (RLY_CODE(result) == RLY_E_LOCKED) {
        // A locked connection ends the dialog. OnCancel may be refused by the view, so callers
        // test m_bClosing rather than assume it closed.
        OnCancel();
        return;
    }
    ShowValues();
}

// The counters and m_bRunning are set before the send, because SendEcho clears the flag again if
// the command fails.
void CEchoTest::OnStart() {
    if (!UpdateData(true)) return;
    m_nRun = m_nGood = m_nFailed = 0;
    m_bRunning = true;
    SendEcho();
}

// The echo already sent is not withdrawn. Its reply is still counted, and OnEchoReply then ends
// the run and resets the buttons.
void CEchoTest::OnStop() {
    m_bRunning = false;
}

// Changes only the buttons and the focus; m_bRunning is left to the callers. The focus moves last,
// since a disabled button cannot take it.
void CEchoTest::SetRunning(bool running) {
    m_pStart->setEnabled(!running);
    m_pStop->setEnabled(running);
    m_pConnect->setEnabled(!running);
    (running ? m_pStop : m_pStart)->setFocus();
}

void CEchoTest::SendEcho() {
    CParameterBlock block;
    auto* data = static_cast<uint16_t*>(block.Create(kStructEcho, 4));
    // Starts as an error, so a block that could not be created ends the run just as a failed send
    // does.
    RLYRESULT result = kErrorBit;
    if (data) {
        data[0] = static_cast<uint16_t>(m_nDataLength);
        result = m_pHelper->SendCommand(m_hPLC, kCmdTest, block.Block());
    }
    if (result & kErrorBit) {
        m_strStatus = tr("The command failed").toStdString();
        m_bRunning = false;
        SetRunning(false);
    } else {
        m_strStatus = tr("Command sent...").toStdString();
        SetRunning(true);
    }
    ShowValues();
}

int32_t CEchoTest::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam) {
    return ReplyTo<&CEchoTest::OnReply>(hPLC, wCommand, pResults, wResult, lParam);
}

// An identify reply can arrive while an echo is outstanding, since a failed echo sends both
// requests; the command code tells them apart.
int32_t CEchoTest::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    if (wCommand == kCmdIdentify) OnIdentifyReply(pResults, wResult);
    if (wCommand == kCmdTest) OnEchoReply(pResults, wResult);
    return 1;
}

// Handles both identify steps by the type of the first sub-block. A type that stands for a network
// is the node type answer and triggers the request for the PLC; an identity block ends the
// exchange.
void CEchoTest::OnIdentifyReply(void* pResults, uint16_t wResult) {
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    if (RLY_CODE(wResult) != 0 || !first) {
        // An error or an empty reply stops the exchange before the second request, but Start is
        // enabled so that echoes can still be tried.
        m_pStart->setEnabled(true);
        ShowValues();
        return;
    }
    if (first->type == kStructIdentity) {
        m_strStatus = tr("Response Received").toStdString();
        m_bIdentified = first->Word(0).value_or(kNoDevice) != kNoDevice;
        const auto config = reply->Sub(1);
        if (config && config->type == kStructConfig) {
            const std::string text = config->Text();
            std::string model = rly::GetConfigEntryString(text.c_str(), "DEV", "DEV");
            const std::string cpu = rly::GetConfigEntryString(text.c_str(), "DEV", "CPU");
            const IAppServices* app = AppServices();
            AdjustModelName(model, cpu, app ? ModelSuffix(app->GetCatalog(), text) : std::string());
            m_strModel = model;
        }
        // Comes after the model is set, because it clears the model again when the identity word
        // was kNoDevice or absent.
        UpdateTarget();
    }
    if (const char* network = NetworkOfReply(first->type)) {
        m_strStatus = tr("Response Received").toStdString();
        // This blocks the GUI thread, so no other reply is handled until the pause is over.
        if (IsVexNet(network)) PauseSeconds(kVexNetPauseSeconds);
        m_strNetwork = network;
        SendIdentify(kIdentifyPlc);
    }
    // Worked out last, from the network that the steps above have left in m_strNetwork.
    m_strName = DisplayName();
    ShowValues();
}

// Uses up m_bIdentified, so each identification counts once. After a failed echo the flag is
// already false, and the shown values stay cleared until the new identify reply arrives. OnCancel
// also takes its node from m_nShownNode.
void CEchoTest::UpdateTarget() {
    if (m_bIdentified) {
        m_strNetwork = m_strSavedNetwork;
        m_nShownNetwork = m_nTargetNetwork;
        m_nShownNode = m_nTargetNode;
    } else {
        m_strNetwork.clear();
        m_strModel.clear();
        m_nShownNetwork = m_nShownNode = 0;
    }
    m_bIdentified = false;
}

// Each reply adds one to m_nRun and one to either m_nGood or m_nFailed, so the two always sum to
// the runs. With 3 repeats, a good echo, one with a nonzero result word and a routing error give 3
// run, 1 good, 2 failed.
void CEchoTest::OnEchoReply(void* pResults, uint16_t wResult) {
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    bool failed = true;
    if (RLY_CODE(wResult) == RLY_E_ROUTING) {
        m_strStatus = tr("Routing error").toStdString();
    } else if (RLY_CODE(wResult) == RLY_E_COMMS_FAILED || !reply) {
        m_strStatus = tr("Communications Failure").toStdString();
    } else if ((wResult & kErrorBit) || !first || first->type != kStructEcho) {
        m_strStatus = tr("Error response").toStdString();
    } else {
        failed = false;
        m_strStatus = tr("Response Received").toStdString();
        ++m_nRun;
        // Word 2 is zero for a good echo; a reply too short to hold it counts as a failure.
        // Neither case reconnects, because the node did answer.
        ++(first->Word(2).value_or(1) == 0 ? m_nGood : m_nFailed);
    }
    if (failed) {
        ++m_nFailed;
        ++m_nRun;
        OnConnect();
        // OnConnect may have closed the dialog on a locked connection, and no further echo may
        // then be sent.
        if (m_bClosing) return;
        UpdateTarget();
    }
    if (m_nRun >= m_nRepeat || !m_bRunning) {
        m_bRunning = false;
        SetRunning(false);
        ShowValues();
        return;
    }
    SendEcho();
}

// The shown values describe the last target, so any edit clears them. A changed node also disables
// Start until OnConnect has pointed the connection there; a changed network does not.
void CEchoTest::OnTargetEdited(bool nodeEdited) {
    m_strModel.clear();
    m_strName.clear();
    m_strNetwork.clear();
    m_nShownNode = m_nShownNetwork = 0;
    const auto set = [this](int nID, const QString& text) {
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(nID))) label->setText(text);
    };
    set(IDC_ECHO_SHOWN_MODEL, QString());
    set(IDC_ECHO_SHOWN_NAME, QString());
    set(IDC_ECHO_SHOWN_NODE, "0");
    set(IDC_ECHO_SHOWN_NETWORK, "0");
    if (nodeEdited) m_pStart->setEnabled(false);
}

// Also serves the Close button. It does nothing on a second call or when the view refuses, so the
// dialog can stay open.
void CEchoTest::OnCancel() {
    if (m_bClosing || (m_pView && !m_pView->CanProceed())) return;
    std::vector<char> config(kConfigBuffer, '\0');
    // The first call fills the buffer with the connection's configuration; the second applies it
    // with DA1 set to the shown node. If the first fails, the connection is left as it is and the
    // dialog still closes.
    if (RLY_CODE(RLYChangePLCOnline(m_hPLC, "", config.data(), 0, nullptr)) == 0) {
        std::string current(config.data());
        const std::string node = std::to_string(m_nShownNode);
        rly::SetConfigEntryInPlace(current, "ADDRESS", "DA1", node.c_str());
        RLYChangePLCOnline(m_hPLC, current.c_str(), nullptr, 0, nullptr);
    }
    CCallbackHelper::Cancel(m_pHelper);
    m_nDataLength = m_nRepeat = 1;
    m_bClosing = true;
    EndDialog(IDOK);
}
