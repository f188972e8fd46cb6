#include "framework/chart/ChartGraph.h"

#include <algorithm>
#include <cmath>

namespace framework {

namespace {

bool IsDrawn(const QPointF& point) {
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// The segments between drawn neighbours, or none when a run of drawn
// points (between gaps) bends or leans: such a run keeps its joins.
QVector<QLineF> AxisParallelSegments(const QVector<QPointF>& lines) {
    QVector<QLineF> segments;
    qsizetype start = 0;  // the first point of the current run
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!IsDrawn(lines[i]) || !IsDrawn(lines[i - 1])) {
            start = i;
            continue;
        }
        const QPointF& first = lines[start];
        if (lines[i].x() != first.x() && lines[i].y() != first.y()) return {};
        segments.append(QLineF(lines[i - 1], lines[i]));
    }
    return segments;
}

}  // namespace

void ChartGraph::SetPoints(const QVector<QCPGraphData>& points) {
    // QCPGraph thins points that share a pixel column into that column's
    // lowest and highest value a quarter pixel either side of it; a series
    // at one x alone has nothing to thin and would lean half a pixel.
    const bool oneKey = std::all_of(points.begin(), points.end(), [&](const QCPGraphData& point) {
        return point.key == points.front().key;
    });
    setAdaptiveSampling(!oneKey);
    data()->set(points, true);
}

void ChartGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const {
    // A thin pen already takes Qt's fast path, and vector output keeps the
    // polyline as it is.
    const QPen& pen = painter->pen();
    if (pen.style() == Qt::NoPen || pen.color().alpha() == 0 || pen.widthF() <= 1 ||
        painter->modes().testFlag(QCPPainter::pmVectorized))
        return QCPGraph::drawLinePlot(painter, lines);
    const QVector<QLineF> segments = AxisParallelSegments(lines);
    if (segments.isEmpty()) return QCPGraph::drawLinePlot(painter, lines);
    applyDefaultAntialiasingHint(painter);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawLines(segments);
    painter->setRenderHint(QPainter::Antialiasing, painter->antialiasing());
}

}  // namespace framework
