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

#include "app/NetStrings.h"
#include "app/NetworkApp.h"
#include "common/config/ConfigString.h"
#include "controls/RLYListCtrl.h"
#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/MessageBox.h"
#include "plc/CallbackHelper.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "tools/ToolIds.h"
#include "views/NetView.h"

namespace {

using framework::Clock;
using platform::ipc::Event;

constexpr uint16_t kCmdNodeTable = 84;
constexpr uint16_t kStructBroadcast = 327;
constexpr uint16_t kTestRun = 0;
constexpr uint16_t kTestClear = 1;
constexpr std::size_t kResultByte = 2;
constexpr std::size_t kIdentitySize = 4;  // the device code and the CPU
constexpr int kBoardDevice = 0;
constexpr int kGatewayDevice = 40;
constexpr int kEthernetDefaultNodes = 126;

constexpr UINT WM_BCAST_IDENTIFY = WM_USER + 37;
constexpr UINT WM_BCAST_RETEST = WM_USER + 38;
constexpr UINT WM_BCAST_CLEAR = WM_USER + 42;

constexpr uint16_t kOpenExclusive = 5;
constexpr uint16_t kProjectInMemory = RLY_PROJECT_MEMORY | RLY_PROJECT_READWRITE;
constexpr std::size_t kPathBuffer = 1025;
constexpr int kDefaultTimeoutMs = 2000;
constexpr int kWaitMarginMs = 2000;
// A node is given a moment between being addressed and being tested.
constexpr Clock::Ms kPause(100);

// The dialog the middleware's replies go to (there is one at a time).
CBrdcastTest* s_pCurrent = nullptr;

QIcon ImageOf(int image) {
    const QStyle::StandardPixmap pixmap = image == CBrdcastTest::kImageError   ? QStyle::SP_MessageBoxCritical
                                          : image == CBrdcastTest::kImageBoard ? QStyle::SP_DriveNetIcon
                                                                               : QStyle::SP_ComputerIcon;
    return QApplication::style()->standardIcon(pixmap);
}

QLabel* ResultField(QWidget* parent, int nID) {
    auto* label = new QLabel(parent);
    CWnd::SetDlgCtrlID(label, nID);
    return label;
}

// The model text of an identification: the device's and CPU's names, or
// those of the configuration that follows it.
std::string ModelOf(const CReplyBlock& reply, int device, int cpuNumber) {
    std::string model = DeviceTypeName(device);
    std::string cpu = CpuName(device, cpuNumber);
    std::string suffix;
    const auto config = reply.Sub(1);
    if (config && config->type == kStructConfig) {
        const std::string text = config->Text();
        model = rly::GetConfigEntryString(text.c_str(), "DEV", "DEV");
        cpu = rly::GetConfigEntryString(text.c_str(), "DEV", "CPU");
        if (const CNetworkApp* app = GetNetworkApp()) suffix = ModelSuffix(app->GetCatalog(), text);
    }
    AdjustModelName(model, cpu, suffix);
    return model;
}

std::string TempPlcName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "EthBroadcast%03d", i);
    return name;
}

}  // namespace

