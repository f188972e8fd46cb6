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
// are full.
//
// The plot area is the chart's as it was last drawn or laid out for a press.
//
// The window inherits these rules with the state they keep, under the
// names the chart windows give it. It connects its chart (whose overlays
// show the band and the line), the two labels that are the measure points
// and its zoom levels, and says what the point under a pixel is, what a
// refused zoom and the end of a drag show and what its read-outs are.
//
// GUI thread only.

#include <QPoint>
#include <QRect>

#include "framework/chart/ChartOverlay.h"
#include "framework/chart/ChartZoom.h"

class CChart2D;
class QObject;

namespace framework {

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
    // Within m_rcPlot, edges included; and with the edges left out.
    bool InsidePlot(int x, int y) const;
    bool StrictlyInsidePlot(int x, int y) const;

    // --- State, as the chart windows name it ------------------------------------------------
    QRect m_rcPlot;  // its right() and bottom() are the plot area's right and bottom edges
    QRect m_rcZoomBand;
    QPoint m_ptZoomStart{-1, -1};  // x -1: no drag
    QPoint m_ptZoomEnd{-1, -1};
    bool m_bDblClick = false;
    QPoint m_ptMouse;
    QPoint m_ptMeasure1;
    bool m_bMeasure = false;
    bool m_bMeasureDone = false;  // the second measure point is fixed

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

private:
    void DrawZoomBand();

    ChartToolSurface* m_pChart = nullptr;
    ChartPixelMark* m_pPos1 = nullptr;
    ChartPixelMark* m_pPos2 = nullptr;
    ChartZoomLevels* m_pLevels = nullptr;
};

}  // namespace framework
