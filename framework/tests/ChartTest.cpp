#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <set>

#include "framework/chart/Chart2D.h"
#include "framework/chart/ChartGeometry.h"
#include "framework/modal/ModalScript.h"

namespace {

constexpr int IDC_CHART = 1044;
constexpr OLE_COLOR kRed = 0x0000FF;
constexpr OLE_COLOR kGreen = 0x00FF00;
constexpr OLE_COLOR kBlue = 0xFF0000;
constexpr OLE_COLOR kYellow = 0x00FFFF;

QColor Rgb(OLE_COLOR color) {
    return ColorFromOleColor(color);
}

// A shown window holding one chart 600 x 450, counting the chart's redraws
// and writing its mouse events to a log.
struct Fixture {
    explicit Fixture(bool show = true) : window(std::make_unique<QWidget>()) {
        window->resize(600, 450);
        chart = new CChart2D(window.get(), IDC_CHART);
        chart->setGeometry(0, 0, 600, 450);
        QObject::connect(chart, &CChart2D::Repainted, [this] { ++repaints; });
        QObject::connect(chart, &CChart2D::MouseDown, [this](int b, int s, int x, int y) {
            log << QString("down %1 %2 %3,%4").arg(b).arg(s).arg(x).arg(y);
        });
        QObject::connect(chart, &CChart2D::MouseMove, [this](int b, int s, int x, int y) {
            log << QString("move %1 %2 %3,%4").arg(b).arg(s).arg(x).arg(y);
        });
        QObject::connect(chart, &CChart2D::MouseUp, [this](int b, int s, int x, int y) {
            log << QString("up %1 %2 %3,%4").arg(b).arg(s).arg(x).arg(y);
        });
        QObject::connect(chart, &CChart2D::DblClick, [this] { log << "dblclick"; });
        if (show) Show();
    }

    void Show() {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Settle();
    }
    // Lets the queued redraws run.
    static void Settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QImage Image() const { return chart->grab().toImage(); }
    QColor Pixel(QPoint at) const { return Image().pixelColor(at); }
    // The pixel of a point of a group.
    QPoint At(int group, double x, double y) const {
        QPoint pixel;
        chart->GetChartGroup(group)->DataCoordToCoord(x, y, &pixel.rx(), &pixel.ry());
        return pixel;
    }
    // The widget that takes the chart's mouse.
    QWidget* Surface() const { return chart->childAt(chart->rect().center()); }

    // A horizontal line at `value` over x 0 to 100 in group 1, 3 pixels wide,
    // broken at x 50, whose point has the hole for its x; axes x 0 to 100 and
    // y -50 to 50.
    void PlotLine(OLE_COLOR color, double value) {
        chart->SetIsBatched(true);
        CChartData* data = chart->GetChartGroup(1)->GetData();
        data->SetNumSeries(1);
        data->SetNumPoints(1, 11);
        for (int p = 1; p <= 11; ++p) {
            data->SetX(1, p, p == 6 ? CHART_HOLE_VALUE : (p - 1) * 10.0);
            data->SetY(1, p, value);
        }
        CChartStyle* style = chart->GetChartGroup(1)->GetStyle(1);
        style->SetLineColor(color);
        style->SetLineWidth(3);
        chart->GetAxis("x")->SetMin(0);
        chart->GetAxis("x")->SetMax(100);
        chart->GetAxis("y")->SetMin(-50);
        chart->GetAxis("y")->SetMax(50);
        chart->SetIsBatched(false);
        Settle();
    }

    std::unique_ptr<QWidget> window;
    CChart2D* chart = nullptr;
    int repaints = 0;
    QStringList log;
};

}  // namespace

class ChartTest : public QObject {
    Q_OBJECT

private slots:
    void partsByNameAndKeptSettings();
    void dataHoldsSeriesOverOneXSeries();
    void changesRedrawOnceAndNotWhileBatched();
    void hiddenChartDrawsWhenShownAndStillLaysOut();
    void curvesBreakAtHolesAndFollowTheirStyle();
    void lineOfTwoPointsAmongHolesIsDrawn();
    void axesFollowTheDataUntilSet();
    void markersAndLabels();
    void pixelsDataAndNearestPoints();
    void chartAndPlotAreaRectangles();
    void titlesAndLegendShowTheirLatestTexts();
    void mouseEventsReachTheSignals();
    void overlayIsDrawnOverTheChartOnly();
    void coloursAndBackgroundPicture();
    void savesAWindowsBitmap();
    void drawsIntoARectangleInvertedOnRequest();
    void printsThroughThePrintDialog();
};

