/*
 * Shows and switches the data link of one unit through a chain of commands and replies.
 * QueryStatus asks for the network status and the data-link status; OnReply clears or sets the
 * status line and hands the first block of a reply to OnBlock, which picks the handler by block
 * type. Handlers fill m_taking, m_tableNodes and m_records and often send the next command, so the
 * node list is built only when the last block it needs has come. OnSet sends a start or stop and
 * queries again; after a start, m_bStartPending and the timer keep asking until a status is
 * accepted.
 */
#include "network/DLKExe.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/MessageBox.h"
#include "network/NetworkIds.h"
#include "network/NetworkParameters.h"
#include "network/UnitCommand.h"
#include "plc/CallbackHelper.h"
#include "plc/DeviceTypes.h"
#include "plc/ReplyTo.h"
#include "support/AppServices.h"
#include "support/NetStrings.h"

namespace {

constexpr uint16_t kCmdTable = 102;
constexpr uint16_t kCmdStart = 106;
constexpr uint16_t kCmdStop = 107;
constexpr uint16_t kCmdParameters = 109;

// Block types OnBlock chooses by. The networks differ in what they send: VEXTOR NET has only a
// data-link and a table block here, and Tessel Link has no table, so its list is built from the
// node flags in its status block.
constexpr uint16_t kStructVexLinkStatus = 304;
constexpr uint16_t kStructTesselStatus = 319;
constexpr uint16_t kStructVexLinkParameters = 305;
constexpr uint16_t kStructTesselParameters = 324;
constexpr uint16_t kStructVexLinkDataLink = 306;
constexpr uint16_t kStructVexNetDataLink = 316;
constexpr uint16_t kStructTesselDataLink = 321;
constexpr uint16_t kStructVexLinkTable = 311;
constexpr uint16_t kStructVexNetTable = 318;

constexpr UINT_PTR kStartTimer = 1;
constexpr UINT kStartTimerMs = 1500;
// The ids of the radio buttons in their group and the values of m_nRunStop; -1 there means that no
// status has come yet.
constexpr int kRun = 0, kStop = 1;
constexpr int kTesselNodes = 32;
constexpr std::size_t kVexLinkPairsAt = 19;
constexpr std::size_t kVexNetEntrySize = 11;
// The order counts: StatusText uses these values as an index into its texts.
enum Other { kNoOther, kOffset, kOverflow, kUnderflow };

// A word the block is too short to hold counts as not set, so a short reply reads as stopped or
// without errors instead of failing.
bool Flag(const CReplyBlock::SubBlock& block, std::size_t at) {
    return block.Word(at).value_or(0) != 0;
}

}  // namespace

