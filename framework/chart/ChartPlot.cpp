/*
 * Copies a chart's settings and points into QCustomPlot objects, then draws them along with the
 * overlay shapes and the vector output. Sync is the way in: colours and axes come first, because
 * the later steps read the axes' ranges, fonts and visibility, and the room for axis titles is set
 * once the labels are placed. Styles are copied at every Sync, points only for a group flagged as
 * new or whose curve objects were just made. The rectangles and text places given out are those of
 * the last layout, so Sync and LayOut come before them.
 */
#include "framework/chart/ChartPlot.h"

#include <QPicture>
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/chart/Chart2D.h"
#include "framework/chart/ChartCodeMap.h"
#include "framework/chart/ChartGeometry.h"
#include "framework/chart/ChartGraph.h"
#include "framework/chart/ChartText.h"
#include "framework/chart/ChartTicker.h"

namespace framework {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kLabelPadding = 2;  // pixels between a label's text and its border or background

// Joins the flags of every button in the mask: a move with left and right held gives
// CHART_BUTTON_LEFT | CHART_BUTTON_RIGHT. Buttons other than these three add nothing.
int ButtonCode(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? CHART_BUTTON_LEFT : 0) |
           (buttons & Qt::RightButton ? CHART_BUTTON_RIGHT : 0) |
           (buttons & Qt::MiddleButton ? CHART_BUTTON_MIDDLE : 0);
}

int ShiftCode(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? CHART_SHIFT_SHIFT : 0) |
           (modifiers & Qt::ControlModifier ? CHART_SHIFT_CTRL : 0) |
           (modifiers & Qt::AltModifier ? CHART_SHIFT_ALT : 0);
}

QPen LinePen(const QColor& color, int width, int pattern) {
    QPen pen(color, width);
    pen.setStyle(ChartPenStyle(pattern));
    return pen;
}

// QCPGraph and QCPCurve have setters of the same names but no common base that declares them all,
// hence a template. With lsNone the symbols are still drawn.
template <class Plottable>
void Style(Plottable* plottable, const QPen& pen, bool line, const QCPScatterStyle& symbol) {
    plottable->setPen(pen);
    plottable->setLineStyle(line ? Plottable::lsLine : Plottable::lsNone);
    plottable->setScatterStyle(symbol);
}

// A NaN x has to be caught here: every comparison with NaN is false, so IsOrdered would take it,
// and any point after it, as being in order.
bool IsGap(const CChartData& data, double x, double y) {
    return data.IsHole(x) || std::isnan(x) || data.IsHole(y);
}

// Whether, in every series, the x values of the points it draws (neither
// x nor y a hole) never fall: points that only some series draw, such as
// markers placed after a curve, leave the others in order.
bool IsOrdered(const CChartData& data) {
    const std::vector<double>& xs = data.XValues();
    for (int series = 1; series <= data.GetNumSeries(); ++series) {
        const std::vector<double>& ys = data.YValues(series);
        double last = -std::numeric_limits<double>::infinity();
        for (std::size_t p = 0; p < xs.size(); ++p) {
            if (IsGap(data, xs[p], ys[p])) continue;
            // Equal x values count as ordered, so a vertical line passes: 1, 3, 3, 5 is in order,
            // while 1, 3, 2 is not.
            if (xs[p] < last) return false;
            last = xs[p];
        }
    }
    return true;
}

// A series of holes alone (one a window does not use) gets no points for
// QCustomPlot to walk.
bool IsUnused(const CChartData& data, const std::vector<double>& ys) {
    // Also true for a series without any points.
    return std::all_of(ys.begin(), ys.end(), [&](double y) { return data.IsHole(y); });
}