void ChartTest::partsByNameAndKeptSettings() {
    CChart2D chart(nullptr, IDC_CHART);
    QCOMPARE(CWnd::GetDlgCtrlID(&chart), IDC_CHART);
    QVERIFY(chart.GetChartGroup(1) && chart.GetChartGroup(2));
    QVERIFY(!chart.GetChartGroup(0) && !chart.GetChartGroup(3));
    QCOMPARE(chart.GetChartGroup(2)->GetIndex(), 2);
    QCOMPARE(chart.GetAxis("Y2"), chart.GetAxis("y2"));
    QVERIFY(!chart.GetAxis("z"));
    QVERIFY(chart.GetMarker("x")->IsVertical() && !chart.GetMarker("Y")->IsVertical());
    QVERIFY(!chart.GetMarker("y2"));
    QCOMPARE(chart.GetMarker("x")->GetValue(), CHART_HOLE_VALUE);

    CChartLabel* first = chart.AddLabel("Pos1");
    chart.AddLabel("Pos2");
    chart.AddLabel("Pos1");
    QCOMPARE(chart.GetLabel("Pos1"), first);
    QCOMPARE(chart.GetLabelCount(), 3);
    QCOMPARE(chart.GetLabelAt(1)->GetName(), QString("Pos2"));
    QVERIFY(!chart.GetLabel("Trace") && !chart.GetLabelAt(3));

    // Settings whose effect nothing shows are kept as they were given.
    chart.SetProperty(13, 1);
    CChartAxis* x = chart.GetAxis("x");
    x->SetProperty(22, 0);
    x->SetProperty(15, 1);
    x->SetSubProperty(12, 2, 2.5);
    x->SetLowerLimit(-3);
    x->SetUpperLimit(250);
    chart.GetChartGroup(1)->SetChartType(CHART_TYPE_PLOT);
    QCOMPARE(chart.GetProperty(13), 1.0);
    QCOMPARE(chart.GetProperty(14), 0.0);
    QCOMPARE(x->GetProperty(15), 1.0);
    QCOMPARE(x->GetSubProperty(12, 2), 2.5);
    QCOMPARE(x->GetSubProperty(12, 1), 0.0);
    QCOMPARE(x->GetLowerLimit(), -3.0);
    QCOMPARE(x->GetUpperLimit(), 250.0);
    chart.SetPlotAreaForeColor(kRed);
    QCOMPARE(chart.GetPlotAreaForeColor(), kRed);
}

void ChartTest::dataHoldsSeriesOverOneXSeries() {
    CChart2D chart;
    CChartData* data = chart.GetChartGroup(1)->GetData();
    QCOMPARE(data->GetNumSeries(), 0);
    QCOMPARE(data->GetHoleValue(), 1.0E308);
    data->SetNumPoints(1, 5);  // no series yet: nothing to size
    QCOMPARE(data->GetNumPoints(1), 0);

    data->SetNumSeries(4);
    data->SetNumPoints(3, 2);  // any series sizes them all
    QCOMPARE(data->GetNumPoints(1), 2);
    QCOMPARE(data->GetNumPoints(4), 2);
    QCOMPARE(data->GetNumPoints(5), 0);
    data->SetX(1, 2, 7.5);
    QCOMPARE(data->GetX(4, 2), 7.5);  // one x series for all curves
    data->SetY(2, 1, -1);
    QCOMPARE(data->GetY(2, 1), -1.0);

    // New points and series start as holes; outside reads holes, writes nothing.
    data->SetNumPoints(1, 4);
    QCOMPARE(data->GetX(1, 4), CHART_HOLE_VALUE);
    QCOMPARE(data->GetY(3, 3), CHART_HOLE_VALUE);
    QCOMPARE(data->GetX(1, 2), 7.5);
    data->SetY(1, 5, 3);
    data->SetY(0, 1, 3);
    QCOMPARE(data->GetY(1, 5), CHART_HOLE_VALUE);
    data->SetNumSeries(5);
    QCOMPARE(data->GetY(5, 1), CHART_HOLE_VALUE);
    data->SetNumSeries(2);
    QCOMPARE(data->GetY(3, 1), CHART_HOLE_VALUE);
    QCOMPARE(data->GetY(2, 1), -1.0);

    // A new hole value takes the old one's holes along.
    data->SetHoleValue(-999);
    QCOMPARE(data->GetX(1, 1), -999.0);
    QCOMPARE(data->GetY(2, 1), -1.0);
    QVERIFY(data->IsHole(data->GetY(1, 4)));
}

