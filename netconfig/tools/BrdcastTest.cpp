/*
 * Runs a broadcast test against the nodes of a network and shows what m_run reports about them.
 * m_run decides each next step, while this dialog sends the commands, waits, and hands the
 * outcomes back. Prepare must come before OnInitDialog, which uses the helper made there.
 * OnBroadcast starts m_run and calls Drive, which carries out commands until one makes it return.
 * Replies arrive through the static PLCCommandHelper, which finds the dialog in s_pCurrent;
 * OnReply then either wakes the wait inside Drive or calls Drive again. Once m_bClosing is set,
 * replies and posted messages are ignored, so a closed run does not resume.
 */
#include "tools/BrdcastTest.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <vector>

#include "common/config/ConfigString.h"
#include "controls/RLYListCtrl.h"
#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/queue/LoopWait.h"
#include "plc/CallbackHelper.h"
#include "plc/CommandCodes.h"
#include "plc/ConnectionRules.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "support/AppServices.h"
#include "support/NetStrings.h"
#include "tools/ToolIds.h"
#include "tools/ToolOwner.h"

namespace {

using framework::Clock;
using platform::ipc::Event;

// The word SendTest puts in the block tells a test from a clear; both go out as the same command.
constexpr uint16_t kTestRun = 0;
constexpr uint16_t kTestClear = 1;

// Posted by Drive to itself, so that the run goes on from the message loop rather than from the
// current call.
constexpr UINT WM_BCAST_IDENTIFY = WM_USER + 37;
constexpr UINT WM_BCAST_RETEST = WM_USER + 38;
constexpr UINT WM_BCAST_CLEAR = WM_USER + 42;

constexpr uint16_t kOpenExclusive = 5;
constexpr uint16_t kProjectInMemory = RLY_PROJECT_MEMORY | RLY_PROJECT_READWRITE;
constexpr std::size_t kPathBuffer = 1025;
// A node is given a moment between being addressed and being tested.
constexpr Clock::Ms kPause(100);

// The dialog the middleware's replies go to (there is one at a time).
CBrdcastTest* s_pCurrent = nullptr;

// An image that is neither the error nor the board one gets the computer icon.
QIcon ImageOf(int image) {
    const QStyle::StandardPixmap pixmap = image == CBrdcastTest::kImageError   ? QStyle::SP_MessageBoxCritical
                                          : image == CBrdcastTest::kImageBoard ? QStyle::SP_DriveNetIcon
                                                                               : QStyle::SP_ComputerIcon;
    return QApplication::style()->standardIcon(pixmap);
}

// The control number is what ShowValues later finds the label by.
QLabel* ResultField(QWidget* parent, int nID) {
    auto* label = new QLabel(parent);
    CWnd::SetDlgCtrlID(label, nID);
    return label;
}

// There is no default case, so compilers can warn when a status is added without a text; a value
// outside the enum gives an empty string.
QString StatusText(CBroadcastRun::Status status) {
    switch (status) {
        case CBroadcastRun::Status::Ready:
            return CBrdcastTest::tr("Ready");
        case CBroadcastRun::Status::Broadcasting:
            return CBrdcastTest::tr("Broadcasting to all nodes");
        case CBroadcastRun::Status::Clearing:
            return CBrdcastTest::tr("Clearing nodes");
        case CBroadcastRun::Status::Reading:
            return CBrdcastTest::tr("Reading nodes");
        case CBroadcastRun::Status::RoutingError:
            return CBrdcastTest::tr("Routing error");
        case CBroadcastRun::Status::CommsFailure:
            return CBrdcastTest::tr("Communications Failure");
    }
    return QString();
}

// Null while there are no application services; m_run is then built with a null catalog.
const CDeviceCatalog* Catalog() {
    const IAppServices* app = AppServices();
    return app ? &app->GetCatalog() : nullptr;
}

// OpenTempProject adds the connections under these names and CloseTempProject deletes them by the
// same ones, so both must go through here. For example, 3 gives "EthBroadcast003".
std::string TempPlcName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "EthBroadcast%03d", i);
    return name;
}

}  // namespace

