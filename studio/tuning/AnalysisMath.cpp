#include "studio/tuning/AnalysisMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// The measurement's own degrees factor (180 / 3.141), which the drive's
// analysis tools share; kept so that saved graphs compare.
constexpr double kDegreesFactor = 57.306590257879655;
constexpr double kUsPerSecond = 1e6;
constexpr int kAxisDivisionsHalf = 5;

}  // namespace

double AnalysisEndFrequency(int nSamplingSetting, int nSamplingCycleUs) {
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

int AutoScaleStep(const AxisRange& stored) {
    const double v = std::fabs(stored.max) > std::fabs(stored.min) ? stored.max : stored.min;
    return static_cast<int>(2 * (std::fabs(std::floor(v)) + 10) / 10);
}

ZoomWindow MakeZoomWindow(int nFirst, int nLast, double frequencyStep) {
    ZoomWindow window;
    window.xMin = nFirst == 1 ? frequencyStep : (nFirst - 1) * frequencyStep;
    window.xMax = (nLast - 1) * frequencyStep;
    window.width = nLast - nFirst + 1;
    return window;
}

ZoomLevels::ZoomLevels() {
    m_levels.fill({0, 0});
    m_levels[0] = {1, kFirstWindowLast};
}

bool ZoomLevels::Begin(int nFirst) {
    if (m_nCurrent == kLevels - 1) {
        m_bFull = true;
        return false;
    }
    ++m_nCurrent;
    m_levels[static_cast<std::size_t>(m_nCurrent)] = {nFirst, nFirst};
    return true;
}

bool ZoomLevels::End(int nLast) {
    auto& [first, last] = m_levels[static_cast<std::size_t>(m_nCurrent)];
    last = nLast;
    if (first > last) std::swap(first, last);
    if (last - first >= 2) return true;
    --m_nCurrent;
    return false;
}

void ZoomLevels::Up() {
    if (m_nCurrent > 0) --m_nCurrent;
    m_bFull = false;
}

void ZoomLevels::Reset() {
    m_nCurrent = 0;
    m_bFull = false;
}
