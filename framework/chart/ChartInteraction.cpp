/*
 * Turns the chart's mouse events into either a zoom drag or a measurement, depending on the
 * measure mode. A press takes the plot area and starts the action, moves update the band or the
 * line, and the release completes it. A start x of -1 means that no drag is under way, and the
 * move and release handlers rely on it. The window supplies the point numbers and reacts to the
 * outcome through the virtual methods, while the zoom levels decide whether a window is accepted.
 */
#include "framework/chart/ChartInteraction.h"

#include <cmath>

#include "framework/chart/Chart2D.h"

namespace framework {

void ChartInteraction::ConnectChart(CChart2D& chart, QObject& context, ChartPixelMark& pos1,
                                    ChartPixelMark& pos2, ChartZoomLevels& levels) {
    // Attached before connecting, so that the handlers find their pointers set from the first
    // event on.
    AttachChart(chart, pos1, pos2, levels);
    QObject::connect(&chart, &CChart2D::MouseDown, &context,
                     [this](int button, int shift, int x, int y) { OnChartMouseDown(button, shift, x, y); });
    QObject::connect(&chart, &CChart2D::MouseMove, &context, [this](int buttons, int shift, int x, int y) {
        OnChartMouseMove(buttons, shift, x, y);
    });
    QObject::connect(&chart, &CChart2D::MouseUp, &context,
                     [this](int button, int shift, int x, int y) { OnChartMouseUp(button, shift, x, y); });
    QObject::connect(&chart, &CChart2D::DblClick, &context, [this] { OnChartDblClick(); });
}

// The four pointers are set together, so a test of m_pChart covers them all. None is owned: the
// objects must outlive their use here.
void ChartInteraction::AttachChart(ChartToolSurface& chart, ChartPixelMark& pos1, ChartPixelMark& pos2,
                                   ChartZoomLevels& levels) {
    m_pChart = &chart;
    m_pPos1 = &pos1;
    m_pPos2 = &pos2;
    m_pLevels = &levels;
}

// --- Events ----------------------------------------------------------------------------------------

void ChartInteraction::OnChartMouseDown(int nButton, int /*nShift*/, int x, int y) {
    if (!m_pChart || nButton != CHART_BUTTON_LEFT) return;
    if (m_bMeasure) {
        // A new press reopens a finished measurement, so the second point follows the mouse again.
        m_bMeasureDone = false;
        TakePlotArea();
        if (!StrictlyInsidePlot(x, y)) return;
        m_pPos1->SetPixelPosition(x, y);
        return;
    }
    if (m_bDblClick) return;
    TakePlotArea();
    if (!InsidePlot(x, y)) {
        // Clearing the start makes the moves and the release that follow find no drag.
        m_ptZoomStart = m_ptZoomEnd = QPoint(-1, -1);
        return;
    }
    // A window is a stretch of x: the band spans the plot's height.
    if (!m_pLevels->Begin(PointNumberAt(x, m_rcPlot.top() + 1))) {
        // Returns before a start is stored, so a refused press leaves no drag behind.
        ZoomRefused();
        return;
    }
    // Both ends lie one pixel inside the top and bottom edges, whatever the height of the press.
    m_ptZoomStart = QPoint(x, m_rcPlot.top() + 1);
    m_ptZoomEnd = QPoint(x, m_rcPlot.bottom() - 1);
    DrawZoomBand();
}

void ChartInteraction::OnChartMouseMove(int nButton, int /*nShift*/, int x, int y) {
    if (!m_pChart) return;
    const bool left = (nButton & CHART_BUTTON_LEFT) != 0;
    if (m_bMeasure && !m_bMeasureDone && StrictlyInsidePlot(x, y)) {
        m_pPos2->SetPixelPosition(x, y);
        DrawMeasureLine();
    } else if (!m_bMeasure && left && m_ptZoomStart.x() >= 0 && !m_bDblClick && !m_pLevels->IsFull()) {
        // Outside the plot area the end stays at the last position inside, and the band is redrawn
        // there.
        if (StrictlyInsidePlot(x, y)) m_ptZoomEnd = QPoint(x, m_rcPlot.bottom() - 1);
        DrawZoomBand();
    }
    if ((m_bMeasure && left) || (!m_bMeasure && nButton == 0) || m_pLevels->IsFull()) RenewReadouts(x, y);
}

void ChartInteraction::OnChartMouseUp(int nButton, int /*nShift*/, int x, int y) {
    if (!m_pChart) return;
    const bool left = nButton == CHART_BUTTON_LEFT;
    if (m_bMeasure) {
        // A release elsewhere leaves the measurement open, and the second point goes on following
        // the mouse.
        if (left && StrictlyInsidePlot(x, y)) {
            m_pPos2->SetPixelPosition(x, y);
            m_bMeasureDone = true;
        }
        m_bDblClick = false;
        return;
    }
    // The release after a double click ends up here. Clearing the flag lets the next press start a
    // drag again.
    if (!left || m_ptZoomStart.x() < 0 || m_bDblClick || m_pLevels->IsFull()) {
        m_bDblClick = false;
        return;
    }
    // Only x is checked, so a release above or below the plot still counts. Past the left or right
    // edge, the last x reached by the drag is used.
    if (x > m_rcPlot.left() && x < m_rcPlot.right()) m_ptZoomEnd.setX(x);
    m_ptZoomEnd.setY(m_rcPlot.bottom() - 1);
    const int last = PointNumberAt(m_ptZoomEnd.x(), m_ptZoomEnd.y());
    // Reset only after the last point's number is read from the end position, and before
    // ZoomEnded, so that the window no longer sees a drag when it reacts.
    m_ptZoomStart = m_ptZoomEnd = QPoint(-1, -1);
    m_pChart->ClearZoomBand();
    ZoomEnded(m_pLevels->End(last));
}

void ChartInteraction::OnChartDblClick() {
    m_bDblClick = true;
}

// --- Measuring -------------------------------------------------------------------------------------

void ChartInteraction::SwitchMeasure() {
    if (!m_pChart) return;
    m_bMeasure = !m_bMeasure;
    m_pPos1->SetIsShowing(m_bMeasure);
    m_pPos2->SetIsShowing(m_bMeasure);
    // The read-outs are renewed only once the mode is on, as the move they simulate would
    // otherwise be handled as a zoom drag.
    if (m_bMeasure) RenewMeasureReadouts();
    RedrawMeasureLineIfMeasuring();
}

// Replays a move with the left button held at the second point's own pixel. The done flag is
// lowered for that move, because distances go into the x and y titles only while the measurement
// is open, and then set to leave the point fixed.
void ChartInteraction::RenewMeasureReadouts() {
    if (!m_pChart) return;
    m_bMeasureDone = false;
    const QPoint pos2 = m_pPos2->GetPixelPosition();
    OnChartMouseMove(CHART_BUTTON_LEFT, 0, pos2.x(), pos2.y());
    m_bMeasureDone = true;
}

void ChartInteraction::DrawMeasureLine() {
    if (m_pChart) m_pChart->SetMeasureLine(m_pPos1->GetPixelPosition(), m_pPos2->GetPixelPosition());
}

void ChartInteraction::RedrawMeasureLineIfMeasuring() {
    if (!m_pChart) return;
    if (m_bMeasure)
        DrawMeasureLine();
    else
        m_pChart->ClearMeasureLine();
}

void ChartInteraction::ChartRedrawn() {
    TakePlotArea();
    RedrawMeasureLineIfMeasuring();
}

// --- The plot area ---------------------------------------------------------------------------------

void ChartInteraction::TakePlotArea() {
    if (!m_pChart) return;
    const QRect plot = m_pChart->GetPlotAreaRect();
    // QRect::right() is left + width - 1, so the extra pixel makes right() and bottom() the edges
    // themselves: left 10 and width 100 give right() 110 instead of 109.
    m_rcPlot = QRect(plot.left(), plot.top(), plot.width() + 1, plot.height() + 1);
}

bool ChartInteraction::InsidePlot(int x, int y) const {
    return x >= m_rcPlot.left() && x <= m_rcPlot.right() && y >= m_rcPlot.top() && y <= m_rcPlot.bottom();
}

bool ChartInteraction::StrictlyInsidePlot(int x, int y) const {
    return x > m_rcPlot.left() && x < m_rcPlot.right() && y > m_rcPlot.top() && y < m_rcPlot.bottom();
}

void ChartInteraction::DrawZoomBand() {
    // A drag to the left puts the end before the start, so the rectangle is normalized while the
    // two points keep their drag order. Callers have already checked m_pChart.
    m_pChart->SetZoomBand(m_ptZoomStart, m_ptZoomEnd, QRect(m_ptZoomStart, m_ptZoomEnd).normalized());
}

// --- Read-outs -------------------------------------------------------------------------------------

void ChartInteraction::RenewAxisReadouts(const ChartReadoutParts& parts, const ChartAxisTitles& titles, int x,
                                         int y, double lastPoint) const {
    if (!m_pChart) return;
    const QPoint pos1 = m_pPos1->GetPixelPosition();
    const QPoint pos2 = m_pPos2->GetPixelPosition();
    const bool markerShown = parts.markerX->GetIsShowing();
    // The same pixels are converted once per group, because each group has its own y axis and so
    // its own values.
    for (CChartGroup* group : {parts.group1, parts.group2}) {
        double mouseX = 0, mouseY = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        group->CoordToDataCoord(x, y, &mouseX, &mouseY);
        group->CoordToDataCoord(pos1.x(), pos1.y(), &x1, &y1);
        group->CoordToDataCoord(pos2.x(), pos2.y(), &x2, &y2);
        bool onCurve = false;
        if (mouseX != CHART_HOLE_VALUE) {
            // While measuring, the second measure point decides whether a read-out is due, not the
            // mouse.
            const int n = ChartReadoutPoint(m_bMeasure ? x2 : mouseX, group->GetData()->GetX(1, 1));
            onCurve = n >= 1 && n <= lastPoint;
        }
        if (group == parts.group1) {
            if (onCurve && m_bMeasure && !m_bMeasureDone) {
                // Distances are absolute, so the order of the points does not matter: x values
                // 1.75 and 1.25 both ways give "(d=0.500)".
                parts.axisX->SetTitle(titles.x + QString::asprintf("(d=%0.3f)", std::fabs(x2 - x1)));
                parts.axisY->SetTitle(titles.y + QString::asprintf("(d=%0.0f)", std::fabs(y2 - y1)));
            } else if (onCurve && !m_bMeasure && markerShown) {
                parts.axisX->SetTitle(titles.x + QString::asprintf(" = %0.3f", mouseX));
                parts.axisY->SetTitle(titles.y + QString::asprintf(" = %0.0f", mouseY));
            }
            // The markers are set even when no title is written, so outside the plot area they
            // receive the hole value.
            parts.markerX->SetValue(mouseX);
            parts.markerY->SetValue(mouseY);
        } else if (onCurve && m_bMeasure) {
            parts.axisY2->SetTitle(titles.y2 + QString::asprintf("(d=%0.0f)", std::fabs(y2 - y1)));
        } else if (onCurve && markerShown) {
            parts.axisY2->SetTitle(titles.y2 + QString::asprintf(" = %0.0f", mouseY));
        }
    }
}

}  // namespace framework