CBrdcastTest::CBrdcastTest(const std::string& config, const std::string& network, uint16_t hProject,
                           uint16_t hPLC, IToolOwner* pView, QWidget* pParent)
    : CDialog(IDD_BROADCAST_TEST, pParent),
      m_strConfig(config),
      m_strNetwork(network),
      m_hProject(hProject),
      m_hPLC(hPLC),
      m_pView(pView),
      m_run(Catalog()) {
    setWindowTitle(tr("Broadcast Test"));
    // Another program may watch for the test by this name.
    m_quill.create("Quill", Event::Reset::Auto, false);
    // Auto-reset: the wait that a reply ends also takes the signal, so one reply does not end two
    // waits.
    m_replied.create(Event::Reset::Auto, false);

    auto* grid = new QGridLayout(this);
    int row = 0;
    const auto add = [&](const QString& label, QWidget* field) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(field, row, 1, 1, 2);
        ++row;
    };
    add(tr("Node:"), ResultField(this, IDC_BCAST_NODE));
    add(tr("Network:"), ResultField(this, IDC_BCAST_NETWORK));
    add(tr("Model:"), ResultField(this, IDC_BCAST_MODEL));
    add(tr("Name:"), ResultField(this, IDC_BCAST_NAME));
    add(tr("Status:"), ResultField(this, IDC_BCAST_STATUS));

    auto* range = new QButtonGroup(this);
    auto* range126 = new QRadioButton(tr("0 to 126"), this);
    auto* range254 = new QRadioButton(tr("0 to 254"), this);
    range->addButton(range126, 0);
    range->addButton(range254, 1);
    SetDlgCtrlID(range126, IDC_BCAST_RANGE_126);
    SetDlgCtrlID(range254, IDC_BCAST_RANGE_254);
    grid->addWidget(new QLabel(tr("Range:"), this), row, 0);
    grid->addWidget(range126, row, 1);
    grid->addWidget(range254, row, 2);
    ++row;

    m_pList = new CRLYListCtrl(this);
    SetDlgCtrlID(m_pList, IDC_BCAST_LIST);
    m_pList->setHeaderLabels({tr("Type"), tr("Node"), tr("Model"), tr("Result")});
    m_pList->SetLastColumn(3);
    m_pList->setIconSize(QSize(16, 16));
    grid->addWidget(m_pList, row++, 0, 1, 3);
    m_pProgress = new QProgressBar(this);
    SetDlgCtrlID(m_pProgress, IDC_BCAST_PROGRESS);
    grid->addWidget(m_pProgress, row++, 0, 1, 3);

    auto* buttons = new QDialogButtonBox(this);
    m_pBroadcast = buttons->addButton(tr("&Broadcast"), QDialogButtonBox::ActionRole);
    m_pClose = buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(m_pBroadcast, IDC_BCAST_START);
    SetDlgCtrlID(m_pClose, IDOK);
    SetDlgCtrlID(cancel, IDCANCEL);
    // Otherwise a button would become the one Enter presses just by having the focus.
    for (QPushButton* b : {m_pBroadcast, m_pClose, cancel}) b->setAutoDefault(false);
    grid->addWidget(buttons, row, 0, 1, 3);
    connect(m_pBroadcast, &QPushButton::clicked, this, [this] { OnBroadcast(); });
    connect(m_pClose, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    // The handler does not look at which message came: m_run already knows its next step, and the
    // message merely calls Drive again.
    for (UINT message : {WM_BCAST_CLEAR, WM_BCAST_RETEST, WM_BCAST_IDENTIFY})
        MapMessage(message, &CBrdcastTest::OnRunMessage);
}

