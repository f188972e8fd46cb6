// The chart control with a trace of 1000 samples, as the trace chart shows
// it (four curves over two groups, both value axes, nine labels, both
// markers), on a shown window 600 x 450: plotting the trace and one zoom
// step, each beside a bare QCustomPlot holding the same four curves and
// points (setData and replot; setRange and replot); and a mouse move with
// its read-outs (pixels to data on both groups, the nearest point, markers
// and axis titles), which must take less than a frame (16 ms).

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <memory>

#include "framework/chart/Chart2D.h"
#include "framework/chart/ChartAxisMath.h"

namespace {

constexpr int kSamples = 1000;
constexpr double kMsPerSample = 0.25;
constexpr int kWidth = 600;
constexpr int kHeight = 450;

// One trace sample: the two channels and the two I/O levels.
struct Sample {
    double time, value1, value2, io1, io2;
};

std::vector<Sample> Trace() {
    std::vector<Sample> trace(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const double t = i * kMsPerSample;
        trace[static_cast<std::size_t>(i)] = {t, 400 * std::sin(t / 20), 300 * std::cos(t / 7),
                                              (i / 100) % 2 * 100.0, (i / 150) % 2 * 100.0 - 200};
    }
    return trace;
}

// Draws what is pending: the queued replot and the paint it asks for.
void Draw() {
    QApplication::processEvents();
    QApplication::processEvents();
}

// The trace chart's set-up: groups of four curves, curve 1 and 3 in group
// 1, 2 and 4 in group 2; both value axes; markers; its nine labels.
std::unique_ptr<CChart2D> TraceChart() {
    auto chart = std::make_unique<CChart2D>();
    chart->resize(kWidth, kHeight);
    chart->SetIsBatched(true);
    for (int g = 1; g <= 2; ++g) {
        chart->GetChartGroup(g)->GetData()->SetNumSeries(4);
        for (int s = 1; s <= 4; ++s) chart->GetChartGroup(g)->GetStyle(s)->SetLinePattern(CHART_LINE_SOLID);
    }
    const char* axes[] = {"y", "y2"};
    for (const char* name : axes) {
        CChartAxis* axis = chart->GetAxis(name);
        axis->SetMin(-500);
        axis->SetMax(500);
        axis->SetAnnotationSpacing(100);
        axis->SetTickSpacing(50);
        axis->SetDecimals(0);
        axis->SetLineWidth(2);
    }
    for (const char* name : {"x", "y"}) {
        CChartMarker* marker = chart->GetMarker(name);
        marker->SetLineColor(0x00FFFF);
        marker->SetIsShowing(true);
    }
    const char* labels[] = {
        "Pos1",         "Pos2", "I/O1", "I/O2", "Caption", "I/O1_ZERO_POINTER", "I/O2_ZERO_POINTER",
        "SamplingTime", "Trace"};
    int y = 20;
    for (const char* name : labels) {
        CChartLabel* label = chart->AddLabel(name);
        label->SetText(name);
        label->SetPixelPosition(223, y += 40);
    }
    chart->GetLabel("I/O1_ZERO_POINTER")->AttachToData(1, 0, 0, 30);
    chart->GetLabel("I/O2_ZERO_POINTER")->AttachToData(2, 250, 0, 35);
    chart->SetIsBatched(false);
    chart->show();
    Draw();
    return chart;
}

void SetTimeAxis(CChart2D& chart, double first, double last) {
    const framework::ChartTimeAxis time = framework::ChartTimeAxisWindow(first, last);
    CChartAxis* x = chart.GetAxis("x");
    x->SetMin(time.window.min);
    x->SetMax(time.window.max);
    x->SetTickSpacing(time.tickSpacing);
    x->SetAnnotationSpacing(time.annotationSpacing);
    x->SetDecimals(3);
    chart.GetLabel("I/O1_ZERO_POINTER")->AttachToData(1, time.window.min, 0, 30);
    chart.GetLabel("I/O2_ZERO_POINTER")->AttachToData(2, time.window.max, 0, 35);
}

// Point by point, as the trace chart loads its samples.
void PlotTrace(CChart2D& chart, const std::vector<Sample>& trace) {
    chart.SetIsBatched(true);
    SetTimeAxis(chart, 0, kSamples * kMsPerSample);
    for (int g = 1; g <= 2; ++g) {
        CChartData* data = chart.GetChartGroup(g)->GetData();
        data->SetIsBatched(true);
        data->SetNumPoints(1, kSamples);
        for (int p = 1; p <= kSamples; ++p) {
            const Sample& sample = trace[static_cast<std::size_t>(p - 1)];
            data->SetX(1, p, sample.time);
            data->SetY(g, p, g == 1 ? sample.value1 : sample.value2);
            data->SetY(g + 2, p, g == 1 ? sample.io1 : sample.io2);
        }
        data->SetIsBatched(false);
    }
    chart.SetIsBatched(false);
    Draw();
}

struct BarePlot {
    BarePlot() {
        plot.resize(kWidth, kHeight);
        plot.yAxis2->setVisible(true);
        plot.yAxis2->setTickLabels(true);
        for (int i = 0; i < 4; ++i) plot.addGraph(plot.xAxis, i % 2 ? plot.yAxis2 : plot.yAxis);
        plot.yAxis->setRange(-500, 500);
        plot.yAxis2->setRange(-500, 500);
        plot.xAxis->setRange(0, kSamples * kMsPerSample);
        const std::vector<Sample> trace = Trace();
        for (const Sample& s : trace) {
            keys.append(s.time);
            values[0].append(s.value1);
            values[1].append(s.value2);
            values[2].append(s.io1);
            values[3].append(s.io2);
        }
        plot.show();
        Draw();
    }
    QCustomPlot plot;
    QVector<double> keys;
    QVector<double> values[4];
};

void BM_ChartPlotTrace(benchmark::State& state) {
    auto chart = TraceChart();
    const std::vector<Sample> trace = Trace();
    for (auto _ : state) PlotTrace(*chart, trace);
}
BENCHMARK(BM_ChartPlotTrace)->Unit(benchmark::kMillisecond);

void BM_BarePlotTrace(benchmark::State& state) {
    BarePlot bare;
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) bare.plot.graph(i)->setData(bare.keys, bare.values[i], true);
        bare.plot.replot();
        Draw();
    }
}
BENCHMARK(BM_BarePlotTrace)->Unit(benchmark::kMillisecond);

