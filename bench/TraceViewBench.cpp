// tracemon stays responsive while lines arrive at 10,000 a second: taking
// 10 ms of lines (100) out of the channel and showing them must cost far
// less than those 10 ms, also once the window is full and every batch trims
// lines from the top.

#include <benchmark/benchmark.h>

#include <QString>
#include <string>

#include "MainFrame.h"
#include "TraceMonApp.h"
#include "TraceMonDoc.h"
#include "TraceMonView.h"
#include "common/trace/TraceChannel.h"

namespace {

constexpr int kLinesPer10Ms = 100;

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
    for (auto _ : state) {
        state.PauseTiming();
        {
            rly::CTraceChannel::Lock lock(writer);
            for (int i = 0; i < kLinesPer10Ms; ++i) writer.StoreLine(line);
        }
        state.ResumeTiming();
        view.AppendPendingLines();
    }
    // Time per iteration is the cost of 10 ms of lines.
    state.SetItemsProcessed(state.iterations() * kLinesPer10Ms);
    app.ExitInstance();
}
BENCHMARK(BM_ViewAppendsTenMillisecondsOfLines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
