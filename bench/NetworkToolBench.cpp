// QF-Net against the middleware client library's calls it is made of, side
// by side in each iteration of one run (x_bare: the median of QF-Net's time
// over the bare calls' time; goal at most 1.2):
//  - connecting to a virtual PLC and identifying it through the PL&C menu's
//    Open (four opens, the network query, the identification, the lock
//    check, the mode subscription, and the window's texts), against the same
//    calls made bare, their replies taken on the same thread;
//  - opening a project of 200 PLC definitions and building its tree,
//    against RLYOpenProject and RLYEnumPLCs alone;
//  - saving that project under a new name (the copy, and the copy opened
//    and shown in its place), against the copy's RLYAddPLC calls made bare;
//  - the broadcast test on a VEXTOR LINK network of 62 nodes with 10
//    present, against its commands made bare (the connection pointed at
//    each node with its pause, both passes of the test, the clear, the
//    identification of each node found);
//  - the echo test of 255 echoes of 256 bytes, against the echoes made bare;
//  - reading, verifying and writing (with its read-back) a VEXTOR NET
//    data-link table of 32 entries in its dialog (made hidden, as below),
//    against its commands made bare.
//  - a Tessel Link network parameter write (the connection pointed at node
//    0, the write, the connection pointed back), against its calls made
//    bare; the dialog is made hidden, as repainting a shown dialog's status
//    offscreen costs a few milliseconds of Qt's own, many times the write.
// QF-Net runs in this process, offscreen, under the benchmarks' own root
// folder with the middleware server installed there.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/MainFrame.h"
#include "app/NetworkApp.h"
#include "bench/PairedTimes.h"
#include "bench/RunUntil.h"
#include "bench/ShortRun.h"
#include "controls/RLYListCtrl.h"
#include "framework/modal/ModalScript.h"
#include "framework/queue/QueuePump.h"
#include "middleware/server/Installation.h"
#include "network/NetworkIds.h"
#include "network/TLKNetParm.h"
#include "platform/com/remote/Activation.h"
#include "platform/places/Places.h"
#include "rlyapi.h"
#include "support/Resource.h"
#include "tables/TableIds.h"
#include "tables/VNTTable.h"
#include "tables/VNTTableBlock.h"
#include "tools/BrdcastTest.h"
#include "tools/ToolIds.h"
#include "views/NetView.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kGuard = std::chrono::seconds(20);
constexpr int kDefinitions = 200;
constexpr uint16_t kOpenProject = 1;
constexpr uint16_t kCreateProject = 5;
constexpr uint16_t kOpenPlc = 5;
constexpr uint16_t kIdentify = 20;
constexpr uint16_t kIdentifyNetwork = 17;
constexpr uint16_t kIdentifyPlc = 16;
constexpr uint16_t kStructConfig = 14;

const char* kLine = "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:2000;[ADDRESS]DA1:1;[DRVR]PORT:VIRTUAL1;";

using kivo::bench::secondsSince;

// Serves Qt's events and the thread's queue (through the queue pump) until
// `done` holds; false after the guard time.
bool RunUntil(const std::function<bool()>& done) {
    return kivo::bench::RunUntil(done, kGuard);
}

std::string homePath(const std::string& file) {
    return (platform::places::homeDir() / file).string();
}

std::vector<char> nameBuffer(const std::string& text, std::size_t size = 1025) {
    std::vector<char> buffer(size, '\0');
    text.copy(buffer.data(), size - 1);
    return buffer;
}

// A project file of `count` definitions, all of the one virtual PLC.
bool makeProject(const std::string& path, int count) {
    std::vector<char> name = nameBuffer(path);
    uint16_t h = 0;
    if (RLYOpenProject(0, nullptr, name.data(), kCreateProject, &h) != 0x0500) return false;
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        std::vector<char> plc = nameBuffer("PLC " + std::to_string(1000 + i), 64);
        std::vector<char> config = nameBuffer(kLine, RLY_CONFIG_BUFFER);
        char comment[] = "bench";
        char key[8] = {};
        ok = RLY_CODE(RLYAddPLC(h, plc.data(), config.data(), comment, key)) == 0;
    }
    RLYCloseProject(h);
    return ok;
}

