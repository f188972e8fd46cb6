/*
 * Converts between data values and pixels, finds the point nearest to a pixel, and places edge
 * labels and the whole chart. ChartMapping applies the two linear conversions to both axes,
 * handing them the same end pixels in each direction so that ToData undoes ToPixel. The functions
 * work on their arguments alone.
 */
#include "framework/chart/ChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/chart/ChartCodes.h"

namespace framework {

double ChartValueToPixel(double value, ChartWindow window, double pixelOfMin, double pixelOfMax) {
    const double extent = window.max - window.min;
    if (extent == 0) return pixelOfMin;
    // Also holds for an axis running upwards, where pixelOfMax is the smaller: in a window 0 to 10
    // from pixel 109 to 9, the value 2.5 lies at 109 - 25 = 84.
    return pixelOfMin + (value - window.min) / extent * (pixelOfMax - pixelOfMin);
}

double ChartPixelToValue(double pixel, ChartWindow window, double pixelOfMin, double pixelOfMax) {
    const double span = pixelOfMax - pixelOfMin;
    if (span == 0) return window.min;
    return window.min + (pixel - pixelOfMin) / span * (window.max - window.min);
}

QPointF ChartMapping::ToPixel(double xValue, double yValue) const {
    return {ChartValueToPixel(xValue, x, plot.left(), plot.left() + plot.width()),
            ChartValueToPixel(yValue, y, plot.top() + plot.height() - 1, plot.top() - 1)};
}

std::optional<QPointF> ChartMapping::ToData(QPointF pixel) const {
    const double right = plot.left() + plot.width();
    const double bottom = plot.top() + plot.height();
    if (pixel.x() < plot.left() || pixel.x() > right || pixel.y() < plot.top() || pixel.y() > bottom)
        return std::nullopt;
    return QPointF(ChartPixelToValue(pixel.x(), x, plot.left(), right),
                   ChartPixelToValue(pixel.y(), y, bottom - 1, plot.top() - 1));
}

QPoint ChartPixelPoint(QPointF pixel) {
    static constexpr double kFar = 1e6;
    // NaN is caught first because clamp would pass it through, and rounding it to an integer has
    // no defined result; the limit keeps the rest within int.
    const auto held = [](double v) { return std::isnan(v) ? -kFar : std::clamp(v, -kFar, kFar); };
    return {static_cast<int>(std::lround(held(pixel.x()))), static_cast<int>(std::lround(held(pixel.y())))};
}

ChartPick ChartNearestPoint(const std::vector<std::vector<QPointF>>& points, QPointF pixel, int focus) {
    ChartPick nearest;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t s = 0; s < points.size(); ++s) {
        for (std::size_t p = 0; p < points[s].size(); ++p) {
            const QPointF& at = points[s][p];
            // Checked for both coordinates even when only x counts, so a hole in y is not found by
            // its x.
            if (std::isnan(at.x()) || std::isnan(at.y())) continue;
            const double dx = at.x() - pixel.x();
            const double dy = focus == CHART_FOCUS_X ? 0.0 : at.y() - pixel.y();
            const double distance = std::hypot(dx, dy);
            // Strictly less, so the earlier of two equally near points stays.
            if (distance < best) {
                best = distance;
                nearest = {static_cast<int>(s) + 1, static_cast<int>(p) + 1, distance};
            }
        }
    }
    return nearest;
}

ChartEdgePlaces ChartPlaceEdgeLabels(int annotations, const std::vector<ChartEdgeLabel>& labels) {
    ChartEdgePlaces places;
    int reach = annotations;
    for (const ChartEdgeLabel& label : labels) {
        // With annotations reaching 30, a label of offset 10 and width 40 starts at 32 and ends at
        // 72, giving a room of 42; without labels the room is 0.
        const int nearEdge = std::max(label.offset, annotations + kChartEdgeLabelGap);
        places.nearEdges.push_back(nearEdge);
        reach = std::max(reach, nearEdge + label.width);
    }
    places.room = reach - annotations;
    return places;
}

QRect ChartFitInto(QSize chart, QRect area) {
    const long long w = chart.width(), h = chart.height();
    const long long H = area.width(), V = area.height();
    if (w <= 0 || h <= 0) return {area.topLeft(), QSize(0, 0)};
    // Compares the proportions by cross-multiplying, in long long so that large page sizes do not
    // overflow. A 600 x 300 chart in a 1000 x 200 area gives 120000 < 300000, so it becomes 400
    // wide and starts 300 from the left.
    if (V * w < H * h) {  // the area is relatively wider: the chart fills its height
        const int width = static_cast<int>(w * V / h);
        return {area.left() + static_cast<int>((H - width) / 2), area.top(), width, static_cast<int>(V)};
    }
    const int height = static_cast<int>(h * H / w);
    return {area.left(), area.top() + static_cast<int>((V - height) / 2), static_cast<int>(H), height};
}

}  // namespace framework
