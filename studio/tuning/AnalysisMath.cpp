/*
 * Turns the raw settings and points of a frequency measurement into numbers a chart can draw: end
 * frequency, gain, phase and axis limits. The functions share no state and can be called in any
 * order. GainDb may return minus infinity, which FiniteRange later skips.
 */
#include "studio/tuning/AnalysisMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/chart/ChartZoom.h"

namespace {

// The measurement's own degrees factor (180 / 3.141), which the drive's
// analysis tools share; kept so that saved graphs compare.
constexpr double kDegreesFactor = 57.306590257879655;
constexpr double kUsPerSecond = 1e6;
constexpr int kAxisDivisionsHalf = 5;

}  // namespace

double AnalysisEndFrequency(int nSamplingSetting, int nSamplingCycleUs) {
    // A setting of 4 with a 125 µs cycle gives 0.0005 s, so the end is 0.8 / 0.001 = 800 Hz.
    const double seconds = nSamplingSetting * static_cast<double>(nSamplingCycleUs) / kUsPerSecond;
    return 0.8 / (2 * seconds);
}

double GainDb(double a, double b) {
    const auto squares = static_cast<float>(a * a + b * b);
    return 20 * std::log10(std::sqrt(squares));
}

double PhaseDeg(double a, double b) {
    return std::atan2(static_cast<float>(b), static_cast<float>(a)) * kDegreesFactor;
}

std::optional<AxisRange> FiniteRange(const std::vector<double>& values) {
    std::optional<AxisRange> range;
    for (const double value : values) {
        if (!std::isfinite(value)) continue;
        if (!range) range = AxisRange{value, value};
        range->min = std::min(range->min, value);
        range->max = std::max(range->max, value);
    }
    return range;
}

FrequencySpan FrequencySpanOf(int nFirst, int nLast, double frequencyStep) {
    FrequencySpan span;
    // Point n lies at n - 1 steps, so point 1 would start at 0; it takes one step instead.
    span.xMin = nFirst == 1 ? frequencyStep : (nFirst - 1) * frequencyStep;
    span.xMax = (nLast - 1) * frequencyStep;
    span.width = nLast - nFirst + 1;
    return span;
}
