/*
 * Checks the charts' arithmetic with plain numbers, no widget needed: axis windows and ticks, the
 * mapping between values and pixels, label and page placement, and zoom windows. Most tests run a
 * table of cases through one function and print an input of the case that fails. Windows found by
 * the axis functions have the same type that the pixel mapping takes, while zoom windows are pairs
 * of point numbers counted from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/chart/ChartAxisMath.h"
#include "framework/chart/ChartCodes.h"
#include "framework/chart/ChartGeometry.h"
#include "framework/chart/ChartZoom.h"

using framework::ChartWindow;
using framework::ZoomWindow;

namespace {

// Marks a hole among pixel points. NaN is unequal even to itself, so a result that holds it cannot
// be checked with EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(ChartAxisMath, NiceSpacingCutsASpanIntoFourToTenParts) {
    // A span of 11 by ones would make 11 parts, so it takes 2 and makes 5.5. A zero or negative
    // span falls back to 1, which keeps callers from dividing by zero.
    const std::pair<double, double> cases[] = {
        {10, 1}, {11, 2}, {3, 0.5}, {7, 1}, {100, 10}, {250, 50}, {0.25, 0.05}, {0, 1}, {-5, 1},
    };
    for (const auto& [span, spacing] : cases)
        EXPECT_DOUBLE_EQ(framework::ChartNiceSpacing(span), spacing) << span;
}

TEST(ChartAxisMath, AutoWindowWidensTheDataToWholeSpacings) {
    struct Case {
        double min, max;
        ChartWindow window;
    };
    // -62.5 to 12 spans 74.5, which takes a spacing of 10 and widens to -70 and 20. A single value
    // gets one unit on either side; a minimum above the maximum stands for no data.
    const Case cases[] = {
        {0.3, 9.7, {0, 10}},  {-62.5, 12, {-70, 20}},
        {0.5, 10.4, {0, 12}},                   // 0 to 11 by ones would want a spacing of 2
        {5, 5, {4, 6}},       {1, 0, {0, 10}},  // no data
    };
    for (const Case& c : cases)
        EXPECT_EQ(framework::ChartAutoWindow(c.min, c.max), c.window) << c.min << " " << c.max;
}

TEST(ChartAxisMath, TicksRunFromTheWindowsMinimum) {
    EXPECT_EQ(framework::ChartTickPositions(2, 12, 2), (std::vector<double>{2, 4, 6, 8, 10, 12}));
    // Ticks are counted from the minimum, not placed on multiples of the spacing: -20 + 25 = 5.
    EXPECT_EQ(framework::ChartTickPositions(-20, 80, 25), (std::vector<double>{-20, 5, 30, 55, 80}));
    EXPECT_EQ(framework::ChartTickPositions(0, 1, 0.1).size(), 11u);  // rounding does not lose the last
    EXPECT_TRUE(framework::ChartTickPositions(0, 10, 0).empty());
    EXPECT_TRUE(framework::ChartTickPositions(5, 4, 1).empty());
    EXPECT_TRUE(framework::ChartTickPositions(0, 1e6, 1).empty());  // too fine to read
}

TEST(ChartAxisMath, DecimalsAndAnnotations) {
    // A third has no finite decimal form, so its count stops at 6.
    const std::pair<double, int> decimals[] = {{1, 0},   {100, 0},   {0.5, 1},
                                               {2.5, 1}, {0.025, 3}, {1.0 / 3, 6}};
    for (const auto& [spacing, count] : decimals)
        EXPECT_EQ(framework::ChartDecimalsFor(spacing), count) << spacing;

    // Rounds to zero and must lose its minus sign.
    EXPECT_EQ(framework::ChartTickLabel(-0.001, 2), "0.00");
    EXPECT_EQ(framework::ChartTickLabel(-3.14159, 3), "-3.142");
    EXPECT_EQ(framework::ChartTickLabel(12, 0), "12");
    EXPECT_EQ(framework::ChartTickLabel(2.5, 3), "2.500");
}

TEST(ChartAxisMath, ValueAxisWindowsAndTheirOuterLimits) {
    // Five steps on either side of the centre: 0 - 5 * 10 = -50 and 0 + 5 * 10 = 50.
    EXPECT_EQ(framework::ChartValueWindow(0, 10), (ChartWindow{-50, 50}));
    EXPECT_EQ(framework::ChartValueWindow(30, 10), (ChartWindow{-20, 80}));  // a slider moved to 30
    EXPECT_EQ(framework::ChartValueWindow(0, 1), (ChartWindow{-5, 5}));

    // Limits widen to hold the window and never narrow.
    EXPECT_EQ(framework::ChartWidenLimits({-50, 50}, {-20, 80}), (ChartWindow{-50, 80}));
    EXPECT_EQ(framework::ChartWidenLimits({-100, 100}, {-20, 80}), (ChartWindow{-100, 100}));
    // The upper limit stays 0 although the window ends at -20.
    EXPECT_EQ(framework::ChartWidenLimits({0, 0}, {-70, -20}), (ChartWindow{-70, 0}));
}

TEST(ChartAxisMath, TimeAxisTakesTenStepsFromTheFirstRoundedDown) {
    struct Case {
        double first, last;
        ChartWindow window;
        double tick, annotation;
    };
    // The span of 10 from 2.5 to 12.5 gives ten steps of 1, and the start is rounded down to 2, so
    // the window ends at 12. Annotations stand at every second tick. A reversed pair still gets
    // ten steps of 1, upwards from 12.
    const Case cases[] = {
        {2.5, 12.5, {2, 12}, 1, 2},
        {0, 250, {0, 250}, 25, 50},
        {25, 75, {25, 75}, 5, 10},  // samples 101 to 300 at 0.25 ms
        {12.5, 2.5, {12, 22}, 1, 2},
    };
    for (const Case& c : cases) {
        const framework::ChartTimeAxis axis = framework::ChartTimeAxisWindow(c.first, c.last);
        EXPECT_EQ(axis.window, c.window) << c.first;
        EXPECT_DOUBLE_EQ(axis.tickSpacing, c.tick) << c.first;
        EXPECT_DOUBLE_EQ(axis.annotationSpacing, c.annotation) << c.first;
    }
}

TEST(ChartAxisMath, AutoScaleStepFromTheEndFartherFromZero) {
    struct Case {
        double min, max;
        int step;
    };
    // The expected steps equal the whole part of a fifth of the farther end, plus 2: 62.5 / 5 =
    // 12.5 gives 12 + 2 = 14. Five such steps reach 70, so a value window around zero holds the
    // data.
    const Case cases[] = {{-40, 40, 10}, {-170, 170, 36}, {-62.5, 12, 14}, {0, 5.5, 3}, {-1, 30.2, 8}};
    for (const Case& c : cases) EXPECT_EQ(framework::ChartAutoScaleStep(c.min, c.max), c.step) << c.min;
}

TEST(ChartGeometry, PixelsAndValuesOnAnAxis) {
    struct Case {
        double value;
        ChartWindow window;
        double pixelOfMin, pixelOfMax, pixel;
    };
    // 25 lies a quarter of the way along 0 to 100, so its pixel is 50 + 400 / 4 = 150. A window
    // without extent puts every value on the pixel of its minimum.
    const Case cases[] = {
        {0, {0, 100}, 50, 450, 50},     {25, {0, 100}, 50, 450, 150},
        {50, {-50, 50}, 319, 19, 19},                             // a value axis runs upwards
        {-50, {-50, 50}, 319, 19, 319}, {7, {3, 3}, 10, 20, 10},  // a window without extent
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(framework::ChartValueToPixel(c.value, c.window, c.pixelOfMin, c.pixelOfMax),
                         c.pixel);
        // Without extent one pixel stands for every value, so there is no way back to check.
        if (c.window.max > c.window.min) {
            EXPECT_DOUBLE_EQ(framework::ChartPixelToValue(c.pixel, c.window, c.pixelOfMin, c.pixelOfMax),
                             c.value);
        }
    }
}

TEST(ChartGeometry, PlotAreaMapsBothWaysAndIsClosedAtItsEdges) {
    const framework::ChartMapping mapping{QRect(50, 20, 400, 300), {0, 100}, {-50, 50}};
    // The lowest value lies on the last pixel row, 20 + 300 - 1 = 319, and the highest 300 pixels
    // above it, at 19.
    EXPECT_EQ(mapping.ToPixel(0, -50), QPointF(50, 319));
    EXPECT_EQ(mapping.ToPixel(100, 50), QPointF(450, 19));
    // (250 - 50) / 400 of 100 is 50, and (319 - 169) / 300 is the middle of -50 to 50.
    EXPECT_EQ(mapping.ToData(QPointF(250, 169)), QPointF(50, 0));
    EXPECT_TRUE(mapping.ToData(QPointF(50, 20)).has_value());
    // The far edges count as inside, at 50 + 400 and 20 + 300; one pixel further has no data.
    EXPECT_TRUE(mapping.ToData(QPointF(450, 320)).has_value());
    EXPECT_FALSE(mapping.ToData(QPointF(49, 100)).has_value());
    EXPECT_FALSE(mapping.ToData(QPointF(451, 100)).has_value());
    EXPECT_FALSE(mapping.ToData(QPointF(100, 321)).has_value());

    // Halves round away from zero.
    EXPECT_EQ(framework::ChartPixelPoint(QPointF(2.5, -2.5)), QPoint(3, -3));
    // Converting such values to int directly would be undefined, so they end at fixed bounds; NaN
    // takes the lower one.
    EXPECT_EQ(framework::ChartPixelPoint(QPointF(1e308, kNaN)), QPoint(1000000, -1000000));
}

TEST(ChartGeometry, NearestPointSkipsHolesAndCanLookAlongXOnly) {
    const std::vector<std::vector<QPointF>> points = {
        {{10, 100}, {20, 100}, {kNaN, kNaN}, {40, 100}},
        {{10, 10}, {20, 10}, {30, 10}, {40, 10}},
    };
    using framework::ChartPick;
    // Series and points count from 1. Point 4 is 9 across and 10 down, nearer than point 2 at 11
    // and 10; the hole between them is passed over.
    EXPECT_EQ(framework::ChartNearestPoint(points, {31, 90}, CHART_FOCUS_XY),
              (ChartPick{1, 4, std::hypot(9, 10)}));
    // Along x alone, point 3 of the second series is 1 away, however far off it lies in y.
    EXPECT_EQ(framework::ChartNearestPoint(points, {31, 90}, CHART_FOCUS_X), (ChartPick{2, 3, 1}));
    // Both series have a point 45 pixels away; the earlier series wins.
    EXPECT_EQ(framework::ChartNearestPoint(points, {20, 55}, CHART_FOCUS_XY),
              (ChartPick{1, 2, 45}));  // a tie
    EXPECT_EQ(framework::ChartNearestPoint({{{kNaN, 5}}}, {0, 0}, CHART_FOCUS_XY).series, 0);
}

TEST(ChartGeometry, LabelsOnThePlotsEdgeLiePastTheAnnotations) {
    // An offset that clears the annotations stays; a shorter one lies the
    // gap past them; the room reaches the farthest label's far side.
    const framework::ChartEdgePlaces places =
        framework::ChartPlaceEdgeLabels(30, {{35, 10}, {10, 8}, {31, 4}});
    // Each pair is an offset and an extent. 10 and 31 both fall short of 30 plus the gap of 2 and
    // move to 32; the farthest side is 35 + 10 = 45, which is 15 past the annotations.
    EXPECT_EQ(places.nearEdges, (std::vector<int>{35, 32, 32}));
    EXPECT_EQ(places.room, 15);
    EXPECT_EQ(framework::ChartPlaceEdgeLabels(30, {}), (framework::ChartEdgePlaces{{}, 0}));
    EXPECT_EQ(framework::ChartPlaceEdgeLabels(0, {{0, 6}}).room, 8);  // no axis on that edge
}

TEST(ChartGeometry, FitIntoFillsWidthOrHeightAndCentres) {
    struct Case {
        QSize chart;
        QRect area;
        QRect fitted;
    };
    // The smaller of the two scales wins: 4800 / 600 = 8 against 6000 / 300 = 20, giving 4800 x
    // 2400 with (6000 - 2400) / 2 = 1800 above it. A chart without width gives an empty rectangle
    // at the area's corner.
    const Case cases[] = {
        {{600, 300}, {0, 0, 4800, 6000}, {0, 1800, 4800, 2400}},  // a portrait page: scaled by 8
        {{600, 300}, {100, 50, 1000, 400}, {200, 50, 800, 400}},  // a wide area: the height fills
        {{600, 450}, {0, 0, 1200, 450}, {300, 0, 600, 450}},
        {{0, 450}, {10, 10, 100, 100}, {10, 10, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(framework::ChartFitInto(c.chart, c.area), c.fitted) << c.chart.width();
}

TEST(ChartZoom, WindowsFromDragsScrollsAndReadouts) {
    EXPECT_EQ(framework::ChartZoomWindow(300, 101), (ZoomWindow{101, 300}));  // dragged leftwards
    EXPECT_EQ(framework::ChartZoomWindow(5, 7), (ZoomWindow{5, 7}));
    EXPECT_FALSE(framework::ChartZoomWindow(5, 6).has_value());  // fewer than three points
    EXPECT_FALSE(framework::ChartZoomWindow(7, 7).has_value());

    struct Scroll {
        int position, width, count;
        ZoomWindow window;
    };
    // Both ends are included, so 200 points from 850 would end at 1049; the window moves back to
    // start at 1000 - 200 + 1 = 801 and keeps its width.
    const Scroll scrolls[] = {
        {801, 200, 1000, {801, 1000}},
        {850, 200, 1000, {801, 1000}},  // past the end: moved back
        {1, 200, 1000, {1, 200}},
        {5, 20, 10, {1, 10}},  // wider than the chart: from point 1
    };
    for (const Scroll& s : scrolls)
        EXPECT_EQ(framework::ChartScrolledWindow(s.position, s.width, s.count), s.window) << s.position;

    // The whole part of x, cut towards zero, plus 1: 12.7 gives 13, and -0.5 still gives 1. The
    // hole value gives 0, which is no point.
    const std::pair<double, int> readouts[] = {{12.7, 13}, {0, 1}, {-0.5, 1}, {-1.5, 0}, {1e308, 0}};
    for (const auto& [x, point] : readouts) EXPECT_EQ(framework::ChartReadoutPoint(x, 0), point) << x;
    // The second argument is taken off first: 39.0625 - 3.90625 = 35.15625, so point 36.
    EXPECT_EQ(framework::ChartReadoutPoint(39.0625, 3.90625), 36);
}