// QF-Net in this process, its main window shown offscreen.
class QfNet {
public:
    QfNet() {
        framework::QueuePump::install();
        middleware::install(platform::places::installDir() / "kivo-middleware");
        ok_ = app_.InitInstance() && app_.GetNetView();
    }
    ~QfNet() {
        if (ok_) Close();
        app_.ExitInstance();
        platform::com::remote::disconnectSharedServers();
    }
    bool ok() const { return ok_; }
    CMainFrame& Frame() { return *app_.GetMainFrame(); }
    CNetView& View() { return *app_.GetNetView(); }
    bool Run(UINT nID) {
        Frame().UpdateCmdUI();
        return Frame().OnCommand(nID);
    }
    bool Open(const std::string& path) {
        framework::ModalScript script;
        script.answerFileDialog(QString::fromStdString(path));
        return Run(ID_PROJECT_OPEN) && View().IsProjectOpen() && script.unexpected().empty();
    }
    void Close() {
        framework::ModalScript script;
        script.answerMessageBox(IDNO);
        if (View().IsProjectOpen()) Run(ID_PROJECT_CLOSE);
    }
    int TreeItems() {
        QTreeWidgetItem* root = View().GetTree()->topLevelItem(0);
        return root ? root->childCount() : 0;
    }
    void Select(const QString& name) {
        QTreeWidgetItem* root = View().GetTree()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0) == name) View().GetTree()->setCurrentItem(root->child(i));
    }

private:
    CNetworkApp app_;
    bool ok_ = false;
};

// --- Connecting and identifying ----------------------------------------------------

struct Replies {
    int count = 0;
    std::string config;  // the identification's configuration sub-block
};

int32_t replyProc(uint16_t, uint16_t, void* block, uint16_t, intptr_t lParam) {
    auto& replies = *reinterpret_cast<Replies*>(lParam);
    ++replies.count;
    if (!block) return 1;
    const auto* bytes = static_cast<const uint8_t*>(block);
    uint16_t length = 0, type = 0, first = 0, second = 0;
    std::memcpy(&length, bytes + 2, 2);
    std::memcpy(&first, bytes + 6, 2);
    if (8u + first + 4u > 4u + length) return 1;
    std::memcpy(&type, bytes + 8 + first, 2);
    std::memcpy(&second, bytes + 10 + first, 2);
    if (type == kStructConfig && 12u + first + second <= 4u + length)
        replies.config.assign(reinterpret_cast<const char*>(bytes + 12 + first), second);
    return 1;
}

void modeProc(uint16_t, uint32_t, intptr_t) {}

// Command 20 asking for `what`, as QF-Net's parameter block holds it.
bool sendIdentify(uint16_t hPLC, uint16_t what, Replies& replies) {
    void* block = nullptr;
    void* data = nullptr;
    if (RLYCreateParameterBlock(1, 2, &block, &data) != 0) return false;
    std::memcpy(data, &what, 2);
    const int before = replies.count;
    const bool sent = RLY_CODE(RLYPLCCommand(hPLC, kIdentify, static_cast<RLYPARAMETERBLOCK*>(block), 0,
                                             replyProc, reinterpret_cast<intptr_t>(&replies))) == 0;
    RLYDeleteParameterBlock(block);
    return sent && RunUntil([&] { return replies.count > before; });
}

// The calls of a connection, bare; the seconds they took, or a negative
// number when one failed. The PLC is let go again untimed.
double bareConnection(uint16_t hProject) {
    char name[] = "PLC 1000";
    uint16_t h[4] = {};
    Replies replies;
    uint32_t mode = 0;
    const auto start = Clock::now();
    bool ok = true;
    for (uint16_t& handle : h) ok = RLY_CODE(RLYOpenPLC(hProject, name, kOpenPlc, &handle)) == 0 && ok;
    ok = ok && sendIdentify(h[0], kIdentifyNetwork, replies) && sendIdentify(h[0], kIdentifyPlc, replies);
    ok = ok && RLY_CODE(RLYChangePLCOnline(h[0], replies.config.c_str(), nullptr, 0, nullptr)) == 0;
    ok = ok && RLY_CODE(RLYGetPLCMode(h[0], &mode, modeProc, 0)) == 0;
    const double elapsed = secondsSince(start);
    if (h[0]) RLYGetPLCMode(h[0], nullptr, modeProc, 0);
    for (uint16_t handle : h)
        if (handle) RLYClosePLC(handle);
    return ok ? elapsed : -1;
}

