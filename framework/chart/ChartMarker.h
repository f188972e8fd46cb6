#pragma once

// The chart's marker "x", a vertical line at an x value, or "y", a
// horizontal line at a value of axis y. A marker at the hole value, or
// hidden, is not drawn; a new one is hidden, white, solid and 1 pixel wide.
//
// GUI thread only.

#include "framework/chart/ChartLine.h"

class CChartMarker : public CChartLine {
public:
    double GetValue() const { return m_value; }
    void SetValue(double value);
    bool GetIsShowing() const { return m_bShowing; }
    void SetIsShowing(bool bShowing);
    bool IsVertical() const { return m_bVertical; }

private:
    friend class CChart2D;
    CChartMarker(framework::ChartHost& host, bool bVertical);

    bool m_bVertical;
    double m_value;
    bool m_bShowing = false;
};
