// Fast tuning from Tools > Autotuning against the simulated drive: OK in the
// tuning window writes the 29 computed gains, each acknowledged value going
// into the parameter grid, until the window ends; against its floor, the
// frames the drive received meanwhile times the drive link's 10 ms tick.
// The goal is at most 1.1 x.

#include <benchmark/benchmark.h>

#include <QWidget>

#include "bench/OnLineStudio.h"
#include "bench/ShortRun.h"
#include "framework/modal/ModalScript.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/link/TerminalDlg.h"
#include "studio/tuning/AutotuningDlg.h"
#include "studio/tuning/TuningResource.h"

namespace {

using benchstudio::Clock;
using benchstudio::kGuard;
using benchstudio::OnLineStudio;
using benchstudio::Seconds;

constexpr std::size_t kWrites = 29;

bool OkEnabled(CDialog& dialog) {
    return dialog.GetDlgItem(IDOK)->isEnabled();
}

void BM_FastTuningWrites(benchmark::State& state) {
    OnLineStudio studio;
    if (const std::string error = studio.Start(); !error.empty()) return state.SkipWithError(error.c_str());
    if (!studio.App().NewProject()) return state.SkipWithError("no project");
    CMainFrame& frame = studio.Frame();
    // Drive values that give gains: an inertia ratio of 100 %, 0F07 and
    // 0F0C of 100, a rotary motor.
    studio.DriveServer().withDrive([](drivesim::Drive& drive) {
        auto& registers = drive.model().registers();
        registers.set(0x0103, 100);
        registers.set(0x0F07, 100);
        registers.set(0x0F0C, 100);
        registers.set(0x0190, 0x0102);
        return 0;
    });
    double seconds = 0, floor = 0;
    for (auto _ : state) {
        framework::ModalScript script;
        std::size_t frames = 0, writes = 0;
        double run = 0;
        script.runDialog(IDD_AUTOTUNING_SETUP, [](CDialog& setup) {
            OnLineStudio::RunUntil([&] { return OkEnabled(setup); }, kGuard);
            setup.OnOK();
        });
        script.runDialog(IDD_AUTOTUNING, [&](CDialog& dialog) {
            auto& tuning = static_cast<CAutotuningDlg&>(dialog);
            if (!OnLineStudio::RunUntil([&] { return OkEnabled(tuning) && studio.LinkIdle(); }, kGuard))
                return tuning.EndDialog(IDCANCEL);
            writes = tuning.m_results.size();
            const std::size_t before = studio.DriveLog().received().size();
            const auto start = Clock::now();
            tuning.OnOK();
            OnLineStudio::RunUntil([&] { return !frame.m_pAutotuneDlg; }, kGuard);
            run = Seconds(Clock::now() - start).count();
            frames = studio.DriveLog().received().size() - before;
        });
        frame.OnCommand(ID_AUTOTUNING);
        if (!script.unexpected().empty() || writes != kWrites || run == 0)
            return state.SkipWithError("fast tuning did not write its gains");
        state.SetIterationTime(run);
        seconds += run;
        floor += static_cast<double>(frames) * kTerminalTickMs / 1000.0;
        state.counters["frames"] = static_cast<double>(frames);
        if (!OnLineStudio::RunUntil([&] { return studio.LinkIdle(); }, kGuard))
            return state.SkipWithError("the link did not go idle");
    }
    state.counters["of_floor"] = seconds / floor;
    frame.SetProjectModified(false);
}
BENCHMARK(BM_FastTuningWrites)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(10, 1))
    ->Unit(benchmark::kMillisecond);

}  // namespace
