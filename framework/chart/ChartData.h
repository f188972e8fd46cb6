#pragma once

// The points of one chart group: several series (curves) over one series of
// x values. Series and points count from 1; every series has the group's
// number of points. A coordinate equal to the hole value (1.0E308 unless
// set otherwise) leaves its point undrawn, and a curve's line breaks there.
// Points added by raising the count, and series added by raising theirs,
// start as holes.
//
// Reading outside the series or points gives the hole value; writing there
// does nothing.
//
// GUI thread only.

#include <vector>

namespace framework {
class ChartHost;
}

constexpr double CHART_HOLE_VALUE = 1.0E308;

class CChartData {
public:
    int GetNumSeries() const { return static_cast<int>(m_y.size()); }
    void SetNumSeries(int nSeries);
    // The number of points of every series of the group (the series named
    // changes them all).
    int GetNumPoints(int nSeries) const;
    void SetNumPoints(int nSeries, int nPoints);

    // The x values are the group's: any series reads and writes the same.
    double GetX(int nSeries, int nPoint) const;
    void SetX(int nSeries, int nPoint, double value);
    double GetY(int nSeries, int nPoint) const;
    void SetY(int nSeries, int nPoint, double value);

    double GetHoleValue() const { return m_holeValue; }
    // Points already holding the old hole value stay holes.
    void SetHoleValue(double value);

    // While batched, changes to the data (and to anything else of the chart)
    // are not drawn; ending the batch draws them once.
    bool GetIsBatched() const { return m_bBatched; }
    void SetIsBatched(bool bBatched);

    // For the chart's drawing: the raw values, holes as the hole value.
    const std::vector<double>& XValues() const { return m_x; }
    const std::vector<double>& YValues(int nSeries) const;
    bool IsHole(double value) const { return value == m_holeValue; }

private:
    friend class CChartGroup;
    CChartData(framework::ChartHost& host, int nGroup);
    bool IsPoint(int nSeries, int nPoint) const;
    void Changed();

    framework::ChartHost& m_host;
    int m_nGroup;
    std::vector<double> m_x;
    std::vector<std::vector<double>> m_y;
    double m_holeValue = CHART_HOLE_VALUE;
    bool m_bBatched = false;
};
