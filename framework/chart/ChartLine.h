#pragma once

// How a line of the chart is drawn: its pattern (ChartCodes.h), colour
// (0x00BBGGRR) and width in pixels. The base of curve styles and markers.
//
// GUI thread only.

#include "framework/chart/ChartCodes.h"
#include "framework/grid/GridColor.h"

namespace framework {
class ChartHost;
}

class CChartLine {
public:
    CChartLine(const CChartLine&) = delete;
    CChartLine& operator=(const CChartLine&) = delete;

    int GetLinePattern() const { return m_nPattern; }
    void SetLinePattern(int nPattern);
    OLE_COLOR GetLineColor() const { return m_color; }
    void SetLineColor(OLE_COLOR color);
    int GetLineWidth() const { return m_nWidth; }
    void SetLineWidth(int nWidth);  // at least 1

protected:
    CChartLine(framework::ChartHost& host, OLE_COLOR color) : m_host(host), m_color(color) {}
    ~CChartLine() = default;
    void Changed();

private:
    framework::ChartHost& m_host;
    int m_nPattern = CHART_LINE_SOLID;
    OLE_COLOR m_color;
    int m_nWidth = 1;
};