// The points a series draws, a NaN value (where QCustomPlot breaks a line)
// with the x before it for each run of gaps between them; gaps before the
// first and after the last are left out. QCustomPlot thins a series of
// more points than pixels, and a marker's line (two points at one x among
// a curve's worth of gaps) thinned with its gaps would not be drawn.
void FillGraph(ChartGraph* graph, const CChartData& data, int nSeries) {
    const std::vector<double>& xs = data.XValues();
    const std::vector<double>& ys = data.YValues(nSeries);
    QVector<QCPGraphData> points;
    // This is room enough: a break is added only where at least one source point was skipped, so
    // points and breaks together never outnumber the source points.
    points.reserve(static_cast<qsizetype>(xs.size()));
    bool gap = false;
    for (std::size_t p = 0; p < xs.size(); ++p) {
        if (IsGap(data, xs[p], ys[p])) {
            // A gap counts only once a point was taken, and a run of gaps just sets the flag
            // again. Hole, (1, 5), hole, hole, (4, 7), hole becomes (1, 5), (1, NaN), (4, 7).
            gap = !points.isEmpty();
            continue;
        }
        // With the key of the point before it, the break keeps the keys in ascending order, which
        // SetPoints is given without further sorting here.
        if (gap) points.append(QCPGraphData(points.back().key, kNaN));
        gap = false;
        points.append(QCPGraphData(xs[p], ys[p]));
    }
    graph->SetPoints(points);
}

// Points joined in their own order (a curve's t is the point's index);
// holes become NaN as for a graph.
void FillCurve(QCPCurve* curve, const CChartData& data, int nSeries) {
    const std::vector<double>& xs = data.XValues();
    const std::vector<double>& ys = data.YValues(nSeries);
    if (IsUnused(data, ys)) {
        curve->data()->clear();
        return;
    }
    // Unlike a graph, a curve keeps one entry per source point, so t is always the index in the
    // source.
    QVector<QCPCurveData> points(static_cast<qsizetype>(xs.size()));
    for (std::size_t p = 0; p < xs.size(); ++p) {
        const bool gap = IsGap(data, xs[p], ys[p]);
        points[static_cast<qsizetype>(p)] =
            QCPCurveData(static_cast<double>(p), gap ? kNaN : xs[p], gap ? kNaN : ys[p]);
    }
    // The flag says that the points are already sorted by t, which p ensures, so QCustomPlot does
    // not sort them again.
    curve->data()->set(points, true);
}

}  // namespace

