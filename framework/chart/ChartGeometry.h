#pragma once

// The arithmetic between the chart's pixels and its data, and of fitting
// the chart into a rectangle. Pure functions.
//
// Any thread.

#include <QPointF>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

#include "framework/chart/ChartAxisMath.h"

namespace framework {

// An axis window drawn from the pixel `pixelOfMin` (the window's minimum)
// to `pixelOfMax`; for a value axis the first is the bottom one. A window
// without extent puts every value at pixelOfMin and every pixel at its
// minimum.
double ChartValueToPixel(double value, ChartWindow window, double pixelOfMin, double pixelOfMax);
double ChartPixelToValue(double pixel, ChartWindow window, double pixelOfMin, double pixelOfMax);

// A plot area showing the windows of an x and a value axis. The x window
// runs from pixel left to left + width, the value window from top + height
// - 1 (its minimum) to top - 1, as the chart draws them.
struct ChartMapping {
    QRect plot;
    ChartWindow x;
    ChartWindow y;

    QPointF ToPixel(double xValue, double yValue) const;
    // Inside the plot area (left to left + width, top to top + height), the
    // data values of a pixel; outside it none.
    std::optional<QPointF> ToData(QPointF pixel) const;
};

// A pixel position rounded to whole pixels; positions far off the chart
// (a hole's, 1.0E308) are held at a million pixels off it, NaN at minus a
// million.
QPoint ChartPixelPoint(QPointF pixel);

// The point nearest to a pixel: its series and point, counted from 1, and
// its distance in pixels; series 0 when there is none.
struct ChartPick {
    int series = 0;
    int point = 0;
    double distance = 0;
    bool operator==(const ChartPick&) const = default;
};

// `points[s][p]` is the pixel of point p + 1 of series s + 1; points with a
// NaN coordinate are holes and never found. With CHART_FOCUS_X only the
// horizontal distance counts. Of equally near points the first (by series,
// then point) is found.
ChartPick ChartNearestPoint(const std::vector<std::vector<QPointF>>& points, QPointF pixel, int focus);

// Labels attached to points on the plot area's left or right edge lie
// outwards of the axis on that side, each `offset` pixels from its point
// or, when that would cover the axis's annotations (which reach
// `annotations` pixels from the edge), kChartEdgeLabelGap past them. Where
// each label's near edge lies from its point, and how far the farthest
// reaches past the annotations (where the axis's title begins).
constexpr int kChartEdgeLabelGap = 2;
struct ChartEdgeLabel {
    int offset = 0;
    int width = 0;
};
struct ChartEdgePlaces {
    std::vector<int> nearEdges;
    int room = 0;
    bool operator==(const ChartEdgePlaces&) const = default;
};
ChartEdgePlaces ChartPlaceEdgeLabels(int annotations, const std::vector<ChartEdgeLabel>& labels);

// Where a chart of `chart` pixels lies in `area` when it fills its width or
// its height at its own proportions, centred in the other direction (a
// chart 600 x 300 on a page 4800 x 6000 takes 4800 x 2400 at 0, 1800).
QRect ChartFitInto(QSize chart, QRect area);

}  // namespace framework
