// The trace chart's read-out after a capture, on line with the simulated
// drive on a pseudo-terminal (OnLineStudio.h): the three register reads
// and the two block reads of 1000 words, up to the new trace drawn,
// against the link's floor measured in the same iteration: the frames
// times the 10 ms tick of the link, plus the same request bytes written
// and their replies read bare on the same pseudo-terminal (KivoStudio off
// line meanwhile). And the parsing and plotting of the two blocks alone,
// which must take less than a frame (16 ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bench/OnLineStudio.h"
#include "bench/PairedTimes.h"
#include "bench/ShortRun.h"
#include "framework/dialogs/Dialog.h"
#include "platform/serial/SerialPort.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/charts/ChartsFrame.h"
#include "studio/charts/ChartsResource.h"
#include "studio/charts/ChartsView.h"
#include "studio/charts/UploadDataDlg.h"
#include "studio/link/DriveRequests.h"
#include "studio/link/TerminalDlg.h"

namespace {

using benchstudio::Clock;
using benchstudio::kGuard;
using benchstudio::OnLineStudio;
using benchstudio::Seconds;
using drivesim::FrameLog;
using namespace std::chrono_literals;

// One exchange of the read-out as the drive saw it: the request and the
// length of the reply.
struct Exchange {
    std::string request;
    std::size_t replyLength;
};

std::vector<Exchange> ExchangesSince(const FrameLog& log, std::size_t first) {
    std::vector<Exchange> exchanges;
    const std::vector<FrameLog::Entry> entries = log.entries();
    for (std::size_t i = first; i < entries.size(); ++i) {
        if (entries[i].direction == FrameLog::Direction::Received)
            exchanges.push_back({entries[i].bytes, 0});
        else if (!exchanges.empty())
            exchanges.back().replyLength += entries[i].bytes.size();
    }
    return exchanges;
}

// The same exchanges written and read bare; seconds, or a negative value
// when the line failed.
double BareExchanges(const std::string& portName, const std::vector<Exchange>& exchanges) {
    platform::serial::SerialPort port;
    if (port.open(portName) != platform::serial::Status::Ok) return -1;
    std::string reply;
    const auto start = Clock::now();
    for (const Exchange& exchange : exchanges) {
        port.write(exchange.request, 1s);
        reply.resize(exchange.replyLength);
        std::size_t got = 0;
        while (got < exchange.replyLength) {
            const auto r = port.read(std::span<char>(reply.data() + got, reply.size() - got), 1s);
            if (!r.ok()) return -1;
            got += r.count;
        }
    }
    return Seconds(Clock::now() - start).count();
}

class TraceStudio {
public:
    std::string Start() {
        if (std::string error = m_studio.Start(); !error.empty()) return error;
        // Made after the start, whose own answers it replaces.
        m_script = std::make_unique<framework::ModalScript>();
        CMainFrame& frame = m_studio.Frame();
        m_view = frame.m_pChartsView;
        if (!m_view) return "no chart window";
        // Shown, so that a new trace is drawn.
        frame.OnCommand(ID_VIEW_CHART);
        // A capture, so that the drive's areas hold a trace.
        ScriptUpload();
        frame.m_pChartsFrame->OnCommand(ID_START_TRACE);
        if (!OnLineStudio::RunUntil([&] { return frame.m_bTraceSetup || frame.m_nRequest == REQ_IDLE; },
                                    kGuard) ||
            !frame.m_bTraceSetup)
            return "the trace was not set up";
        if (!OnLineStudio::RunUntil([&] { return ReadOutDone(); }, kGuard)) return "no read-out";
        return Clean() ? std::string() : "KivoStudio showed a message";
    }

    // The read-out as the capture's end starts it; seconds, or a negative
    // value when it did not end.
    double ReadOut() {
        ScriptUpload();
        if (!OnLineStudio::RunUntil([&] { return m_studio.LinkIdle(); }, kGuard)) return -1;
        m_logged = m_studio.DriveLog().entries().size();
        const auto start = Clock::now();
        m_view->ReadTraceInfo(false);
        if (!OnLineStudio::RunUntil([&] { return ReadOutDone(); }, kGuard)) return -1;
        return Seconds(Clock::now() - start).count();
    }