// Also covers a dialog destroyed without EndRun. After EndRun the project handle is 0 and the
// helper null, so those steps are skipped. CloseTempProject still draws on the progress bar here,
// which works because Qt deletes child widgets in the base destructor, after this body.
CBrdcastTest::~CBrdcastTest() {
    Clock::stop(m_clearBound);
    Clock::stop(m_nodeTableBound);
    CloseTempProject();
    if (m_pHelper) m_pHelper->Cancel();
    if (s_pCurrent == this) s_pCurrent = nullptr;
}

// Makes the helper and directs the middleware's replies to this dialog, then fills the values
// shown at first. False means the network has no node numbers to test; the helper and s_pCurrent
// are set even then, and the destructor clears them.
bool CBrdcastTest::Prepare() {
    m_pHelper = new CCallbackHelper(this, &CBrdcastTest::PLCCommandHelper);
    s_pCurrent = this;
    m_strStatus = StatusText(CBroadcastRun::Status::Ready);
    m_nShownNetwork = rly::GetConfigEntryInt(m_strConfig.c_str(), "ADDRESS", "DNA");
    m_nShownNode = rly::GetConfigEntryInt(m_strConfig.c_str(), "ADDRESS", "DA1");
    // PointBack(true) reads the node to return to from this copy when the dialog is cancelled.
    m_strSavedConfig = m_strConfig;
    m_nNodeCount = MaxNodeNumber(m_strNetwork);
    m_nRange = 0;
    m_strModel = rly::GetConfigEntryString(m_strConfig.c_str(), "DEV", "DEV");
    const IAppServices* app = AppServices();
    m_strName = app ? NetworkDescription(app->GetNetworkTypes(), m_strNetwork) : std::string();
    return m_nNodeCount > 0;
}

bool CBrdcastTest::OnInitDialog() {
    const char* config = m_strConfig.c_str();
    const std::string net = rly::GetConfigEntryString(config, "NET", "NET");
    // Both conditions must hold for the node table to be asked for. Otherwise Broadcast is enabled
    // as soon as the dialog is set up.
    const bool nodeTable =
        IsEthernet(net) && IsMXSeries(DeviceTypeCode(rly::GetConfigEntryString(config, "DEV", "DEV")));
    if (nodeTable) {
        // Broadcast is enabled by whichever comes first: the reply, in OnReply, or the end of the
        // bound below.
        m_pHelper->RequestNodeTable(m_hPLC);
        // Broadcast waits for the node table, but not for ever.
        m_nodeTableBound = Clock::start(WaitBound(), false, [this] {
            m_nodeTableBound = 0;
            m_pBroadcast->setEnabled(true);
        });
    }
    m_pProgress->setRange(0, m_nNodeCount);
    for (int nID : {IDC_BCAST_RANGE_126, IDC_BCAST_RANGE_254})
        GetDlgItem(nID)->setEnabled(IsEthernet(m_strNetwork));
    // Shares of the list's width as the dialog lays it out, and as it grows.
    m_pList->SetColumnShares({4, 3, 5, 4}, 16, 4);
    // The connections are made as the dialog opens, not when Broadcast is pressed; OnBroadcast
    // merely checks that they are there.
    if (IsEthernetPass()) OpenTempProject();
    CDialog::OnInitDialog();
    ShowValues();
    m_pBroadcast->setEnabled(!nodeTable);
    return true;
}

// m_nRange is the index of the chosen button: 0 for 0 to 126, 1 for 0 to 254. OnBroadcast turns it
// into a node count.
void CBrdcastTest::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_BCAST_RANGE_126, m_nRange);
}

QString CBrdcastTest::GetStatus() const {
    return m_strStatus;
}

// Copies the members to the labels and passes over a number that has no label.
void CBrdcastTest::ShowValues() {
    const auto set = [this](int nID, const QString& text) {
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(nID))) label->setText(text);
    };
    set(IDC_BCAST_NODE, QString::number(m_nShownNode));
    set(IDC_BCAST_NETWORK, QString::number(m_nShownNetwork));
    set(IDC_BCAST_MODEL, QString::fromStdString(m_strModel));
    set(IDC_BCAST_NAME, QString::fromStdString(m_strName));
    set(IDC_BCAST_STATUS, m_strStatus);
}

