#pragma once

// What the parts of a chart (groups, data, axes, markers, labels, titles)
// ask of the chart that holds them. Internal to the chart control.
//
// GUI thread only.

#include "framework/chart/ChartGeometry.h"

class CChartAxis;

namespace framework {

class ChartHost {
public:
    // Something drawn changed: the chart redraws once, when no batch holds
    // it. A look change takes no room from the plot area; a part change may.
    virtual void LookChanged() = 0;
    virtual void PartChanged() = 0;
    // A group's data began or ended a batch: what waited is drawn once no
    // batch holds the chart.
    virtual void BatchChanged() = 0;
    // The points of group 1 or 2 changed.
    virtual void DataChanged(int nGroup) = 0;
    // The plot area and the windows of group 1's or 2's axes, laid out for
    // what is set now.
    virtual ChartMapping Mapping(int nGroup) = 0;
    // The smallest and the largest value, holes left out, of the points
    // drawn against the axis; min > max when there are none.
    virtual ChartWindow DataRange(const CChartAxis& axis) const = 0;

protected:
    ~ChartHost() = default;
};

}  // namespace framework