CBrdcastTest::CBrdcastTest(const std::string& config, const std::string& network, uint16_t hProject,
                           uint16_t hPLC, CNetView* pView, QWidget* pParent)
    : CDialog(IDD_BROADCAST_TEST, pParent),
      m_strConfig(config),
      m_strNetwork(network),
      m_hProject(hProject),
      m_hPLC(hPLC),
      m_pView(pView) {
    setWindowTitle(tr("Broadcast Test"));
    // Another program may watch for the test by this name.
    m_quill.create("Quill", Event::Reset::Auto, false);
    for (Event* event : {&m_batchDone, &m_retestDone, &m_identifyDone})
        event->create(Event::Reset::Auto, false);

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
    for (QPushButton* b : {m_pBroadcast, m_pClose, cancel}) b->setAutoDefault(false);
    grid->addWidget(buttons, row, 0, 1, 3);
    connect(m_pBroadcast, &QPushButton::clicked, this, [this] { OnBroadcast(); });
    connect(m_pClose, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    MapMessage(WM_BCAST_CLEAR, &CBrdcastTest::OnClear);
    MapMessage(WM_BCAST_RETEST, &CBrdcastTest::OnRetest);
    MapMessage(WM_BCAST_IDENTIFY, &CBrdcastTest::OnIdentify);
}

CBrdcastTest::~CBrdcastTest() {
    Clock::stop(m_clearBound);
    Clock::stop(m_nodeTableBound);
    CloseTempProject();
    if (m_pHelper) m_pHelper->Cancel();
    if (s_pCurrent == this) s_pCurrent = nullptr;
}

bool CBrdcastTest::Prepare() {
    m_pHelper = new CCallbackHelper(this, &CBrdcastTest::PLCCommandHelper);
    s_pCurrent = this;
    m_strStatus = tr("Ready");
    m_nShownNetwork = rly::GetConfigEntryInt(m_strConfig.c_str(), "ADDRESS", "DNA");
    m_nShownNode = rly::GetConfigEntryInt(m_strConfig.c_str(), "ADDRESS", "DA1");
    m_strSavedConfig = m_strConfig;
    m_nNodeCount = MaxNodeNumber(m_strNetwork);
    m_nRange = 0;
    m_strModel = rly::GetConfigEntryString(m_strConfig.c_str(), "DEV", "DEV");
    const CNetworkApp* app = GetNetworkApp();
    m_strName = app ? NetworkDescription(app->GetNetworkTypes(), m_strNetwork) : std::string();
    return m_nNodeCount > 0;
}

bool CBrdcastTest::OnInitDialog() {
    const char* config = m_strConfig.c_str();
    const std::string net = rly::GetConfigEntryString(config, "NET", "NET");
    const bool nodeTable =
        IsEthernet(net) && IsMXSeries(DeviceTypeCode(rly::GetConfigEntryString(config, "DEV", "DEV")));
    if (nodeTable) {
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
    const int width = m_pList->viewport()->width() - 4;
    const int sixteenths[] = {4, 3, 5, 4};
    for (int column = 0; column < 4; ++column)
        m_pList->setColumnWidth(column, width * sixteenths[column] / 16);
    if (net == "ETHERNET" && m_strNetwork == "ETHERNET") OpenTempProject();
    CDialog::OnInitDialog();
    ShowValues();
    m_pBroadcast->setEnabled(!nodeTable);
    return true;
}

void CBrdcastTest::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_BCAST_RANGE_126, m_nRange);
}

QString CBrdcastTest::GetStatus() const {
    return m_strStatus;
}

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

void CBrdcastTest::SetStatus(const QString& status) {
    m_strStatus = status;
}

void CBrdcastTest::StepProgress() {
    m_pProgress->setValue(std::min(m_pProgress->value() + 1, m_pProgress->maximum()));
}

Clock::Ms CBrdcastTest::WaitBound() const {
    const int timeout = rly::GetConfigEntryInt(m_strConfig.c_str(), "NET", "TMO");
    return Clock::Ms((timeout > 0 ? timeout : kDefaultTimeoutMs) + kWaitMarginMs);
}

int CBrdcastTest::PresentCount() const {
    return static_cast<int>(std::count(m_present.begin(), m_present.end(), true));
}

// --- The temporary project of the Ethernet pass -----------------------------------