// Changes the stored text alone; the label follows at the next ShowValues.
void CBrdcastTest::SetStatus(const QString& status) {
    m_strStatus = status;
}

// Adds just the rows the list does not have yet: with 4 items shown and 6 rows in m_run, rows 4
// and 5 are appended. Items already shown are not updated, so a new run must start with an empty
// list, as OnBroadcast sees to.
void CBrdcastTest::ShowRun() {
    SetStatus(StatusText(m_run.GetStatus()));
    m_pProgress->setValue(m_run.GetProgress());
    const auto& rows = m_run.GetRows();
    for (auto i = static_cast<std::size_t>(m_pList->topLevelItemCount()); i < rows.size(); ++i) {
        const CBroadcastRun::Row& row = rows[i];
        auto* item =
            new QTreeWidgetItem(m_pList, {QString::fromStdString(row.type), QString::number(row.node),
                                          QString::fromStdString(row.model), QString::number(row.result)});
        item->setIcon(0, ImageOf(row.image));
        item->setData(0, Qt::UserRole, row.image);
    }
    ShowValues();
}

// The same bound serves the node table, the wait for replies and the clear.
Clock::Ms CBrdcastTest::WaitBound() const {
    return ReplyBound(m_strConfig);
}

// --- The temporary project of the Ethernet pass -----------------------------------

void CBrdcastTest::OpenTempProject() {
    // Gives no result: success is read from m_bTempProjectOpen, which OnBroadcast checks before an
    // Ethernet pass.
    if (!m_tempFile.Create()) return;
    // The middleware makes the project in memory and writes it over the
    // file made for it, so that it never opens a file someone else put there.
    std::vector<char> path(kPathBuffer, '\0');
    // The buffer is all zeros and at most 1024 of its 1025 characters are written, so the path
    // stays terminated.
    m_tempFile.Path().string().copy(path.data(), kPathBuffer - 1);
    uint16_t hProject = 0;
    if (RLY_CODE(RLYOpenProject(0, nullptr, path.data(), kProjectInMemory, &hProject)) != 0) {
        m_tempFile.Remove();
        return;
    }
    // Kept before the steps that may still fail, because CloseTempProject does nothing while this
    // handle is 0.
    m_hTempProject = hProject;
    m_bTempProjectOpen = RLY_CODE(RLYSaveProjectAs(hProject, nullptr, path.data())) == 0;
    for (int i = 0; i < kTempConnections && m_bTempProjectOpen; ++i) {
        std::string name = TempPlcName(i);
        std::vector<char> config(RLY_CONFIG_BUFFER, '\0');
        m_pHelper->BuildTargetConfig(i + 1, -1, -1, -1, true, m_strConfig)
            .copy(config.data(), RLY_CONFIG_MAX);
        char key[8] = {};
        // The PLC is opened only if it could be added. The first failure clears the flag, which
        // also ends the loop.
        m_bTempProjectOpen = RLY_CODE(RLYAddPLC(hProject, name.data(), config.data(), nullptr, key)) == 0 &&
                             RLY_CODE(RLYOpenPLC(hProject, name.data(), kOpenExclusive, &m_hTemp[i])) == 0;
    }
    // All connections or none: a failure at the fourth also closes and deletes the first three.
    if (!m_bTempProjectOpen) CloseTempProject();
}

// Reached from the destructor, OnCancel, EndRun and a failed OpenTempProject. The handle is 0
// after the first call, so a repeated call returns at once. The order matters: each PLC is closed
// before it is deleted, then the project is closed, and its file goes last.
void CBrdcastTest::CloseTempProject() {
    if (m_hTempProject == 0) return;
    SetStatus(tr("Ending process"));
    ShowValues();
    m_pProgress->setRange(0, kTempConnections);
    for (int i = 0; i < kTempConnections; ++i) {
        m_pProgress->setValue(i);
        // A handle is 0 where opening did not get that far, so there is nothing to close for it.
        if (m_hTemp[i]) RLYClosePLC(m_hTemp[i]);
        m_hTemp[i] = 0;
        RLYDeletePLC(m_hTempProject, TempPlcName(i).c_str());
    }
    RLYCloseProject(m_hTempProject);
    m_hTempProject = 0;
    m_bTempProjectOpen = false;
    m_tempFile.Remove();
    m_pProgress->setValue(kTempConnections);
}