void ChartTest::changesRedrawOnceAndNotWhileBatched() {
    Fixture f;
    const int start = f.repaints;
    CChartAxis* x = f.chart->GetAxis("x");
    x->SetMin(10);
    x->SetMax(20);
    x->SetTitle("Time[ms]");
    f.Settle();
    QCOMPARE(f.repaints, start + 1);

    f.chart->SetIsBatched(true);
    x->SetMin(0);
    f.chart->GetMarker("x")->SetValue(5);
    f.Settle();
    QCOMPARE(f.repaints, start + 1);
    QVERIFY(f.chart->GetIsBatched());
    f.chart->SetIsBatched(false);
    f.Settle();
    QCOMPARE(f.repaints, start + 2);

    // A group's batch holds the whole chart, until the last batch ends.
    CChartData* data = f.chart->GetChartGroup(2)->GetData();
    data->SetIsBatched(true);
    f.chart->SetIsBatched(true);
    data->SetNumSeries(4);
    data->SetNumPoints(1, 1000);
    for (int p = 1; p <= 1000; ++p) data->SetY(2, p, p);
    data->SetIsBatched(false);
    f.Settle();
    QCOMPARE(f.repaints, start + 2);
    f.chart->SetIsBatched(false);
    f.Settle();
    QCOMPARE(f.repaints, start + 3);

    // Ending a batch without a change draws nothing; Refresh draws at once.
    f.chart->SetIsBatched(true);
    f.chart->SetIsBatched(false);
    f.Settle();
    QCOMPARE(f.repaints, start + 3);
    f.chart->Refresh();
    QCOMPARE(f.repaints, start + 4);
}

void ChartTest::hiddenChartDrawsWhenShownAndStillLaysOut() {
    Fixture f(false);
    f.chart->GetHeader()->SetText("Profile 1");
    f.chart->GetAxis("y")->SetTitle("Gain[dB]");
    f.Settle();
    QCOMPARE(f.repaints, 0);
    QVERIFY(f.chart->findChildren<QWidget*>().isEmpty());  // nothing made for drawing yet

    // Asked for its geometry, it lays itself out at its size.
    const QRect plot = f.chart->GetPlotAreaRect();
    QVERIFY(QRect(0, 0, 600, 450).contains(plot));
    QVERIFY(plot.width() > 400 && plot.height() > 300);
    QCOMPARE(f.repaints, 0);

    f.Show();
    QCOMPARE(f.repaints, 1);
    QCOMPARE(f.chart->GetPlotAreaRect(), plot);
}

void ChartTest::curvesBreakAtHolesAndFollowTheirStyle() {
    Fixture f;
    f.PlotLine(kRed, 0);
    const QColor red = Rgb(kRed);
    QCOMPARE(f.Pixel(f.At(1, 20, 0)), red);
    QCOMPARE(f.Pixel(f.At(1, 85, 0)), red);
    QVERIFY(f.Pixel(f.At(1, 50, 0)) != red);  // the hole at x 50 breaks the line

    // Points added out of x order (a measure line after the samples) are
    // joined in their own order, and the samples stay as they were.
    CChartData* samples = f.chart->GetChartGroup(1)->GetData();
    samples->SetNumSeries(3);
    samples->SetNumPoints(1, 13);
    samples->SetX(3, 12, 80);
    samples->SetY(3, 12, 40);
    samples->SetX(3, 13, 20);
    samples->SetY(3, 13, 40);
    f.chart->GetChartGroup(1)->GetStyle(3)->SetLineColor(kGreen);
    f.chart->GetChartGroup(1)->GetStyle(3)->SetLineWidth(3);
    f.Settle();
    QCOMPARE(f.Pixel(f.At(1, 50, 40)), Rgb(kGreen));
    QCOMPARE(f.Pixel(f.At(1, 20, 0)), red);
    QVERIFY(f.Pixel(f.At(1, 50, 0)) != red);
    samples->SetNumPoints(1, 11);
    f.Settle();
    QVERIFY(f.Pixel(f.At(1, 50, 40)) != Rgb(kGreen));

    // Group 2 draws against y2; its x values are its own.
    CChartData* data = f.chart->GetChartGroup(2)->GetData();
    data->SetNumSeries(2);
    data->SetNumPoints(1, 3);
    for (int p = 1; p <= 3; ++p) {
        data->SetX(1, p, (p - 1) * 50.0);
        data->SetY(2, p, 100);
    }
    f.chart->GetAxis("y2")->SetMin(0);
    f.chart->GetAxis("y2")->SetMax(200);
    CChartStyle* style = f.chart->GetChartGroup(2)->GetStyle(2);
    style->SetLineColor(kBlue);
    style->SetLineWidth(3);
    f.Settle();
    const QPoint onY2 = f.At(2, 30, 100);
    QCOMPARE(f.Pixel(onY2), Rgb(kBlue));
    QCOMPARE(f.At(1, 30, 0), onY2);  // 100 of 0 to 200 is 0 of -50 to 50

    // Without a line pattern the curve leaves only its symbols.
    style->SetLinePattern(CHART_LINE_NONE);
    f.Settle();
    QVERIFY(f.Pixel(onY2) != Rgb(kBlue));
    style->SetSymbolShape(CHART_SYMBOL_BOX);
    f.Settle();
    QCOMPARE(f.Pixel(f.At(2, 50, 100)), Rgb(kBlue));
    QVERIFY(f.Pixel(onY2) != Rgb(kBlue));
}

