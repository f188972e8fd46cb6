#pragma once

// What draws a CChart2D: a QCustomPlot that takes over what is set on the
// chart's parts when told to, lays itself out, draws itself and the
// chart's overlay, and hands the mouse to the chart's signals. Internal to
// the chart control, as QCustomPlot is to framework/chart/, of which it
// uses the public interface only.
//
// GUI thread only.

#include <qcustomplot.h>

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "framework/chart/ChartOverlay.h"
#include "framework/grid/GridColor.h"

class CChart2D;
class CChartAxis;
class CChartLabel;
class CChartTitle;
struct ChartTextPlace;

namespace framework {

class ChartAxisTitle;
class ChartLabelItem;
class ChartTicker;
class ChartTitleElement;

class ChartPlot : public QCustomPlot {
public:
    ChartPlot(CChart2D& chart, const std::map<int, ChartOverlayShape>& overlay);

    // Takes over everything set on the chart, and the points of the groups
    // whose flags are set; with every colour inverted when `inverted`.
    void Sync(const QPixmap& background, std::array<bool, 2> newPoints, bool inverted);
    // Lays the plot out for the chart's size and what Sync took over (a
    // replot does so too).
    void LayOut();
    QRect ChartAreaRect() const;
    QRect PlotAreaRect() const;
    // Every text drawn, as laid out now (CChart2D::GetTextPlaces).
    std::vector<ChartTextPlace> TextPlaces() const;

    // The chart at its size: as pixels, or drawn as lines and text onto a
    // painter scaled into `target`.
    QPixmap Picture();
    void DrawVector(QPainter& painter, const QRect& target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QColor Color(OLE_COLOR color) const;
    void SyncColors(const QPixmap& background);
    void SyncAxis(int nAxis, const CChartAxis& source);
    // The x axis's annotations clear of the value axes' in the plot area's
    // bottom corners.
    void KeepCornersApart();
    // True when a series of the group has a legend label.
    bool SyncCurves(int nGroup, bool newPoints);
    void SyncMarkers();
    // The labels; the room that those on the plot area's left and right
    // edges take past the annotations of the axes on those sides.
    std::pair<int, int> SyncLabels();
    void SyncTitle(ChartTitleElement*& element, const CChartTitle& title, bool top);
    // A label at a pixel, or beside the point it is attached to: that
    // point's pixel moves with the layout, and the label lies nearEdge
    // pixels from it.
    void PlaceLabel(const CChartLabel& source, QCPItemText* text, QCPItemTracer* point);
    void PlaceAttached(const CChartLabel& source, QCPItemText* text, QCPItemTracer* point, int nearEdge);
    // Whether an attached label's point lies on the plot area's left or
    // right edge (or past it), and which.
    enum class Edge { None, Left, Right };
    Edge EdgeOf(const CChartLabel& source) const;
    // How far the annotations of the axis on that edge reach from it.
    int AnnotationReach(Edge edge);

    CChart2D& m_chart;
    const std::map<int, ChartOverlayShape>& m_overlay;
    bool m_bInverted = false;
    // The picture last given to the plot area, and whether inverted.
    std::pair<qint64, bool> m_shownBackground{0, false};
    QCPAxis* m_axes[3];
    int m_nTickLabelPadding = 0;  // QCustomPlot's own, between the ticks and the annotations
    QSharedPointer<ChartTicker> m_tickers[3];
    ChartAxisTitle* m_titles[3];
    // The series of each group, as graphs while its x values are in order.
    std::array<std::vector<QCPAbstractPlottable*>, 2> m_curves;
    std::array<bool, 2> m_ordered = {false, false};
    QCPItemStraightLine* m_markers[2] = {};
    // Per label: its text, and the point an attached one lies beside.
    std::vector<std::pair<ChartLabelItem*, QCPItemTracer*>> m_labels;
    ChartTitleElement* m_header = nullptr;
    ChartTitleElement* m_footer = nullptr;
};

}  // namespace framework