void CBrdcastTest::OpenTempProject() {
    if (!m_tempFile.Create()) return;
    // The middleware makes the project in memory and writes it over the
    // file made for it, so that it never opens a file someone else put there.
    std::vector<char> path(kPathBuffer, '\0');
    m_tempFile.Path().string().copy(path.data(), kPathBuffer - 1);
    uint16_t hProject = 0;
    if (RLY_CODE(RLYOpenProject(0, nullptr, path.data(), kProjectInMemory, &hProject)) != 0) {
        m_tempFile.Remove();
        return;
    }
    m_hTempProject = hProject;
    m_bTempProjectOpen = RLY_CODE(RLYSaveProjectAs(hProject, nullptr, path.data())) == 0;
    for (int i = 0; i < kTempConnections && m_bTempProjectOpen; ++i) {
        std::string name = TempPlcName(i);
        std::vector<char> config(RLY_CONFIG_BUFFER, '\0');
        m_pHelper->BuildTargetConfig(i + 1, -1, -1, -1, true, m_strConfig)
            .copy(config.data(), RLY_CONFIG_MAX);
        char key[8] = {};
        m_bTempProjectOpen = RLY_CODE(RLYAddPLC(hProject, name.data(), config.data(), nullptr, key)) == 0 &&
                             RLY_CODE(RLYOpenPLC(hProject, name.data(), kOpenExclusive, &m_hTemp[i])) == 0;
    }
    if (!m_bTempProjectOpen) CloseTempProject();
}