// Zooming in and out by one level in turn: the time axis set to a window
// of 200 samples or to the whole trace.
void BM_ChartZoomStep(benchmark::State& state) {
    auto chart = TraceChart();
    PlotTrace(*chart, Trace());
    bool in = false;
    for (auto _ : state) {
        in = !in;
        chart->SetIsBatched(true);
        SetTimeAxis(*chart, in ? 25 : 0, in ? 75 : kSamples * kMsPerSample);
        chart->SetIsBatched(false);
        Draw();
    }
}
BENCHMARK(BM_ChartZoomStep)->Unit(benchmark::kMillisecond);

void BM_BareZoomStep(benchmark::State& state) {
    BarePlot bare;
    for (int i = 0; i < 4; ++i) bare.plot.graph(i)->setData(bare.keys, bare.values[i], true);
    bool in = false;
    for (auto _ : state) {
        in = !in;
        bare.plot.xAxis->setRange(in ? 25 : 0, in ? 75 : kSamples * kMsPerSample);
        bare.plot.replot();
        Draw();
    }
}
BENCHMARK(BM_BareZoomStep)->Unit(benchmark::kMillisecond);

// The trace chart's read-outs on a mouse move: the mouse and both measure
// points to data on both groups, the nearest point, both markers moved and
// three axis titles written; then the chart drawn.
void BM_ChartMouseMoveReadout(benchmark::State& state) {
    auto chart = TraceChart();
    PlotTrace(*chart, Trace());
    QObject::connect(chart.get(), &CChart2D::MouseMove, [&chart](int, int, int x, int y) {
        CChart2D& c = *chart;
        for (int g = 1; g <= 2; ++g) {
            double mx = 0, my = 0, dx = 0, dy = 0;
            CChartGroup* group = c.GetChartGroup(g);
            group->CoordToDataCoord(x, y, &mx, &my);
            for (const char* name : {"Pos1", "Pos2"}) {
                const QPoint at = c.GetLabel(name)->GetPixelPosition();
                group->CoordToDataCoord(at.x(), at.y(), &dx, &dy);
            }
            int series = 0, point = 0, distance = 0;
            group->CoordToDataIndex(x, y, CHART_FOCUS_XY, &series, &point, &distance);
            if (g == 1) {
                c.GetMarker("x")->SetValue(mx);
                c.GetMarker("y")->SetValue(my);
                c.GetAxis("x")->SetTitle(QString("Time[ms] = %1").arg(mx, 0, 'f', 3));
            }
            c.GetAxis(g == 1 ? "y" : "y2")->SetTitle(QString("Value = %1").arg(my, 0, 'f', 0));
        }
    });
    QWidget* surface = chart->childAt(chart->rect().center());
    const QRect plot = chart->GetPlotAreaRect();
    int x = plot.left();
    for (auto _ : state) {
        x = x >= plot.right() ? plot.left() : x + 3;
        const QPointF at(x, plot.center().y());
        QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
        Draw();
    }
}
BENCHMARK(BM_ChartMouseMoveReadout)->Unit(benchmark::kMillisecond);

}  // namespace
