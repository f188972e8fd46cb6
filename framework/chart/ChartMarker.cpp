/*
 * Setters store a changed value and then call Changed(); setting the current value again does
 * nothing.
 */
#include "framework/chart/ChartMarker.h"

#include "framework/chart/ChartData.h"

namespace {

constexpr OLE_COLOR kWhite = 0xFFFFFF;

}  // namespace

CChartMarker::CChartMarker(framework::ChartHost& host, bool bVertical)
    : CChartLine(host, kWhite), m_bVertical(bVertical), m_value(CHART_HOLE_VALUE) {}

void CChartMarker::SetValue(double value) {
    // NaN equals nothing, itself included, so setting it twice reports two changes.
    if (value == m_value) return;
    m_value = value;
    Changed();
}

void CChartMarker::SetIsShowing(bool bShowing) {
    if (bShowing == m_bShowing) return;
    m_bShowing = bShowing;
    Changed();
}