// Both the chart and the overlay map are kept as references and must outlive the plot's use of
// them. A change in the map shows at the next paint, without a Sync.
ChartPlot::ChartPlot(CChart2D& chart, const std::map<int, ChartOverlayShape>& overlay)
    : QCustomPlot(&chart), m_chart(chart), m_overlay(overlay) {
    // Without tracking, Qt sends moves only while a button is held, and the chart's MouseMove
    // would be silent otherwise.
    setMouseTracking(true);
    // The order x, y, y2 is shared by m_axes, m_tickers, m_titles and the name arrays in Sync and
    // TextPlaces; AnnotationReach relies on it too.
    m_axes[0] = xAxis;
    m_axes[1] = yAxis;
    m_axes[2] = yAxis2;
    for (int i = 0; i < 3; ++i) {
        m_tickers[i] = QSharedPointer<ChartTicker>::create();
        m_axes[i]->setTicker(m_tickers[i]);
        m_axes[i]->grid()->setVisible(false);
        m_titles[i] = new ChartAxisTitle(this, *m_axes[i]);
    }
    // Kept because KeepCornersApart overwrites the axis's padding at every Sync and has to start
    // from the original value, not from its own last result.
    m_nTickLabelPadding = xAxis->tickLabelPadding();
    xAxis2->setVisible(false);
    yAxis2->setTickLabels(true);
    legend->setBrush(Qt::NoBrush);
    for (QCPItemStraightLine*& marker : m_markers) {
        // An item registers with the plot it is made for, which owns and deletes it; the pointers
        // kept here must not be deleted.
        marker = new QCPItemStraightLine(this);
        // The topmost of QCustomPlot's default layers, so markers lie over curves and axes.
        marker->setLayer(QStringLiteral("overlay"));
    }
    connect(this, &QCustomPlot::afterReplot, &m_chart, &CChart2D::Repainted);
    // QCustomPlot queues a replot of its own when it is made; the chart
    // decides when it draws, and a hidden one does not.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

// Inverting takes each channel from 255: (255, 200, 0) becomes (0, 55, 255). An inverted colour is
// always opaque, as only the three channels are passed on.
QColor ChartPlot::Color(OLE_COLOR color) const {
    const QColor shown = ColorFromOleColor(color);
    return m_bInverted ? QColor(255 - shown.red(), 255 - shown.green(), 255 - shown.blue()) : shown;
}

void ChartPlot::Sync(const QPixmap& background, std::array<bool, 2> newPoints, bool inverted) {
    m_bInverted = inverted;
    plotLayout()->setMargins(m_chart.GetFreeMargins());
    SyncColors(background);
    const QString names[] = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("y2")};
    // Comes before the labels, since EdgeOf and PlaceAttached read the x axis's range and
    // AnnotationReach the tickers and fonts set here.
    for (int i = 0; i < 3; ++i) SyncAxis(i, *m_chart.GetAxis(names[i]));
    // Must be settled before KeepCornersApart and SyncLabels, which take no account of the
    // annotations of a hidden axis.
    yAxis2->setVisible(m_chart.GetChartGroup(2)->GetData()->GetNumSeries() > 0);
    KeepCornersApart();
    const bool labelled1 = SyncCurves(1, newPoints[0]);
    // The two results are taken separately: joined in one || expression, a labelled first group
    // would keep the second from being synced at all.
    const bool labelled2 = SyncCurves(2, newPoints[1]);
    legend->setVisible(labelled1 || labelled2);
    SyncMarkers();
    const auto [leftRoom, rightRoom] = SyncLabels();
    // The x axis has no edge labels and so needs no extra room; the titles of y and y2 move
    // outwards past the labels on their sides. KeepRoom measures the text and font that SyncAxis
    // has set.
    const int rooms[] = {0, leftRoom, rightRoom};
    for (int i = 0; i < 3; ++i) m_titles[i]->KeepRoom(rooms[i]);
    SyncTitle(m_header, *m_chart.GetHeader(), true);
    SyncTitle(m_footer, *m_chart.GetFooter(), false);
}

void ChartPlot::SyncColors(const QPixmap& background) {
    setBackground(QBrush(Color(m_chart.GetBackColor())));
    // This brush is apart from the picture below: it fills the plot area, and a picture, if there
    // is one, is drawn over it.
    axisRect()->setBackground(QBrush(Color(m_chart.GetPlotAreaBackColor())));
    // The plot scales a picture it is given at its next replot and keeps it
    // so: a picture is given only when it changed, not at every redraw.
    const std::pair<qint64, bool> shown(background.cacheKey(), m_bInverted);
    // A pixmap's cacheKey changes with its contents and is 0 for a null one, so the initial {0,
    // false} stands for no picture. Inversion is part of the comparison because the same picture
    // then needs other pixels.
    if (shown != m_shownBackground) {
        m_shownBackground = shown;
        if (m_bInverted && !background.isNull()) {
            QImage inverted = background.toImage();
            inverted.invertPixels();
            axisRect()->setBackground(QPixmap::fromImage(inverted), true, Qt::IgnoreAspectRatio);
        } else {
            // A null pixmap comes here too, inverted or not, and removes the picture shown before.
            axisRect()->setBackground(background, true, Qt::IgnoreAspectRatio);
        }
    }
    const QColor fore = Color(m_chart.GetForeColor());
    legend->setTextColor(fore);
    legend->setBorderPen(QPen(fore));
    legend->setFont(m_chart.font());
}