// A marker's line, as the mechanical analysis draws one: two points at one
// x after a curve, every other point of its series a hole.
void ChartTest::lineOfTwoPointsAmongHolesIsDrawn() {
    Fixture f;
    f.PlotLine(kRed, 30);
    CChartData* data = f.chart->GetChartGroup(1)->GetData();
    f.chart->SetIsBatched(true);
    data->SetNumSeries(2);
    data->SetNumPoints(1, 13);
    for (int p = 12; p <= 13; ++p) data->SetX(1, p, 70);
    data->SetY(2, 12, 40);
    data->SetY(2, 13, -40);
    f.chart->GetChartGroup(1)->GetStyle(2)->SetLineColor(kGreen);
    f.chart->GetChartGroup(1)->GetStyle(2)->SetLineWidth(3);
    f.chart->SetIsBatched(false);
    f.Settle();
    QCOMPARE(f.Pixel(f.At(1, 70, 0)), Rgb(kGreen));
    QCOMPARE(f.Pixel(f.At(1, 70, -30)), Rgb(kGreen));
    QCOMPARE(f.Pixel(f.At(1, 20, 30)), Rgb(kRed));

    // Two pixels wide in each pattern, as the resonance markers: upright
    // in the two columns at its x, over its whole length, broken only
    // where its pattern breaks it.
    const int patterns[] = {CHART_LINE_SOLID, CHART_LINE_DASH, CHART_LINE_DASHDOT, CHART_LINE_DASHDOTDOT};
    CChartStyle* style = f.chart->GetChartGroup(1)->GetStyle(2);
    style->SetLineWidth(2);
    const QPoint top = f.At(1, 70, 40);
    const QPoint bottom = f.At(1, 70, -40);
    for (int pattern : patterns) {
        style->SetLinePattern(pattern);
        f.Settle();
        const QImage image = f.Image();
        std::set<int> columns;
        int rows = 0;
        int drawn = 0;
        for (int y = top.y() + 2; y <= bottom.y() - 2; ++y, ++rows) {
            bool green = false;
            for (int x = top.x() - 4; x <= top.x() + 4; ++x) {
                if (image.pixelColor(x, y) != Rgb(kGreen)) continue;
                columns.insert(x);
                green = true;
            }
            drawn += green ? 1 : 0;
        }
        QCOMPARE(columns.size(), std::size_t{2});
        QVERIFY(columns.count(top.x()) == 1);
        if (pattern == CHART_LINE_SOLID)
            QCOMPARE(drawn, rows);
        else
            QVERIFY(drawn > rows / 2 && drawn < rows);
        // Its ends reach the values it joins.
        QCOMPARE(image.pixelColor(top.x(), top.y()), Rgb(kGreen));
        QVERIFY(image.pixelColor(top.x(), top.y() - 3) != Rgb(kGreen));
    }
}

