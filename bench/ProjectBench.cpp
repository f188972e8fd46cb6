// Projects at their pace. A parameter or program transfer sends one frame
// per reply, and the link sends a frame on its 10 ms tick, so the floor of a
// transfer is the frames it needs times 10 ms: Download Parameters (every
// row the drive takes while locked, the relock and the end of the writes),
// Upload Project (a new project, then every row read and the drive's empty
// program) and Download Program (a program of 1,000 lines: the drop, each
// line, the store) are measured against that floor in the same run. Opening and saving a project with
// every parameter are measured against reading and writing the file's bytes
// (the save writes them crash-safe, as the program does) in the same run.
//
// KivoStudio runs offscreen, on line with the simulated drive
// (OnLineStudio.h).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/OnLineStudio.h"
#include "bench/ShortRun.h"
#include "framework/doc/Document.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/ProgressDlg.h"
#include "studio/app/ProjectInfoDlg.h"
#include "studio/documents/CamFrame.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ProgramFrame.h"
#include "studio/documents/ProgramView.h"
#include "studio/link/TerminalDlg.h"

namespace {

namespace fs = std::filesystem;
using benchstudio::Clock;
using benchstudio::kGuard;
using benchstudio::OnLineStudio;
using benchstudio::Seconds;
using drivesim::FrameLog;

constexpr double kTickSeconds = kTerminalTickMs / 1000.0;

// The frames the drive received since entry `first` of its log, status
// polls left out (they are no part of a transfer).
double FramesSince(FrameLog& log, std::size_t first) {
    const std::vector<std::string> received = log.received();
    double frames = 0;
    for (std::size_t i = first; i < received.size(); ++i) frames += received[i].rfind("N01", 0) != 0;
    return frames;
}

// Measures one transfer per iteration: `start` begins it, `done` tells its
// end; the counters put its time beside its floor.
template <typename Start, typename Done>
void MeasureTransfer(benchmark::State& state, OnLineStudio& studio, Start start, Done done) {
    double seconds = 0, frames = 0;
    for (auto _ : state) {
        if (!OnLineStudio::RunUntil([&studio] { return studio.LinkIdle(); }, kGuard))
            return state.SkipWithError("the link did not go idle");
        const std::size_t logged = studio.DriveLog().received().size();
        const auto begin = Clock::now();
        start();
        if (!OnLineStudio::RunUntil(done, kGuard)) return state.SkipWithError("the transfer did not end");
        const double run = Seconds(Clock::now() - begin).count();
        state.SetIterationTime(run);
        seconds += run;
        frames += FramesSince(studio.DriveLog(), logged);
        // Whatever follows the transfer (the Upload Project's end on the
        // status timer) is no part of it.
        if (CProgressDlg* progress = studio.Frame().m_pProgressDlg) progress->EndOperation();
    }
    const double floor = frames * kTickSeconds;
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["floor_ms"] = 1000 * floor / static_cast<double>(state.iterations());
    state.counters["of_floor"] = seconds / floor;
}

void BM_DownloadParameters(benchmark::State& state) {
    OnLineStudio studio;
    if (const std::string error = studio.Start(); !error.empty()) return state.SkipWithError(error.c_str());
    CMainFrame& frame = studio.Frame();
    if (!studio.App().NewProject()) return state.SkipWithError("no project");
    MeasureTransfer(
        state, studio, [&frame] { frame.OnCommand(ID_DOWNLOAD_PARAMETERS); },
        [&] { return !frame.m_pProgressDlg && studio.LinkIdle(); });
}
BENCHMARK(BM_DownloadParameters)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(3, 1))
    ->Unit(benchmark::kMillisecond);

void BM_UploadProject(benchmark::State& state) {
    OnLineStudio studio;
    if (const std::string error = studio.Start(); !error.empty()) return state.SkipWithError(error.c_str());
    CMainFrame& frame = studio.Frame();
    MeasureTransfer(
        state, studio, [&frame] { frame.OnCommand(ID_UPLOAD_PROJECT); },
        [&] { return frame.m_bParamUploadDone && studio.LinkIdle(); });
}
BENCHMARK(BM_UploadProject)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(3, 1))
    ->Unit(benchmark::kMillisecond);

void BM_DownloadProgram(benchmark::State& state) {
    OnLineStudio studio;
    if (const std::string error = studio.Start(); !error.empty()) return state.SkipWithError(error.c_str());
    CMainFrame& frame = studio.Frame();
    if (!studio.App().NewProject() || !frame.GetProgramView()) return state.SkipWithError("no project");
    CProgramLine move;
    if (!studio.App().FindCommandByOpCode(move.m_def, 1))
        return state.SkipWithError("no MOVE in the catalog");
    move.m_wOpCode = 1;
    move.m_strText = move.m_def->m_strName;
    move.m_nArgCount = 3;
    move.SetArg(0, "1000");
    move.SetArg(1, "100");
    move.SetArg(2, "0");
    *frame.GetProgramView()->GetProgram() = ProgramLines(kivo::bench::FullOrShort(1000, 100), move);
    // The transfer runs from the handler: the store leaves the command
    // disabled until the drive reports it stored.
    MeasureTransfer(
        state, studio, [&frame] { frame.DownloadProgram(); },
        [&] { return !frame.m_pProgressDlg && studio.LinkIdle(); });
}
BENCHMARK(BM_DownloadProgram)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(3, 1))
    ->Unit(benchmark::kMillisecond);