void ChartPlot::SyncAxis(int nAxis, const CChartAxis& source) {
    QCPAxis* axis = m_axes[nAxis];
    // QCustomPlot refuses a range without width and keeps the one it had, so the later steps read
    // the axis's range and not the source's.
    axis->setRange(source.GetMin(), source.GetMax());
    m_tickers[nAxis]->Take(source);
    const QColor line = Color(source.GetLineColor());
    axis->setBasePen(QPen(line, source.GetLineWidth()));
    axis->setTickPen(QPen(line, source.GetLineWidth()));
    // Minor ticks stay 1 pixel wide, whatever the width of the axis line.
    axis->setSubTickPen(QPen(line));
    const QColor fore = Color(m_chart.GetForeColor());
    axis->setTickLabelColor(fore);
    axis->setTickLabelFont(source.GetFont());
    m_titles[nAxis]->Set(source.GetTitle(), source.GetTitleFont(), fore);
}

// Raises the x annotations' padding just far enough to start below the lower half of a value
// axis's lowest annotation. Reads the fonts and visibility of both value axes, so these have to be
// set first.
void ChartPlot::KeepCornersApart() {
    // The value axes' lowest annotations lie centred on the plot area's
    // bottom edge, half below it: the x axis's begin below them.
    int lowest = 0;
    for (QCPAxis* axis : {yAxis, yAxis2})
        if (axis->visible() && axis->tickLabels())
            lowest = std::max(lowest, QFontMetrics(axis->tickLabelFont()).height());
    // Half the height rounded up plus 1 pixel, less what ticks and offset already keep free. A
    // height of 15 with no outer ticks and no offset gives 8 + 1 = 9, which replaces an own
    // padding of 5 but not one of 12.
    const int below = (lowest + 1) / 2 + 1 - std::max(0, xAxis->tickLengthOut()) - xAxis->offset();
    xAxis->setTickLabelPadding(std::max(m_nTickLabelPadding, below));
}

// Keeps m_curves[g] in step with the group's series, index s holding series s + 1. All curves of a
// group are of one kind, so a single unordered series turns the whole group into QCPCurve objects.
// m_ordered[g] records the kind, and the static casts below depend on it.
bool ChartPlot::SyncCurves(int nGroup, bool newPoints) {
    CChartGroup& group = *m_chart.GetChartGroup(nGroup);
    const CChartData& data = *group.GetData();
    const auto g = static_cast<std::size_t>(nGroup - 1);
    std::vector<QCPAbstractPlottable*>& curves = m_curves[g];
    const auto count = static_cast<std::size_t>(data.GetNumSeries());
    // Points in the order of their x values are drawn as graphs, which walk
    // only the points in view; others as curves, which walk them all.
    const bool ordered = newPoints ? IsOrdered(data) : m_ordered[g];
    // Without new points the kind found last time stands. An object cannot change its kind, so on
    // a switch all of them go, and the loop below makes new ones.
    if (ordered != m_ordered[g]) {
        for (QCPAbstractPlottable* curve : curves) removePlottable(curve);
        curves.clear();
        m_ordered[g] = ordered;
    }
    while (curves.size() > count) {
        // removePlottable deletes the object and takes its legend entry along, so only the pointer
        // is left to drop. Series fall away from the end, and the others keep their points.
        removePlottable(curves.back());
        curves.pop_back();
    }
    QCPAxis* valueAxis = nGroup == 1 ? yAxis : yAxis2;
    while (curves.size() < count) {
        curves.push_back(ordered ? static_cast<QCPAbstractPlottable*>(new ChartGraph(xAxis, valueAxis))
                                 : new QCPCurve(xAxis, valueAxis));
        // A new object holds no points, so the group is filled even if the caller reported none as
        // new.
        newPoints = true;
    }

    bool labelled = false;
    for (std::size_t s = 0; s < count; ++s) {
        const int series = static_cast<int>(s) + 1;
        const CChartStyle& style = *group.GetStyle(series);
        const QColor color = Color(style.GetLineColor());
        const QPen pen = LinePen(color, style.GetLineWidth(), style.GetLinePattern());
        const bool line = style.GetLinePattern() != CHART_LINE_NONE;
        // The symbol has a thin solid pen of its own, so a dashed or thick line does not alter its
        // outline.
        const QCPScatterStyle symbol(ChartScatterShape(style.GetSymbolShape()), QPen(color), color, 6);
        if (ordered)
            Style(static_cast<QCPGraph*>(curves[s]), pen, line, symbol);
        else
            Style(static_cast<QCPCurve*>(curves[s]), pen, line, symbol);
        const QString label = group.GetSeriesLabel(series);
        curves[s]->setName(label);
        if (label.isEmpty())
            curves[s]->removeFromLegend();
        else if (!legend->hasItemWithPlottable(curves[s]))
            legend->addItem(new ChartLegendItem(legend, curves[s]));
        labelled = labelled || !label.isEmpty();
        // Looks and labels are brought up to date each time; filling the points is the costly part
        // and is left out when they are unchanged.
        if (!newPoints) continue;
        if (ordered)
            FillGraph(static_cast<ChartGraph*>(curves[s]), data, series);
        else
            FillCurve(static_cast<QCPCurve*>(curves[s]), data, series);
    }
    return labelled;
}