void ChartTest::axesFollowTheDataUntilSet() {
    Fixture f;
    CChartAxis* x = f.chart->GetAxis("x");
    CChartAxis* y = f.chart->GetAxis("y");
    QCOMPARE(x->GetWindow(), (framework::ChartWindow{0, 10}));  // no data

    CChartData* data = f.chart->GetChartGroup(1)->GetData();
    data->SetNumSeries(2);
    data->SetNumPoints(1, 3);
    const double xs[] = {1, 2, 8.5}, ys[] = {-62.5, CHART_HOLE_VALUE, 12};
    for (int p = 1; p <= 3; ++p) {
        data->SetX(1, p, xs[p - 1]);
        data->SetY(1, p, ys[p - 1]);
    }
    data->SetY(2, 2, -3);
    QCOMPARE(x->GetWindow(), (framework::ChartWindow{1, 9}));
    QCOMPARE(y->GetWindow(), (framework::ChartWindow{-70, 20}));
    QCOMPARE(y->GetAnnotationSpacing(), 10.0);
    QCOMPARE(y->GetTickSpacing(), 10.0);
    QCOMPARE(y->GetDecimals(), 0);

    // What is set stays, whatever the data.
    y->SetMax(50);
    y->SetAnnotationSpacing(0.5);
    y->SetTickSpacing(0.25);
    data->SetY(1, 1, -500);
    QCOMPARE(y->GetWindow(), (framework::ChartWindow{-500, 50}));
    QCOMPARE(y->GetDecimals(), 1);
    y->SetDecimals(3);
    QCOMPARE(y->GetDecimals(), 3);
    QCOMPARE(y->GetTickSpacing(), 0.25);

    // Axis y2 takes room only while group 2 has series.
    f.Settle();
    const int right = f.chart->GetPlotAreaMargins().right();
    f.chart->GetChartGroup(2)->GetData()->SetNumSeries(1);
    QVERIFY(f.chart->GetPlotAreaMargins().right() > right);

    // The axis line takes its colour; titles and annotations the chart's.
    x->SetLineColor(kYellow);
    x->SetLineWidth(3);
    f.Settle();
    const QRect plot = f.chart->GetPlotAreaRect();
    QCOMPARE(f.Pixel(QPoint(plot.center().x(), plot.bottom() + 1)), Rgb(kYellow));
}

void ChartTest::markersAndLabels() {
    Fixture f;
    f.PlotLine(kRed, 30);
    CChartMarker* marker = f.chart->GetMarker("x");
    marker->SetValue(70);
    marker->SetLineColor(kYellow);
    marker->SetLineWidth(3);
    f.Settle();
    const QPoint onMarker = f.At(1, 70, -20);
    QVERIFY(f.Pixel(onMarker) != Rgb(kYellow));  // a new marker is hidden
    marker->SetIsShowing(true);
    f.Settle();
    QCOMPARE(f.Pixel(onMarker), Rgb(kYellow));
    marker->SetValue(CHART_HOLE_VALUE);
    f.chart->GetMarker("y")->SetValue(-20);
    f.chart->GetMarker("y")->SetLineColor(kGreen);
    f.chart->GetMarker("y")->SetLineWidth(3);
    f.chart->GetMarker("y")->SetIsShowing(true);
    f.Settle();
    QCOMPARE(f.Pixel(onMarker), Rgb(kGreen));  // now on the horizontal marker at -20
    QCOMPARE(f.Pixel(f.At(1, 10, -20)), Rgb(kGreen));

    // A label at a pixel, centred there, with its colours and border.
    CChartLabel* caption = f.chart->AddLabel("Caption");
    caption->SetText("MMMMMMMM");
    caption->SetForeColor(0xFFFFFF);
    caption->SetBackColor(kBlue);
    caption->SetPixelPosition(300, 100);
    f.Settle();
    QCOMPARE(f.Pixel(QPoint(300, 100) + QPoint(0, 6)), Rgb(kBlue));  // below the letters' middle
    QVERIFY(f.Pixel(QPoint(380, 100)) != Rgb(kBlue));
    caption->SetPlacement(CHART_LABEL_EAST);  // now right of the pixel
    f.Settle();
    QCOMPARE(f.Pixel(QPoint(340, 106)), Rgb(kBlue));
    QVERIFY(f.Pixel(QPoint(290, 106)) != Rgb(kBlue));
    caption->SetIsShowing(false);
    f.Settle();
    QVERIFY(f.Pixel(QPoint(340, 106)) != Rgb(kBlue));

    // A label attached to a point lies beside it, towards the nearer edge,
    // and follows the axes; on the plot area's edge it lies past the
    // annotations of the axis there, which its offset would reach into.
    CChartLabel* pointer = f.chart->AddLabel("I/O1_ZERO_POINTER");
    pointer->SetText("    ");  // only its background shows
    pointer->SetBackColor(kGreen);
    pointer->AttachToData(1, 0, 0, 10);
    f.Settle();
    const QPoint zero = f.At(1, 0, 0);
    QCOMPARE(pointer->GetPixelPosition(), zero);
    int annotations = zero.x();
    QRect placed;
    for (const ChartTextPlace& place : f.chart->GetTextPlaces()) {
        if (place.kind == ChartTextPlace::Kind::Annotation && place.name == "y")
            annotations = std::min(annotations, place.rect.left());
        if (place.name == "I/O1_ZERO_POINTER") placed = place.rect;
    }
    QVERIFY(annotations < zero.x() - 10);
    // Just past them, the gap give or take the point's half pixel.
    QVERIFY2(
        placed.right() < annotations - 1 && placed.right() >= annotations - 2 - framework::kChartEdgeLabelGap,
        qPrintable(QString("%1 %2").arg(placed.right()).arg(annotations)));
    QCOMPARE(f.Pixel(QPoint(placed.center().x(), zero.y())), Rgb(kGreen));
    QVERIFY(f.Pixel(zero + QPoint(-14, 0)) != Rgb(kGreen));
    pointer->AttachToData(1, 100, 0, 10);
    f.Settle();
    QCOMPARE(f.Pixel(f.At(1, 100, 0) + QPoint(14, 0)), Rgb(kGreen));
    QVERIFY(f.Pixel(f.At(1, 100, 0) + QPoint(6, 0)) != Rgb(kGreen));
    f.chart->GetAxis("y")->SetMin(0);
    f.chart->GetAxis("y")->SetMax(100);
    f.Settle();
    QCOMPARE(f.Pixel(f.At(1, 100, 0) + QPoint(14, -3)), Rgb(kGreen));
}