// --- The run ---------------------------------------------------------------------------

bool CBrdcastTest::IsEthernetPass() const {
    // Both the network in the configuration and the network under test must be plain Ethernet;
    // either one alone gives the ordinary pass over m_hPLC.
    return IsPlainEthernet(rly::GetConfigEntryString(m_strConfig.c_str(), "NET", "NET")) &&
           IsPlainEthernet(m_strNetwork);
}

void CBrdcastTest::OnBroadcast() {
    // Brings the chosen range into m_nRange, which the node count on the next line depends on.
    if (!UpdateData(true)) return;
    m_nNodeCount = CBroadcastRun::NodeCount(m_strNetwork, m_nRange);
    if (IsEthernetPass() && !m_bTempProjectOpen) {
        SetStatus(tr("The temporary connections could not be made: the Ethernet broadcast is not run"));
        ShowValues();
        return;
    }
    // The run handles messages while it waits, so a second click could otherwise start another run
    // inside this one.
    m_pBroadcast->setEnabled(false);
    m_pClose->setFocus();
    // ShowRun counts from the items in the list, so rows left from an earlier run would hide the
    // first rows of this one.
    m_pList->clear();
    m_pProgress->setRange(0, m_nNodeCount);
    m_run.Start(m_nNodeCount, IsEthernetPass());
    ShowRun();
    Drive();
}

// Asks m_run for a command, carries it out and reports the outcome through Pointed, Sent or
// WaitEnded before asking again, since the next command may depend on it. The cases that return
// leave the run to a posted message, a reply or a timer, or end it.
void CBrdcastTest::Drive() {
    using Kind = CBroadcastRun::Command::Kind;
    while (!m_bClosing) {
        const CBroadcastRun::Command command = m_run.Next();
        switch (command.kind) {
            case Kind::None:
                // Nothing to do for now. OnReply calls Drive again when a clear ends, and so does
                // the clear's timer when it runs out.
                return;
            case Kind::PointGroup:
                PointGroup(command.node);
                break;
            case Kind::Point:
                m_run.Pointed(m_pHelper->RetargetPLC(command.node, -1, -1, -1, command.fullDuplex, m_hPLC,
                                                     m_strConfig));
                break;
            case Kind::Pause:
                Clock::sleep(kPause);
                break;
            case Kind::Test:
                // A negative slot tests over the dialog's own connection, and a slot from 0 up
                // over that temporary one: slot 3 uses m_hTemp[3].
                m_run.Sent(
                    SendTest(command.slot < 0 ? m_hPLC : m_hTemp[command.slot], kTestRun, command.node));
                break;
            case Kind::Wait: {
                const bool replied = WaitForReplies();
                // Messages are handled during the wait, so OnCancel may have run in it and left
                // m_pHelper null. Going on would use it.
                if (m_bClosing) return;
                m_run.WaitEnded(replied);
                break;
            }
            case Kind::PostClear:
                // Returning after the post lets waiting messages, a click on Cancel among them, be
                // handled before the next stage.
                PostMessage(WM_BCAST_CLEAR);
                return;
            case Kind::PostRetest:
                PostMessage(WM_BCAST_RETEST);
                return;
            case Kind::PostIdentify:
                PostMessage(WM_BCAST_IDENTIFY);
                return;
            case Kind::Clear:
                m_run.Sent(SendClear());
                break;
            case Kind::Identify:
                m_run.Sent(SendIdentify(command.node));
                break;
            case Kind::PointBack:
                m_run.Pointed(PointBack(command.saved));
                break;
            case Kind::Ready:
                SetReady();
                return;
            case Kind::Locked:
                RefuseLocked();
                return;
        }
        // Reached by the commands that end in break; the ones that return skip it, and SetReady
        // does its own ShowRun.
        ShowRun();
    }
}

