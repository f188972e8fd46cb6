#include "framework/chart/ChartZoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace framework {

std::optional<ZoomWindow> ChartZoomWindow(int nStartPoint, int nEndPoint) {
    const ZoomWindow window{std::min(nStartPoint, nEndPoint), std::max(nStartPoint, nEndPoint)};
    if (window.nLast - window.nFirst < 2) return std::nullopt;
    return window;
}

ZoomWindow ChartScrolledWindow(int nPosition, int nWidth, int nCount) {
    ZoomWindow window{nPosition, nPosition + nWidth - 1};
    if (window.nLast > nCount) {
        window.nLast = nCount;
        window.nFirst = nCount - nWidth + 1;
    }
    if (window.nFirst < 1) window.nFirst = 1;
    return window;
}

int ChartReadoutPoint(double x, double firstX) {
    const double n = std::trunc(x - firstX) + 1;
    // x is a hole value (1e308) or far outside: no point of any chart.
    if (!(std::fabs(n) < std::numeric_limits<int>::max())) return 0;
    return static_cast<int>(n);
}

}  // namespace framework
