#pragma once

// The chart's codes (ChartCodes.h) as QCustomPlot and Qt draw them: the one
// place that decides what each number looks like. Internal to the chart
// control.
//
// Any thread.

#include <qcustomplot.h>

namespace framework {

Qt::PenStyle ChartPenStyle(int nPattern);
QCPScatterStyle::ScatterShape ChartScatterShape(int nShape);
// Which point of a label placed at a pixel lies on that pixel.
Qt::Alignment ChartLabelAlignment(int nPlacement);
bool ChartIsKnownFormat(int nFormat);
bool ChartIsKnownScale(int nScale);

}  // namespace framework