// Builds the controls in code and gives each value its dialog id, because SetText, GetText and the
// data exchange find them by id alone.
CDLKExe::CDLKExe(QWidget* pParent)
    : CDialog(IDD_DATA_LINK_STATUS, pParent),
      m_pHelper(new CCallbackHelper(this, &CDLKExe::PLCCommandHelper)) {
    setWindowTitle(tr("Data Link Status"));
    auto* grid = new QGridLayout(this);
    const auto add = [&](const QString& text, int nID, int row, int column) {
        grid->addWidget(new QLabel(text, this), row, column);
        auto* value = new QLabel(this);
        SetDlgCtrlID(value, nID);
        grid->addWidget(value, row, column + 1);
    };
    add(tr("Model:"), IDC_NET_MODEL, 0, 0);
    add(tr("Node:"), IDC_NET_NODE, 0, 2);
    add(tr("Network:"), IDC_DLK_NETWORK, 1, 0);
    add(tr("Cycle Time (ms):"), IDC_NET_CYCLE_TIME, 2, 0);
    add(tr("Polling Node:"), IDC_DLK_POLLING_NODE, 2, 2);
    add(tr("Refresh Time (ms):"), IDC_DLK_REFRESH, 3, 0);
    add(tr("Maximum:"), IDC_DLK_MAX_REFRESH, 3, 2);
    add(tr("Data Link Start Node:"), IDC_DLK_START_NODE, 4, 0);
    auto* run = new QRadioButton(tr("&Run"), this);
    auto* stop = new QRadioButton(tr("S&top"), this);
    SetDlgCtrlID(run, IDC_DLK_RUN);
    SetDlgCtrlID(stop, IDC_DLK_STOP);
    auto* group = new QButtonGroup(this);
    group->addButton(run, kRun);
    group->addButton(stop, kStop);
    grid->addWidget(run, 5, 0);
    grid->addWidget(stop, 5, 1);
    m_pList = new QListWidget(this);
    SetDlgCtrlID(m_pList, IDC_DLK_LIST);
    grid->addWidget(m_pList, 6, 0, 1, 4);
    auto* status = new QLabel(this);
    SetDlgCtrlID(status, IDC_NET_STATUS);
    grid->addWidget(status, 7, 0, 1, 4);
    auto* buttons = new QDialogButtonBox(this);
    // Both buttons have the action role, so the box itself neither accepts nor rejects; only the
    // clicked connections below act.
    QPushButton* set = buttons->addButton(tr("&Set"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::ActionRole);
    SetDlgCtrlID(set, IDC_DLK_SET);
    SetDlgCtrlID(close, IDOK);
    grid->addWidget(buttons, 8, 0, 1, 4);
    connect(set, &QPushButton::clicked, this, [this] { OnSet(); });
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
    for (int nID : {IDC_DLK_NETWORK, IDC_DLK_START_NODE}) SetText(nID, "-");
}

// The helper was given this dialog's pointer, so it is cancelled before the dialog goes.
CDLKExe::~CDLKExe() {
    m_pHelper->Cancel();
}

// The level is turned into the unit before anything is sent: level 1 gives unit 1, while the
// default level 255 leaves m_nUnit at what the opener set. The query comes last, when the labels
// its replies overwrite are filled.
bool CDLKExe::OnInitDialog() {
    if (m_nLevel <= 1) m_nUnit = m_nLevel;
    CDialog::OnInitDialog();
    SetText(IDC_NET_NODE, QString::number(m_nNode));
    SetText(IDC_NET_MODEL, QString::fromStdString(m_strModel));
    if (const IAppServices* app = AppServices())
        SetText(IDC_DLK_NETWORK,
                QString::fromStdString(NetworkDescription(app->GetNetworkTypes(), m_strNetwork)));
    QueryStatus();
    return true;
}

void CDLKExe::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_DLK_RUN, m_nRunStop);
}

// The cast is unchecked, so nID must be the id of a label made in the constructor, not of a radio
// button, a push button or the list. The same holds for SetText.
QString CDLKExe::GetText(int nID) const {
    return static_cast<const QLabel*>(GetDlgItem(nID))->text();
}

void CDLKExe::SetText(int nID, const QString& text) {
    static_cast<QLabel*>(GetDlgItem(nID))->setText(text);
}

// The unit that the status, parameter and table queries go to; start and stop use m_nUnit
// directly.
uint16_t CDLKExe::Selector() const {
    return m_nLevel <= 1 ? m_nLevel : m_nUnit;
}

// True means only that the command was taken; the result comes later through OnReply.
bool CDLKExe::Send(uint16_t wCommand, uint16_t unit) {
    const bool sent = SendUnitCommand(*m_pHelper, m_hPLC, wCommand, unit);
    SetText(IDC_NET_STATUS, sent ? tr("Waiting for response...") : NetString(IDS_CANNOT_EXECUTE));
    return sent;
}

// Called at the start, after each command sent by OnSet and on each timer tick. The network status
// is asked for before the data-link status, since for Tessel Link it brings the node flags that
// BuildList reads when the data-link status comes.
void CDLKExe::QueryStatus() {
    if (IsLinkNetwork(m_strNetwork)) {
        if (!SendUnitCommand(*m_pHelper, m_hPLC, kCmdNetworkStatus, m_nUnit)) {
            SetText(IDC_NET_CYCLE_TIME, "-");
            SetText(IDC_DLK_START_NODE, "-");
        }
    } else if (IsVexNet(m_strNetwork)) {
        SetText(IDC_NET_CYCLE_TIME, " -");
    }
    if (!IsDataLinkNetwork(m_strNetwork)) return;
    if (!Send(kCmdDataLinkStatus, Selector())) SetText(IDC_DLK_START_NODE, "-");
}

