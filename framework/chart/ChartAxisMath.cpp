#include "framework/chart/ChartAxisMath.h"

#include <algorithm>
#include <cmath>

namespace framework {

namespace {

constexpr int kMaxParts = 10;
constexpr int kMaxDecimals = 6;
// How far past the end of an axis a tick may fall through rounding and
// still be drawn, in spacings.
constexpr double kTickSlack = 1e-6;

}  // namespace

double ChartNiceSpacing(double span) {
    if (!(span > 0) || !std::isfinite(span)) return 1;
    const double rough = span / kMaxParts;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double mantissa : {1.0, 2.0, 5.0, 10.0})
        if (mantissa * power >= rough * (1 - kTickSlack)) return mantissa * power;
    return 10 * power;
}

ChartWindow ChartAutoWindow(double dataMin, double dataMax) {
    if (dataMin > dataMax) return {0, 10};
    if (dataMin == dataMax) return {dataMin - 1, dataMax + 1};
    // Widening to whole spacings can make the window's own nice spacing
    // coarser; widen again with that one, so that the axis's annotations
    // fall on both ends.
    ChartWindow window{dataMin, dataMax};
    double spacing = ChartNiceSpacing(dataMax - dataMin);
    for (int round = 0; round < 4; ++round) {
        window = {std::floor(dataMin / spacing) * spacing, std::ceil(dataMax / spacing) * spacing};
        const double coarser = ChartNiceSpacing(window.max - window.min);
        if (coarser <= spacing) break;
        spacing = coarser;
    }
    return window;
}

std::vector<double> ChartTickPositions(double min, double max, double spacing) {
    if (!(spacing > 0) || !(max >= min)) return {};
    const double parts = std::floor((max - min) / spacing + kTickSlack);
    if (parts + 1 > kChartMaxTicks) return {};
    std::vector<double> positions;
    positions.reserve(static_cast<std::size_t>(parts) + 1);
    for (int i = 0; i <= static_cast<int>(parts); ++i) positions.push_back(min + i * spacing);
    return positions;
}

int ChartDecimalsFor(double spacing) {
    spacing = std::fabs(spacing);
    double scaled = spacing;
    for (int decimals = 0; decimals < kMaxDecimals; ++decimals) {
        if (std::fabs(scaled - std::round(scaled)) <= kTickSlack * std::max(1.0, scaled)) return decimals;
        scaled *= 10;
    }
    return kMaxDecimals;
}

QString ChartTickLabel(double value, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    // A value just below zero that rounds to it would print as "-0.00".
    if (std::round(value * std::pow(10.0, decimals)) == 0) value = 0;
    return QString::number(value, 'f', decimals);
}

ChartWindow ChartValueWindow(double centre, double scale) {
    return {centre - 5 * scale, centre + 5 * scale};
}

ChartWindow ChartWidenLimits(ChartWindow limits, ChartWindow window) {
    return {std::min(limits.min, window.min), std::max(limits.max, window.max)};
}

ChartTimeAxis ChartTimeAxisWindow(double first, double last) {
    const double step = std::fabs(last - first) / 10;
    const double min = std::floor(first);
    return {{min, min + 10 * step}, step, 2 * step};
}

int ChartAutoScaleStep(double min, double max) {
    const double farther = std::fabs(max) > std::fabs(min) ? max : min;
    return static_cast<int>(2 * (std::fabs(std::floor(farther)) + 10) / 10);
}

}  // namespace framework