void ChartPlot::SyncMarkers() {
    const QString names[] = {QStringLiteral("x"), QStringLiteral("y")};
    for (int i = 0; i < 2; ++i) {
        const CChartMarker& source = *m_chart.GetMarker(names[i]);
        QCPItemStraightLine* marker = m_markers[i];
        const double value = source.GetValue();
        // Infinity and NaN have no place on an axis, so such a marker is hidden like one at the
        // hole value.
        marker->setVisible(source.GetIsShowing() && value != CHART_HOLE_VALUE && std::isfinite(value));
        marker->setPen(LinePen(Color(source.GetLineColor()), source.GetLineWidth(), source.GetLinePattern()));
        if (source.IsVertical()) {
            // A straight line item runs on through both of its points to the edges of the plot, so
            // the 0 and 1 only keep the points apart and need not be within the axis's range.
            marker->point1->setCoords(value, 0);
            marker->point2->setCoords(value, 1);
        } else {
            marker->point1->setCoords(0, value);
            marker->point2->setCoords(1, value);
        }
    }
}

// Works in two passes. The first sets every label's look, places those not on an edge and collects
// offset and width of those that are. Only when a side is complete can ChartPlaceEdgeLabels work
// out its places, which the second pass hands out.
std::pair<int, int> ChartPlot::SyncLabels() {
    const int count = m_chart.GetLabelCount();
    // Item i belongs to the chart's label i; TextPlaces relies on the same pairing to find a
    // label's name.
    while (static_cast<int>(m_labels.size()) < count) {
        auto* text = new ChartLabelItem(this);
        text->setLayer(QStringLiteral("overlay"));
        // Edge labels lie outside the plot area, beyond the annotations, where clipping would hide
        // them.
        text->setClipToAxisRect(false);
        auto* point = new QCPItemTracer(this);
        // The tracer draws nothing. It only turns the attached point's axis coordinates into a
        // pixel that the text can be anchored to.
        point->setStyle(QCPItemTracer::tsNone);
        m_labels.emplace_back(text, point);
    }
    std::vector<ChartEdgeLabel> edgeLabels[2];  // left, right
    for (int i = 0; i < count; ++i) {
        const CChartLabel& source = *m_chart.GetLabelAt(i);
        auto [text, point] = m_labels[static_cast<std::size_t>(i)];
        const QColor fore = Color(source.GetForeColor());
        text->setText(source.GetText());
        text->setFont(source.GetFont());
        text->setColor(fore);
        text->setBrush(source.GetBackColor() ? QBrush(Color(*source.GetBackColor())) : QBrush(Qt::NoBrush));
        text->setPen(source.GetBorderWidth() > 0 ? QPen(fore, source.GetBorderWidth()) : QPen(Qt::NoPen));
        const bool framed = source.GetBackColor() || source.GetBorderWidth() > 0;
        // Padding keeps text off a border or background; without either, the text itself begins at
        // the offset.
        text->setPadding(framed ? QMargins(kLabelPadding, 0, kLabelPadding, 0) : QMargins());
        const Edge edge = EdgeOf(source);
        if (edge == Edge::None) {
            PlaceLabel(source, text, point);
            continue;
        }
        // The width is read only after text, font, padding and pen are set, because all four go
        // into it.
        edgeLabels[edge == Edge::Left ? 0 : 1].push_back({source.GetOffset(), text->Rect().width()});
    }
    // Labels on an edge lie past the annotations of the axis there.
    if (edgeLabels[0].empty() && edgeLabels[1].empty()) return {0, 0};
    int rooms[2] = {};
    std::size_t next[2] = {};
    const ChartEdgePlaces places[] = {
        ChartPlaceEdgeLabels(edgeLabels[0].empty() ? 0 : AnnotationReach(Edge::Left), edgeLabels[0]),
        ChartPlaceEdgeLabels(edgeLabels[1].empty() ? 0 : AnnotationReach(Edge::Right), edgeLabels[1])};
    for (int i = 0; i < count; ++i) {
        const CChartLabel& source = *m_chart.GetLabelAt(i);
        const Edge edge = EdgeOf(source);
        if (edge == Edge::None) continue;
        const int side = edge == Edge::Left ? 0 : 1;
        auto [text, point] = m_labels[static_cast<std::size_t>(i)];
        // This pass meets the labels in the order of the first, so a counter per side finds each
        // one's place. If labels 0 and 2 are on the left and 1 on the right, label 2 takes the
        // left side's nearEdges[1].
        PlaceAttached(source, text, point, places[side].nearEdges[next[side]++]);
        rooms[side] = places[side].room;
    }
    return {rooms[0], rooms[1]};
}

