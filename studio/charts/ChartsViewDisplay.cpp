// The chart view's chart: its set-up and labels, zooming by dragging,
// scrolling the zoomed window, the value axes' sliders, measuring, and the
// readouts in the axis titles.

#include <QFontMetrics>
#include <QScrollBar>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/chart/Chart2D.h"
#include "framework/grid/GridCtrl.h"
#include "studio/charts/ChartsView.h"
#include "studio/charts/TraceRules.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/Translate.h"

namespace {

constexpr int kButtonLeft = CHART_BUTTON_LEFT;
// An OLE_COLOR keeps red in its lowest byte and blue in its third, so 0x0000FF is red, 0x00FFFF
// yellow and 0xFFFF00 aqua, the reverse of the usual RRGGBB order.
constexpr OLE_COLOR kRed = 0x0000FF;
constexpr OLE_COLOR kWhite = 0xFFFFFF;
constexpr OLE_COLOR kBlack = 0x000000;
constexpr OLE_COLOR kYellow = 0x00FFFF;
constexpr OLE_COLOR kAqua = 0xFFFF00;

// The font is a copy of the chart's own, so the family and whatever is not set here follow the
// base font.
QFont LabelFont(const QFont& base, int points, bool bold, bool underline = false) {
    QFont font = base;
    font.setPointSize(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

// Room kept between a label and the chart's edge.
constexpr int kEdgeGap = 2;

// The text on two lines, broken at the blank nearest its middle, when it is
// wider than `width` on one; else as it is.
QString BrokenToFit(const QString& text, const QFont& font, int width) {
    if (QFontMetrics(font).horizontalAdvance(text) <= width) return text;
    // The blank with the smallest distance to the middle wins, and the earlier one on a tie. The
    // English trace notice has 50 characters, so the middle is 25; its blanks at 23 and 28 lie 2
    // and 3 away, and the text breaks after "trigger and".
    const qsizetype middle = text.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    // A text without a blank stays on one line even when it is too wide. There is never more than
    // one break, so a very long half can still exceed the width.
    if (best < 0) return text;
    QString broken = text;
    broken[best] = QLatin1Char('\n');
    return broken;
}

}  // namespace

// --- Set-up ------------------------------------------------------------------------------------

void CChartsView::SetUpChartObjects() {
    m_chart->SetIsBatched(true);
    m_chart->GetChartGroup(1)->SetChartType(CHART_TYPE_PLOT);
    m_chart->SetIsBatched(false);
    // The groups, axes and markers are looked up once and kept in members. ResetGroupData below,
    // SetUpChartLooks and the readouts work through these pointers, so this has to run before
    // them.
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

// Leaves the group with one point at time 0, value 0 in each of four series. Both groups get all
// four, although each draws only two of them, so that a series number means the same curve in
// either group. Batching lets the chart take the changes as one.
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
    for (CChartMarker* marker : {m_markerX, m_markerY}) {
        // The hole value gives a marker no place on its axis, and it stays hidden as well until it
        // is needed.
        marker->SetValue(CHART_HOLE_VALUE);
        marker->SetLineColor(kYellow);
        marker->SetLineWidth(1);
        marker->SetLinePattern(CHART_LINE_SOLID);
        marker->SetIsShowing(false);
    }
    // The curves are split between the groups: series 1 and 3 are drawn in the first, 2 and 4 in
    // the second. A style set on the other pairs would touch series that the group does not use.
    for (auto [group, series] : {std::pair{m_group1, 1}, {m_group1, 3}, {m_group2, 2}, {m_group2, 4}}) {
        CChartStyle* style = group->GetStyle(series);
        style->SetLineWidth(1);
        style->SetSymbolShape(CHART_SYMBOL_NONE);
    }
    // The casts cut towards zero, so extremes of -3.7 and 3.7 give a slider from -3 to 3. The
    // range comes before the value because a QSlider bounds each value to its present range.
    m_sliderY->setRange(static_cast<int>(m_dCh1Min), static_cast<int>(m_dCh1Max));
    m_sliderY2->setRange(static_cast<int>(m_dCh2Min), static_cast<int>(m_dCh2Max));
    m_sliderY->setValue(0);
    m_sliderY2->setValue(0);
    // The order matters: KeepLabelRowFree measures the labels made here, and ConnectChart
    // dereferences the two measure point labels.
    AddLabels();
    KeepLabelRowFree();
    ConnectChart(*m_chart, *this, *m_lblPos1, *m_lblPos2, *this);
    TakePlotArea();
}

void CChartsView::KeepLabelRowFree() {
    // The I/O labels and the sampling time lie along the chart's bottom
    // edge, below its axes and its footer.
    constexpr int kGap = 2;
    // The search starts at the chart's height and keeps the highest top edge among the three
    // labels. In a chart 420 high with the highest label at 395, the margin is 420 - 395 + 2 = 27
    // pixels; if none of them has a place, only the gap of 2 remains.
    int top = m_chart->height();
    for (const ChartTextPlace& place : m_chart->GetTextPlaces()) {
        if (place.kind != ChartTextPlace::Kind::Label) continue;
        const CChartLabel* label = m_chart->GetLabel(place.name);
        if (label == m_lblIO1 || label == m_lblIO2 || label == m_lblSampling)
            top = std::min(top, place.rect.top());
    }
    m_chart->SetFreeMargins(QMargins(0, 0, 0, m_chart->height() - top + kGap));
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
    // Each row names the member that receives the label, so a new label needs a member and a row
    // here. The pixel positions are wishes: the loop below may move an east-placed label to the
    // left.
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
        // Whatever the language, a label stays inside the chart: a long
        // notice takes two lines, a label at the right edge moves in.
        // (A framed label takes some room round its text.)
        const QString text = BrokenToFit(def.text, def.font, m_chart->width() * 9 / 10);
        label->SetText(text);
        label->SetForeColor(def.fore);
        label->SetFont(def.font);
        label->SetPlacement(def.placement);
        const int right = m_chart->width() - kEdgeGap;
        const int width = QFontMetrics(def.font).horizontalAdvance(text);
        const bool east = def.placement == CHART_LABEL_EAST;
        // An east-placed label runs to the right from its position, so its start is held back by
        // its width. In a chart 450 wide the right bound is 448, and a text 30 wide wished at 435
        // starts at 418. Centred labels keep their position.
        label->SetPixelPosition(east ? std::min(def.pixel.x(), right - width) : def.pixel.x(), def.pixel.y());
        *def.member = label;
    }
    m_lblCaption->SetBackColor(kBlack);
    m_lblTrace->SetBackColor(kAqua);
    m_lblTrace->SetBorderWidth(1);
    // The two zero pointers are tied to the chart's data rather than to a pixel, which is why
    // their table rows leave the position empty.
    m_lblIO1Zero->AttachToData(1, 0, 0, 30);
    m_lblIO2Zero->AttachToData(2, 250, 0, 35);
    // The measure points are shown in measure mode, the capture's notice
    // while a capture is awaited.
    for (CChartLabel* hidden : {m_lblPos1, m_lblPos2, m_lblTrace}) hidden->SetIsShowing(false);
}

// --- Windows and zoom levels -------------------------------------------------------------------

void CChartsView::ShowSampleRange(int nFirst, int nLast) {
    // Sample numbers count from 1 and both ends are included. At 2 ms per sample, samples 11 to 20
    // set the axis from 20 to 40 ms and make 10 visible samples.
    m_chart->SetIsBatched(true);
    const double msPerSample = trace::SampleMilliseconds(GraphCell(1, 6).toDouble());
    SetTimeAxisRange((nFirst - 1) * msPerSample, nLast * msPerSample);
    m_nVisibleCount = nLast - nFirst + 1;
    // Without the blocker, changing the bar here could signal OnTimeScrolled, which calls this
    // method again.
    const QSignalBlocker quiet(m_scrollTime);
    // The bar's value is the first visible sample, so its maximum is the last start that still
    // fills the window: 100 samples with 11 to 20 shown give 100 - 9 = 91, the window 91 to 100.
    // The lower bound of 1 keeps the range valid for an empty chart. The range is set before the
    // value, which Qt bounds to it.
    m_scrollTime->setRange(1, std::max(1, m_nSampleCount - (nLast - nFirst)));
    m_scrollTime->setPageStep(m_nVisibleCount);
    m_scrollTime->setValue(nFirst);
    m_chart->SetIsBatched(false);
}

void CChartsView::SetZoomLevel(int nLevel) {
    // The level is used as an index without a check, so callers must pass one whose window is
    // already stored in m_aZoom.
    ShowSampleRange(m_aZoom[static_cast<std::size_t>(nLevel)].nFirst,
                    m_aZoom[static_cast<std::size_t>(nLevel)].nLast);
    m_nZoomLevel = nLevel;
    // Level 0 shows the whole trace and leaves nothing to scroll; OnTimeScrolled ignores the bar
    // at that level too.
    m_scrollTime->setEnabled(nLevel > 0);
}

void CChartsView::ZoomOut() {
    // The zoom levels step back first; ResetZoomEnd then shows the window of whatever level is
    // current.
    Up();
    ResetZoomEnd();
}

void CChartsView::ResetZoom() {
    Reset();
    ResetZoomEnd();
}

void CChartsView::ResetZoomEnd() {
    // The new window comes before the measuring steps, because the kept pixels stand for other
    // times once the axis has changed.
    SetZoomLevel(m_nZoomLevel);
    // The footer says only that the levels were full, which they no longer are.
    m_chart->GetFooter()->SetText(QString());
    // The measure points keep their pixels, which measure anew.
    if (IsMeasureMode()) RenewMeasureReadouts();
    RedrawMeasureLineIfMeasuring();
}

void CChartsView::OnTimeScrolled() {
    if (m_nZoomLevel == 0) return;
    int first = m_scrollTime->value();
    int last = first + m_nVisibleCount - 1;
    // A window reaching past the last sample is moved back whole, not shortened: with 100 samples
    // and 20 visible, a start of 90 would end at 109 and becomes 81 to 100.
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
    // Axis 1 takes its scale from graph grid row 2 and axis 2 from row 3, hence the added 1.
    const framework::ChartWindow window = framework::ChartValueWindow(slider->value(), GraphScale(nAxis + 1));
    // The widened limits are worked out from the axis's present limits before anything is set, and
    // the batch applies window and limits together.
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
    // OnSliderDraw moves only the axis; the measure line is asked for again once the slider is let
    // go.
    RedrawMeasureLineIfMeasuring();
}

// --- Mouse -------------------------------------------------------------------------------------

int CChartsView::PointNumberAt(int x, int y) {
    // Only the point is used; series and distance are there because the call fills them. The point
    // stays 0 if the call finds none to set.
    int series = 0, point = 0, distance = 0;
    // A window is a stretch of time: the point nearest along the time axis.
    m_group1->CoordToDataIndex(x, y, CHART_FOCUS_X, &series, &point, &distance);
    return point;
}

void CChartsView::ZoomRefused() {
    // ResetZoomEnd empties this footer again when the user zooms out or resets.
    m_chart->GetFooter()->SetText(TranslateString("Maximum Zooms Reached!"));
    MessageBeep(0xFFFFFFFF);
}

void CChartsView::ZoomEnded(bool bKept) {
    // A drag that was not kept leaves the window alone, but the readouts are renewed in both
    // cases, through a move with the left button and no shift.
    if (bKept) SetZoomLevel(m_nZoomLevel);
    OnChartMouseMove(kButtonLeft, 0, 0, 0);
}

void CChartsView::OnChartEvent6() {
    ChartRedrawn();
}

// --- Readouts ----------------------------------------------------------------------------------

void CChartsView::RenewReadouts(int x, int y) {
    // The titles are built from the graph grid at each call, so a changed name or unit shows at
    // the next renewal. Row 1 is the time axis and gets no unit added; rows 2 and 3 are the two
    // channels.
    RenewAxisReadouts({m_group1, m_group2, m_axisX, m_axisY, m_axisY2, m_markerX, m_markerY},
                      {GraphCell(1, 2), GraphCell(2, 2) + m_strCh1Unit, GraphCell(3, 2) + m_strCh2Unit}, x, y,
                      m_dTimeMax);
}