void BM_QfNetConnectAndIdentify(benchmark::State& state) {
    QfNet tool;
    const std::string path = homePath("Connect.rly");
    if (!tool.ok() || !makeProject(path, 1) || !tool.Open(path)) return state.SkipWithError("no QF-Net");
    tool.Select("PLC 1000");
    kivo::bench::PairedTimes times;
    for (auto _ : state) {
        const auto start = Clock::now();
        tool.Run(ID_PLC_OPEN);
        if (!RunUntil([&] { return tool.View().IsIdentified() && tool.Frame().IsModeActive(); }))
            return state.SkipWithError("QF-Net did not identify the PLC");
        const double connected = secondsSince(start);
        tool.Run(ID_PLC_OPEN);
        if (tool.View().IsConnected()) return state.SkipWithError("QF-Net did not disconnect");
        const double bare = bareConnection(tool.View().GetProjectHandle());
        if (bare < 0) return state.SkipWithError("the bare calls failed");
        state.SetIterationTime(connected);
        times.add(connected, bare);
    }
    state.counters["x_bare"] = times.ratio();
}
BENCHMARK(BM_QfNetConnectAndIdentify)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(30, 1))
    ->Unit(benchmark::kMillisecond);

// --- Opening and saving a project of 200 definitions ---------------------------------

int32_t countProc(const char*, const char*, const char*, const char*, intptr_t lParam) {
    ++*reinterpret_cast<int*>(lParam);
    return 1;
}

// RLYOpenProject and RLYEnumPLCs, bare; closed again untimed.
double bareOpen(const std::string& path) {
    std::vector<char> name = nameBuffer(path);
    uint16_t h = 0;
    int count = 0;
    const auto start = Clock::now();
    const bool ok = RLYOpenProject(0, nullptr, name.data(), kOpenProject, &h) == 0x0500 &&
                    RLYEnumPLCs(h, countProc, reinterpret_cast<intptr_t>(&count)) == 0;
    const double elapsed = secondsSince(start);
    if (h) RLYCloseProject(h);
    return ok && count == kDefinitions ? elapsed : -1;
}

void BM_QfNetOpenProject(benchmark::State& state) {
    QfNet tool;
    const std::string path = homePath("Plant.rly");
    if (!tool.ok() || !makeProject(path, kDefinitions)) return state.SkipWithError("no QF-Net");
    kivo::bench::PairedTimes times;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!tool.Open(path) || tool.TreeItems() != kDefinitions)
            return state.SkipWithError("QF-Net did not show the project");
        const double opened = secondsSince(start);
        tool.Close();
        const double bare = bareOpen(path);
        if (bare < 0) return state.SkipWithError("the bare calls failed");
        state.SetIterationTime(opened);
        times.add(opened, bare);
    }
    state.counters["x_bare"] = times.ratio();
}
BENCHMARK(BM_QfNetOpenProject)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(20, 1))
    ->Unit(benchmark::kMillisecond);

struct Copy {
    uint16_t hProject = 0;
    bool failed = false;
};

int32_t addProc(const char*, const char* name, const char* config, const char* comment, intptr_t lParam) {
    auto& copy = *reinterpret_cast<Copy*>(lParam);
    std::vector<char> plc = nameBuffer(name, std::strlen(name) + 1);
    std::vector<char> configuration = nameBuffer(config, RLY_CONFIG_BUFFER);
    std::vector<char> note = nameBuffer(comment, std::strlen(comment) + 1);
    char key[8] = {};
    copy.failed = RLY_CODE(RLYAddPLC(copy.hProject, plc.data(), configuration.data(), note.data(), key)) != 0;
    return copy.failed ? 0 : 1;
}

// The copy's calls, bare: a new project, an RLYAddPLC for each definition
// of the source, closed.
double bareCopy(uint16_t hSource, const std::string& path) {
    std::vector<char> name = nameBuffer(path, 261);
    Copy copy;
    const auto start = Clock::now();
    bool ok = RLYOpenProject(0, nullptr, name.data(), kCreateProject, &copy.hProject) == 0x0500;
    ok = ok && RLYEnumPLCs(hSource, addProc, reinterpret_cast<intptr_t>(&copy)) == 0 && !copy.failed;
    if (copy.hProject) RLYCloseProject(copy.hProject);
    const double elapsed = secondsSince(start);
    return ok ? elapsed : -1;
}

