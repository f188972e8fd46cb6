#pragma once

// What a window draws over its chart between the chart's own redraws (a
// zoom band, a measure line, an outline): shapes in the chart's pixels
// that the window sets and clears, drawn on the screen only, never into
// pictures or printouts. And what the chart's mouse tools (ChartInteraction)
// use of a chart and move on it, as interfaces that the chart and its
// labels implement.
//
// GUI thread only.

#include <QColor>
#include <QPoint>
#include <QRect>

struct ChartOverlayShape {
    enum class Kind {
        Line,   // from `from` to `to` in `color`, `width` pixels wide
        Frame,  // the outline of the rectangle with corners `from` and `to`
        Band,   // the rectangle with corners `from` and `to`, its colours inverted
    };
    Kind kind = Kind::Line;
    QPoint from;
    QPoint to;
    QColor color = Qt::black;
    int width = 1;
    bool operator==(const ChartOverlayShape&) const = default;
};

namespace framework {

// What the mouse tools need of the chart: its plot area (left, top, width,
// height; its right and bottom edges at left + width and top + height), and
// the zoom band (its frame from the press to the pointer over the shaded
// band) and the measure line between two points over it.
class ChartToolSurface {
public:
    virtual QRect GetPlotAreaRect() = 0;
    virtual void SetZoomBand(const QPoint& ptStart, const QPoint& ptEnd, const QRect& rcBand) = 0;
    virtual void ClearZoomBand() = 0;
    virtual void SetMeasureLine(const QPoint& ptFrom, const QPoint& ptTo) = 0;
    virtual void ClearMeasureLine() = 0;

protected:
    ~ChartToolSurface() = default;
};

// A mark at a pixel of the chart that the user moves: a measure point.
class ChartPixelMark {
public:
    virtual QPoint GetPixelPosition() const = 0;
    virtual void SetPixelPosition(int x, int y) = 0;
    virtual void SetIsShowing(bool bShowing) = 0;

protected:
    ~ChartPixelMark() = default;
};

}  // namespace framework