void CBrdcastTest::CloseTempProject() {
    if (m_hTempProject == 0) return;
    SetStatus(tr("Ending process"));
    ShowValues();
    m_pProgress->setRange(0, kTempConnections);
    for (int i = 0; i < kTempConnections; ++i) {
        m_pProgress->setValue(i);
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

// --- The first pass -------------------------------------------------------------------

bool CBrdcastTest::IsEthernetPass() const {
    return rly::GetConfigEntryString(m_strConfig.c_str(), "NET", "NET") == "ETHERNET" &&
           m_strNetwork == "ETHERNET";
}

void CBrdcastTest::OnBroadcast() {
    if (!UpdateData(true)) return;
    if (IsEthernet(m_strNetwork))
        m_nNodeCount = m_nRange == 1 ? MaxNodeNumber(m_strNetwork) : kEthernetDefaultNodes;
    if (IsEthernetPass() && !m_bTempProjectOpen) {
        SetStatus(tr("The temporary connections could not be made: the Ethernet broadcast is not run"));
        ShowValues();
        return;
    }
    m_bClearPending = false;
    m_pBroadcast->setEnabled(false);
    m_pClose->setFocus();
    m_pList->clear();
    m_present.fill(false);
    m_results.fill(0);
    m_awaited.fill(Awaited::None);
    m_groups.clear();
    m_nReplies = 0;
    m_pProgress->setRange(0, m_nNodeCount);
    m_pProgress->setValue(0);
    SetStatus(tr("Broadcasting to all nodes"));
    ShowValues();
    m_nPresent = 0;
    m_bFirstPassRunning = true;
    m_bStarted = true;
    m_nExpected = m_nNodeCount;
    if (IsEthernetPass())
        FirstPassEthernet();
    else
        FirstPassSequential();
    if (!m_bClosing) EndFirstPass();
}

void CBrdcastTest::FirstPassEthernet() {
    // The ten connections answer within half the connection's time-out, so
    // that a group of ten takes no longer than one node would.
    std::string config = m_strConfig;
    const std::string half = std::to_string(rly::GetConfigEntryInt(m_strConfig.c_str(), "NET", "TMO") / 2);
    rly::SetConfigEntryInPlace(config, "NET", "TMO", half.c_str());
    std::vector<int> group;
    for (int node = 1; node <= m_nNodeCount && !m_bClosing; ++node) {
        const int slot = (node - 1) % kTempConnections;
        if (slot == 0) {
            for (int i = 0; i < kTempConnections; ++i)
                m_pHelper->RetargetPLC(node + i, -1, -1, -1, true, m_hTemp[i], config);
            group.clear();
            m_nBatch = 0;
        }
        if (SendTest(m_hTemp[slot], node)) {
            group.push_back(node);
            ++m_nBatch;
        } else {
            NoAnswer(node, Awaited::Test);
        }
        if (slot == kTempConnections - 1 || node == m_nNodeCount) {
            m_groups.push_back(group);
            WaitForNodes(m_batchDone, group);
        }
    }
}

void CBrdcastTest::FirstPassSequential() {
    for (int node = 1; node <= m_nNodeCount && !m_bClosing; ++node) {
        if (!m_pHelper->RetargetPLC(node, -1, -1, -1, true, m_hPLC, m_strConfig)) {
            --m_nExpected;
            continue;
        }
        Clock::sleep(kPause);
        m_nBatch = 0;
        if (SendTest(m_hPLC, node)) {
            m_nBatch = 1;
            m_groups.push_back({node});
            WaitForNodes(m_batchDone, {node});
        } else {
            NoAnswer(node, Awaited::Test);
        }
    }
}

void CBrdcastTest::EndFirstPass() {
    m_bFirstPassRunning = false;
    if (m_nExpected == 0) {
        // Not one node could be addressed.
        if (m_pHelper->RetargetPLC(m_nShownNode, m_nShownNetwork, -1, -1, false, m_hPLC, m_strConfig))
            SetReady();
        else
            RefuseLocked();
        return;
    }
    m_bFirstPassComplete = true;
    m_nExpected = 0;
    m_pProgress->setValue(0);
    SetStatus(tr("Clearing nodes"));
    ShowValues();
    PostMessage(WM_BCAST_CLEAR);
}

bool CBrdcastTest::SendTest(uint16_t hPLC, int node) {
    CParameterBlock block;
    auto* data = static_cast<uint16_t*>(block.Create(kStructBroadcast, 3));
    if (!data) return false;
    *data = kTestRun;
    const RLYRESULT result =
        RLYPLCCommand(hPLC, kCmdTest, block.Block(), 0, &CBrdcastTest::PLCCommandHelper, node);
    if (RLY_CODE(result) != 0) return false;
    m_awaited[node] = Awaited::Test;
    return true;
}

bool CBrdcastTest::SendIdentify(int node) {
    CParameterBlock block;
    auto* data = static_cast<uint16_t*>(block.Create(kStructParameter, sizeof(uint16_t)));
    if (!data) return false;
    *data = kIdentifyPlc;
    const RLYRESULT result =
        RLYPLCCommand(m_hPLC, kCmdIdentify, block.Block(), 0, &CBrdcastTest::PLCCommandHelper, node);
    if (RLY_CODE(result) != 0) return false;
    m_awaited[node] = Awaited::Identify;
    return true;
}

void CBrdcastTest::WaitForNodes(Event& event, const std::vector<int>& nodes) {
    if (nodes.empty()) return;
    // Replies come only while the wait handles messages: none can have been
    // missed by this reset.
    event.reset();
    if (m_wait.Wait(event, WaitBound()) || m_bClosing) return;
    for (int node : nodes)
        if (m_awaited[node] != Awaited::None) NoAnswer(node, m_awaited[node]);
}

// --- Replies -----------------------------------------------------------------------

int32_t CBrdcastTest::PLCCommandHelper(uint16_t, uint16_t wCommand, void* pResults, uint16_t wResult,
                                       intptr_t lParam) {
    if (!s_pCurrent) return 0;
    return s_pCurrent->OnReply(wCommand, pResults, wResult, lParam);
}

int32_t CBrdcastTest::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult, intptr_t lParam) {
    if (m_bClosing) return 1;
    if (wCommand == kCmdNodeTable) {
        Clock::stop(m_nodeTableBound);
        m_nodeTableBound = 0;
        m_pBroadcast->setEnabled(true);
        m_pBroadcast->setFocus();
        return 1;
    }
    // The other replies come from commands sent with the node as lParam.
    const int node = lParam >= 0 && lParam <= kNodes ? static_cast<int>(lParam) : -1;
    if (wCommand == kCmdTest && node == 0 && m_bClearPending) {
        // The clear's reply, whether or not it carries a block.
        OnClearReply();
    } else if (node > 0 && wCommand == kCmdTest && m_awaited[node] == Awaited::Test) {
        OnTestReply(node, pResults, wResult);
    } else if (node > 0 && wCommand == kCmdIdentify && m_awaited[node] == Awaited::Identify) {
        OnIdentifyReply(node, pResults, wResult);
    }
    return 1;
}

void CBrdcastTest::OnTestReply(int node, void* pResults, uint16_t wResult) {
    m_awaited[node] = Awaited::None;
    StepProgress();
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    const auto result = first && first->type == kStructBroadcast ? first->Byte(kResultByte) : std::nullopt;
    const bool good = RLY_CODE(wResult) == 0 && (m_bFirstPassComplete || result);
    if (good && result) m_results[node] = *result;
    if (m_bFirstPassRunning && node <= m_nNodeCount) m_present[node] = good;
    CountTestReply();
    if (m_bRetestRunning) {
        m_retestDone.set();
    } else if (m_bStarted && --m_nBatch <= 0) {
        m_batchDone.set();
    }
}

void CBrdcastTest::NoAnswer(int node, Awaited awaited) {
    if (awaited == Awaited::Identify) {
        OnIdentifyReply(node, nullptr, RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_COMMS_FAILED));
        return;
    }
    m_awaited[node] = Awaited::None;
    StepProgress();
    if (m_bFirstPassRunning && node <= m_nNodeCount) m_present[node] = false;
    CountTestReply();
}