void BM_QfNetSaveProjectAs(benchmark::State& state) {
    QfNet tool;
    const std::string path = homePath("Source.rly");
    if (!tool.ok() || !makeProject(path, kDefinitions) || !tool.Open(path))
        return state.SkipWithError("no QF-Net");
    kivo::bench::PairedTimes times;
    int round = 0;
    for (auto _ : state) {
        const std::string saved = homePath("Saved" + std::to_string(++round) + ".rly");
        const std::string bareSaved = homePath("Bare" + std::to_string(round) + ".rly");
        double elapsed = 0;
        {
            framework::ModalScript script;
            script.answerFileDialog(QString::fromStdString(saved));
            const auto start = Clock::now();
            tool.Run(ID_PROJECT_SAVE_AS);
            elapsed = secondsSince(start);
            if (!script.unexpected().empty() || tool.TreeItems() != kDefinitions)
                return state.SkipWithError("QF-Net did not save the project");
        }
        const double bare = bareCopy(tool.View().GetProjectHandle(), bareSaved);
        if (bare < 0) return state.SkipWithError("the bare calls failed");
        std::error_code ec;
        fs::remove(bareSaved, ec);
        state.SetIterationTime(elapsed);
        times.add(elapsed, bare);
    }
    state.counters["x_bare"] = times.ratio();
}
BENCHMARK(BM_QfNetSaveProjectAs)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(20, 1))
    ->Unit(benchmark::kMillisecond);

// --- The broadcast and echo tests ----------------------------------------------------

const char* kLinkLine =
    "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:50;[VPLC]NODES:3-12;[DRVR]PORT:VIRTUAL61;";
const char* kEchoLine =
    "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:2000;[VPLC]NODES:1-4;[DRVR]PORT:VIRTUAL62;";
constexpr int kLinkNodes = 62;
constexpr uint16_t kTest = 156;
constexpr uint16_t kStructBroadcast = 327;
constexpr uint16_t kStructEcho = 307;
constexpr int kEchoes = 255;
constexpr uint16_t kEchoLength = 256;
constexpr auto kNodePause = std::chrono::milliseconds(100);

// A project of one PLC of `line`, opened in QF-Net and the PLC connected.
bool connectTool(QfNet& tool, const std::string& file, const char* line) {
    const std::string path = homePath(file);
    std::vector<char> name = nameBuffer(path);
    uint16_t h = 0;
    if (RLYOpenProject(0, nullptr, name.data(), kCreateProject, &h) != 0x0500) return false;
    std::vector<char> plc = nameBuffer("PLC 1000", 64);
    std::vector<char> config = nameBuffer(line, RLY_CONFIG_BUFFER);
    char comment[] = "bench";
    char key[8] = {};
    const bool added = RLY_CODE(RLYAddPLC(h, plc.data(), config.data(), comment, key)) == 0;
    RLYCloseProject(h);
    if (!added || !tool.Open(path)) return false;
    tool.Select("PLC 1000");
    tool.Run(ID_PLC_OPEN);
    return RunUntil([&] { return tool.View().IsIdentified(); });
}

// The configuration pointed at `node`.
std::string atNode(const std::string& config, int node, bool fullDuplex) {
    std::vector<char> buffer = nameBuffer(config, RLY_CONFIG_BUFFER);
    RLYSetConfigEntry(buffer.data(), "ADDRESS", "DA1", std::to_string(node).c_str());
    if (fullDuplex) RLYSetConfigEntry(buffer.data(), "NET", "DUPLEX", "FULL");
    return buffer.data();
}

struct Answer {
    bool came = false;
    bool good = false;
};

int32_t answerProc(uint16_t, uint16_t, void* block, uint16_t result, intptr_t lParam) {
    auto& answer = *reinterpret_cast<Answer*>(lParam);
    answer.came = true;
    uint16_t type = 0;
    if (block) std::memcpy(&type, static_cast<const uint8_t*>(block) + 4, 2);
    answer.good = RLY_CODE(result) == 0 && block && type == kStructBroadcast;
    return 1;
}