// A message posted before the dialog was closed may still arrive afterwards, hence the check.
LRESULT CBrdcastTest::OnRunMessage(WPARAM, LPARAM) {
    if (!m_bClosing) Drive();
    return 0;
}

void CBrdcastTest::PointGroup(int node) {
    // The ten connections answer within half the connection's time-out, so
    // that a group of ten takes no longer than one node would.
    std::string config = m_strConfig;
    // Whole-number division: a TMO of 25 becomes 12. The change is made in a local copy, so
    // m_strConfig keeps the full time-out.
    const std::string half = std::to_string(rly::GetConfigEntryInt(m_strConfig.c_str(), "NET", "TMO") / 2);
    rly::SetConfigEntryInPlace(config, "NET", "TMO", half.c_str());
    // Connection i gets node + i: a group starting at node 11 puts connection 0 on 11 and
    // connection 9 on 20.
    for (int i = 0; i < kTempConnections; ++i)
        m_pHelper->RetargetPLC(node + i, -1, -1, -1, true, m_hTemp[i], config);
}

// Without saved, returns to the node and network shown in the dialog, using the current
// configuration. With saved, takes the node from the configuration as Prepare found it; OnCancel
// leaves the connection that way.
bool CBrdcastTest::PointBack(bool saved) {
    if (!saved)
        return m_pHelper->RetargetPLC(m_nShownNode, m_nShownNetwork, -1, -1, false, m_hPLC, m_strConfig);
    const int node = rly::GetConfigEntryInt(m_strSavedConfig.c_str(), "ADDRESS", "DA1");
    return m_pHelper->RetargetPLC(node, -1, -1, -1, false, m_hPLC, m_strSavedConfig);
}

bool CBrdcastTest::SendTest(uint16_t hPLC, uint16_t value, int node) {
    CParameterBlock block;
    auto* data = static_cast<uint16_t*>(block.Create(kStructBroadcast, 3));
    if (!data) return false;
    *data = value;
    // The node travels as lParam and comes back with the reply, which is how OnReply knows whose
    // answer it is. True means the command was accepted, not that it was answered.
    return RLY_CODE(RLYPLCCommand(hPLC, kCmdTest, block.Block(), 0, &CBrdcastTest::PLCCommandHelper, node)) ==
           0;
}

bool CBrdcastTest::SendIdentify(int node) {
    CParameterBlock block;
    auto* data = static_cast<uint16_t*>(block.Create(kStructParameter, sizeof(uint16_t)));
    if (!data) return false;
    *data = kIdentifyPlc;
    return RLY_CODE(RLYPLCCommand(m_hPLC, kCmdIdentify, block.Block(), 0, &CBrdcastTest::PLCCommandHelper,
                                  node)) == 0;
}

bool CBrdcastTest::SendClear() {
    // A clear that could not be sent starts no timer; the false result tells m_run at once.
    if (!SendTest(m_hPLC, kTestClear, 0)) return false;
    // A clear that is never answered does not stop the run.
    m_clearBound = Clock::start(WaitBound(), false, [this] {
        // The timer has fired, so its number is dropped before Drive can start another clear. The
        // callback holds this, which is why EndRun and the destructor stop the timer.
        m_clearBound = 0;
        if (m_run.ClearTimedOut()) Drive();
    });
    return true;
}

// True only when a reply set m_replied; running out of time and being closed both give false, and
// the caller tells them apart by m_bClosing.
bool CBrdcastTest::WaitForReplies() {
    // Replies come only while the wait handles messages: none can have been
    // missed by this reset.
    m_replied.reset();
    framework::LoopWait wait(this);
    const framework::LoopWait::End end = wait.wait(m_replied, WaitBound());
    // Ended: the dialog or the program is closing (which closes the dialog
    // once this handler has gone on). The run stops here: no further node
    // is tested.
    if (end == framework::LoopWait::End::Ended) m_bClosing = true;
    return end == framework::LoopWait::End::Ready;
}