// A point exactly at an end of the range is on the edge: for 0 to 10, x = 0 and x = -3 are left,
// 10 is right and 9.9 is neither. A hidden label counts as neither, so it takes up no room.
ChartPlot::Edge ChartPlot::EdgeOf(const CChartLabel& source) const {
    if (!source.IsAttached() || !source.GetIsShowing()) return Edge::None;
    const double x = source.GetAttachX();
    const QCPRange range = xAxis->range();
    if (x <= range.lower) return Edge::Left;
    if (x >= range.upper) return Edge::Right;
    return Edge::None;
}

int ChartPlot::AnnotationReach(Edge edge) {
    const int nAxis = edge == Edge::Left ? 1 : 2;
    QCPAxis* axis = m_axes[nAxis];
    if (!axis->visible()) return 0;
    // The 0 keeps tick lengths below zero from shortening the reach. With offset 0, ticks 5 pixels
    // out, padding 4 and a widest annotation of 30, the result is 39.
    int reach = axis->offset() + std::max({0, axis->tickLengthOut(), axis->subTickLengthOut()});
    if (!axis->tickLabels()) return reach;
    const QFontMetrics metrics(axis->tickLabelFont());
    int widest = 0;
    // Asks the ticker and not the axis, whose own tick labels are renewed only at the next layout
    // and may still be those of the former range.
    for (const QString& label : m_tickers[nAxis]->Labels(axis->range()))
        widest = std::max(widest, metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip, label).width());
    return reach + axis->tickLabelPadding() + widest;
}

void ChartPlot::PlaceLabel(const CChartLabel& source, QCPItemText* text, QCPItemTracer* point) {
    text->position->setType(QCPItemPosition::ptAbsolute);
    if (!source.IsAttached()) {
        // The item may have been attached before; with the old anchor left in place, the
        // coordinates would count from that point and not from the chart's corner.
        text->position->setParentAnchor(nullptr);
        text->setVisible(source.GetIsShowing());
        text->setPositionAlignment(ChartLabelAlignment(source.GetPlacement()));
        text->position->setCoords(source.GetPixelPosition());
        return;
    }
    PlaceAttached(source, text, point, source.GetOffset());
}

