#pragma once

// The arithmetic of zooming into, scrolling along and reading a chart whose
// points are numbered from 1. Pure functions; the windows keep their zoom
// levels themselves.

#include <optional>

namespace framework {

// The first and the last point shown, counted from 1.
struct ZoomWindow {
    int nFirst = 1;
    int nLast = 1;
    bool operator==(const ZoomWindow&) const = default;
};

// Zoom levels 0 (the whole chart) to kChartZoomLevels - 1.
constexpr int kChartZoomLevels = 24;

// The window a drag selected between the points found at its two ends, in
// either order; none when it holds fewer than three points.
std::optional<ZoomWindow> ChartZoomWindow(int nStartPoint, int nEndPoint);

// The window of `nWidth` points that a scroll bar at `nPosition` shows in a
// chart of `nCount` points: from the position, moved back to end at the
// last point, and starting at point 1 at the least.
ZoomWindow ChartScrolledWindow(int nPosition, int nWidth, int nCount);

// The number of the point under x: x - the first point's x, truncated, + 1;
// 0 for an x too far off to number (a hole's).
int ChartReadoutPoint(double x, double firstX);

}  // namespace framework
