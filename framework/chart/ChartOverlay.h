#pragma once

// What a window draws over its chart between the chart's own redraws (a
// zoom band, a measure line, an outline): shapes in the chart's pixels
// that the window sets and clears, drawn on the screen only, never into
// pictures or printouts.

#include <QColor>
#include <QPoint>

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