// One command, its block a sub-block of `type` whose first word is `word`,
// and its answer taken; false when it did not go out or no answer came.
bool command(uint16_t hPLC, uint16_t wCommand, uint16_t type, uint16_t length, uint16_t word,
             Answer& answer) {
    void* block = nullptr;
    void* data = nullptr;
    if (RLYCreateParameterBlock(type, length, &block, &data) != 0) return false;
    std::memcpy(data, &word, 2);
    answer = {};
    const bool sent = RLY_CODE(RLYPLCCommand(hPLC, wCommand, static_cast<RLYPARAMETERBLOCK*>(block), 0,
                                             answerProc, reinterpret_cast<intptr_t>(&answer))) == 0;
    RLYDeleteParameterBlock(block);
    return sent && RunUntil([&] { return answer.came; });
}

// The broadcast test's calls, bare: the test to every node (each addressed
// and given its pause), the clear, the test again to the nodes that
// answered, their identification, and the connection pointed back.
double bareBroadcast(uint16_t hPLC, const std::string& config) {
    const auto start = Clock::now();
    std::vector<int> present;
    Answer answer;
    bool ok = true;
    const auto test = [&](int node) {
        ok = RLY_CODE(RLYChangePLCOnline(hPLC, atNode(config, node, true).c_str(), nullptr, 0, nullptr)) ==
                 0 &&
             ok;
        std::this_thread::sleep_for(kNodePause);
        ok = command(hPLC, kTest, kStructBroadcast, 3, 0, answer) && ok;
        return answer.good;
    };
    for (int node = 1; node <= kLinkNodes; ++node)
        if (test(node)) present.push_back(node);
    ok = command(hPLC, kTest, kStructBroadcast, 3, 1, answer) && ok;
    for (int node : present) test(node);
    for (int node : present) {
        ok = RLY_CODE(RLYChangePLCOnline(hPLC, atNode(config, node, false).c_str(), nullptr, 0, nullptr)) ==
                 0 &&
             ok;
        ok = command(hPLC, kIdentify, 1, 2, kIdentifyPlc, answer) && ok;
    }
    ok = RLY_CODE(RLYChangePLCOnline(hPLC, config.c_str(), nullptr, 0, nullptr)) == 0 && ok;
    const double elapsed = secondsSince(start);
    return ok && present.size() == 10 ? elapsed : -1;
}

void BM_QfNetBroadcastTest(benchmark::State& state) {
    QfNet tool;
    if (!tool.ok() || !connectTool(tool, "Broadcast.rly", kLinkLine)) return state.SkipWithError("no QF-Net");
    kivo::bench::PairedTimes times;
    for (auto _ : state) {
        double elapsed = -1;
        int rows = 0;
        {
            framework::ModalScript script;
            script.runDialog(IDD_BROADCAST_TEST, [&](CDialog& d) {
                auto& dlg = static_cast<CBrdcastTest&>(d);
                auto* broadcast = qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_BCAST_START));
                const auto start = Clock::now();
                broadcast->click();
                if (kivo::bench::RunUntil([&] { return broadcast->isEnabled(); }, std::chrono::seconds(60)))
                    elapsed = secondsSince(start);
                rows = dlg.GetList()->topLevelItemCount();
                dlg.OnOK();
            });
            tool.Run(ID_TOOL_BROADCAST_TEST);
        }
        if (elapsed < 0 || rows != 10) return state.SkipWithError("QF-Net did not find the ten nodes");
        if (!RunUntil([&] { return tool.View().IsIdentified(); }))
            return state.SkipWithError("no connection");
        const double bare = bareBroadcast(tool.View().GetPLCHandle(), tool.View().GetWorkingConfig());
        if (bare < 0) return state.SkipWithError("the bare calls failed");
        state.SetIterationTime(elapsed);
        times.add(elapsed, bare);
    }
    state.counters["x_bare"] = times.ratio();
}
BENCHMARK(BM_QfNetBroadcastTest)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(3, 1))
    ->Unit(benchmark::kMillisecond);

// The echoes, bare: each sent when the last one's answer came.
double bareEchoes(uint16_t hPLC) {
    Answer answer;
    const auto start = Clock::now();
    bool ok = true;
    for (int i = 0; i < kEchoes && ok; ++i) ok = command(hPLC, kTest, kStructEcho, 4, kEchoLength, answer);
    const double elapsed = secondsSince(start);
    return ok ? elapsed : -1;
}

