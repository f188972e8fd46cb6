#pragma once

// The look of one series of a chart group: its line and the symbol drawn
// at its points (ChartCodes.h). A new series is a solid line 1 pixel wide
// without symbols.
//
// GUI thread only.

#include "framework/chart/ChartLine.h"

class CChartStyle : public CChartLine {
public:
    int GetSymbolShape() const { return m_nSymbol; }
    void SetSymbolShape(int nShape);

private:
    friend class CChartGroup;
    CChartStyle(framework::ChartHost& host, OLE_COLOR color) : CChartLine(host, color) {}

    int m_nSymbol = CHART_SYMBOL_NONE;
};
