#pragma once

// The keys of the chart view's grid rows as an English chart file has them,
// for the chart file's tests and fuzz program.

#include "studio/charts/ChartFile.h"

inline const ChartFileKeys kChartKeys{
    {"Source", "Slope", "Level", "Pre-trigger [%]", "Sampling Time [µs]", "1-I/0 Data Selection",
     "2-I/0 Data Selection"},
    {"X", "Y1", "Y2", "YI/O-1", "YI/O-2"},
    {"Y1", "Y2", "I/O 1", "I/O 2", "Caption"},
};