void BM_QfNetEchoTest(benchmark::State& state) {
    QfNet tool;
    if (!tool.ok() || !connectTool(tool, "Echo.rly", kEchoLine)) return state.SkipWithError("no QF-Net");
    kivo::bench::PairedTimes times;
    for (auto _ : state) {
        double elapsed = -1;
        QString run;
        {
            framework::ModalScript script;
            script.runDialog(IDD_ECHO_TEST, [&](CDialog& dlg) {
                const auto set = [&](int nID, const QString& text) {
                    qobject_cast<QLineEdit*>(dlg.GetDlgItem(nID))->setText(text);
                };
                const auto button = [&](int nID) { return qobject_cast<QPushButton*>(dlg.GetDlgItem(nID)); };
                set(IDC_ECHO_NODE, "1");
                button(IDC_ECHO_CONNECT)->click();
                if (!RunUntil([&] { return button(IDC_TOOL_START)->isEnabled(); }))
                    return dlg.EndDialog(IDOK);
                set(IDC_ECHO_LENGTH, QString::number(kEchoLength));
                set(IDC_ECHO_REPEAT, QString::number(kEchoes));
                const auto start = Clock::now();
                button(IDC_TOOL_START)->click();
                if (RunUntil([&] { return button(IDC_TOOL_START)->isEnabled(); }))
                    elapsed = secondsSince(start);
                run = qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_ECHO_GOOD))->text();
                button(IDOK)->click();
            });
            tool.Run(ID_TOOL_ECHO_TEST);
        }
        if (elapsed < 0 || run != QString::number(kEchoes))
            return state.SkipWithError("QF-Net's echoes failed");
        if (!RunUntil([&] { return tool.View().IsIdentified(); }))
            return state.SkipWithError("no connection");
        const uint16_t hPLC = tool.View().GetPLCHandle();
        const std::string node = atNode(tool.View().GetWorkingConfig(), 1, false);
        if (RLY_CODE(RLYChangePLCOnline(hPLC, node.c_str(), nullptr, 0, nullptr)) != 0)
            return state.SkipWithError("the bare connection failed");
        const double bare = bareEchoes(hPLC);
        RLYChangePLCOnline(hPLC, tool.View().GetWorkingConfig().c_str(), nullptr, 0, nullptr);
        if (bare < 0) return state.SkipWithError("the bare calls failed");
        state.SetIterationTime(elapsed);
        times.add(elapsed, bare);
    }
    state.counters["x_bare"] = times.ratio();
}
BENCHMARK(BM_QfNetEchoTest)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(10, 1))
    ->Unit(benchmark::kMillisecond);

// --- The VEXTOR NET data-link table ------------------------------------------------

const char* kVexNetLine =
    "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:VEXNET;TMO:2000;[ADDRESS]DA1:2;[DRVR]PORT:VIRTUAL63;";
constexpr uint16_t kReadTable = 102;
constexpr uint16_t kWriteTable = 103;

// A table of 32 entries of 10 and 20 words.
CVNTLink fullTable() {
    CVNTLink table;
    table.SetCount(CVNTLink::kMaxEntries);
    table.SetFormat(CVNTLink::kFormatRV);
    for (uint8_t i = 0; i < CVNTLink::kMaxEntries; ++i) {
        table.SetNode(i, static_cast<uint8_t>(i + 1));
        table.SetFirstStart(i, static_cast<uint16_t>(10 * i));
        table.SetFirstSize(i, 10);
        table.SetSecondStart(i, static_cast<uint16_t>(20 * i));
        table.SetSecondSize(i, 20);
    }
    return table;
}

// A good reply: the table (read), or none (written).
int32_t tableProc(uint16_t, uint16_t command, void* block, uint16_t result, intptr_t lParam) {
    auto& answer = *reinterpret_cast<Answer*>(lParam);
    answer.came = true;
    uint16_t type = 0;
    if (block) std::memcpy(&type, static_cast<const uint8_t*>(block) + 4, 2);
    answer.good = RLY_CODE(result) == 0 && (command == kWriteTable || type == vntblock::kStructTable);
    return 1;
}