void ChartPlot::PlaceAttached(const CChartLabel& source, QCPItemText* text, QCPItemTracer* point,
                              int nearEdge) {
    // QCustomPlot finds the point's pixel when it draws; the label lies
    // beside it, towards the nearer side of the plot.
    text->position->setType(QCPItemPosition::ptAbsolute);
    const int group = source.GetAttachGroup();
    const double hole = m_chart.GetChartGroup(group)->GetData()->GetHoleValue();
    text->setVisible(source.GetIsShowing() && source.GetAttachX() != hole && source.GetAttachValue() != hole);
    // Set each time, because the label's group decides which value axis its y coordinate is read
    // on.
    point->position->setAxes(xAxis, group == 1 ? yAxis : yAxis2);
    point->position->setCoords(source.GetAttachX(), source.GetAttachValue());
    // With a nearEdge of 6, a point at pixel 100 in the left half has its text end at 94, and one
    // at 400 in the right half has it start at 406. A point at the very centre counts as right.
    const bool left = source.GetAttachX() < xAxis->range().center();
    text->position->setParentAnchor(point->position);
    text->setPositionAlignment((left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    text->position->setCoords(left ? -nearEdge : nearEdge, 0);
}

void ChartPlot::SyncTitle(ChartTitleElement*& element, const CChartTitle& title, bool top) {
    if (title.GetText().isEmpty()) {
        if (element) {
            // remove deletes the element but leaves its row empty; simplify takes the row out, and
            // the pointer is cleared so that a later title makes a new element.
            plotLayout()->remove(element);
            plotLayout()->simplify();
            element = nullptr;
        }
        return;
    }
    if (!element) {
        element = new ChartTitleElement(this);
        if (top) {
            // The header needs a row of its own pushed in above the plot, while for the footer the
            // grid grows by itself when given the row after the last.
            plotLayout()->insertRow(0);
            plotLayout()->addElement(0, 0, element);
        } else {
            plotLayout()->addElement(plotLayout()->rowCount(), 0, element);
        }
    }
    element->setText(title.GetText());
    element->setFont(title.GetFont());
    element->setTextColor(Color(title.GetForeColor()));
}

// Computes the geometry without drawing, for use before the next replot. The viewport goes first,
// because the layout fills it.
void ChartPlot::LayOut() {
    setViewport(rect());
    updateLayout();
}

// The axis rectangle with its margins, in which the annotations and axis titles lie.
QRect ChartPlot::ChartAreaRect() const {
    return axisRect()->outerRect();
}

QRect ChartPlot::PlotAreaRect() const {
    return axisRect()->rect();
}

// Each kind of text is measured by the class or function that knows how it is placed. Texts that
// are not drawn are left out: those of a hidden axis or legend, and hidden or empty labels.
std::vector<ChartTextPlace> ChartPlot::TextPlaces() const {
    using Kind = ChartTextPlace::Kind;
    std::vector<ChartTextPlace> places;
    if (m_header) places.push_back({Kind::Header, {}, m_header->text(), m_header->TextRect()});
    if (m_footer) places.push_back({Kind::Footer, {}, m_footer->text(), m_footer->TextRect()});
    const QString names[] = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("y2")};
    for (int i = 0; i < 3; ++i) {
        if (!m_axes[i]->visible()) continue;
        if (!m_titles[i]->Text().isEmpty())
            places.push_back({Kind::AxisTitle, names[i], m_titles[i]->Text(), m_titles[i]->Rect()});
        for (const auto& [text, rect] : ChartAnnotationRects(*m_axes[i]))
            places.push_back({Kind::Annotation, names[i], text, rect});
    }
    for (int i = 0; i < static_cast<int>(m_labels.size()); ++i) {
        const ChartLabelItem* text = m_labels[static_cast<std::size_t>(i)].first;
        if (!text->visible() || text->text().isEmpty()) continue;
        places.push_back({Kind::Label, m_chart.GetLabelAt(i)->GetName(), text->text(), text->Rect()});
    }
    if (legend->visible()) {
        for (int i = 0; i < legend->itemCount(); ++i) {
            if (auto* entry = dynamic_cast<ChartLegendItem*>(legend->item(i)))
                places.push_back({Kind::Legend, {}, entry->plottable()->name(), entry->TextRect()});
        }
    }
    return places;
}

QPixmap ChartPlot::Picture() {
    return toPixmap(width(), height());
}

void ChartPlot::DrawVector(QPainter& painter, const QRect& target) {
    // Width and height are divisors in the scaling below.
    if (width() <= 0 || height() <= 0) return;
    QPicture picture;
    QCPPainter recorder(&picture);
    // The two modes add up. pmNoCaching also makes the classes of ChartText.cpp send their text as
    // text and not as a pixmap, which would turn coarse when scaled.
    recorder.setMode(QCPPainter::pmVectorized);
    recorder.setMode(QCPPainter::pmNoCaching);
    toPainter(&recorder, width(), height());
    // The recording must be closed before the picture can be played back.
    recorder.end();
    painter.save();
    painter.translate(target.topLeft());
    // Each direction is scaled by itself: a 400 by 300 chart in an 800 by 900 target is stretched
    // 2 times across and 3 times down. Translating first keeps the target's corner out of the
    // scaling.
    painter.scale(static_cast<double>(target.width()) / width(),
                  static_cast<double>(target.height()) / height());
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

// Shapes go straight onto the widget after the plot's buffered image, so a changed shape needs a
// repaint but no replot, and Picture and DrawVector do not contain it.
void ChartPlot::paintEvent(QPaintEvent* event) {
    QCustomPlot::paintEvent(event);
    if (m_overlay.empty()) return;
    QPainter painter(this);
    // Shapes are painted in the order of their keys, so a band also inverts those with lower keys
    // that lie under it.
    for (const auto& [key, shape] : m_overlay) {
        // A drag upwards or to the left gives corners in reverse order, which normalized() swaps.
        const QRect box = QRect(shape.from, shape.to).normalized();
        switch (shape.kind) {
            case ChartOverlayShape::Kind::Line:
                painter.setPen(QPen(shape.color, shape.width));
                painter.drawLine(shape.from, shape.to);
                break;
            case ChartOverlayShape::Kind::Frame:
                painter.setPen(QPen(shape.color, shape.width));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(box);
                break;
            case ChartOverlayShape::Kind::Band:
                // The difference from white is the inverse colour: (10, 200, 0) becomes (245, 55,
                // 255).
                painter.setCompositionMode(QPainter::CompositionMode_Difference);
                // A 1 pixel outline by drawRect ends one pixel past the box at the right and
                // bottom; the larger rectangle covers the same pixels.
                painter.fillRect(box.adjusted(0, 0, 1, 1), Qt::white);
                // Put back so that the next shape is painted over the plot in its own colour.
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                break;
        }
    }
}

// QCustomPlot's own handler is not called, since it would queue a replot as well.
void ChartPlot::resizeEvent(QResizeEvent*) {
    // The chart redraws after a resize, once it has taken over its parts.
    setViewport(rect());
}

// button() is the one that caused the event; a move has none, so mouseMoveEvent passes on all that
// are held. QCustomPlot's mouse handlers are not called, so its own dragging and selecting do not
// run.
void ChartPlot::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit m_chart.MouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()), at.x(), at.y());
}

void ChartPlot::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit m_chart.MouseMove(ButtonCode(event->buttons()), ShiftCode(event->modifiers()), at.x(), at.y());
}

void ChartPlot::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit m_chart.MouseUp(ButtonCode(event->button()), ShiftCode(event->modifiers()), at.x(), at.y());
}

// Qt sends this in place of the second press: a double click gives MouseDown, MouseUp, DblClick,
// MouseUp.
void ChartPlot::mouseDoubleClickEvent(QMouseEvent*) {
    emit m_chart.DblClick();
}

// An ignored event goes on to the parent widget, so a scroll area around the chart still scrolls.
void ChartPlot::wheelEvent(QWheelEvent* event) {
    // The chart neither zooms nor scrolls by itself.
    event->ignore();
}

}  // namespace framework