void ChartTest::pixelsDataAndNearestPoints() {
    Fixture f;
    f.PlotLine(kRed, 0);
    CChartGroup* group = f.chart->GetChartGroup(1);
    const QRect plot = f.chart->GetPlotAreaRect();

    double x = 0, y = 0;
    QVERIFY(group->CoordToDataCoord(plot.left(), plot.top() + plot.height() - 1, &x, &y));
    QCOMPARE(x, 0.0);
    QCOMPARE(y, -50.0);
    int px = 0, py = 0;
    QVERIFY(group->DataCoordToCoord(25, 10, &px, &py));
    QVERIFY(group->CoordToDataCoord(px, py, &x, &y));
    QVERIFY(std::fabs(x - 25) < 0.3 && std::fabs(y - 10) < 0.4);
    QVERIFY(!group->DataCoordToCoord(CHART_HOLE_VALUE, 10, &px, &py));

    // Outside the plot area a pixel has no data.
    QVERIFY(!group->CoordToDataCoord(plot.left() - 1, plot.center().y(), &x, &y));
    QCOMPARE(x, CHART_HOLE_VALUE);
    QCOMPARE(y, CHART_HOLE_VALUE);

    // The nearest point: point 4 is at x 30; point 6 is a hole.
    int series = 0, point = 0, distance = 0;
    const QPoint near30 = f.At(1, 32, 20);
    QVERIFY(group->CoordToDataIndex(near30.x(), near30.y(), CHART_FOCUS_XY, &series, &point, &distance));
    QCOMPARE(series, 1);
    QCOMPARE(point, 4);
    QVERIFY(distance > 20);
    QVERIFY(group->CoordToDataIndex(near30.x(), near30.y(), CHART_FOCUS_X, &series, &point, &distance));
    QVERIFY(distance < 20);
    const QPoint nearHole = f.At(1, 51, 0);
    QVERIFY(group->CoordToDataIndex(nearHole.x(), nearHole.y(), CHART_FOCUS_X, &series, &point, &distance));
    QCOMPARE(point, 7);
    QVERIFY(!f.chart->GetChartGroup(2)->CoordToDataIndex(0, 0, CHART_FOCUS_XY, &series, &point, &distance));
}

void ChartTest::chartAndPlotAreaRectangles() {
    Fixture f;
    const QRect area = f.chart->GetChartAreaRect();
    const QMargins margins = f.chart->GetPlotAreaMargins();
    const QRect plot = f.chart->GetPlotAreaRect();
    QCOMPARE(f.chart->GetChartAreaBorderWidth(), 0);
    // The plot area by the chart area's corner, width and margins.
    QCOMPARE(plot.left(), area.left() + margins.left());
    QCOMPARE(plot.top(), area.top() + margins.top());
    QCOMPARE(plot.left() + plot.width(), area.left() + area.width() - margins.right());
    QCOMPARE(plot.top() + plot.height(), area.top() + area.height() - margins.bottom());

    // A header and a footer take room from the chart area; empty, none.
    f.chart->GetHeader()->SetText("Excitation Amplitude[%] = 50\nSampling Time[µs]=250");
    f.chart->GetFooter()->SetText("1 May 2024");
    const QRect titled = f.chart->GetChartAreaRect();
    QVERIFY(titled.top() > area.top() + 20);
    QVERIFY(titled.bottom() < area.bottom() - 10);
    f.chart->GetHeader()->SetText(QString());
    f.chart->GetFooter()->SetText(QString());
    QCOMPARE(f.chart->GetChartAreaRect(), area);

    // The layout follows the chart's size.
    f.chart->resize(300, 200);
    f.Settle();
    QVERIFY(f.chart->GetPlotAreaRect().width() < 300);
}

