// The chart windows' mouse rules without a window: a chart stand-in whose
// plot area is 400 x 300 pixels at (50, 20), one point per pixel column.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "framework/chart/ChartCodes.h"
#include "framework/chart/ChartInteraction.h"

using framework::ZoomWindow;

namespace {

constexpr int kLeft = CHART_BUTTON_LEFT;

struct Band {
    QPoint start, end;
    QRect band;
};

class FakeSurface : public framework::ChartToolSurface {
public:
    QRect GetPlotAreaRect() override { return plot; }
    void SetZoomBand(const QPoint& start, const QPoint& end, const QRect& rc) override {
        band = {start, end, rc};
    }
    void ClearZoomBand() override { band.reset(); }
    void SetMeasureLine(const QPoint& from, const QPoint& to) override { line = {from, to}; }
    void ClearMeasureLine() override { line.reset(); }

    QRect plot{50, 20, 400, 300};  // right and bottom edges at 450 and 320
    std::optional<Band> band;
    std::optional<std::pair<QPoint, QPoint>> line;
};

class FakeMark : public framework::ChartPixelMark {
public:
    QPoint GetPixelPosition() const override { return at; }
    void SetPixelPosition(int x, int y) override { at = {x, y}; }
    void SetIsShowing(bool bShowing) override { shown = bShowing; }

    QPoint at;
    bool shown = false;
};

class Tools : public framework::ChartInteraction {
public:
    Tools() { AttachChart(chart, pos1, pos2, levels); }

    void Drag(int x1, int x2, int y = 150) {
        OnChartMouseDown(kLeft, 0, x1, y);
        OnChartMouseMove(kLeft, 0, x2, y);
        OnChartMouseUp(kLeft, 0, x2, y);
    }

    FakeSurface chart;
    FakeMark pos1, pos2;
    framework::ChartZoomLevels levels{{1, 401}};
    int refused = 0;
    std::vector<bool> ended;
    std::vector<QPoint> readouts;

protected:
    int PointNumberAt(int x, int /*y*/) override { return x - 49; }
    void ZoomRefused() override { ++refused; }
    void ZoomEnded(bool bKept) override { ended.push_back(bKept); }
    void RenewReadouts(int x, int y) override { readouts.push_back({x, y}); }
};

}  // namespace

TEST(ChartInteraction, ADragSelectsAWindowUnderABandAsHighAsThePlot) {
    Tools tools;
    tools.OnChartMouseDown(kLeft, 0, 100, 150);
    EXPECT_EQ(tools.levels.Current(), 1);
    ASSERT_TRUE(tools.chart.band);
    EXPECT_EQ(tools.chart.band->start, QPoint(100, 21));
    EXPECT_EQ(tools.chart.band->end, QPoint(100, 319));
    tools.OnChartMouseMove(kLeft, 0, 200, 300);
    EXPECT_EQ(tools.chart.band->end, QPoint(200, 319));
    EXPECT_EQ(tools.chart.band->band, QRect(QPoint(100, 21), QPoint(200, 319)));
    // Outside the plot, or on its edge, the band stays; the release's x
    // counts only strictly inside.
    tools.OnChartMouseMove(kLeft, 0, 450, 150);
    tools.OnChartMouseMove(kLeft, 0, 300, 320);
    EXPECT_EQ(tools.chart.band->end, QPoint(200, 319));
    tools.OnChartMouseUp(kLeft, 0, 460, 150);
    EXPECT_FALSE(tools.chart.band);
    EXPECT_EQ(tools.ended, std::vector<bool>{true});
    EXPECT_EQ(tools.levels.m_aZoom[1], (ZoomWindow{51, 151}));
    EXPECT_FALSE(tools.IsDragging());

    // Leftwards selects the same window; fewer than three points none.
    tools.Drag(300, 200);
    EXPECT_EQ(tools.levels.m_aZoom[2], (ZoomWindow{151, 251}));
    tools.Drag(300, 301);
    tools.Drag(300, 300);
    EXPECT_EQ(tools.levels.Current(), 2);
    EXPECT_EQ(tools.ended, (std::vector<bool>{true, true, false, false}));
}

TEST(ChartInteraction, PressesOutsideTheEdgesAndDoubleClicksStartNothing) {
    Tools tools;
    tools.OnChartMouseDown(kLeft, 0, 49, 150);
    tools.OnChartMouseDown(kLeft, 0, 100, 321);
    tools.OnChartMouseDown(CHART_BUTTON_RIGHT, 0, 100, 150);
    EXPECT_EQ(tools.levels.Current(), 0);
    tools.OnChartMouseUp(kLeft, 0, 200, 150);
    EXPECT_TRUE(tools.ended.empty());
    tools.OnChartMouseDown(kLeft, 0, 50, 320);  // the edges are inside
    EXPECT_EQ(tools.levels.Current(), 1);
    tools.OnChartMouseUp(kLeft, 0, 50, 320);

    // A double click: its press starts no drag, its release only clears the flag.
    tools.OnChartDblClick();
    tools.OnChartMouseDown(kLeft, 0, 100, 150);
    tools.OnChartMouseUp(kLeft, 0, 300, 150);
    EXPECT_EQ(tools.levels.Current(), 0);
    tools.Drag(100, 300);  // the release cleared the double click
    EXPECT_EQ(tools.levels.Current(), 1);
}

