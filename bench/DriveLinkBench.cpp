// KivoStudio's drive link at its pace. While frames wait in the queue and the
// line is free, one goes out on every 10 ms tick, so a queue drains at close
// to the 100 frames a second the tick allows; the line itself, at the port's
// baud rate, may allow fewer (a pseudo-terminal does not hold bytes back, a
// real line does). On line with nothing to do but the status poll, the
// program uses next to no CPU; off line it does not wake at all.
//
// KivoStudio runs offscreen and goes on line by its On-line command against
// the simulated drive (OnLineStudio.h).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <QStringList>
#include <string>

#include "bench/OnLineStudio.h"
#include "bench/ShortRun.h"
#include "studio/app/MainFrame.h"
#include "studio/link/DriveRequests.h"
#include "studio/link/TerminalDlg.h"
#include "studio/support/DriveModes.h"

namespace {

using benchstudio::Clock;
using benchstudio::kGuard;
using benchstudio::OnLineStudio;
using benchstudio::Seconds;
using drivesim::FrameLog;

constexpr int kFramesPerRun = 100;
// An idle run; the status poll comes once a second.
constexpr Clock::duration kIdleRun = std::chrono::seconds(2);
constexpr Clock::duration kShortIdleRun = std::chrono::milliseconds(200);
constexpr double kTickLimitPerSecond = 1000.0 / kTerminalTickMs;

// The line's own limit: frame exchanges a second at the port's settings
// ("19200,E,7,1": a start bit, the data bits, the parity bit, the stop bits).
double LineLimitPerSecond(const QString& settings, double charactersPerExchange) {
    const QStringList fields = settings.split(',');
    if (fields.size() != 4 || charactersPerExchange <= 0) return 0;
    const double bitsPerCharacter =
        1 + fields[2].toDouble() + (fields[1].toUpper() == "N" ? 0 : 1) + fields[3].toDouble();
    return fields[0].toDouble() / (bitsPerCharacter * charactersPerExchange);
}

// A status poll (0) or a read of register 02C6 (1), as the program queues them.
void QueueFrame(CMainFrame& frame, int kind) {
    if (kind == 0) {
        frame.SetMode(MODE_STATUS);
        frame.m_dlgTerminal.SendCodedRequest(CMD_STATUS, QString(), 0, false, "00000000");
    } else {
        frame.m_dlgTerminal.SendWriteFrame("02C6", QString(), REG_READ);
    }
}

void BM_QueuedFramesPerSecond(benchmark::State& state) {
    OnLineStudio studio;
    if (const std::string error = studio.Start(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto idle = [&studio] { return studio.LinkIdle(); };
    double seconds = 0, frames = 0, characters = 0;
    for (auto _ : state) {
        // The status poll may have come in between runs.
        if (!OnLineStudio::RunUntil(idle, kGuard)) return state.SkipWithError("the link did not go idle");
        const std::size_t logged = studio.DriveLog().entries().size();
        const auto start = Clock::now();
        for (int i = 0; i < kFramesPerRun; ++i) QueueFrame(studio.Frame(), static_cast<int>(state.range(0)));
        if (!OnLineStudio::RunUntil(idle, kGuard)) return state.SkipWithError("the queue did not drain");
        const double run = Seconds(Clock::now() - start).count();
        state.SetIterationTime(run);
        seconds += run;
        const std::vector<FrameLog::Entry> entries = studio.DriveLog().entries();
        for (std::size_t i = logged; i < entries.size(); ++i) {
            frames += entries[i].direction == FrameLog::Direction::Received;
            characters += static_cast<double>(entries[i].bytes.size());
        }
    }
    const double perSecond = frames / seconds;
    const double lineLimit = LineLimitPerSecond(studio.Frame().m_pComm->GetSettings(), characters / frames);
    state.counters["frames_per_s"] = perSecond;
    state.counters["of_tick_limit"] = perSecond / kTickLimitPerSecond;
    state.counters["line_limit_per_s"] = lineLimit;
    state.counters["of_line_limit"] = lineLimit > 0 ? perSecond / lineLimit : 0;
    state.counters["chars_per_exchange"] = characters / frames;
    state.SetLabel(state.range(0) == 0 ? "status polls" : "register reads");
}
BENCHMARK(BM_QueuedFramesPerSecond)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(3, 1))
    ->Unit(benchmark::kMillisecond);

Seconds CpuTime(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Times the GUI thread woke from waiting: its voluntary context switches.
long GuiWakeUps() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// KivoStudio with nothing to do, on line (arg 1: only the status poll once
// a second) or off line (arg 0: nothing watched, nothing to wake for). The
// process's CPU time also holds the simulated drive's thread, which answers
// the polls; the GUI thread's is KivoStudio's own. The run itself wakes the
// GUI thread once at its end.
void BM_IdleCpu(benchmark::State& state) {
    const bool online = state.range(0) != 0;
    OnLineStudio studio;
    if (const std::string error = studio.Start(online); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double wall = 0, process = 0, gui = 0, frames = 0, wakeUps = 0;
    for (auto _ : state) {
        const std::size_t polled = studio.DriveLog().received().size();
        const Seconds process0 = CpuTime(CLOCK_PROCESS_CPUTIME_ID), gui0 = CpuTime(CLOCK_THREAD_CPUTIME_ID);
        const long wakeUps0 = GuiWakeUps();
        const auto start = Clock::now();
        OnLineStudio::RunUntil([] { return false; }, kivo::bench::FullOrShort(kIdleRun, kShortIdleRun));
        const double run = Seconds(Clock::now() - start).count();
        state.SetIterationTime(run);
        wall += run;
        process += (CpuTime(CLOCK_PROCESS_CPUTIME_ID) - process0).count();
        gui += (CpuTime(CLOCK_THREAD_CPUTIME_ID) - gui0).count();
        wakeUps += static_cast<double>(GuiWakeUps() - wakeUps0);
        frames += static_cast<double>(studio.DriveLog().received().size() - polled);
    }
    if (studio.Frame().m_bOnline != online) return state.SkipWithError("KivoStudio changed its link state");
    state.counters["process_cpu_ms_per_s"] = 1000 * process / wall;
    state.counters["gui_thread_cpu_ms_per_s"] = 1000 * gui / wall;
    state.counters["gui_core_percent"] = 100 * gui / wall;
    state.counters["gui_wakeups_per_s"] = wakeUps / wall;
    state.counters["frames_per_s"] = frames / wall;
}
BENCHMARK(BM_IdleCpu)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(3, 1))
    ->Unit(benchmark::kMillisecond);

}  // namespace
