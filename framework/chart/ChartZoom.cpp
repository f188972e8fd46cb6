/*
 * Turns drags, scroll positions and x values into point numbers. Begin pushes a level, and End
 * keeps it with the window from ChartZoomWindow or pops it. Up and Reset cancel a drag, so a later
 * End changes nothing. m_nZoomLevel indexes m_aZoom and must stay within it.
 */
#include "framework/chart/ChartZoom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace framework {

std::optional<ZoomWindow> ChartZoomWindow(int nStartPoint, int nEndPoint) {
    const ZoomWindow window{std::min(nStartPoint, nEndPoint), std::max(nStartPoint, nEndPoint)};
    // Points 7 and 5 become 5 to 7, three points, and pass; 5 to 6 does not.
    if (window.nLast - window.nFirst < 2) return std::nullopt;
    return window;
}

ChartZoomLevels::ChartZoomLevels(ZoomWindow whole) {
    m_aZoom[0] = whole;
}

std::pair<int, int> ChartZoomLevels::Window() const {
    const ZoomWindow& window = m_aZoom[static_cast<std::size_t>(m_nZoomLevel)];
    return {window.nFirst, window.nLast};
}

void ChartZoomLevels::SetWhole(ZoomWindow whole) {
    m_aZoom[0] = whole;
}

bool ChartZoomLevels::Begin(int nFirst) {
    if (m_nZoomLevel == kChartZoomLevels - 1) {
        m_bMaxZoom = true;
        return false;
    }
    ++m_nZoomLevel;
    // Holds the start point until End reads it back.
    m_aZoom[static_cast<std::size_t>(m_nZoomLevel)] = {nFirst, nFirst};
    m_bDragging = true;
    return true;
}

bool ChartZoomLevels::End(int nLast) {
    // The levels went up or back meanwhile: the level the drag made is gone.
    if (!std::exchange(m_bDragging, false)) return false;
    ZoomWindow& level = m_aZoom[static_cast<std::size_t>(m_nZoomLevel)];
    if (const std::optional<ZoomWindow> window = ChartZoomWindow(level.nFirst, nLast)) {
        level = *window;
        return true;
    }
    --m_nZoomLevel;
    return false;
}

void ChartZoomLevels::Up() {
    if (m_nZoomLevel > 0) --m_nZoomLevel;
    m_bMaxZoom = false;
    m_bDragging = false;
}

void ChartZoomLevels::Reset() {
    m_nZoomLevel = 0;
    m_bMaxZoom = false;
    m_bDragging = false;
}

ZoomWindow ChartScrolledWindow(int nPosition, int nWidth, int nCount) {
    ZoomWindow window{nPosition, nPosition + nWidth - 1};
    // Position 95, width 10, count 100: 95 to 104 becomes 91 to 100. A width above the count makes
    // nFirst fall below 1, which the last check corrects.
    if (window.nLast > nCount) {
        window.nLast = nCount;
        window.nFirst = nCount - nWidth + 1;
    }
    if (window.nFirst < 1) window.nFirst = 1;
    return window;
}

int ChartReadoutPoint(double x, double firstX) {
    // Truncation goes towards zero: 2.7 past the first point gives 3, and 0.5 before it still
    // gives 1.
    const double n = std::trunc(x - firstX) + 1;
    // x is a hole value (1e308) or far outside: no point of any chart.
    if (!(std::fabs(n) < std::numeric_limits<int>::max())) return 0;
    return static_cast<int>(n);
}

}  // namespace framework
