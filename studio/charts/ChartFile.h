#pragma once

// Chart files (".dat"), window-free: one trace with the settings needed to
// show it again, as profile text in the sections [GRAPH DATA] (the samples),
// [TRIGER] and [GRAPH] (the setting grids' rows, the trigger address, the
// sampling cycle, the I/O origins, the caption), [UNIT] (the unit mode and
// factors) and [SHOW] (the Show grid's rows).
//
// A grid row is a key and its cells, each followed by ",". Only a signal's
// name, the row's first cell, may hold commas: the cells after it are taken
// from the end of the value. Values are read up to 127 characters.
//
// A file that is damaged (a key missing, a number that is not one or lies
// beyond what the chart can take, an empty file) is refused as a whole, so
// that a chart shown is never replaced by a half-read one.
//
// No window; any thread.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "studio/charts/TraceSample.h"

// The cells a row of each setting grid keeps in the file: the trigger
// grid's name and code, the graph grid's variable, scale, colour, colour
// cell and code, the Show grid's check.
inline constexpr int kChartTriggerCells = 2;
inline constexpr int kChartGraphCells = 5;
inline constexpr int kChartShowCells = 1;

// The rows of one setting grid: the key of each row and its cells.
struct ChartGridRows {
    QStringList keys;
    std::vector<QStringList> cells;

    bool operator==(const ChartGridRows&) const = default;
};

// The keys a chart file's grid rows are read under, as the grids show them.
struct ChartFileKeys {
    QStringList trigger;
    QStringList graph;
    QStringList show;
};

struct ChartFile {
    // Times, channel values and I/O values; the I/O levels are the view's.
    std::vector<TraceSample> samples;
    ChartGridRows trigger;
    int triggerAddress = 0;
    int samplingCycle = 0;
    ChartGridRows graph;
    int originIO1 = 0;
    int originIO2 = 0;
    QString caption;
    bool driveUnits = false;
    double driveScale1 = 1;
    double driveScale2 = 1;
    double userScale1 = 1;
    double userScale2 = 1;
    ChartGridRows show;
};

// The file's text, lines ended by CR LF.
QString ChartFileText(const ChartFile& file);

// The file at `path` with its grid rows read under `keys`; none when it is
// damaged.
std::optional<ChartFile> ReadChartFile(const QString& path, const ChartFileKeys& keys);

// The cells of a row's value ("name,scale,colour,,code,"): each cell up to
// its comma, empty when none is left; when the value holds more cells than
// `count`, the first cell takes the extra ones with their commas.
QStringList ChartRowCells(const QString& value, int count);