void CBrdcastTest::CountTestReply() {
    ++m_nReplies;
    if (m_bFirstPassRunning || m_nReplies != m_nPresent) return;
    m_pProgress->setValue(0);
    SetStatus(tr("Reading nodes"));
    ShowValues();
}

// --- Clear, re-test and identification ----------------------------------------------

LRESULT CBrdcastTest::OnClear(WPARAM, LPARAM) {
    if (m_bClosing) return 0;
    m_bClearPending = true;
    CParameterBlock block;
    auto* data = static_cast<uint16_t*>(block.Create(kStructBroadcast, 3));
    RLYRESULT result = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_COMMS_FAILED);
    if (data) {
        *data = kTestClear;
        result = RLYPLCCommand(m_hPLC, kCmdTest, block.Block(), 0, &CBrdcastTest::PLCCommandHelper, 0);
    }
    if (RLY_CODE(result) != 0) {
        OnClearReply();
        return 0;
    }
    // A clear that is never answered does not stop the run.
    m_clearBound = Clock::start(WaitBound(), false, [this] {
        m_clearBound = 0;
        if (m_bClearPending) OnClearReply();
    });
    return 0;
}

void CBrdcastTest::OnClearReply() {
    m_bClearPending = false;
    Clock::stop(m_clearBound);
    m_clearBound = 0;
    PostMessage(WM_BCAST_RETEST);
}

LRESULT CBrdcastTest::OnRetest(WPARAM, LPARAM) {
    if (m_bClosing) return 0;
    m_nPresent = PresentCount();
    m_nReplies = 0;
    m_bFirstPassComplete = false;
    if (m_nPresent == 0) {
        SetReady();
        return 0;
    }
    m_bRetestRunning = true;
    for (int node = 1; node <= m_nNodeCount && !m_bClosing; ++node) {
        if (!m_present[node]) {
            StepProgress();
            continue;
        }
        if (!m_pHelper->RetargetPLC(node, -1, -1, -1, true, m_hPLC, m_strConfig)) {
            m_bRetestRunning = false;
            RefuseLocked();
            return 0;
        }
        Clock::sleep(kPause);
        if (SendTest(m_hPLC, node))
            WaitForNodes(m_retestDone, {node});
        else
            NoAnswer(node, Awaited::Test);
    }
    m_bRetestRunning = false;
    if (!m_bClosing) PostMessage(WM_BCAST_IDENTIFY);
    return 0;
}