// The header, the footer and the legend keep their texts laid out between
// redraws: a chart whose texts changed shows what one made with the new
// texts shows.
void ChartTest::titlesAndLegendShowTheirLatestTexts() {
    const auto title = [](Fixture& f, const QString& header, const QString& footer, const QString& label) {
        f.PlotLine(kRed, 30);
        f.chart->GetHeader()->SetText(header);
        f.chart->GetFooter()->SetText(footer);
        f.chart->GetChartGroup(1)->SetSeriesLabel(1, label);
        f.Settle();
    };
    Fixture changed;
    title(changed, "Excitation Amplitude[%] = 50\nSampling Time[µs]=250", "1 May 2024", "Gain");
    const QImage before = changed.Image();
    title(changed, "Excitation Amplitude[%] = 60\nSampling Time[µs]=500", "2 May 2024", "Phase");
    QVERIFY(changed.Image() != before);
    Fixture made;
    title(made, "Excitation Amplitude[%] = 60\nSampling Time[µs]=500", "2 May 2024", "Phase");
    QCOMPARE(changed.Image(), made.Image());
    changed.chart->GetHeader()->SetFont(QFont(changed.chart->font().family(), 14));
    changed.Settle();
    QVERIFY(changed.Image() != made.Image());
}

void ChartTest::mouseEventsReachTheSignals() {
    Fixture f;
    QWidget* surface = f.Surface();
    QVERIFY(surface);
    QTest::mousePress(surface, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 120));
    QTest::mouseMove(surface, QPoint(140, 130));
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(150, 130));
    QTest::mouseDClick(surface, Qt::RightButton, Qt::ControlModifier, QPoint(10, 20));
    QVERIFY(f.log.size() >= 4);
    QCOMPARE(f.log.first(), QString("down 1 1 100,120"));
    QVERIFY(f.log.contains("move 1 0 140,130"));
    QVERIFY(f.log.contains("up 1 0 150,130"));
    QTest::mousePress(surface, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, QPoint(10, 20));
    QVERIFY(f.log.contains("down 2 6 10,20"));
    QCOMPARE(f.log.count("dblclick"), 1);

    // A move without a button held.
    f.log.clear();
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 210), surface->mapToGlobal(QPointF(200, 210)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &move);
    QCOMPARE(f.log, QStringList({"move 0 0 200,210"}));
}

void ChartTest::overlayIsDrawnOverTheChartOnly() {
    Fixture f;
    f.PlotLine(kRed, 0);
    const QPoint a = f.At(1, 20, 20), b = f.At(1, 80, 20);
    const int repaints = f.repaints;
    f.chart->SetOverlay(1, {ChartOverlayShape::Kind::Line, a, b, Qt::blue, 3});
    f.Settle();
    QCOMPARE(f.Pixel((a + b) / 2), QColor(Qt::blue));
    QCOMPARE(f.repaints, repaints);  // the chart itself did not redraw

    // A band inverts what lies under it.
    const QPoint onLine = f.At(1, 30, 0);
    const QRect plot = f.chart->GetPlotAreaRect();
    f.chart->SetOverlay(2, {ChartOverlayShape::Kind::Band, QPoint(onLine.x() - 5, plot.top() + 1),
                            QPoint(onLine.x() + 5, plot.bottom() - 1), Qt::black, 1});
    f.Settle();
    QCOMPARE(f.Pixel(onLine), QColor(0, 255, 255));
    QCOMPARE(f.Pixel(onLine + QPoint(0, 20)), QColor(Qt::white));

    // Kept across the chart's redraws, never in its pictures.
    f.chart->GetFooter()->SetText("Time and date");
    f.Settle();
    QCOMPARE(f.Pixel((a + b) / 2), QColor(Qt::blue));
    QTemporaryDir dir;
    QVERIFY(f.chart->SaveImage(dir.filePath("chart.bmp"), CHART_FORMAT_BITMAP));
    QCOMPARE(QImage(dir.filePath("chart.bmp")).pixelColor((a + b) / 2), QColor(Qt::black));

    f.chart->ClearOverlay(1);
    f.Settle();
    QCOMPARE(f.Pixel((a + b) / 2), QColor(Qt::black));
    const QPoint moved = f.At(1, 30, 0);  // the footer took room
    QVERIFY(moved != onLine);
    QCOMPARE(f.Pixel(moved), QColor(0, 255, 255));
    f.chart->ClearOverlay();
    f.Settle();
    QCOMPARE(f.Pixel(moved), Rgb(kRed));
}