// Open and save of a project with every parameter, each beside the same
// bytes read and written.
void BM_OpenAndSaveProject(benchmark::State& state) {
    OnLineStudio studio;
    if (const std::string error = studio.Start(); !error.empty()) return state.SkipWithError(error.c_str());
    CPVLApp& app = studio.App();
    CMainFrame& frame = studio.Frame();
    const fs::path folder = platform::places::homeDir();
    const QString project = QString::fromStdString((folder / "bench.KDR").string());
    const fs::path copy = folder / "bench-copy.KDR";
    if (!app.NewProject() || !frame.WriteProjectFile(project)) return state.SkipWithError("no project file");
    double open = 0, sections = 0, read = 0, save = 0, write = 0;
    for (auto _ : state) {
        // The windows the last round closed go now, as they would on the
        // program's next turn of its event loop, and not within the round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto begin = Clock::now();
        const bool opened = app.OpenProject(project);
        open += Seconds(Clock::now() - begin).count();
        // The file's part of opening: the documents and the project
        // information read their sections into the windows just made.
        begin = Clock::now();
        for (CFrameWnd* window :
             {static_cast<CFrameWnd*>(frame.m_pProgramFrame),
              static_cast<CFrameWnd*>(frame.m_pParametersFrame), static_cast<CFrameWnd*>(frame.m_pCamFrame)})
            window->GetActiveDocument()->OnOpenDocument(project);
        frame.m_pProjectInfo->ReadProjectInfo(project);
        sections += Seconds(Clock::now() - begin).count();
        begin = Clock::now();
        const auto bytes = platform::files::readFile(project.toStdString());
        read += Seconds(Clock::now() - begin).count();
        begin = Clock::now();
        const bool saved = frame.WriteProjectFile(project);
        save += Seconds(Clock::now() - begin).count();
        begin = Clock::now();
        std::error_code ec;
        const bool copied = bytes && platform::files::writeFileAtomic(copy, *bytes, ec);
        write += Seconds(Clock::now() - begin).count();
        if (!opened || !saved || !copied) return state.SkipWithError("open or save failed");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = 1000 * open / n;
    state.counters["read_bytes_ms"] = 1000 * read / n;
    state.counters["open_of_read"] = open / read;
    state.counters["read_sections_ms"] = 1000 * sections / n;
    state.counters["sections_of_read"] = sections / read;
    state.counters["save_ms"] = 1000 * save / n;
    state.counters["write_bytes_ms"] = 1000 * write / n;
    state.counters["save_of_write"] = save / write;
}
BENCHMARK(BM_OpenAndSaveProject)->Iterations(kivo::bench::FullOrShort(20, 1))->Unit(benchmark::kMillisecond);

// A project of every parameter with a program of `lines` lines: opened as
// File Open opens it (project_open_ms), and its program read and shown by
// the program document, and written by it, on their own: their time per
// line stays the same from 10 to 20,000 lines when both grow linearly with
// the program (compare per_line_us at n lines with per_line_us at 10).
void BM_ProgramLines(benchmark::State& state) {
    OnLineStudio studio;
    if (const std::string error = studio.Start(false); !error.empty())
        return state.SkipWithError(error.c_str());
    CPVLApp& app = studio.App();
    CMainFrame& frame = studio.Frame();
    const auto lines = static_cast<int>(state.range(0));
    const fs::path folder = platform::places::homeDir();
    const QString project = QString::fromStdString((folder / "program.KDR").string());
    const QString saved = QString::fromStdString((folder / "program-saved.KDR").string());
    if (!app.NewProject() || !frame.WriteProjectFile(project)) return state.SkipWithError("no project file");
    // The lines go into the project's own (empty) program section: a second
    // section of the same name would not be read.
    std::string text = "[Program]\r\n";
    for (int n = 1; n <= lines; ++n) text += std::to_string(n) + "=MOVE," + std::to_string(n) + ",100,0\r\n";
    std::string bytes = platform::files::readFile(project.toStdString()).value_or("");
    const std::size_t section = bytes.find(text.substr(0, 11));
    if (section == std::string::npos) return state.SkipWithError("the project has no program section");
    bytes.replace(section, 11, text);
    std::error_code ec;
    if (!platform::files::writeFileAtomic(project.toStdString(), bytes, ec))
        return state.SkipWithError("no project file");
    double project_open = 0, open = 0, save = 0;
    for (auto _ : state) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto begin = Clock::now();
        if (!app.OpenProject(project)) return state.SkipWithError("the project did not open");
        project_open += Seconds(Clock::now() - begin).count();
        CProgramView* view = frame.GetProgramView();
        CDocument* document = view->GetDocument();
        begin = Clock::now();
        const bool opened = document->OnOpenDocument(project);
        document->UpdateAllViews(nullptr);
        open += Seconds(Clock::now() - begin).count();
        fs::copy_file(project.toStdString(), saved.toStdString(), fs::copy_options::overwrite_existing, ec);
        begin = Clock::now();
        const bool written = document->OnSaveDocument(saved);
        save += Seconds(Clock::now() - begin).count();
        if (!opened || !written || static_cast<int>(view->GetProgram()->size()) != lines)
            return state.SkipWithError("the program was not read or written whole");
    }
    const double n = static_cast<double>(state.iterations()) * lines;
    state.counters["project_open_ms"] = 1000 * project_open / static_cast<double>(state.iterations());
    state.counters["open_us_per_line"] = 1e6 * open / n;
    state.counters["save_us_per_line"] = 1e6 * save / n;
    state.counters["per_line_us"] = 1e6 * (open + save) / n;
}
BENCHMARK(BM_ProgramLines)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(8500)
    ->Arg(12000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