LRESULT CBrdcastTest::OnIdentify(WPARAM, LPARAM) {
    if (m_bClosing) return 0;
    m_nIdentifyExpected = PresentCount();
    m_nIdentified = 0;
    if (m_nIdentifyExpected == 0) {
        SetReady();
        return 0;
    }
    m_bIdentifyRunning = true;
    for (int node = 1; node <= m_nNodeCount && !m_bClosing && m_bStarted; ++node) {
        if (!m_present[node]) {
            StepProgress();
            continue;
        }
        if (!m_pHelper->RetargetPLC(node, -1, -1, -1, false, m_hPLC, m_strConfig)) {
            m_bIdentifyRunning = false;
            RefuseLocked();
            return 0;
        }
        if (SendIdentify(node))
            WaitForNodes(m_identifyDone, {node});
        else
            --m_nIdentifyExpected;
    }
    m_bIdentifyRunning = false;
    m_pProgress->setValue(0);
    // The last nodes' identifications could not be sent.
    if (m_bStarted && !m_bClosing) EndIdentification();
    return 0;
}

void CBrdcastTest::OnIdentifyReply(int node, void* pResults, uint16_t wResult) {
    m_awaited[node] = Awaited::None;
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    std::string model = DeviceTypeName(kNoDevice);
    int image = kImageError;
    bool row = true;
    if (!first) {
    } else if (RLY_CODE(wResult) != 0) {
        SetStatus(tr("Routing error"));
    } else if (first->type == kStructIdentity && first->data.size() >= kIdentitySize) {
        const int device = first->Word(0).value_or(kNoDevice);
        model = ModelOf(*reply, device, first->Word(2).value_or(0));
        image = device == kBoardDevice || device == kGatewayDevice ? kImageBoard : kImagePlc;
    } else if (first->type != kStructIdentity) {
        SetStatus(tr("Communications Failure"));
        row = false;
    }
    if (row) {
        auto* item = new QTreeWidgetItem(
            m_pList,
            {image == kImageBoard ? QStringLiteral("PKC") : QStringLiteral("PLC"), QString::number(node),
             QString::fromStdString(model), QString::number(m_results[node])});
        item->setIcon(0, ImageOf(image));
        item->setData(0, Qt::UserRole, image);
    }
    ++m_nIdentified;
    if (m_nIdentified < m_nIdentifyExpected) {
        ShowValues();
    } else {
        EndIdentification();
    }
    m_identifyDone.set();
}

void CBrdcastTest::EndIdentification() {
    const int node = rly::GetConfigEntryInt(m_strSavedConfig.c_str(), "ADDRESS", "DA1");
    if (m_pHelper->RetargetPLC(node, -1, -1, -1, false, m_hPLC, m_strSavedConfig))
        SetReady();
    else
        RefuseLocked();
}

void CBrdcastTest::SetReady() {
    m_bStarted = false;
    SetStatus(tr("Ready"));
    m_pBroadcast->setEnabled(true);
    m_pBroadcast->setFocus();
    m_pProgress->setValue(0);
    ShowValues();
}

// --- Ending ----------------------------------------------------------------------------

void CBrdcastTest::RefuseLocked() {
    AfxMessageBox(NetString(IDS_LOCKED), MB_OK | MB_ICONWARNING);
    EndRun();
}

void CBrdcastTest::OnOK() {
    OnCancel();
}

void CBrdcastTest::OnCancel() {
    if (m_pView && !m_pView->CanProceed()) return;
    m_bClosing = true;
    CloseTempProject();
    const int node = rly::GetConfigEntryInt(m_strSavedConfig.c_str(), "ADDRESS", "DA1");
    if (m_pHelper) m_pHelper->RetargetPLC(node, -1, -1, -1, false, m_hPLC, m_strSavedConfig);
    EndRun();
}

void CBrdcastTest::EndRun() {
    m_bClosing = true;
    m_bStarted = false;
    m_wait.Abort();
    CloseTempProject();
    Clock::stop(m_clearBound);
    Clock::stop(m_nodeTableBound);
    m_clearBound = m_nodeTableBound = 0;
    if (m_pHelper) m_pHelper->Cancel();
    m_pHelper = nullptr;
    if (s_pCurrent == this) s_pCurrent = nullptr;
    EndDialog(IDOK);
}
