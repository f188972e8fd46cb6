#pragma once

// A chart group: its data (ChartData.h), drawn against axes x and y (group
// 1) or x and y2 (group 2), a style and a legend label per series, and the
// conversions between the chart's pixels and the group's data.
//
// GUI thread only.

#include <QString>
#include <map>
#include <memory>

#include "framework/chart/ChartData.h"
#include "framework/chart/ChartStyle.h"

class CChartGroup {
public:
    ~CChartGroup();
    CChartGroup(const CChartGroup&) = delete;
    CChartGroup& operator=(const CChartGroup&) = delete;

    // 1 or 2.
    int GetIndex() const { return m_nIndex; }

    // The group's type; kept, as every group is drawn as an x-y plot.
    int GetChartType() const { return m_nChartType; }
    void SetChartType(int nType);

    CChartData* GetData() { return &m_data; }
    const CChartData* GetData() const { return &m_data; }

    // The style of a series (from 1), whether or not the data have it yet;
    // null for a series below 1. New series take colours in turn from green,
    // yellow, magenta, aqua, red, blue and white.
    CChartStyle* GetStyle(int nSeries);
    const CChartStyle* FindStyle(int nSeries) const;

    // The text of the series in the chart's legend, which lists the series
    // that have one and shows while there are any.
    QString GetSeriesLabel(int nSeries) const;
    void SetSeriesLabel(int nSeries, const QString& text);

    // The data values of a pixel of the chart; false, and both hole values,
    // outside the plot area.
    bool CoordToDataCoord(int x, int y, double* pX, double* pY) const;
    // The pixel of a point, also outside the plot area; false for a hole.
    bool DataCoordToCoord(double x, double y, int* pX, int* pY) const;
    // The point drawn nearest to a pixel (CHART_FOCUS_XY or CHART_FOCUS_X):
    // its series and point and its distance in pixels; false when the group
    // has no point that is not a hole.
    bool CoordToDataIndex(int x, int y, int nFocus, int* pSeries, int* pPoint, int* pDistance) const;

private:
    friend class CChart2D;
    CChartGroup(framework::ChartHost& host, int nIndex);

    framework::ChartHost& m_host;
    int m_nIndex;
    int m_nChartType = CHART_TYPE_PLOT;
    CChartData m_data;
    std::map<int, std::unique_ptr<CChartStyle>> m_styles;
    std::map<int, QString> m_seriesLabels;
};
