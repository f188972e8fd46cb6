#pragma once

// The arithmetic of zooming into, scrolling along and reading a chart whose
// points are numbered from 1: pure functions, and the zoom levels a chart
// window keeps.
//
// Any thread; one set of zoom levels on one thread at a time.

#include <array>
#include <optional>
#include <utility>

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

// The zoom levels of a chart that the user zooms along its x axis: level 0
// shows the whole chart, and each drag that selects a window adds a level,
// up to kChartZoomLevels - 1. A drag begun at the last level is refused, and
// the levels stay full until the user goes up a level or back to level 0.
class ChartZoomLevels {
public:
    explicit ChartZoomLevels(ZoomWindow whole = {});

    int Current() const { return m_nZoomLevel; }
    bool IsFull() const { return m_bMaxZoom; }
    // The current level's first and last point.
    std::pair<int, int> Window() const;
    // Level 0's window.
    void SetWhole(ZoomWindow whole);

    // A drag that begins at point nFirst: a new level, or false (and the
    // levels full, the level kept) at the last level.
    bool Begin(int nFirst);
    // ... and ends at point nLast: the level keeps the window between the
    // two points when it holds three points or more (ChartZoomWindow), and
    // is dropped otherwise. Whether it was kept; false, and nothing
    // changes, when no drag is under way.
    bool End(int nLast);
    // One level up (none from level 0), or back to level 0; either way
    // the levels are no longer full, and a drag under way selects nothing.
    void Up();
    void Reset();

    // The levels under the names the chart windows give them; the
    // operations above keep them.
    std::array<ZoomWindow, kChartZoomLevels> m_aZoom{};
    int m_nZoomLevel = 0;
    bool m_bMaxZoom = false;

private:
    bool m_bDragging = false;  // Begin made the current level, End has not come
};

// The window of `nWidth` points that a scroll bar at `nPosition` shows in a
// chart of `nCount` points: from the position, moved back to end at the
// last point, and starting at point 1 at the least.
ZoomWindow ChartScrolledWindow(int nPosition, int nWidth, int nCount);

// The number of the point under x: x - the first point's x, truncated, + 1;
// 0 for an x too far off to number (a hole's).
int ChartReadoutPoint(double x, double firstX);

}  // namespace framework
