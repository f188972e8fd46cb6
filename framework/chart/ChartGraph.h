#pragma once

// A series whose x values are in order, as QCustomPlot draws it, with one
// shortcut: a wide line whose every run is one straight vertical or
// horizontal stretch (a resonance marker, a threshold) goes to the painter
// as single segments without antialiasing. Qt lays such segments out as
// rectangles, while a wide antialiased polyline, the more so a dashed one,
// goes through its general stroker, which costs more than the whole curve
// beside it. The line keeps its columns or rows (the painter keeps
// QCustomPlot's half-pixel shift), colour, width, caps and pattern; only
// its soft edges go.
// Printed and vector output keep the general path. Internal to the chart
// control.
//
// GUI thread only.

#include <qcustomplot.h>

namespace framework {

class ChartGraph : public QCPGraph {
public:
    ChartGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

    // Takes points in the order of their keys, NaN values breaking the line.
    void SetPoints(const QVector<QCPGraphData>& points);

protected:
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;
};

}  // namespace framework