int32_t CDLKExe::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                  intptr_t lParam) {
    return ReplyTo<&CDLKExe::OnReply>(hPLC, wCommand, pResults, wResult, lParam);
}

// A failed status, start or stop reply ends here, before its block is looked at. With a start
// pending or the timer running this means the next tick simply asks again. A reply without a block
// changes nothing beyond the status line.
int32_t CDLKExe::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    const bool failed = RLY_FAILED(wResult);
    switch (wCommand) {
        case kCmdDataLinkStatus:
        case kCmdStart:
            SetText(IDC_NET_STATUS, QString());
            if (failed) return 1;
            break;
        case kCmdStop:
            SetText(IDC_NET_STATUS, tr("Data Link Stopped"));
            if (failed) return 1;
            break;
        case kCmdNetworkStatus:
            if (failed) return 1;
            break;
        case kCmdParameters:
            SetText(IDC_NET_STATUS, failed ? tr("Failed to upload") : tr("Upload complete"));
            break;
        default:
            break;
    }
    const auto reply = CReplyBlock::Read(pResults);
    if (const auto block = reply ? reply->Sub(0) : std::nullopt) OnBlock(*block);
    return 1;
}

// Some blocks lead to another request: the VEXTOR LINK status asks for the parameters, which hold
// the start node. Tessel Link asks for them later, from OnDataLinkStatus.
void CDLKExe::OnBlock(const CReplyBlock::SubBlock& block) {
    switch (block.type) {
        case kStructVexLinkStatus:
            OnNetworkStatus(block);
            Send(kCmdParameters, Selector());
            return;
        case kStructTesselStatus:
            OnNetworkStatus(block);
            // Cleared first because only the first 32 of the 62 entries are filled for Tessel
            // Link.
            m_taking = {};
            for (int n = 0; const uint16_t flag : NodeFlags(block, kTesselNodes)) m_taking[n++] = flag != 0;
            return;
        case kStructVexLinkParameters:
        case kStructTesselParameters:
            SetText(IDC_DLK_START_NODE,
                    QString::number(block.Byte(block.type == kStructVexLinkParameters ? 9 : 8).value_or(0)));
            return;
        case kStructVexLinkDataLink:
        case kStructVexNetDataLink:
        case kStructTesselDataLink:
            OnDataLinkStatus(block);
            return;
        case kStructVexLinkTable:
            OnVexLinkTable(block);
            return;
        case kStructVexNetTable:
            OnVexNetTable(block);
            return;
        default:
            return;
    }
}

void CDLKExe::OnNetworkStatus(const CReplyBlock::SubBlock& block) {
    // The cycle time comes in tenths: a word of 123 is shown as 12.3.
    SetText(IDC_NET_CYCLE_TIME, QString::asprintf("%.1f", block.Word(0).value_or(0) * 0.1));
    SetText(IDC_DLK_POLLING_NODE, QString::number(block.Byte(2).value_or(0)));
}

