#pragma once

// The files of the mechanical analysis, window-free: the analysis file
// (".mai", a profile-style text of the curves, the conditions, the graph's
// settings and the resonances) and the CSV export of the curves.
//
// Both are written whole into a new file that takes the old one's place
// only once it is complete: false (the old file untouched) when it cannot
// be written.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct AnalysisPoint {
    double frequency = 0;  // Hz
    double gain = 0;       // dB
    double phase = 0;      // degrees
};

struct AnalysisFile {
    std::vector<AnalysisPoint> points;
    // The conditions grid's rows: the label as shown, the cell's text.
    std::vector<std::pair<QString, QString>> conditions;
    QString gainScale = "AUTO";
    QString phaseScale = "AUTO";
    QString gainColor = "Lime";
    QString phaseColor = "Yellow";
    QString resonanceColor = "Red";
    QString antiResonanceColor = "Aqua";
    QString caption;
    QString footer;  // lines separated by line feeds
    int antiResonance = -1;
    int resonance[3] = {-1, -1, -1};
    double minFrequency = 1;
    double frequencyResolution = 1;
};

// The footer's trailing blanks are left out; its line feeds, trailing ones
// too, are written as "&".
bool WriteAnalysisFile(const QString& path, const AnalysisFile& file);

// The file at `path`, the conditions looked up under `labels` (a label the
// file lacks gets an empty value). Missing keys take their defaults (Size
// 0). The points are those the file holds from key 1 on up to the first one
// missing, never more than fit a 16-bit count with the six marker points;
// a file without point 1 gives none, and its markers all the same.
// `sizeMatches` tells whether the file's Size gives their number and no
// point follows them: otherwise the file holds more than it gives, or
// says it does.
struct AnalysisFileReading {
    AnalysisFile file;
    bool sizeMatches = true;
};
AnalysisFileReading ReadAnalysisFile(const QString& path, const QStringList& labels);

bool WriteAnalysisCsv(const QString& path, const std::vector<AnalysisPoint>& points);