TEST(ChartInteraction, ThePressAfterTheLastLevelIsRefusedUntilTheUserGoesUp) {
    Tools tools;
    for (int level = 1; level < framework::kChartZoomLevels; ++level) tools.Drag(100, 300);
    EXPECT_EQ(tools.levels.Current(), 23);
    tools.readouts.clear();
    tools.Drag(100, 300);
    EXPECT_EQ(tools.refused, 1);
    EXPECT_TRUE(tools.levels.IsFull());
    EXPECT_EQ(tools.levels.Current(), 23);
    EXPECT_FALSE(tools.chart.band);
    // While full the read-outs follow the mouse, the button held or not.
    EXPECT_EQ(tools.readouts, std::vector<QPoint>{QPoint(300, 150)});
    tools.levels.Up();
    tools.Drag(100, 300);
    EXPECT_EQ(tools.levels.Current(), 23);
    EXPECT_EQ(tools.refused, 1);
}

// The window may go back to the whole chart while the mouse is held (a new
// measurement or trace arrives, Reset Zoom is chosen): the release that
// follows selects nothing, the whole chart and level 0 stay.
TEST(ChartInteraction, AReleaseAfterTheLevelsWereResetSelectsNothing) {
    for (const int release : {101, 300}) {
        Tools tools;
        tools.OnChartMouseDown(kLeft, 0, 100, 150);
        tools.levels.Reset();
        tools.OnChartMouseUp(kLeft, 0, release, 150);
        EXPECT_EQ(tools.ended, std::vector<bool>{false}) << release;
        EXPECT_EQ(tools.levels.Current(), 0) << release;
        EXPECT_EQ(tools.levels.Window(), std::make_pair(1, 401)) << release;
        // A drag whose level the user leaves meanwhile changes the one
        // gone back to no more.
        tools.Drag(100, 300);
        tools.OnChartMouseDown(kLeft, 0, 200, 150);
        tools.levels.Up();
        tools.OnChartMouseUp(kLeft, 0, release + 100, 150);
        EXPECT_EQ(tools.levels.Current(), 1) << release;
        EXPECT_EQ(tools.levels.Window(), std::make_pair(51, 251)) << release;
    }
}

TEST(ChartInteraction, MeasuringDragsTheSecondPointUntilAReleaseInside) {
    Tools tools;
    tools.pos2.at = {120, 130};
    tools.SwitchMeasure();
    EXPECT_TRUE(tools.IsMeasureMode() && tools.IsMeasureDone());
    EXPECT_TRUE(tools.pos1.shown && tools.pos2.shown);
    EXPECT_EQ(tools.readouts, std::vector<QPoint>{QPoint(120, 130)});

    tools.OnChartMouseDown(kLeft, 0, 100, 100);
    EXPECT_EQ(tools.pos1.at, QPoint(100, 100));
    tools.OnChartMouseMove(kLeft, 0, 200, 150);
    EXPECT_EQ(tools.pos2.at, QPoint(200, 150));
    EXPECT_EQ(tools.chart.line, std::make_pair(QPoint(100, 100), QPoint(200, 150)));
    EXPECT_EQ(tools.readouts.back(), QPoint(200, 150));
    EXPECT_EQ(tools.levels.Current(), 0);  // no zoom while measuring

    // A release outside leaves the second point following the mouse inside.
    tools.OnChartMouseUp(kLeft, 0, 460, 150);
    EXPECT_FALSE(tools.IsMeasureDone());
    tools.OnChartMouseMove(0, 0, 450, 150);  // the edge is outside
    tools.OnChartMouseMove(0, 0, 220, 160);
    EXPECT_EQ(tools.pos2.at, QPoint(220, 160));
    tools.OnChartMouseUp(kLeft, 0, 230, 170);
    EXPECT_TRUE(tools.IsMeasureDone());
    tools.OnChartMouseMove(kLeft, 0, 240, 180);
    EXPECT_EQ(tools.pos2.at, QPoint(230, 170));

    // A press on the edge sets no first point but starts a new measurement.
    tools.OnChartMouseDown(kLeft, 0, 50, 100);
    EXPECT_EQ(tools.pos1.at, QPoint(100, 100));
    EXPECT_FALSE(tools.IsMeasureDone());

    tools.SwitchMeasure();
    EXPECT_FALSE(tools.pos1.shown || tools.pos2.shown);
    EXPECT_FALSE(tools.chart.line);
}

TEST(ChartInteraction, ReadoutsFollowAFreeMouseOrAMeasuringDrag) {
    Tools tools;
    tools.OnChartMouseMove(0, 0, 100, 100);
    tools.OnChartMouseMove(kLeft, 0, 110, 100);  // no drag under way
    tools.SwitchMeasure();
    tools.OnChartMouseMove(0, 0, 120, 100);
    tools.OnChartMouseMove(kLeft, 0, 130, 100);
    EXPECT_EQ(tools.readouts, (std::vector<QPoint>{{100, 100}, {0, 0}, {130, 100}}));
}

TEST(ChartInteraction, ARedrawTakesThePlotAreaAndDrawsTheLineAgain) {
    Tools tools;
    tools.SwitchMeasure();
    tools.chart.line.reset();
    tools.chart.plot = QRect(60, 20, 380, 300);
    tools.ChartRedrawn();
    EXPECT_EQ(tools.PlotArea(), QRect(QPoint(60, 20), QPoint(440, 320)));
    EXPECT_TRUE(tools.chart.line);
    EXPECT_FALSE(tools.InsidePlot(59, 100));
    EXPECT_TRUE(tools.InsidePlot(440, 320));
    EXPECT_FALSE(tools.StrictlyInsidePlot(440, 100));
}
