#pragma once

// What the mouse does on a chart that a window zooms along its x axis and
// measures on, the rules the chart windows share:
//
// Zooming (measure mode off). A left press inside the plot area (its edges
// included) begins a drag at the point nearest along x; a band spanning the
// plot's height follows the mouse while the mouse stays strictly inside;
// the release selects the window between the two points as a new zoom
// level (ChartZoomLevels), or nothing when it holds fewer than three
// points. A press at the last level is refused. A press outside starts
// nothing, and a double click neither starts nor ends a drag: its second
// release only clears the flag.
//
// Measuring (measure mode on). A left press strictly inside the plot area
// sets the first measure point; the second follows the mouse strictly
// inside until a left release strictly inside fixes it; a line joins them.
//
// Read-outs are renewed as the mouse moves: with the left button held in
// measure mode, with no button otherwise, and always once the zoom levels
// are full. The chart windows show them in their axis titles
// (RenewAxisReadouts): with the markers shown, the values under the mouse
// (" = 1.234" on the x axis, " = 12" on the y axes), and while the second
// measure point is dragged, the distances between the measure points
// ("(d=...)"); the markers follow the mouse.
//
// The plot area is the chart's as it was last drawn or laid out for a press.
//
// The window inherits these rules; the state they keep is theirs, and the
// window reads it. It connects its chart (whose overlays show the band and
// the line), the two labels that are the measure points and its zoom
// levels, and says what the point under a pixel is, what a refused zoom and
// the end of a drag show and what its read-outs are.
//
// GUI thread only.

#include <QPoint>
#include <QRect>
#include <QString>

#include "framework/chart/ChartOverlay.h"
#include "framework/chart/ChartZoom.h"

class CChart2D;
class CChartAxis;
class CChartGroup;
class CChartMarker;
class QObject;

namespace framework {

// What the read-outs of a chart window write: the curve read on the x and y
// axes (whose values the markers take) and the one read on the y2 axis, the
// axes whose titles show them and the markers.
struct ChartReadoutParts {
    CChartGroup* group1 = nullptr;
    CChartGroup* group2 = nullptr;
    CChartAxis* axisX = nullptr;
    CChartAxis* axisY = nullptr;
    CChartAxis* axisY2 = nullptr;
    CChartMarker* markerX = nullptr;
    CChartMarker* markerY = nullptr;
};

// The axis titles the read-outs are written after.
struct ChartAxisTitles {
    QString x;
    QString y;
    QString y2;
};

class ChartInteraction {
public:
    // --- The chart's events (x and y: pixels of the chart) -----------------------------------
    void OnChartMouseDown(int nButton, int nShift, int x, int y);
    void OnChartMouseMove(int nButton, int nShift, int x, int y);
    void OnChartMouseUp(int nButton, int nShift, int x, int y);
    void OnChartDblClick();

    // --- Measuring --------------------------------------------------------------------------
    // Measure mode on, the measure points shown and the read-outs renewed
    // for them; or off, the points hidden and the line gone.
    void SwitchMeasure();
    // The read-outs of the measurement as it stands, as while the second
    // point is being dragged.
    void RenewMeasureReadouts();
    // The line from the first measure point to the second.
    void DrawMeasureLine();
    // The line while measuring, none otherwise.
    void RedrawMeasureLineIfMeasuring();
    // The chart has drawn itself anew: the plot area as it is laid out now,
    // and the measure line again.
    void ChartRedrawn();

    // --- The plot area ----------------------------------------------------------------------
    // The chart's plot area as it is laid out now.
    void TakePlotArea();
    // As last taken; its right() and bottom() are the plot area's right and
    // bottom edges.
    const QRect& PlotArea() const { return m_rcPlot; }
    // Within the plot area, edges included; and with the edges left out.
    bool InsidePlot(int x, int y) const;
    bool StrictlyInsidePlot(int x, int y) const;

    // --- State ------------------------------------------------------------------------------
    // Measure mode is on (SwitchMeasure).
    bool IsMeasureMode() const { return m_bMeasure; }
    // The second measure point is fixed.
    bool IsMeasureDone() const { return m_bMeasureDone; }
    // A zoom drag is under way.
    bool IsDragging() const { return m_ptZoomStart.x() >= 0; }

protected:
    ChartInteraction() = default;
    ~ChartInteraction() = default;
    ChartInteraction(const ChartInteraction&) = delete;
    ChartInteraction& operator=(const ChartInteraction&) = delete;

    // The chart whose mouse events (while `context`, the window, lives)
    // and measure points (two of its labels) these rules act on, and the
    // zoom levels they keep; until then the events do nothing.
    void ConnectChart(CChart2D& chart, QObject& context, ChartPixelMark& pos1, ChartPixelMark& pos2,
                      ChartZoomLevels& levels);
    // The same, the events left to the caller.
    void AttachChart(ChartToolSurface& chart, ChartPixelMark& pos1, ChartPixelMark& pos2,
                     ChartZoomLevels& levels);

    // The number of the zoomed curve's point nearest along x to the pixel.
    virtual int PointNumberAt(int x, int y) = 0;
    // A drag at the last zoom level was refused (the levels are full).
    virtual void ZoomRefused() = 0;
    // A drag ended; when bKept, a new zoom level is current.
    virtual void ZoomEnded(bool bKept) = 0;
    virtual void RenewReadouts(int x, int y) = 0;
    // The read-outs for the mouse at (x, y) in the axis titles, after
    // `titles`, and the markers' values; a read-out only for a point from
    // 1 to `lastPoint` of a curve.
    void RenewAxisReadouts(const ChartReadoutParts& parts, const ChartAxisTitles& titles, int x, int y,
                           double lastPoint) const;

private:
    void DrawZoomBand();

    QRect m_rcPlot;
    QPoint m_ptZoomStart{-1, -1};  // x -1: no drag
    QPoint m_ptZoomEnd{-1, -1};
    bool m_bDblClick = false;
    bool m_bMeasure = false;
    bool m_bMeasureDone = false;

    ChartToolSurface* m_pChart = nullptr;
    ChartPixelMark* m_pPos1 = nullptr;
    ChartPixelMark* m_pPos2 = nullptr;
    ChartZoomLevels* m_pLevels = nullptr;
};

}  // namespace framework