void ChartTest::coloursAndBackgroundPicture() {
    Fixture f;
    f.chart->SetBackColor(kBlue);
    f.chart->SetPlotAreaBackColor(kGreen);
    f.Settle();
    const QRect plot = f.chart->GetPlotAreaRect();
    QCOMPARE(f.Pixel(QPoint(2, 2)), Rgb(kBlue));
    QCOMPARE(f.Pixel(plot.center()), Rgb(kGreen));

    // The picture is read at once and stretched over the plot area.
    QTemporaryDir dir;
    const QString file = dir.filePath("Grid.bmp");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(file));
    QVERIFY(f.chart->SetBackgroundPicture(file));
    QFile::remove(file);
    f.Settle();
    QCOMPARE(f.Pixel(plot.center()), QColor(Qt::red));
    QCOMPARE(f.Pixel(QPoint(2, 2)), Rgb(kBlue));
    QVERIFY(!f.chart->SetBackgroundPicture(file));  // gone: the picture stays
    f.Settle();
    QCOMPARE(f.Pixel(plot.center()), QColor(Qt::red));
    QVERIFY(f.chart->SetBackgroundPicture(QString()));
    f.Settle();
    QCOMPARE(f.Pixel(plot.center()), Rgb(kGreen));
}

void ChartTest::savesAWindowsBitmap() {
    Fixture f;
    f.PlotLine(kRed, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath("graph.bmp");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    QVERIFY(f.chart->SaveImage(path, CHART_FORMAT_BITMAP));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(2), QByteArray("BM"));
    const QImage image(path);
    QCOMPARE(image.size(), QSize(600, 450));
    QCOMPARE(image.pixelColor(f.At(1, 20, 0)), Rgb(kRed));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"graph.bmp"}));

    QVERIFY(!f.chart->SaveImage(dir.filePath("graph.wmf"), CHART_FORMAT_VECTOR));
    QVERIFY(!QFileInfo::exists(dir.filePath("graph.wmf")));
    QVERIFY(!f.chart->SaveImage(dir.filePath("missing/graph.bmp"), CHART_FORMAT_BITMAP));
}

void ChartTest::drawsIntoARectangleInvertedOnRequest() {
    Fixture f;
    f.PlotLine(kRed, 0);
    const QPoint onLine = f.At(1, 20, 0);
    for (int format : {CHART_FORMAT_BITMAP, CHART_FORMAT_VECTOR}) {
        // A page twice as wide as the chart: the chart fills its height, centred.
        QImage page(1200, 450, QImage::Format_RGB32);
        page.fill(Qt::gray);
        QPainter painter(&page);
        QVERIFY(f.chart->DrawToDC(painter, format, CHART_SCALE_FIT, 0, 0, 1200, 450, true));
        painter.end();
        QCOMPARE(page.pixelColor(100, 200), QColor(Qt::gray));
        QCOMPARE(page.pixelColor(302, 2), QColor(Qt::white));  // the black background inverted
        QCOMPARE(page.pixelColor(onLine + QPoint(300, 0)), QColor(0, 255, 255));
    }
    // The screen keeps its own colours.
    f.chart->Refresh();
    QCOMPARE(f.Pixel(QPoint(2, 2)), QColor(Qt::black));
    QCOMPARE(f.Pixel(onLine), Rgb(kRed));

    QImage page(10, 10, QImage::Format_RGB32);
    QPainter painter(&page);
    QVERIFY(!f.chart->DrawToDC(painter, 2, CHART_SCALE_FIT, 0, 0, 10, 10));
    QVERIFY(!f.chart->DrawToDC(painter, CHART_FORMAT_VECTOR, 1, 0, 0, 10, 10));
}

void ChartTest::printsThroughThePrintDialog() {
    Fixture f;
    f.PlotLine(kRed, 0);
    f.chart->GetHeader()->SetText("Profile 1");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("chart.pdf");

    framework::ModalScript script;
    script.answerPrintDialog(IDCANCEL).answerPrintDialog(IDOK, pdf);
    QVERIFY(!f.chart->PrintChart(CHART_FORMAT_BITMAP, CHART_SCALE_FIT, 0, 0, 0, 0));
    QVERIFY(!QFileInfo::exists(pdf));
    QVERIFY(f.chart->PrintChart(CHART_FORMAT_BITMAP, CHART_SCALE_FIT, 0, 0, 0, 0));
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    // A code the chart does not know asks for no printer.
    QVERIFY(!f.chart->PrintChart(CHART_FORMAT_BITMAP, 2, 0, 0, 0, 0));
    QVERIFY(script.unexpected().empty());
    QCOMPARE(script.shown().size(), std::size_t(2));
}

QTEST_MAIN(ChartTest)
#include "ChartTest.moc"
