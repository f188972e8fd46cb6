// The chart view's plot: the samples as curves in drive or user units, the
// I/O curves' origins, the "Show" grid, the caption, measuring, the markers
// and the time axis.

#include <QApplication>
#include <QLineEdit>

#include "framework/chart/Chart2D.h"
#include "framework/grid/GridCtrl.h"
#include "studio/charts/ChartsView.h"
#include "studio/charts/TraceRules.h"
#include "studio/support/Conversions.h"
#include "studio/support/Translate.h"

namespace {

// The longest caption accepted, in characters. OnChangeCaption turns back a longer one.
constexpr int kMaxCaption = 62;

// The Show grid's check box cleared: "0" as the grid file keeps it, or the
// grid's own "FALSE".
bool IsCleared(const QString& text) {
    return text == QLatin1String("0") || text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// --- The plot ----------------------------------------------------------------------------------

void CChartsView::PlotTrace() {
    // The factors have to be chosen before the limits and LoadCurves below, as both multiply the
    // raw samples by them.
    m_dScale1 = m_bDriveUnits ? m_dDriveScale1 : m_dUserScale1;
    m_dScale2 = m_bDriveUnits ? m_dDriveScale2 : m_dUserScale2;
    m_chart->SetIsBatched(true);
    m_axisX->SetLowerLimit(0);
    m_axisX->SetUpperLimit(m_dTimeMax);
    // The limits cover both the data and the window now shown. With a window of -100 to 100 and
    // data from -20 to 250 they become -100 to 250.
    const auto limits = [](CChartAxis* axis, double min, double max) {
        axis->SetLowerLimit(std::min(min, axis->GetMin()));
        axis->SetUpperLimit(std::max(max, axis->GetMax()));
    };
    limits(m_axisY, m_dCh1Min * m_dScale1, m_dCh1Max * m_dScale1);
    limits(m_axisY2, m_dCh2Min * m_dScale2, m_dCh2Max * m_dScale2);
    LoadCurves();
    // StartChart takes the whole range from this count, so a new trace has to be plotted before it
    // is started.
    m_nSampleCount = m_nPointCount;
    // The zero pointers sit at the edges of the plot at their curves' origins, that of I/O-1 on
    // the left and that of I/O-2 on the right.
    m_lblIO1Zero->AttachToData(1, m_axisX->GetMin(), m_nOriginIO1, m_lblIO1Zero->GetOffset());
    m_lblIO2Zero->AttachToData(2, m_axisX->GetMax(), m_nOriginIO2, m_lblIO2Zero->GetOffset());
    m_chart->SetIsBatched(false);
    RedrawMeasureLineIfMeasuring();
    // Takes back one waiting cursor if one is set. The test is needed because plotting also
    // happens without one, as when the units are switched.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void CChartsView::ShowNewTrace() {
    PlotTrace();
    StartChart();
}

void CChartsView::StartChart() {
    // OnEnableMeasure is a toggle, so it may be called only while measuring is on; otherwise it
    // would start a measurement.
    if (IsMeasureMode()) OnEnableMeasure();
    SetWhole({1, m_nSampleCount});
    ResetZoom();
}

void CChartsView::LoadCurves() {
    CChartData* data1 = m_group1->GetData();
    CChartData* data2 = m_group2->GetData();
    data1->SetIsBatched(true);
    data2->SetIsBatched(true);
    // The points have to exist before they are filled, so the count is set first.
    data1->SetNumPoints(1, m_nPointCount);
    data2->SetNumPoints(1, m_nPointCount);
    // Guards against a point count larger than the number of stored samples. Points beyond the
    // samples are not written.
    const int count = std::min(m_nPointCount, static_cast<int>(m_arrSamples.size()));
    for (int i = 0; i < count; ++i) {
        const TraceSample& sample = m_arrSamples[static_cast<std::size_t>(i)];
        data1->SetX(1, i + 1, sample.dTime);
        // Only the channel values are multiplied by the unit factor. The I/O levels are already
        // positions on the axis and would be displaced by it.
        data1->SetY(1, i + 1, sample.dValue1 * m_dScale1);
        data1->SetY(3, i + 1, sample.dIO1);
        data2->SetX(1, i + 1, sample.dTime);
        data2->SetY(2, i + 1, sample.dValue2 * m_dScale2);
        data2->SetY(4, i + 1, sample.dIO2);
    }
    data1->SetIsBatched(false);
    data2->SetIsBatched(false);
}

void CChartsView::ShiftIOCurve(int nChannel, int nSteps) {
    // Read from the I/O signal's own row, 4 or 5.
    const int scale = GraphScale(nChannel + 3);
    for (TraceSample& sample : m_arrSamples) {
        double& level = nChannel == 1 ? sample.dIO1 : sample.dIO2;
        int& height = nChannel == 1 ? sample.nIO1Level : sample.nIO2Level;
        // Taking off the old pulse height gives the baseline, which is then moved by whole scale
        // steps; a high sample gets the new height on top. With a level and height of 100, a new
        // scale of 50 and no steps, the baseline is 0 and the level becomes 50. Low samples have
        // height 0 and just follow the baseline.
        level = level + nSteps * scale - height;
        if (height != 0) {
            height = scale;
            level += scale;
        }
    }
    m_chart->SetIsBatched(true);
    LoadCurves();
    m_chart->SetIsBatched(false);
    RedrawMeasureLineIfMeasuring();
}

bool CChartsView::OnDeltaposSpinIO(int nChannel, int nDelta) {
    CChartAxis* axis = nChannel == 1 ? m_axisY : m_axisY2;
    int& origin = nChannel == 1 ? m_nOriginIO1 : m_nOriginIO2;
    // A positive delta moves the curve down. From origin 0 with a scale of 100, a delta of -1
    // gives 100.
    const int moved = origin - nDelta * GraphScale(nChannel + 3);
    // The move is refused if the new origin would lie below the axis or less than one unit under
    // its top. Nothing has been changed by then, and false tells the caller so.
    if (axis->GetMax() < moved + 1 || axis->GetMin() > moved) return false;
    origin = moved;
    CChartLabel* pointer = nChannel == 1 ? m_lblIO1Zero : m_lblIO2Zero;
    pointer->AttachToData(nChannel, pointer->GetAttachX(), moved, pointer->GetOffset());
    // The sign is turned because the origin moved by minus delta times the scale, and the curve
    // has to move by the same distance.
    ShiftIOCurve(nChannel, -nDelta);
    return true;
}

void CChartsView::SetTimeAxisRange(double first, double last) {
    const framework::ChartTimeAxis time = framework::ChartTimeAxisWindow(first, last);
    m_chart->SetIsBatched(true);
    m_axisX->SetMin(time.window.min);
    m_axisX->SetMax(time.window.max);
    m_axisX->SetTickSpacing(time.tickSpacing);
    m_axisX->SetAnnotationSpacing(time.annotationSpacing);
    m_axisX->SetDecimals(3);
    // Two settings of the time axis whose effect the chart keeps to itself.
    constexpr DISPID kAxisProperty12 = 12;
    constexpr DISPID kAxisProperty22 = 22;
    m_axisX->SetSubProperty(kAxisProperty12, 2, time.tickSpacing);
    m_axisX->SetProperty(kAxisProperty22, 0);
    // The pointers follow the new ends of the time axis and keep their values and offsets;
    // otherwise they would stay at the old edges.
    m_lblIO1Zero->AttachToData(1, time.window.min, m_lblIO1Zero->GetAttachValue(), m_lblIO1Zero->GetOffset());
    m_lblIO2Zero->AttachToData(2, time.window.max, m_lblIO2Zero->GetAttachValue(), m_lblIO2Zero->GetOffset());
    m_chart->SetIsBatched(false);
}

// --- Units ---------------------------------------------------------------------------------------

void CChartsView::OnDriveUnit() {
    m_bDriveUnits = m_bDriveUnits ? 0 : 1;
    // User units have no unit text, so the strings are emptied and the titles below can append
    // them without asking which mode is on.
    m_strCh1Unit = m_bDriveUnits ? trace::UnitText(trace::UnitType(m_strCh1Code)) : QString();
    m_strCh2Unit = m_bDriveUnits ? trace::UnitText(trace::UnitType(m_strCh2Code)) : QString();
    m_axisY->SetTitle(GraphCell(2, 2) + m_strCh1Unit);
    m_axisY2->SetTitle(GraphCell(3, 2) + m_strCh2Unit);
    // The curves have to be loaded again with the other factor before the measuring readouts are
    // renewed from them.
    PlotTrace();
    if (IsMeasureMode()) RenewMeasureReadouts();
}

// --- The Show grid and the caption -------------------------------------------------------------

void CChartsView::InitShowGrid() {
    CGridCtrl& grid = *m_gridShow;
    grid.SetRows(5);
    grid.SetCols(2);
    grid.SetFixedCols(1);
    grid.SetFixedRows(0);
    grid.SetFontName(QStringLiteral("MS Sans Serif"));
    // The row number is also the case number in SetCurvePattern, so the order of the names has to
    // match it. All boxes start checked.
    for (int row = 0; row < 5; ++row) {
        grid.SetTextMatrix(row, 0, TranslateString(trace::kShowRowNames[row]));
        grid.SetCellChecked(row, 1, true);
    }
    grid.SetColDataType(1, GRID_DT_BOOLEAN);
    // At least these widths, wider where the names or the boxes need it.
    grid.SetColWidth(0, 650);
    grid.SetColWidth(1, 260);
    grid.WidenToFit(0, 1);
    grid.SetEditable(GRID_EDIT_KBDMOUSE);
}

void CChartsView::OnShowAfterEdit(int nRow, int nCol) {
    // Any text not recognised as cleared counts as shown.
    SetCurvePattern(nRow, !IsCleared(m_gridShow->GetTextMatrix(nRow, nCol)));
    RedrawMeasureLineIfMeasuring();
}

void CChartsView::SetCurvePattern(int nShowRow, bool bShown) {
    // Hiding changes only the line pattern. The points stay in the chart, so a hidden curve is
    // still written to the CSV file.
    const int pattern = bShown ? CHART_LINE_SOLID : CHART_LINE_NONE;
    switch (nShowRow) {
        case 0:
            m_group1->GetStyle(1)->SetLinePattern(pattern);
            break;
        case 1:
            m_group2->GetStyle(2)->SetLinePattern(pattern);
            break;
        case 2:
            m_group1->GetStyle(3)->SetLinePattern(pattern);
            // An I/O curve's zero pointer is hidden with it, since it would otherwise mark the
            // origin of a curve that is not there.
            m_lblIO1Zero->SetIsShowing(bShown);
            break;
        case 3:
            m_group2->GetStyle(4)->SetLinePattern(pattern);
            m_lblIO2Zero->SetIsShowing(bShown);
            break;
        case 4:
            m_lblCaption->SetIsShowing(bShown);
            break;
        default:
            break;
    }
}

void CChartsView::OnChangeCaption() {
    m_strCaption = m_editCaption->text();
    if (m_strCaption.size() <= kMaxCaption) {
        m_lblCaption->SetText(m_strCaption);
    } else {
        // The label still holds the last accepted caption. On the 63rd character that text,
        // without spaces at its ends, goes back into the edit box and the member, so all three
        // agree.
        m_strCaption = m_lblCaption->GetText().trimmed();
        m_editCaption->setText(m_strCaption);
    }
    RedrawMeasureLineIfMeasuring();
}

// --- Measuring and markers ---------------------------------------------------------------------

void CChartsView::OnEnableMeasure() {
    SwitchMeasure();
    // The titles are rebuilt only on leaving measuring, after the switch has changed the mode.
    if (!IsMeasureMode()) RestoreAxisTitles();
}

void CChartsView::OnShowMarkers() {
    m_markerX->SetIsShowing(!m_markerX->GetIsShowing());
    m_markerY->SetIsShowing(!m_markerY->GetIsShowing());
    // The titles are restored only when the markers are now off and no measurement is running. The
    // X marker's state stands for both here, while each marker is toggled from its own state.
    if (!m_markerX->GetIsShowing() && !IsMeasureMode()) RestoreAxisTitles();
    RedrawMeasureLineIfMeasuring();
}
