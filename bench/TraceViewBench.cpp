// tracemon stays responsive while lines arrive at 10,000 a second: taking
// 10 ms of lines (100) out of the channel and showing them must cost far
// less than those 10 ms, also once the window is full and every batch trims
// lines from the top; and with a writer at that rate, whatever else the GUI
// thread has to do waits less than a frame (16 ms): x_frame is the longest
// wait over one frame.

#include <benchmark/benchmark.h>
#include <time.h>

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <string>
#include <thread>

#include "MainFrame.h"
#include "TraceMonApp.h"
#include "TraceMonDoc.h"
#include "TraceMonView.h"
#include "bench/ShortRun.h"
#include "common/trace/TraceChannel.h"
#include "common/trace/TraceWriter.h"
#include "platform/registry/Registry.h"

namespace {

constexpr int kLinesPer10Ms = 100;

double threadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_ViewAppendsTenMillisecondsOfLines(benchmark::State& state) {
    CTraceMonApp app;
    if (!app.InitInstance()) {
        state.SkipWithError("tracemon did not start");
        return;
    }
    auto& frame = *dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    auto& view = *dynamic_cast<CTraceMonView*>(frame.GetActiveView());
    rly::CTraceChannel writer;
    if (writer.OpenSync() || writer.OpenMemory()) {
        state.SkipWithError("no channel");
        return;
    }
    if (state.range(0)) {
        // A full window: every batch trims.
        QString full;
        while (full.size() < view.GetTextLimit()) full += QString(99, 'x') + '\n';
        view.SetWindowText(full);
    }
    const std::string line = "RLYPLCCommand(0001) wCommand = 0501 lpParameters = 00A3F2C8 wLength = 1030\n";
    // The GUI thread's own work for the longest batch, whatever else ran meanwhile.
    double longestCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            rly::CTraceChannel::Lock lock(writer);
            for (int i = 0; i < kLinesPer10Ms; ++i) writer.StoreLine(line);
        }
        state.ResumeTiming();
        const double before = threadCpuSeconds();
        view.AppendPendingLines();
        longestCpu = std::max(longestCpu, threadCpuSeconds() - before);
    }
    state.counters["longest_cpu_ms"] = longestCpu * 1000;
    // Time per iteration is the cost of 10 ms of lines.
    state.SetItemsProcessed(state.iterations() * kLinesPer10Ms);
    app.ExitInstance();
}
// 3,000 batches: 30 s of lines, the window full for most of them.
BENCHMARK(BM_ViewAppendsTenMillisecondsOfLines)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kivo::bench::FullOrShort(3000, 30))
    ->Unit(benchmark::kMicrosecond);

void writeViewLine(rly::CTraceWriter& writer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    writer.WriteTraceLine("f", format, args);
    va_end(args);
}

// Time from posting a call to the GUI thread until it runs, while a writer
// in another thread traces 100 lines every 10 ms. Long enough for the window
// to fill and then to trim for most of the run, where a cost that grows with
// what the window has seen would show.
void BM_GuiLatencyWhileLinesArrive(benchmark::State& state) {
    using platform::registry::Hive;
    const char* debugKey = "SOFTWARE\\Vantrel\\RLY20\\DEBUG";
    platform::registry::setValue(Hive::LocalMachine, debugKey, "TraceFlags", std::string("F"));
    platform::registry::setValue(Hive::LocalMachine, debugKey, "TraceEnabled", uint32_t{1});
    CTraceMonApp app;
    if (!app.InitInstance()) {
        state.SkipWithError("tracemon did not start");
        return;
    }
    auto& view = *dynamic_cast<CTraceMonView*>(dynamic_cast<CMainFrame*>(app.m_pMainWnd)->GetActiveView());
    std::atomic<bool> stop{false};
    std::atomic<int64_t> written{0};
    std::thread writerThread([&] {
        rly::CTraceWriter writer;
        writer.MapTraceOutput();
        auto next = std::chrono::steady_clock::now();
        while (!stop) {
            for (int i = 0; i < kLinesPer10Ms; ++i) writeViewLine(writer, "   lpszPLCName = {PLC%05d}\n", i);
            written += kLinesPer10Ms;
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    });
    double longest = 0;
    for (auto _ : state) {
        bool ran = false;
        const auto start = std::chrono::steady_clock::now();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
        while (!ran) QCoreApplication::processEvents();
        const double latency =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        longest = std::max(longest, latency);
        state.SetIterationTime(latency);
    }
    stop = true;
    writerThread.join();
    QCoreApplication::processEvents();
    view.AppendPendingLines();
    state.counters["lines_written"] = static_cast<double>(written);
    state.counters["lines_shown"] = static_cast<double>(view.GetLineCount() - 1);
    state.counters["longest_wait_ms"] = longest * 1000;
    state.counters["x_frame"] = longest / 0.016;
    app.ExitInstance();
}
BENCHMARK(BM_GuiLatencyWhileLinesArrive)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(kivo::bench::FullOrShort(10.0, 0.01));

}  // namespace
