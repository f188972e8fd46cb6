#pragma once

// The Data Graph page of the Electronic Cam dialog: the selected profile's
// tables as one curve of slave position over master position, with the
// segment under a mouse click (at first the first segment) outlined. The
// outline is laid anew whenever the chart has drawn itself, so that it
// follows the axes and the chart's size.
//
// A profile read from a file may hold more segments than the editors make:
// the curve then ends after the graph's room of points.
//
// GUI thread only.

#include <QRect>

#include "framework/dialogs/PropertyPage.h"

class CCamProfile;
class CChart2D;
class CChartData;
class CChartGroup;

// The graph's room: 16 segments of at most 256 points.
inline constexpr int kCamGraphPoints = 4096;

class CCamDataGraphPage : public CPropertyPage {
public:
    CCamDataGraphPage();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    // Draws the sheet's profile; nothing without one.
    void Refresh();
    // Prints the chart, headed with the profile's number.
    void Print();

    CChart2D* GetChart() const { return m_chart; }
    // The outlined segment's rectangle in the chart's pixels; empty before
    // the first outline.
    QRect GetOutline() const { return m_rcOutline; }

private:
    void OnChartMouseDown(int button, int shift, int x, int y);
    // The outline of segment m_nOutlined, laid over the chart as it is drawn now.
    void DrawOutline();
    void InvertColors();

    CChart2D* m_chart;
    CChartGroup* m_group;
    CChartData* m_data;
    QRect m_rcOutline;
    // The outlined segment of the profile drawn; -1 for none. A new profile
    // has its first segment outlined.
    int m_nOutlined = -1;
};
