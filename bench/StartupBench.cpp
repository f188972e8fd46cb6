// KivoStudio's start-up against a bare Qt MDI window with the same menus,
// tool bar and status panes, side by side in one run. Each start is a fresh
// process (this program again, as a child): the time counts from before the
// child is spawned to the moment its main window is shown and its event
// loop has nothing left to do; the child reports that moment (on the
// machine-wide monotonic clock), the processor time it has used by then
// (its task clock, which a busy machine does not stretch) and its peak
// memory in a file it is given.
// The two kinds of start alternate, so that a busy machine slows both alike,
// and each start of KivoStudio is compared with the bare window's start
// just before it: the ratios are the medians of these pairs' ratios, which
// a round that was slow for both leaves as they are.
//
// KivoStudio starts as a user starts it: the Drive Version Selection dialog
// is answered with its default, the catalog opens, the chart window, the
// catalogs and the variable list are loaded. Both children run offscreen
// under a root folder of their own.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/PairedTimes.h"
#include "bench/ShortRun.h"
#include "framework/app/WinApp.h"
#include "framework/dialogs/Dialog.h"
#include "framework/modal/ModalScript.h"
#include "framework/queue/QueuePump.h"
#include "framework/resource/ResourceTable.h"
#include "platform/process/Process.h"
#include "studio/Resource.h"
#include "studio/app/PVLApp.h"
#include "studio/app/ProgramImages.h"
#include "studio/app/ProgramResources.h"

namespace {

namespace fs = std::filesystem;
using kivo::bench::PairedTimes;

// --startup-child=<kind> <report file>
constexpr const char* kChildOption = "--startup-child=";
// The status bar's panes beside the prompt: axis, run, reset, on line,
// servo and the three key indicators.
constexpr int kStatusPanes = 8;

int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

std::string g_reportFile;

int64_t Microseconds(const timeval& time) {
    return int64_t{time.tv_sec} * 1'000'000 + time.tv_usec;
}

// What a child writes once its window is up: the moment, its processor time
// and its peak memory.
void ReportReady() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const int64_t ready = MonotonicNs();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const int64_t cpu = Microseconds(usage.ru_utime) + Microseconds(usage.ru_stime);
    if (FILE* file = std::fopen(g_reportFile.c_str(), "w")) {
        std::fprintf(file, "%lld %lld %ld\n", static_cast<long long>(ready), static_cast<long long>(cpu),
                     usage.ru_maxrss);
        std::fclose(file);
    }
}

void AddMenu(QMenu* menu, const std::vector<MenuItemDef>& items) {
    for (const MenuItemDef& item : items) {
        if (item.IsSeparator())
            menu->addSeparator();
        else if (item.IsPopup())
            AddMenu(menu->addMenu(item.text), item.items);
        else
            menu->addAction(item.text);
    }
}

// The baseline: a main window with an MDI area, KivoStudio's menus and tool
// bar buttons with their pictures, and as many status panes, in plain Qt.
int RunBareWindow() {
    RegisterProgramResources();
    QMainWindow window;
    window.setCentralWidget(new QMdiArea(&window));
    for (const MenuItemDef& popup : *CResourceTable::FindMenu(IDR_MAINFRAME))
        AddMenu(window.menuBar()->addMenu(popup.text), popup.items);
    const ToolBarDef* bar = CResourceTable::FindToolBar(IDR_MAINFRAME);
    QToolBar* toolBar = window.addToolBar("Standard");
    toolBar->setIconSize(bar->sizeImage);
    const QPixmap strip(ToolBarStripPath(IDR_MAINFRAME));
    int image = 0;
    for (const UINT nID : bar->buttons) {
        if (nID == ID_SEPARATOR) {
            toolBar->addSeparator();
            continue;
        }
        const QSize size = bar->sizeImage;
        toolBar->addAction(QIcon(strip.copy(image++ * size.width(), 0, size.width(), size.height())),
                           QString());
    }
    for (int pane = 0; pane < kStatusPanes; ++pane)
        window.statusBar()->addPermanentWidget(new QLabel(&window));
    window.setWindowTitle("KivoStudio");
    window.showMaximized();
    ReportReady();
    return 0;
}

