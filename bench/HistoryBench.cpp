// A command sent while the History window logs it: its cost with the window
// shown beside its cost with the window hidden, the log full (the drive's
// history of 1,024 commands uploaded and the rows after it used), in the
// same run. Off line: the command is encoded, logged and queued; the
// frames the link never sends are dropped between commands.

#include <benchmark/benchmark.h>

#include <QString>
#include <optional>

#include "bench/OnLineStudio.h"
#include "framework/grid/GridCtrl.h"
#include "studio/app/MainFrame.h"
#include "studio/documents/ProgramSection.h"
#include "studio/link/DriveRequests.h"
#include "studio/link/TerminalDlg.h"
#include "studio/toolwindows/HistoryDlg.h"

namespace {

using benchstudio::Clock;
using benchstudio::OnLineStudio;
using benchstudio::Seconds;

void BM_CommandLoggedInHistory(benchmark::State& state) {
    const bool shown = state.range(0) != 0;
    OnLineStudio studio;
    if (const std::string error = studio.Start(false); !error.empty())
        return state.SkipWithError(error.c_str());
    CPVLApp& app = studio.App();
    CMainFrame& frame = studio.Frame();
    CHistoryDlg& history = frame.m_dlgHistory;
    CGridCtrl& grid = *history.m_grid;
    for (int row = 1; row < grid.GetRows(); ++row) {
        grid.SetTextMatrix(row, CHistoryDlg::COL_ID, QString::number(row));
        grid.SetTextMatrix(row, CHistoryDlg::COL_COMMANDS, "MOVE  " + QString::number(row * 10) + "  100  0");
        grid.SetTextMatrix(row, CHistoryDlg::COL_MODE, "PROGRAM");
    }
    grid.SetRowsHidden(1, grid.GetRows() - 1, false);
    history.setVisible(shown);
    const std::optional<CProgramLine> line = ReadProgramValue("MOVE,1000,100,0", *app.m_pCommandList);
    if (!line) return state.SkipWithError("no MOVE in the catalog");
    frame.SetMode(MODE_IMMEDIATE);
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = Clock::now();
        const bool sent = app.SendCommandAs(&*line, REQ_MOTION_COMMAND);
        const double run = Seconds(Clock::now() - begin).count();
        state.SetIterationTime(run);
        seconds += run;
        frame.m_dlgTerminal.m_queue.clear();
        if (!sent) return state.SkipWithError("the command was not sent");
    }
    state.counters["us_per_command"] = 1e6 * seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CommandLoggedInHistory)
    ->ArgName("shown")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
