// Going on line and a full parameter download, through KivoStudio's own
// serial port and through the middleware's direct link (the middleware
// server drives the same simulated drive on its own serial line), side by
// side in one run. Each iteration goes on line anew (the drive's
// identification) and downloads the whole parameter set of a new project.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/OnLineStudio.h"
#include "bench/ShortRun.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"

namespace {

using benchstudio::Clock;
using benchstudio::kGuard;
using benchstudio::OnLineStudio;
using benchstudio::Seconds;

void BM_OnLineAndParameterDownload(benchmark::State& state) {
    const auto route = state.range(0) == 0 ? OnLineStudio::Route::Serial : OnLineStudio::Route::Middleware;
    OnLineStudio studio;
    if (const std::string error = studio.Start(true, route); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    CMainFrame& frame = studio.Frame();
    if (!studio.App().NewProject()) return state.SkipWithError("no new project");
    double onLine = 0, download = 0, frames = 0;
    for (auto _ : state) {
        frame.GoOffline();
        const std::size_t logged = studio.DriveLog().received().size();
        const auto start = Clock::now();
        frame.OnCommand(ID_ONLINE);
        if (!OnLineStudio::RunUntil([&] { return frame.m_bOnline && studio.LinkIdle(); }, kGuard))
            return state.SkipWithError("KivoStudio did not go on line");
        const auto online = Clock::now();
        frame.OnCommand(ID_DOWNLOAD_PARAMETERS);
        if (!OnLineStudio::RunUntil([&] { return !frame.m_pProgressDlg && studio.LinkIdle(); }, kGuard * 3))
            return state.SkipWithError("the download did not end");
        const auto end = Clock::now();
        if (!frame.m_bOnline) return state.SkipWithError("KivoStudio went off line");
        state.SetIterationTime(Seconds(end - start).count());
        onLine += Seconds(online - start).count();
        download += Seconds(end - online).count();
        frames += static_cast<double>(studio.DriveLog().received().size() - logged);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["online_ms"] = 1000 * onLine / runs;
    state.counters["download_ms"] = 1000 * download / runs;
    state.counters["frames"] = frames / runs;
    state.counters["ms_per_frame"] = 1000 * (onLine + download) / frames;
    state.SetLabel(route == OnLineStudio::Route::Serial ? "serial port" : "middleware, direct link");
    frame.SetProjectModified(false);
}
BENCHMARK(BM_OnLineAndParameterDownload)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(3, 1))
    ->Unit(benchmark::kMillisecond);

}  // namespace
