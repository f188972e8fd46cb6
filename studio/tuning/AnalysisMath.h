#pragma once

// The arithmetic of the mechanical analysis, window-free: the measurement's
// frequency range from its sampling time, a frequency point's gain and
// phase, the axis ranges of the curves, and the zoom windows along the
// frequency axis with their 24 levels. The AUTO scale and the selection of
// a zoom window are the chart control's (framework/chart/ChartAxisMath.h,
// ChartZoom.h).

#include <array>
#include <optional>
#include <utility>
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

// The frequency axis of a zoom window of points first..last (from 1).
struct ZoomWindow {
    double xMin = 0;
    double xMax = 0;
    int width = 0;  // points shown, also the scroll page
};
ZoomWindow MakeZoomWindow(int nFirst, int nLast, double frequencyStep);

// The zoom levels: level 0 is points 1 to 410; each selection adds one, up
// to level 23.
class ZoomLevels {
public:
    static constexpr int kLevels = framework::kChartZoomLevels;
    static constexpr int kFirstWindowLast = 410;

    ZoomLevels();
    int Current() const { return m_nCurrent; }
    bool IsFull() const { return m_bFull; }
    // A press that starts a selection at `nFirst`: false, with the level
    // kept and the full flag set, when level 23 is reached.
    bool Begin(int nFirst);
    // The release at `nLast`: the level is kept (first and last in order)
    // when the selection holds at least three points (ChartZoomWindow),
    // else dropped; whether it was kept.
    bool End(int nLast);
    void Up();
    void Reset();
    std::pair<int, int> Window() const { return m_levels[static_cast<std::size_t>(m_nCurrent)]; }

private:
    std::array<std::pair<int, int>, kLevels> m_levels;
    int m_nCurrent = 0;
    bool m_bFull = false;
};