// Handles the data-link block of all three networks, whose offsets differ. The first block after a
// start is dropped and starts the timer; the next one finds the flag cleared, stops the timer and
// is shown.
void CDLKExe::OnDataLinkStatus(const CReplyBlock::SubBlock& block) {
    m_pList->clear();
    if (m_bStartPending) {
        // The unit reports the start only a while after it took it.
        m_bStartPending = false;
        SetTimer(kStartTimer, kStartTimerMs);
        return;
    }
    KillTimer(kStartTimer);
    const bool vexNet = block.type == kStructVexNetDataLink;
    // The maximum follows the refresh time by one word: bytes 8 and 10 for VEXTOR LINK, 10 and 12
    // for Tessel Link. VEXTOR NET shows a dash for both.
    const std::size_t refreshAt = block.type == kStructTesselDataLink ? 10 : 8;
    SetText(IDC_DLK_REFRESH, vexNet ? "-" : QString::asprintf("%02d", block.Word(refreshAt).value_or(0)));
    SetText(IDC_DLK_MAX_REFRESH,
            vexNet ? "-" : QString::asprintf("%02d", block.Word(refreshAt + 2).value_or(0)));
    if (!Flag(block, vexNet ? 0 : 6)) {
        m_nRunStop = kStop;
        // Moves the radio to the reported state, which is also what OnSet compares the user's
        // choice with.
        UpdateData(false);
        SetText(IDC_NET_STATUS, tr("Data Link Stopped"));
        if (block.type == kStructVexLinkDataLink) m_records = {};
        m_pList->addItem(tr("Node is inactive. Can't read the status."));
        if (vexNet && !Flag(block, 2)) m_pList->addItem(tr("This is a slave node. Can't set on/off."));
        SendUnitCommand(*m_pHelper, m_hPLC, kCmdStop, m_nUnit);
        return;
    }
    m_nRunStop = kRun;
    UpdateData(false);
    SetText(IDC_NET_STATUS, tr("Data Link Running"));
    // The records must be stored before the list is built, here or when the table reply comes.
    // Tessel Link has its node flags already and builds at once; the other two first ask for the
    // table that names their nodes.
    StoreRecords(block);
    if (block.type == kStructTesselDataLink) BuildList();
    SendUnitCommand(*m_pHelper, m_hPLC, block.type == kStructTesselDataLink ? kCmdParameters : kCmdTable,
                    Selector());
}

// Starts from empty records, so nodes beyond those the block covers show no error. The record
// sizes are 8 bytes for VEXTOR LINK, 16 for Tessel Link and 6 for VEXTOR NET; the third VEXTOR
// LINK record (k = 2) starts at 12 + 16 = 28, with its error flags at 30 and 32.
void CDLKExe::StoreRecords(const CReplyBlock::SubBlock& block) {
    m_records = {};
    for (std::size_t k = 0; k < m_records.size(); ++k) {
        NodeStatus& s = m_records[k];
        if (block.type == kStructVexLinkDataLink) {
            const std::size_t at = 12 + 8 * k;
            s.plcError = Flag(block, at + 2);
            s.commError = Flag(block, at + 4);
        } else if (block.type == kStructTesselDataLink && k < kTesselNodes) {
            const std::size_t at = 14 + 16 * k;
            s.running = Flag(block, at);
            s.plcError = Flag(block, at + 2);
            s.commError = Flag(block, at + 4);
            s.active = Flag(block, at + 6);
            // Only one of these errors is kept: offset goes before overflow, and overflow before
            // underflow.
            s.other = Flag(block, at + 8)    ? kOffset
                      : Flag(block, at + 10) ? kOverflow
                      : Flag(block, at + 12) ? kUnderflow
                                             : kNoOther;
        } else if (block.type == kStructVexNetDataLink && k < kTesselNodes) {
            const std::size_t at = 5 + 6 * k;
            s.commError = Flag(block, at);
            s.running = Flag(block, at + 2);
            s.plcError = Flag(block, at + 4);
        }
    }
}

// A node takes part when either byte of its pair differs from 0xFF; node 3 (n = 2) has bytes 23
// and 24. A missing byte counts as 0xFF, so a short block leaves the later nodes out.
void CDLKExe::OnVexLinkTable(const CReplyBlock::SubBlock& block) {
    for (std::size_t n = 0; n < m_taking.size(); ++n)
        m_taking[n] = block.Byte(kVexLinkPairsAt + 2 * n).value_or(0xFF) != 0xFF ||
                      block.Byte(kVexLinkPairsAt + 2 * n + 1).value_or(0xFF) != 0xFF;
    BuildList();
}

// The entry count is capped at the 32 places of m_tableNodes. Each entry begins with its node
// number, the third one at 5 + 22 = 27.
void CDLKExe::OnVexNetTable(const CReplyBlock::SubBlock& block) {
    m_tableNodes = {};
    const std::size_t count = std::min<std::size_t>(block.Byte(4).value_or(0), m_tableNodes.size());
    for (std::size_t i = 0; i < count; ++i)
        m_tableNodes[i] = block.Byte(5 + kVexNetEntrySize * i).value_or(0);
    SetText(IDC_DLK_START_NODE, "-");
    BuildList();
}

