#pragma once

// The arithmetic of the mechanical analysis, window-free: the measurement's
// frequency range from its sampling time, a frequency point's gain and
// phase, the axis ranges of the curves, and the zoom windows along the
// frequency axis with their 24 levels. The AUTO scale and the zoom levels'
// rules are the chart control's (framework/chart/ChartAxisMath.h,
// ChartZoom.h).
//
// Pure functions; any thread.

#include <optional>
#include <vector>

#include "framework/chart/ChartZoom.h"

// 80 % of the Nyquist frequency of the sampling time (setting x cycle, µs).
double AnalysisEndFrequency(int nSamplingSetting, int nSamplingCycleUs);

// 20 log10 of the magnitude, the sum of squares taken in single precision;
// minus infinity for a point of zero magnitude.
double GainDb(double a, double b);
// The phase in degrees, with the measurement's own factor 180 / 3.141.
double PhaseDeg(double a, double b);

struct AxisRange {
    double min = 0;
    double max = 0;
};
// The range of the finite values only (a zero-magnitude point's gain is
// minus infinity and is not drawn); nullopt when there is none.
std::optional<AxisRange> FiniteRange(const std::vector<double>& values);

// The frequencies that a zoom window of points first..last (from 1) spans
// on the frequency axis.
struct FrequencySpan {
    double xMin = 0;
    double xMax = 0;
    int width = 0;  // points shown, also the scroll page
};
FrequencySpan FrequencySpanOf(int nFirst, int nLast, double frequencyStep);

// The analysis chart's zoom levels: level 0 is points 1 to 410.
class ZoomLevels : public framework::ChartZoomLevels {
public:
    static constexpr int kFirstWindowLast = 410;

    ZoomLevels() : ChartZoomLevels({1, kFirstWindowLast}) {}
};
