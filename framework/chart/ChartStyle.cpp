/*
 * Stores a series' symbol shape and reports only real changes.
 */
#include "framework/chart/ChartStyle.h"

void CChartStyle::SetSymbolShape(int nShape) {
    if (nShape == m_nSymbol) return;
    m_nSymbol = nShape;
    Changed();
}