// One command with the unit's sub-block (and the table's), its reply waited for.
bool tableCommand(uint16_t hPLC, uint16_t command, const CVNTLink* table, Answer& answer) {
    void* block = nullptr;
    void* data = nullptr;
    if (RLYCreateParameterBlock(1, 2, &block, &data) != 0) return false;
    const uint16_t unit = 17;
    std::memcpy(data, &unit, 2);
    bool ok = true;
    if (table) {
        ok = RLYExtendParameterBlock(vntblock::kStructTable, vntblock::kSize, 0, &block, &data) == 0;
        const auto bytes = vntblock::Encode(*table);
        if (ok) std::memcpy(data, bytes.data(), bytes.size());
    }
    answer = Answer{};
    ok = ok && RLY_CODE(RLYPLCCommand(hPLC, command, static_cast<RLYPARAMETERBLOCK*>(block), 0, tableProc,
                                      reinterpret_cast<intptr_t>(&answer))) == 0;
    RLYDeleteParameterBlock(block);
    return ok && RunUntil([&] { return answer.came; }) && answer.good;
}

// Read, verify, and write with its read-back, bare; the seconds they took,
// or a negative number when one failed.
double bareTableCommands(uint16_t hPLC, const CVNTLink& table) {
    Answer answer;
    const auto start = Clock::now();
    const bool ok =
        tableCommand(hPLC, kReadTable, nullptr, answer) && tableCommand(hPLC, kReadTable, nullptr, answer) &&
        tableCommand(hPLC, kWriteTable, &table, answer) && tableCommand(hPLC, kReadTable, nullptr, answer);
    return ok ? secondsSince(start) : -1;
}

void BM_QfNetDataLinkTable(benchmark::State& state) {
    QfNet tool;
    if (!tool.ok() || !connectTool(tool, "DataLink.rly", kVexNetLine))
        return state.SkipWithError("no QF-Net");
    const fs::path file = platform::places::homeDir() / "Bench.vn3";
    std::error_code ec;
    const CVNTLink table = fullTable();
    if (!table.WriteTableFile(file, ec)) return state.SkipWithError("no table file");
    kivo::bench::PairedTimes times;
    // The dialog as Data Link Setup opens it on line over VEXTOR NET, made
    // hidden (see above).
    CVNTTable dlg(&tool.View());
    dlg.m_hPLC = tool.View().GetPLCHandle();
    dlg.m_nNode = static_cast<uint8_t>(tool.View().GetNodeNumber());
    dlg.m_strModel = "MX7H-H";
    dlg.m_nUnit = 17;
    dlg.Create(&tool.View(), false);
    const auto click = [&](int nID) { qobject_cast<QPushButton*>(dlg.GetDlgItem(nID))->click(); };
    const auto until = [&](const char* status) {
        return RunUntil([&] { return dlg.GetStatus() == status; });
    };
    framework::ModalScript script;
    script.answerFileDialog(QString::fromStdString(file.string()));
    click(IDC_VNT_OPEN);
    // The PLC holds the 32 entries from the start: every read brings them.
    script.answerMessageBox(IDYES);
    click(IDC_VNT_WRITE);
    if (dlg.GetTable().GetCount() != CVNTLink::kMaxEntries || !until("Download complete")) {
        dlg.DestroyWindow();
        return state.SkipWithError("no table opened and written");
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        click(IDC_VNT_READ);
        bool ok = until("Upload complete");
        click(IDC_VNT_VERIFY);
        ok = ok && until("Verification complete: Passed");
        script.answerMessageBox(IDYES);
        click(IDC_VNT_WRITE);
        ok = ok && until("Download complete");
        const double elapsed = secondsSince(start);
        if (!ok) {
            state.SkipWithError(dlg.GetStatus().toStdString().c_str());
            break;
        }
        const double bare = bareTableCommands(dlg.m_hPLC, table);
        if (bare < 0) {
            state.SkipWithError("the bare calls failed");
            break;
        }
        state.SetIterationTime(elapsed);
        times.add(elapsed, bare);
    }
    dlg.DestroyWindow();
    state.counters["x_bare"] = times.ratio();
}
BENCHMARK(BM_QfNetDataLinkTable)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(30, 1))
    ->Unit(benchmark::kMillisecond);

// --- The Tessel Link network parameter write ----------------------------------------

