#pragma once

// The arithmetic of the chart's axes: windows, ticks and their labels. Pure
// functions, so that the chart and the windows that set its axes agree.
//
// Any thread.

#include <QString>
#include <vector>

namespace framework {

// The part of an axis that is shown, or its outer limits.
struct ChartWindow {
    double min = 0;
    double max = 0;
    bool operator==(const ChartWindow&) const = default;
};

// The largest number of annotations or ticks one axis draws; a spacing that
// would give more is too fine to read and draws none.
constexpr int kChartMaxTicks = 1000;

// The finest spacing of 1, 2 or 5 times a power of ten that cuts `span`
// into at most ten parts (and so into at least four); 1 for a span that is
// not positive.
double ChartNiceSpacing(double span);

// The window an axis takes from its data when the program set none: the
// data's range widened to whole multiples of a nice spacing, which is also
// the nice spacing of the window itself. No data
// (dataMin > dataMax) gives 0 to 10; a single value v gives v - 1 to v + 1.
ChartWindow ChartAutoWindow(double dataMin, double dataMax);

// The positions from `min`, every `spacing`, up to `max` (a position within
// a millionth of a spacing past it counts). None for a spacing that is not
// positive or that gives more than kChartMaxTicks positions.
std::vector<double> ChartTickPositions(double min, double max, double spacing);

// The number of decimals that tell positions `spacing` apart (0 for 1 or
// more, 1 for 0.5, 3 for 0.025 ...), at most 6.
int ChartDecimalsFor(double spacing);

// An annotation: the value with this many decimals (0 to 6), never "-0".
QString ChartTickLabel(double value, int decimals);

// A value axis of `scale` units per division around `centre`: ten divisions,
// centre - 5 * scale to centre + 5 * scale.
ChartWindow ChartValueWindow(double centre, double scale);

// Outer limits lowered and raised so that they hold the window, never
// narrowed.
ChartWindow ChartWidenLimits(ChartWindow limits, ChartWindow window);

// A time axis over first to last (ms): ten steps of |last - first| / 10 from
// first rounded down, a tick every step and an annotation every two.
struct ChartTimeAxis {
    ChartWindow window;
    double tickSpacing = 0;
    double annotationSpacing = 0;
};
ChartTimeAxis ChartTimeAxisWindow(double first, double last);

// The units per division of an axis scaled automatically to a range: of its
// two ends, the one farther from 0, rounded down, its size plus 10, doubled
// and divided by 10, truncated (-40 to 40 gives 10, -170 to 170 gives 36).
int ChartAutoScaleStep(double min, double max);

}  // namespace framework