    // The last read-out's exchanges.
    std::vector<Exchange> Exchanges() { return ExchangesSince(m_studio.DriveLog(), m_logged); }

    // The bare exchanges with KivoStudio off line, which then goes on line
    // again; seconds, or a negative value when the line failed.
    double Bare(const std::vector<Exchange>& exchanges) {
        CMainFrame& frame = m_studio.Frame();
        frame.GoOffline();
        const double seconds = BareExchanges(m_studio.PortName(), exchanges);
        frame.OnCommand(ID_ONLINE);
        if (!OnLineStudio::RunUntil([&] { return frame.m_bOnline && m_studio.LinkIdle(); }, kGuard))
            return -1;
        return seconds;
    }

    // The last step of the read-out alone: the two blocks parsed and the
    // trace plotted and drawn, as when the second block has come.
    double ParseAndPlot(const QString& block1, const QString& block2) {
        CUploadDataDlg upload(*m_view);
        m_view->m_pUploadDlg = &upload;
        m_view->m_strReplyCh1 = block1;
        m_studio.Link().m_strReply = block2;
        CChartsView::s_nReadStep = 3;
        const auto start = Clock::now();
        m_view->ReadTraceData(true);
        QApplication::processEvents();
        QApplication::processEvents();
        return Seconds(Clock::now() - start).count();
    }

    CChartsView& View() { return *m_view; }
    bool Clean() const { return m_script->unexpected().empty(); }

private:
    // The upload dialog as the user sees it: open until the read-out ends it.
    void ScriptUpload() {
        m_script->runDialog(IDD_UPLOAD_DATA, [this](CDialog&) {
            OnLineStudio::RunUntil([this] { return !m_view->m_pUploadDlg; }, kGuard);
        });
    }
    bool ReadOutDone() {
        return !m_studio.Frame().m_bTraceSetup && m_studio.Frame().m_nRequest == REQ_IDLE &&
               m_studio.LinkIdle() && !m_view->m_pUploadDlg;
    }

    OnLineStudio m_studio;
    std::unique_ptr<framework::ModalScript> m_script;
    CChartsView* m_view = nullptr;
    std::size_t m_logged = 0;
};

void BM_TraceReadout(benchmark::State& state) {
    TraceStudio studio;
    if (const std::string error = studio.Start(); !error.empty()) return state.SkipWithError(error.c_str());
    kivo::bench::PairedTimes paired;
    double frames = 0, bare = 0;
    for (auto _ : state) {
        const double run = studio.ReadOut();
        if (run < 0) return state.SkipWithError("the read-out did not end");
        state.SetIterationTime(run);
        const std::vector<Exchange> exchanges = studio.Exchanges();
        const double line = studio.Bare(exchanges);
        if (line < 0) return state.SkipWithError("the bare exchanges failed");
        paired.add(run, static_cast<double>(exchanges.size()) * kTerminalTickMs / 1000.0 + line);
        frames += static_cast<double>(exchanges.size());
        bare += line;
    }
    if (!studio.Clean()) return state.SkipWithError("KivoStudio showed a message");
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["frames"] = frames / iterations;
    state.counters["bare_ms"] = 1000 * bare / iterations;
    state.counters["floor_ms"] = (frames * kTerminalTickMs + 1000 * bare) / iterations;
    state.counters["of_floor"] = paired.ratio();
}
BENCHMARK(BM_TraceReadout)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(10, 1))
    ->Unit(benchmark::kMillisecond);

void BM_TraceParseAndPlot(benchmark::State& state) {
    TraceStudio studio;
    if (const std::string error = studio.Start(); !error.empty()) return state.SkipWithError(error.c_str());
    const QString block1 = studio.View().m_strReplyCh1, block2 = studio.View().m_strReplyCh2;
    for (auto _ : state) state.SetIterationTime(studio.ParseAndPlot(block1, block2));
    if (!studio.Clean()) return state.SkipWithError("KivoStudio showed a message");
    state.counters["samples"] = static_cast<double>(studio.View().m_arrSamples.size());
}
BENCHMARK(BM_TraceParseAndPlot)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