const char* kTesselLine =
    "[DEV]DEV:MX7H-H;CPU:CPU67;[NET]NET:TESSELLINK;TMO:2000;[ADDRESS]DA1:1;[VPLC]NODES:1-4;"
    "[DRVR]PORT:VIRTUAL64;";
constexpr uint16_t kWriteParameters = 110;
constexpr uint16_t kStructTesselParameters = 324;
constexpr uint16_t kTheUnit = 17;

int32_t resultProc(uint16_t, uint16_t, void*, uint16_t result, intptr_t lParam) {
    auto& answer = *reinterpret_cast<Answer*>(lParam);
    answer.came = true;
    answer.good = RLY_CODE(result) == 0;
    return 1;
}

// The connection's configuration read, pointed at `node` and applied.
bool pointAt(uint16_t hPLC, int node) {
    std::vector<char> config(4096, '\0');
    if (RLY_CODE(RLYChangePLCOnline(hPLC, nullptr, config.data(), 0, nullptr)) != 0) return false;
    RLYSetConfigEntry(config.data(), "ADDRESS", "DA1", std::to_string(node).c_str());
    return RLY_CODE(RLYChangePLCOnline(hPLC, config.data(), nullptr, 0, nullptr)) == 0;
}

// The write's calls, bare: the connection pointed at node 0, the
// parameter block and the unit sent, the connection pointed back.
double bareParameterWrite(uint16_t hPLC, int node) {
    const auto start = Clock::now();
    bool ok = pointAt(hPLC, 0);
    void* block = nullptr;
    void* data = nullptr;
    const uint8_t parameters[11] = {5, 62, 4, 35, 40, 3, 3, 2, static_cast<uint8_t>(node), 0, 0};
    ok = RLYCreateParameterBlock(kStructTesselParameters, sizeof parameters, &block, &data) == 0 && ok;
    if (data) std::memcpy(data, parameters, sizeof parameters);
    ok = ok && RLYExtendParameterBlock(1, 2, 0, &block, &data) == 0;
    if (ok) std::memcpy(data, &kTheUnit, 2);
    Answer answer;
    ok = ok && RLY_CODE(RLYPLCCommand(hPLC, kWriteParameters, static_cast<RLYPARAMETERBLOCK*>(block), 0,
                                      resultProc, reinterpret_cast<intptr_t>(&answer))) == 0;
    if (block) RLYDeleteParameterBlock(block);
    ok = ok && RunUntil([&] { return answer.came; }) && answer.good;
    ok = pointAt(hPLC, node) && ok;
    const double elapsed = secondsSince(start);
    return ok ? elapsed : -1;
}

void BM_QfNetTesselParameterWrite(benchmark::State& state) {
    QfNet tool;
    if (!tool.ok() || !connectTool(tool, "TesselParameters.rly", kTesselLine))
        return state.SkipWithError("no QF-Net");
    kivo::bench::PairedTimes times;
    for (auto _ : state) {
        double elapsed = -1;
        {
            CTLKNetParm dlg(&tool.View());
            dlg.m_hPLC = tool.View().GetPLCHandle();
            dlg.m_nNode = static_cast<uint8_t>(tool.View().GetNodeNumber());
            dlg.m_strModel = "MX7H-H";
            dlg.Create(&tool.View(), false);
            auto* write = qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_NET_WRITE));
            if (RunUntil([&] { return write->isEnabled() && dlg.GetStatus() == "Upload complete"; })) {
                framework::ModalScript script;
                script.answerMessageBox(IDYES);
                const auto start = Clock::now();
                write->click();
                if (RunUntil([&] { return dlg.GetStatus() == "Download complete"; }))
                    elapsed = secondsSince(start);
            }
            dlg.DestroyWindow();
        }
        if (elapsed < 0) return state.SkipWithError("QF-Net's write failed");
        const double bare = bareParameterWrite(tool.View().GetPLCHandle(), tool.View().GetNodeNumber());
        if (bare < 0) return state.SkipWithError("the bare calls failed");
        state.SetIterationTime(elapsed);
        times.add(elapsed, bare);
    }
    state.counters["x_bare"] = times.ratio();
}
BENCHMARK(BM_QfNetTesselParameterWrite)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(50, 1))
    ->Unit(benchmark::kMillisecond);

}  // namespace