// Joins nodes and records, which pair up differently. VEXTOR NET: table entry i has record i, and
// a node number of 0 ends the list. Tessel Link: node 5 has record 4, whether or not the nodes
// before it take part. VEXTOR LINK: with nodes 1, 3 and 5 taking part, the records are 0, 1 and 2.
void CDLKExe::BuildList() {
    m_pList->clear();
    if (IsVexNet(m_strNetwork)) {
        for (std::size_t i = 0; i < m_tableNodes.size() && m_tableNodes[i] != 0; ++i)
            m_pList->addItem(tr(" Node:%1: ").arg(QString::asprintf("%03d", m_tableNodes[i])) +
                             StatusText(m_records[i]));
        return;
    }
    const bool tessel = IsTesselLink(m_strNetwork);
    std::size_t k = 0;  // VEXTOR LINK: the records follow the nodes taking part
    for (std::size_t n = 0; n < (tessel ? kTesselNodes : m_taking.size()); ++n)
        if (m_taking[n])
            m_pList->addItem(tr(" Node:%1: ").arg(QString::asprintf("%02d", static_cast<int>(n + 1))) +
                             StatusText(m_records[tessel ? n : k++]));
}

// With a single error set the order of the tests is free, as both together are handled first. Only
// Tessel Link tells the other errors and the active state, and only VEXTOR NET shows the mode
// without that state.
QString CDLKExe::StatusText(const NodeStatus& s) const {
    const QString mode = s.running ? tr("  ( Run / Monitor mode )") : tr("  ( Stop / Debug mode )");
    if (s.plcError && s.commError) return tr("  PLC and communication error");
    if (IsTesselLink(m_strNetwork)) {
        if (s.commError) return tr("  Communication error");
        if (s.plcError) return tr("  PLC error");
        const QString others[] = {tr("  No error"), tr("  Offset error"), tr("  Overflow error"),
                                  tr("  Underflow error")};
        return others[s.other] + (s.active ? tr(", Data Link Active") + mode : QString());
    }
    if (s.plcError) return tr("  PLC error");
    if (s.commError) return tr("  Communication error");
    return IsVexNet(m_strNetwork) ? tr("  No error") + mode : tr("  No error");
}

// The timer goes on ticking after each query; OnDataLinkStatus or closing the dialog stops it.
void CDLKExe::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kStartTimer) QueryStatus();
}

void CDLKExe::OnCancel() {
    OnSet();
}

// Does nothing when the radio still shows the last known state, so pressing Escape without a new
// choice sends nothing. Answering No puts the radio back.
void CDLKExe::OnSet() {
    const int shown = m_nRunStop;
    UpdateData(true);
    if (m_nRunStop == shown) return;
    if (AfxMessageBox(tr("Are you sure that you want to change the Datalink state?"),
                      MB_ICONQUESTION | MB_YESNO, IDD_DATA_LINK_STATUS) != IDYES) {
        m_nRunStop = shown;
        UpdateData(false);
        return;
    }
    SetText(IDC_NET_STATUS, QString());
    const bool start = m_nRunStop == kRun;
    if (!SendUnitCommand(*m_pHelper, m_hPLC, start ? kCmdStart : kCmdStop, m_nUnit)) {
        SetText(IDC_NET_STATUS, NetString(IDS_CANNOT_EXECUTE));
        return;
    }
    // Set before the query, so that the status reply to it is the one put aside. A stop clears the
    // flag, and its first status is shown at once.
    m_bStartPending = start;
    SetText(IDC_NET_STATUS, tr("Waiting for response..."));
    QueryStatus();
}

void CDLKExe::OnOK() {
    KillTimer(kStartTimer);
    EndDialog(IDOK);
}

// Ends the dialog directly, not through OnCancel, which would run Set.
void CDLKExe::closeEvent(QCloseEvent* event) {
    KillTimer(kStartTimer);
    EndDialog(IDCANCEL);
    event->accept();
}
