/*
 * Setters pass a change on to the host but skip a value already held, which saves a redraw.
 */
#include "framework/chart/ChartLine.h"

#include <algorithm>

#include "framework/chart/ChartHost.h"

void CChartLine::Changed() {
    m_host.LookChanged();
}

void CChartLine::SetLinePattern(int nPattern) {
    if (nPattern == m_nPattern) return;
    m_nPattern = nPattern;
    Changed();
}

void CChartLine::SetLineColor(OLE_COLOR color) {
    if (color == m_color) return;
    m_color = color;
    Changed();
}

void CChartLine::SetLineWidth(int nWidth) {
    // Clamped before comparing, so 0 on a line one pixel wide changes nothing.
    nWidth = std::max(1, nWidth);
    if (nWidth == m_nWidth) return;
    m_nWidth = nWidth;
    Changed();
}
