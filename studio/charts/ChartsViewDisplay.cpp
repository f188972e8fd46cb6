// The chart view's chart: its set-up and labels, zooming by dragging,
// scrolling the zoomed window, the value axes' sliders, measuring, and the
// readouts in the axis titles.

#include <QScrollBar>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "framework/chart/Chart2D.h"
#include "framework/grid/GridCtrl.h"
#include "studio/charts/ChartsView.h"
#include "studio/charts/TraceRules.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/Translate.h"

namespace {

constexpr int kButtonLeft = CHART_BUTTON_LEFT;
constexpr OLE_COLOR kRed = 0x0000FF;
constexpr OLE_COLOR kWhite = 0xFFFFFF;
constexpr OLE_COLOR kBlack = 0x000000;
constexpr OLE_COLOR kYellow = 0x00FFFF;
constexpr OLE_COLOR kAqua = 0xFFFF00;

QFont LabelFont(const QFont& base, int points, bool bold, bool underline = false) {
    QFont font = base;
    font.setPointSize(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

}  // namespace

// --- Set-up ------------------------------------------------------------------------------------

void CChartsView::SetUpChartObjects() {
    m_chart->SetIsBatched(true);
    m_chart->GetChartGroup(1)->SetChartType(CHART_TYPE_PLOT);
    m_chart->SetIsBatched(false);
    m_group1 = m_chart->GetChartGroup(1);
    m_group2 = m_chart->GetChartGroup(2);
    m_axisX = m_chart->GetAxis(QStringLiteral("x"));
    m_axisY = m_chart->GetAxis(QStringLiteral("y"));
    m_axisY2 = m_chart->GetAxis(QStringLiteral("y2"));
    m_markerX = m_chart->GetMarker(QStringLiteral("x"));
    m_markerY = m_chart->GetMarker(QStringLiteral("y"));
    QFont font = m_axisY->GetFont();
    font.setFamily(QStringLiteral("MS Sans Serif"));
    m_axisY->SetFont(font);
    m_axisY->SetLineWidth(2);
    m_axisY2->SetLineWidth(2);
    m_nPointCount = 500;
    ResetGroupData(m_group1);
    ResetGroupData(m_group2);
}

void CChartsView::ResetGroupData(CChartGroup* group) {
    CChartData* data = group->GetData();
    data->SetIsBatched(true);
    data->SetNumSeries(4);
    data->SetNumPoints(1, 1);
    data->SetX(1, 1, 0);
    for (int series = 1; series <= 4; ++series) data->SetY(series, 1, 0);
    data->SetIsBatched(false);
}

void CChartsView::SetUpChartLooks() {
    const QRect area = m_chart->GetChartAreaRect();
    const QMargins margins = m_chart->GetPlotAreaMargins();
    const int border = m_chart->GetChartAreaBorderWidth();
    m_rcPlot.setCoords(area.left() + margins.left(), area.top() + margins.top(),
                       area.left() + area.width() - margins.right() - border,
                       area.top() + area.height() - margins.bottom() - border);
    for (CChartMarker* marker : {m_markerX, m_markerY}) {
        marker->SetValue(CHART_HOLE_VALUE);
        marker->SetLineColor(kYellow);
        marker->SetLineWidth(1);
        marker->SetLinePattern(CHART_LINE_SOLID);
        marker->SetIsShowing(false);
    }
    for (auto [group, series] : {std::pair{m_group1, 1}, {m_group1, 3}, {m_group2, 2}, {m_group2, 4}}) {
        CChartStyle* style = group->GetStyle(series);
        style->SetLineWidth(1);
        style->SetSymbolShape(CHART_SYMBOL_NONE);
    }
    m_sliderY->setRange(static_cast<int>(m_dCh1Min), static_cast<int>(m_dCh1Max));
    m_sliderY2->setRange(static_cast<int>(m_dCh2Min), static_cast<int>(m_dCh2Max));
    m_sliderY->setValue(0);
    m_sliderY2->setValue(0);
    AddLabels();
}

void CChartsView::AddLabels() {
    const QFont base = m_chart->font();
    struct LabelDef {
        CChartLabel** member;
        const char* name;
        QString text;
        OLE_COLOR fore;
        QFont font;
        QPoint pixel;
        int placement;
    };
    const LabelDef labels[] = {
        {&m_lblPos1, "Pos1", "+", kRed, LabelFont(base, 18, false), {0, 0}, CHART_LABEL_CENTER},
        {&m_lblPos2, "Pos2", "+", kRed, LabelFont(base, 18, false), {0, 0}, CHART_LABEL_CENTER},
        {&m_lblIO1, "I/O1", "I/O1", kRed, base, {20, 402}, CHART_LABEL_EAST},
        {&m_lblIO2, "I/O2", "I/O2", kRed, base, {435, 402}, CHART_LABEL_EAST},
        {&m_lblCaption,
         "Caption",
         m_strCaption,
         kWhite,
         LabelFont(base, 14, true, true),
         {223, 50},
         CHART_LABEL_CENTER},
        {&m_lblIO1Zero, "I/O1_ZERO_POINTER", ">", kRed, LabelFont(base, 14, true), {}, CHART_LABEL_CENTER},
        {&m_lblIO2Zero, "I/O2_ZERO_POINTER", "<", kRed, LabelFont(base, 14, true), {}, CHART_LABEL_CENTER},
        {&m_lblSampling,
         "SamplingTime",
         TranslateString("Sampling Time[ms]") + "=0",
         kWhite,
         base,
         {100, 400},
         CHART_LABEL_EAST},
        {&m_lblTrace,
         "Trace",
         TranslateString("Waiting for trigger and data collection completion"),
         kBlack,
         LabelFont(base, 12, true),
         {223, 100},
         CHART_LABEL_CENTER},
    };
    for (const LabelDef& def : labels) {
        CChartLabel* label = m_chart->AddLabel(QString::fromLatin1(def.name));
        label->SetText(def.text);
        label->SetForeColor(def.fore);
        label->SetFont(def.font);
        label->SetPlacement(def.placement);
        label->SetPixelPosition(def.pixel.x(), def.pixel.y());
        *def.member = label;
    }
    m_lblCaption->SetBackColor(kBlack);
    m_lblTrace->SetBackColor(kAqua);
    m_lblTrace->SetBorderWidth(1);
    m_lblIO1Zero->AttachToData(1, 0, 0, 30);
    m_lblIO2Zero->AttachToData(2, 250, 0, 35);
    // The measure points are shown in measure mode, the capture's notice
    // while a capture is awaited.
    for (CChartLabel* hidden : {m_lblPos1, m_lblPos2, m_lblTrace}) hidden->SetIsShowing(false);
}

// --- Windows and zoom levels -------------------------------------------------------------------

void CChartsView::ShowSampleRange(int nFirst, int nLast) {
    m_chart->SetIsBatched(true);
    const double msPerSample = trace::SampleMilliseconds(GraphCell(1, 6).toDouble());
    SetTimeAxisRange((nFirst - 1) * msPerSample, nLast * msPerSample);
    m_nVisibleCount = nLast - nFirst + 1;
    const QSignalBlocker quiet(m_scrollTime);
    m_scrollTime->setRange(1, std::max(1, m_nSampleCount - (nLast - nFirst)));
    m_scrollTime->setPageStep(m_nVisibleCount);
    m_scrollTime->setValue(nFirst);
    m_chart->SetIsBatched(false);
}

void CChartsView::SetZoomLevel(int nLevel) {
    ShowSampleRange(m_aZoom[static_cast<std::size_t>(nLevel)].nFirst,
                    m_aZoom[static_cast<std::size_t>(nLevel)].nLast);
    m_nZoomLevel = nLevel;
    m_scrollTime->setEnabled(nLevel > 0);
}

void CChartsView::ZoomOut() {
    if (m_nZoomLevel > 0) SetZoomLevel(m_nZoomLevel - 1);
    ResetZoomEnd();
}

void CChartsView::ResetZoom() {
    SetZoomLevel(0);
    ResetZoomEnd();
}

void CChartsView::ResetZoomEnd() {
    if (m_bMaxZoom) {
        m_bMaxZoom = false;
        m_chart->GetFooter()->SetText(QString());
    }
    m_bMeasureDone = false;
    OnChartMouseMove(kButtonLeft, 0, 0, 0);
    m_bMeasureDone = true;
    RedrawMeasureLineIfMeasuring();
}

void CChartsView::OnTimeScrolled() {
    if (m_nZoomLevel == 0) return;
    int first = m_scrollTime->value();
    int last = first + m_nVisibleCount - 1;
    if (last > m_nSampleCount) {
        last = m_nSampleCount;
        first = last - m_nVisibleCount + 1;
    }
    ShowSampleRange(first, last);
}

// --- Value axes --------------------------------------------------------------------------------

void CChartsView::OnSliderDraw(int nAxis) {
    QSlider* slider = GetSlider(nAxis);
    CChartAxis* axis = nAxis == 1 ? m_axisY : m_axisY2;
    const framework::ChartWindow window = framework::ChartValueWindow(slider->value(), GraphScale(nAxis + 1));
    const framework::ChartWindow limits =
        framework::ChartWidenLimits({axis->GetLowerLimit(), axis->GetUpperLimit()}, window);
    m_chart->SetIsBatched(true);
    axis->SetMin(window.min);
    axis->SetMax(window.max);
    axis->SetLowerLimit(limits.min);
    axis->SetUpperLimit(limits.max);
    m_chart->SetIsBatched(false);
}

void CChartsView::OnSliderReleased() {
    RedrawMeasureLineIfMeasuring();
}

// --- Mouse -------------------------------------------------------------------------------------

bool CChartsView::InsidePlot(int x, int y) const {
    return x >= m_rcPlot.left() && x <= m_rcPlot.right() && y >= m_rcPlot.top() && y <= m_rcPlot.bottom();
}

bool CChartsView::StrictlyInsidePlot(int x, int y) const {
    return x > m_rcPlot.left() && x < m_rcPlot.right() && y > m_rcPlot.top() && y < m_rcPlot.bottom();
}

int CChartsView::PointNumberAt(CChartGroup* group, int x, int y) const {
    int series = 0, point = 0, distance = 0;
    // A window is a stretch of time: the point nearest along the time axis.
    group->CoordToDataIndex(x, y, CHART_FOCUS_X, &series, &point, &distance);
    return point;
}

void CChartsView::OnChartMouseDown(int nButton, int /*nShift*/, int x, int y) {
    if (m_bMeasure) {
        if (nButton != kButtonLeft) return;
        m_bMeasureDone = false;
        if (!StrictlyInsidePlot(x, y)) return;
        m_ptMeasure1 = QPoint(x, y);
        m_lblPos1->SetPixelPosition(x, y);
        return;
    }
    if (nButton != kButtonLeft || m_bDblClick) return;
    if (!InsidePlot(x, y)) {
        m_ptZoomStart = m_ptZoomEnd = QPoint(-1, -1);
        return;
    }
    if (m_nZoomLevel + 1 == framework::kChartZoomLevels) {
        m_bMaxZoom = true;
        m_chart->GetFooter()->SetText(TranslateString("Maximum Zooms Reached!"));
        MessageBeep(0xFFFFFFFF);
        return;
    }
    m_ptZoomStart = QPoint(x, m_rcPlot.top() + 1);
    m_ptZoomEnd = QPoint(x, m_rcPlot.bottom() - 1);
    m_rcZoomBand = QRect(m_ptZoomStart, m_ptZoomEnd).normalized();
    ++m_nZoomLevel;
    m_aZoom[static_cast<std::size_t>(m_nZoomLevel)].nFirst = PointNumberAt(m_group1, x, m_ptZoomStart.y());
    DrawZoomBand();
}

void CChartsView::OnChartMouseMove(int nButton, int /*nShift*/, int x, int y) {
    m_ptMouse = QPoint(x, y);
    const bool left = (nButton & kButtonLeft) != 0;
    if (m_bMeasure) {
        if (!m_bMeasureDone && StrictlyInsidePlot(x, y)) {
            m_lblPos2->SetPixelPosition(x, y);
            DrawMeasureLine();
            if (left) RenewReadouts(x, y);
            DrawMeasureLine();
            return;
        }
    } else if (left && m_ptZoomStart.x() >= 0 && !m_bDblClick && !m_bMaxZoom) {
        if (y > m_rcPlot.top() && y < m_rcPlot.bottom()) {
            const int endX = x > m_rcPlot.left() && x < m_rcPlot.right() ? x : m_ptZoomEnd.x();
            m_ptZoomEnd = QPoint(endX, m_rcPlot.bottom() - 1);
            m_rcZoomBand = QRect(m_ptZoomStart, m_ptZoomEnd).normalized();
            DrawZoomBand();
        }
    }
    if ((m_bMeasure && left) || (!m_bMeasure && nButton == 0) || m_bMaxZoom) RenewReadouts(x, y);
}

void CChartsView::OnChartMouseUp(int nButton, int /*nShift*/, int x, int y) {
    if (m_bMeasure) {
        if (nButton == kButtonLeft && StrictlyInsidePlot(x, y)) {
            m_lblPos2->SetPixelPosition(x, y);
            m_bMeasureDone = true;
        }
        m_bDblClick = false;
        return;
    }
    if (nButton != kButtonLeft || m_ptZoomStart.x() < 0 || m_bDblClick || m_bMaxZoom) {
        m_bDblClick = false;
        return;
    }
    if (x > m_rcPlot.left() && x < m_rcPlot.right()) m_ptZoomEnd.setX(x);
    m_ptZoomEnd.setY(m_rcPlot.bottom() - 1);
    ZoomWindow& window = m_aZoom[static_cast<std::size_t>(m_nZoomLevel)];
    const std::optional<ZoomWindow> zoomed =
        framework::ChartZoomWindow(window.nFirst, PointNumberAt(m_group1, m_ptZoomEnd.x(), m_ptZoomEnd.y()));
    m_ptZoomStart = m_ptZoomEnd = QPoint(-1, -1);
    EraseZoomBand();
    if (!zoomed) {
        --m_nZoomLevel;
    } else {
        window = *zoomed;
        SetZoomLevel(m_nZoomLevel);
    }
    OnChartMouseMove(kButtonLeft, 0, 0, 0);
}

void CChartsView::OnChartDblClick() {
    m_bDblClick = true;
}

void CChartsView::OnChartEvent6() {
    RedrawMeasureLineIfMeasuring();
}

// --- What the view draws over the chart --------------------------------------------------------

void CChartsView::DrawZoomBand() {
    m_chart->SetZoomBand(m_ptZoomStart, m_ptZoomEnd, m_rcZoomBand);
}

void CChartsView::EraseZoomBand() {
    m_chart->ClearZoomBand();
}

void CChartsView::DrawMeasureLine() {
    m_chart->SetMeasureLine(m_lblPos1->GetPixelPosition(), m_lblPos2->GetPixelPosition());
}

void CChartsView::RedrawMeasureLineIfMeasuring() {
    if (m_bMeasure)
        DrawMeasureLine();
    else
        m_chart->ClearMeasureLine();
}

// --- Readouts ----------------------------------------------------------------------------------

void CChartsView::RenewReadouts(int x, int y) {
    const QPoint pos1 = m_lblPos1->GetPixelPosition();
    const QPoint pos2 = m_lblPos2->GetPixelPosition();
    for (int g = 1; g <= 2; ++g) {
        CChartGroup* group = g == 1 ? m_group1 : m_group2;
        double mouseX = 0, mouseY = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        group->CoordToDataCoord(x, y, &mouseX, &mouseY);
        group->CoordToDataCoord(pos1.x(), pos1.y(), &x1, &y1);
        group->CoordToDataCoord(pos2.x(), pos2.y(), &x2, &y2);
        const bool inTrace = [&] {
            if (mouseX == CHART_HOLE_VALUE) return false;
            const int n =
                framework::ChartReadoutPoint(m_bMeasure ? x2 : mouseX, group->GetData()->GetX(1, 1));
            return n >= 1 && n <= m_dTimeMax;
        }();
        const bool markerShown = m_markerX->GetIsShowing();
        if (g == 1) {
            if (inTrace && m_bMeasure && !m_bMeasureDone) {
                m_axisX->SetTitle(GraphCell(1, 2) + QString::asprintf("(d=%0.3f)", std::fabs(x2 - x1)));
                m_axisY->SetTitle(GraphCell(2, 2) + m_strCh1Unit +
                                  QString::asprintf("(d=%0.0f)", std::fabs(y2 - y1)));
            } else if (inTrace && !m_bMeasure && markerShown) {
                m_axisX->SetTitle(GraphCell(1, 2) + QString::asprintf(" = %0.3f", mouseX));
                m_axisY->SetTitle(GraphCell(2, 2) + m_strCh1Unit + QString::asprintf(" = %0.0f", mouseY));
            }
            m_markerX->SetValue(mouseX);
            m_markerY->SetValue(mouseY);
        } else if (inTrace && m_bMeasure) {
            m_axisY2->SetTitle(GraphCell(3, 2) + m_strCh2Unit +
                               QString::asprintf("(d=%0.0f)", std::fabs(y2 - y1)));
        } else if (inTrace && markerShown) {
            m_axisY2->SetTitle(GraphCell(3, 2) + m_strCh2Unit + QString::asprintf(" = %0.0f", mouseY));
        }
    }
}
