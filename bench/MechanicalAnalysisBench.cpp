// The mechanical analysis, on two cores beside its baselines in the same run:
// - one analysis end to end from Tools > Mechanical Analysis against the
//   simulated drive (KivoStudio going off line, the dialog loading and
//   binding TVZELTA and taking the line, Start, one execution at the default
//   conditions, the curves and markers shown, closing), against the same
//   measurement driven straight through TVZELTA's exports by a bare host
//   that polls as often as the dialog does; the goal is at most 1.1 x;
// - showing a result of 800 points in the chart's two groups with the
//   resonance markers, against a bare QCustomPlot holding the same two
//   curves on two value axes (setData and replot); at most 1.5 x.
// Each iteration times both, one after the other; the ratio is the median
// of the iterations' ratios.

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "bench/OnLineStudio.h"
#include "bench/PairedTimes.h"
#include "bench/ShortRun.h"
#include "framework/chart/Chart2D.h"
#include "framework/comm/SerialCommCtrl.h"
#include "framework/modal/ModalScript.h"
#include "platform/serial/PortMap.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/tuning/MechanicalAnalysisDlg.h"
#include "studio/tuning/TuningResource.h"
#include "studio/tuning/TvZeltaLibrary.h"

namespace {

using benchstudio::Clock;
using benchstudio::kGuard;
using benchstudio::OnLineStudio;
using benchstudio::Seconds;
using kivo::bench::PairedTimes;

constexpr auto kPoll = std::chrono::milliseconds(CMechanicalAnalysisDlg::kPollMs);
// The identification's servo kind for selecting the drive, as the dialog.
constexpr int kServoIdForSelection = 2;
constexpr int kDirections = 2;

// Polls a transfer monitor until the transfer has ended.
bool PollTransfer(decltype(&::TvFFTTransferRefDataMonitor) monitor, int16_t axis) {
    TvStatusRecord status{};
    while (status.state < TV_STATE_DONE) {
        if (monitor(axis, &status) != 1) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

// Both directions of one execution, each response read back.
bool Excite(CTvZeltaLibrary& lib, int16_t axis) {
    for (int16_t direction = 1; direction <= kDirections; ++direction) {
        int32_t on = 0;
        if (lib.TvFFTServoOn(axis, &on) != 1 || lib.TvFFTStartVibration(axis, direction) != 1) return false;
        int16_t state = 0;
        while (state < TV_STATE_DONE) {
            if (lib.TvFFTStartVibrationComplete(axis, &state) != 1) return false;
            std::this_thread::sleep_for(kPoll);
        }
        if (lib.TvFFTServoOff(axis, &on) != 1 || lib.TvFFTTransferTraceData(axis) != 1 ||
            !PollTransfer(lib.TvFFTTransferTraceDataMonitor, axis))
            return false;
    }
    return true;
}

// The dialog's calls, made bare: the connection, the library's ranges, the
// measurement at the default conditions, the result read, the release.
bool BareAnalysis(CTvZeltaLibrary& lib, int16_t port, uint32_t baud, int16_t axis) {
    TvServoRecord servo{};
    if (lib.TvDLLInitialAPI(TV_LANGUAGE_ENGLISH) != 1 || lib.TvConnectRSOpenComm(port, baud) != 1 ||
        lib.TvConnectDetectServo(axis, &servo) != 1)
        return false;
    servo.servo_id = kServoIdForSelection;
    int16_t amplitude = 0, cycle = 0, periodMin = 0, periodMax = 0;
    bool ok = lib.TvConnectSelectServo(&servo) == 1 && lib.TvFFTBegin(axis) == 1 &&
              lib.TvFFTGetAmplitudeData(axis, 1, &amplitude) == 1 &&
              lib.TvFFTGetSamplingCycle(axis, &cycle) == 1 &&
              lib.TvFFTGetPeriodRange(axis, &periodMin, &periodMax) == 1 && lib.TvFFTEnd(axis) == 1;
    const TvFftCondition condition{static_cast<uint16_t>(periodMin), 1, 1, {}};
    const double endFrequency = 0.8 / (2 * periodMin * cycle * 1e-6);
    TvFftReference reference{
        1, 1, 50, 0, static_cast<uint16_t>(periodMin * cycle), 1.0f, static_cast<float>(endFrequency)};
    ok = ok && lib.TvFFTBegin(axis) == 1 && lib.TvFFTSetCondition(axis, &condition) == 1 &&
         lib.TvFFTMakeRefData(axis, &reference) == 1 && lib.TvFFTTransferRefData(axis) == 1 &&
         PollTransfer(lib.TvFFTTransferRefDataMonitor, axis) && Excite(lib, axis);
    float first = 0, step = 0;
    int16_t count = 0;
    ok = ok && lib.TvFFTGetDataSize(axis, &first, &step, &count) == 1 && count > 0;
    std::vector<double> a(static_cast<std::size_t>(std::max<int16_t>(count, 0))), b(a.size());
    int16_t resonances = 0, frequencies[3] = {}, antiFound = 0, anti = 0;
    ok = ok && lib.TvFFTGetFFTData(axis, 1, a.data()) == 1 && lib.TvFFTGetFFTData(axis, 2, b.data()) == 1 &&
         lib.TvFFTGetResonancePoint(axis, &resonances, frequencies, &antiFound, &anti) == 1 &&
         lib.TvFFTEnd(axis) == 1;
    benchmark::DoNotOptimize(a.data());
    lib.TvConnectReleaseServo();
    lib.TvConnectRSCloseComm(port);
    lib.TvDLLExitAPI();
    return ok;
}

bool BackOnLine(OnLineStudio& studio) {
    return OnLineStudio::RunUntil([&] { return studio.Frame().m_bOnline && studio.LinkIdle(); }, kGuard);
}

void BM_MechanicalAnalysis(benchmark::State& state) {
    OnLineStudio studio;
    if (const std::string error = studio.Start(); !error.empty()) return state.SkipWithError(error.c_str());
    CMainFrame& frame = studio.Frame();
    const auto port = static_cast<int16_t>(platform::serial::portNumber(studio.PortName()).value_or(0));
    const auto baud = static_cast<uint32_t>(frame.m_pComm->GetSettings().section(',', 0, 0).toUInt());
    const int16_t axis = frame.m_nAxisAddress;
    PairedTimes times;
    int points = 0;
    for (auto _ : state) {
        framework::ModalScript script;
        Clock::time_point start;
        Clock::time_point end;
        script.runDialog(IDD_ANALYSIS_START, [&](CDialog& page) {
            start = Clock::now();
            page.OnOK();
        });
        script.runDialog(IDD_MECHANICAL_ANALYSIS, [&](CDialog& dialog) {
            auto& analysis = static_cast<CMechanicalAnalysisDlg&>(dialog);
            script.answerMessageBox(IDOK);
            script.runDialog(IDD_ANALYSIS_MEASURE, [&](CDialog&) {
                OnLineStudio::RunUntil([&] { return !analysis.IsMeasuring(); }, kGuard);
            });
            analysis.OnStart();
            // The curves are drawn before the user can close the dialog.
            QApplication::processEvents();
            points = analysis.m_nPointCount;
            analysis.OnCancel();
            end = Clock::now();
        });
        frame.OnCommand(ID_MECHANICAL_ANALYSIS);
        if (!script.unexpected().empty() || points == 0)
            return state.SkipWithError("the analysis did not measure");
        const double dialog = Seconds(end - start).count();
        if (!BackOnLine(studio)) return state.SkipWithError("KivoStudio did not go on line again");

        frame.GoOffline();
        const auto bareStart = Clock::now();
        CTvZeltaLibrary library;
        if (!library.IsBound() || !BareAnalysis(library, port, baud, axis))
            return state.SkipWithError("the bare measurement failed");
        const double bare = Seconds(Clock::now() - bareStart).count();
        frame.OnCommand(ID_ONLINE);
        if (!BackOnLine(studio)) return state.SkipWithError("KivoStudio did not go on line again");

        state.SetIterationTime(dialog);
        times.add(dialog, bare);
    }
    state.counters["points"] = points;
    state.counters["of_bare"] = times.ratio();
}
BENCHMARK(BM_MechanicalAnalysis)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(7, 1))
    ->Unit(benchmark::kMillisecond);

// --- 800 points ----------------------------------------------------------------------------------

constexpr int kPoints = 800;
constexpr float kFirst = 3.90625f;
constexpr float kStep = 3.90625f;

// A response with a resonance near 400 Hz and an anti-resonance near 200 Hz:
// the real and imaginary parts the library hands over.
struct Response {
    std::vector<double> re, im;
    Response() : re(kPoints), im(kPoints) {
        for (int i = 0; i < kPoints; ++i) {
            const double f = kFirst + i * kStep;
            const double magnitude = (1 + std::abs(f - 200) / 50) / (1 + std::abs(f - 400) / 20);
            const double phase = -std::atan2(f, 400);
            re[static_cast<std::size_t>(i)] = magnitude * std::cos(phase);
            im[static_cast<std::size_t>(i)] = magnitude * std::sin(phase);
        }
    }
};
const Response& TheResponse() {
    static const Response response;
    return response;
}

// The library's result calls, answered from the response.
void AnswerFromResponse(CTvZeltaLibrary& lib) {
    lib.TvFFTGetDataSize = [](int16_t, float* first, float* step, int16_t* count) -> TvBool {
        *first = kFirst;
        *step = kStep;
        *count = kPoints;
        return 1;
    };
    lib.TvFFTGetFFTData = [](int16_t, int16_t kind, double* values) -> TvBool {
        const std::vector<double>& part = kind == 1 ? TheResponse().re : TheResponse().im;
        std::copy(part.begin(), part.end(), values);
        return 1;
    };
    lib.TvFFTGetResonancePoint = [](int16_t, int16_t* count, int16_t* frequencies, int16_t* antiFound,
                                    int16_t* anti) -> TvBool {
        *count = 1;
        frequencies[0] = 400;
        *antiFound = 1;
        *anti = 200;
        return 1;
    };
}

// Draws what is pending: the queued replot and the paint it asks for.
void Draw() {
    QApplication::processEvents();
    QApplication::processEvents();
}

struct BarePlot {
    explicit BarePlot(QSize size) {
        plot.resize(size);
        plot.yAxis2->setVisible(true);
        plot.addGraph(plot.xAxis, plot.yAxis);
        plot.addGraph(plot.xAxis, plot.yAxis2);
        plot.show();
        Draw();
    }
    void Show() {
        const Response& response = TheResponse();
        QVector<double> keys(kPoints), gains(kPoints), phases(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const auto k = static_cast<std::size_t>(i);
            keys[i] = kFirst + i * kStep;
            gains[i] = 20 * std::log10(std::hypot(response.re[k], response.im[k]));
            phases[i] = std::atan2(response.im[k], response.re[k]) * 180 / M_PI;
        }
        plot.graph(0)->setData(keys, gains, true);
        plot.graph(1)->setData(keys, phases, true);
        plot.xAxis->setRange(kFirst, 2000);
        plot.yAxis->rescale();
        plot.yAxis2->rescale();
        plot.replot(QCustomPlot::rpQueuedReplot);
        Draw();
    }
    QCustomPlot plot;
};

void BM_ShowAnalysisPoints(benchmark::State& state) {
    OnLineStudio studio;
    if (const std::string error = studio.Start(false); !error.empty())
        return state.SkipWithError(error.c_str());
    framework::ModalScript script;
    PairedTimes times;
    script.runDialog(IDD_MECHANICAL_ANALYSIS, [&](CDialog& dialog) {
        auto& analysis = static_cast<CMechanicalAnalysisDlg&>(dialog);
        AnswerFromResponse(*analysis.Library());
        Draw();
        BarePlot bare(analysis.m_chart->size());
        for (auto _ : state) {
            auto start = Clock::now();
            analysis.LoadResults();
            Draw();
            const double shown = Seconds(Clock::now() - start).count();
            start = Clock::now();
            bare.Show();
            times.add(shown, Seconds(Clock::now() - start).count());
            state.SetIterationTime(shown);
        }
        if (analysis.m_nPointCount != kPoints) state.SkipWithError("the points were not shown");
        analysis.OnCancel();
    });
    CMechanicalAnalysisDlg analysis(&studio.Frame());
    analysis.DoModal();
    state.counters["of_bare_plot"] = times.ratio();
}
BENCHMARK(BM_ShowAnalysisPoints)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