// --- Replies -----------------------------------------------------------------------

int32_t CBrdcastTest::PLCCommandHelper(uint16_t, uint16_t wCommand, void* pResults, uint16_t wResult,
                                       intptr_t lParam) {
    // EndRun clears s_pCurrent, so a reply that comes after the dialog has ended is dropped here
    // instead of reaching a dead object.
    if (!s_pCurrent) return 0;
    return s_pCurrent->OnReply(wCommand, pResults, wResult, lParam);
}

int32_t CBrdcastTest::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult, intptr_t lParam) {
    // Teardown may already have cancelled the helper and closed the connections, so a late reply
    // must not move the run on.
    if (m_bClosing) return 1;
    // Handled before lParam is read as a node, because this request does not come from the run.
    if (wCommand == kCmdNodeTable) {
        Clock::stop(m_nodeTableBound);
        m_nodeTableBound = 0;
        m_pBroadcast->setEnabled(true);
        m_pBroadcast->setFocus();
        return 1;
    }
    // The other replies come from commands sent with the node as lParam.
    const int node = lParam >= 0 && lParam <= kNodes ? static_cast<int>(lParam) : -1;
    // An lParam outside 0 to kNodes arrives here as -1, so m_run is not given a node number beyond
    // that range.
    const CBroadcastRun::Taken taken = m_run.TakeReply(wCommand, node, pResults, wResult);
    if (taken == CBroadcastRun::Taken::None) return 1;
    ShowRun();
    // Drive is still on the stack, inside WaitForReplies, and goes on by itself once the event is
    // set. Calling it here would nest a second run in the first.
    if (taken == CBroadcastRun::Taken::Wake) m_replied.set();
    if (taken == CBroadcastRun::Taken::ClearEnded) {
        // Stopped before the run goes on, so that the bound cannot report a time-out for a clear
        // that has already ended.
        Clock::stop(m_clearBound);
        m_clearBound = 0;
        Drive();
    }
    return 1;
}

// The run is over but the dialog stays open: its rows remain until Broadcast is pressed again.
void CBrdcastTest::SetReady() {
    ShowRun();
    m_pBroadcast->setEnabled(true);
    m_pBroadcast->setFocus();
}

// --- Ending ----------------------------------------------------------------------------

void CBrdcastTest::RefuseLocked() {
    // Unlike OnCancel, this way out neither asks the view nor points the connection back.
    AfxMessageBox(NetString(IDS_LOCKED), MB_OK | MB_ICONWARNING);
    EndRun();
}

// Close and Cancel end the dialog in the same way.
void CBrdcastTest::OnOK() {
    OnCancel();
}

void CBrdcastTest::OnCancel() {
    // The view can refuse, and the dialog then stays open with its run untouched.
    if (m_pView && !m_pView->CanProceed()) return;
    // Set before the teardown, so that a reply coming in meanwhile is ignored by OnReply.
    m_bClosing = true;
    CloseTempProject();
    // Must come before EndRun, which cancels the helper this needs and sets it to null.
    if (m_pHelper) PointBack(true);
    EndRun();
}

// The common end for OnCancel and RefuseLocked. Timers, helper and s_pCurrent are released before
// EndDialog, so nothing calls back into a dialog that has ended. The result is IDOK on both ways.
void CBrdcastTest::EndRun() {
    m_bClosing = true;
    CloseTempProject();
    Clock::stop(m_clearBound);
    Clock::stop(m_nodeTableBound);
    m_clearBound = m_nodeTableBound = 0;
    if (m_pHelper) m_pHelper->Cancel();
    m_pHelper = nullptr;
    if (s_pCurrent == this) s_pCurrent = nullptr;
    EndDialog(IDOK);
}