int RunKivoStudio() {
    CPVLApp app;
    framework::QueuePump::install();
    framework::ModalScript script;
    script.runDialog(IDD_DRIVE_VERSION, [](CDialog& dialog) { dialog.OnOK(); });
    if (!app.InitInstance()) return 1;
    ReportReady();
    app.ExitInstance();
    return script.unexpected().empty() ? 0 : 1;
}

int RunChild(const std::string& kind, char* program) {
    // The child's own arguments are for this program: the application is
    // started as a user starts it, with nothing on its command line (a
    // report file given to it would be opened as a project).
    int argc = 1;
    char* argv[] = {program, nullptr};
    QApplication application(argc, argv);
    if (kind == "bare") return RunBareWindow();
    if (kind == "studio") return RunKivoStudio();
    return 2;
}

struct Start {
    double ms = 0;
    double cpuMs = 0;
    double peakKiB = 0;
};

// One start of a child of `kind`; nullopt when it failed.
std::optional<Start> StartChild(const std::string& kind) {
    platform::process::Command command;
    command.program = fs::read_symlink("/proc/self/exe");
    // In the run's own root folder (main), so that runs side by side keep
    // their reports apart.
    const std::string output = (fs::path(std::getenv("KIVO_ROOT")) / ("startup-" + kind + ".out")).string();
    command.arguments = {kChildOption + kind, output};
    std::error_code ec;
    fs::remove(output, ec);
    const int64_t spawned = MonotonicNs();
    const pid_t pid = platform::process::start(command, ec);
    if (pid == 0) return std::nullopt;
    const bool ended = platform::process::waitForExit(pid, std::chrono::seconds(60));
    if (!ended) platform::process::terminate(pid);
    const std::optional<int> exit = platform::process::exitCode(pid);
    FILE* file = std::fopen(output.c_str(), "r");
    long long ready = 0;
    long long cpu = 0;
    long peak = 0;
    const bool read = file && std::fscanf(file, "%lld %lld %ld", &ready, &cpu, &peak) == 3;
    if (file) std::fclose(file);
    fs::remove(output, ec);
    if (!ended || !exit || *exit != 0 || !read) return std::nullopt;
    return Start{static_cast<double>(ready - spawned) / 1e6, static_cast<double>(cpu) / 1e3,
                 static_cast<double>(peak)};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_StartupAgainstBareWindow(benchmark::State& state) {
    std::vector<double> studio, bare, studioCpu, bareCpu;
    PairedTimes time, cpu, memory;
    for (auto _ : state) {
        const auto a = StartChild("bare");
        const auto b = StartChild("studio");
        if (!a || !b)
            return state.SkipWithError(a ? "KivoStudio's child did not start"
                                         : "the bare window's child did not start");
        bare.push_back(a->ms);
        studio.push_back(b->ms);
        bareCpu.push_back(a->cpuMs);
        studioCpu.push_back(b->cpuMs);
        time.add(b->ms, a->ms);
        cpu.add(b->cpuMs, a->cpuMs);
        memory.add(b->peakKiB, a->peakKiB);
        state.SetIterationTime((a->ms + b->ms) / 1000);
    }
    state.counters["bare_ms"] = Median(bare);
    state.counters["studio_ms"] = Median(studio);
    state.counters["time_ratio"] = time.ratio();
    state.counters["bare_cpu_ms"] = Median(bareCpu);
    state.counters["studio_cpu_ms"] = Median(studioCpu);
    state.counters["cpu_ratio"] = cpu.ratio();
    state.counters["memory_ratio"] = memory.ratio();
}
BENCHMARK(BM_StartupAgainstBareWindow)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(21, 1))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]).rfind(kChildOption, 0) == 0) {
        g_reportFile = argv[2];
        return RunChild(std::string(argv[1]).substr(std::strlen(kChildOption)), argv[0]);
    }
    // Children inherit the root folder and the offscreen platform.
    std::string root = (fs::temp_directory_path() / "kivo-startup-XXXXXX").string();
    if (!mkdtemp(root.data())) return 1;
    setenv("KIVO_ROOT", root.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(root);
    return 0;
}
