/*
 * Writes and reads the analysis file and writes the CSV export. The file has four sections:
 * numbered points, conditions, graph settings and measurement factors. Writer and reader share the
 * section names, but the key names are spelled out in both and must stay the same.
 * WriteAnalysisFile gathers the whole text in memory and hands it to WriteWhole, as the CSV export
 * does. ReadAnalysisFile reports no failure: what it cannot find takes a default, and sizeMatches
 * tells whether the points agree with the file's own count.
 */
#include "studio/tuning/AnalysisFile.h"

#include <QSaveFile>
#include <algorithm>
#include <map>

#include "platform/files/Paths.h"
#include "platform/profile/Profile.h"
#include "studio/support/ProfileSection.h"

namespace profile = platform::profile;

namespace {

// The chart's 16-bit point count holds the measured points and six marker points.
constexpr int kMaxPoints = 65535 - 6;

const char* const kGraphData = "GRAPH DATA";
const char* const kConditions = "CONDITION SETTING";
const char* const kGraphSetting = "GRAPH SETTING";
const char* const kFactors = "MEASUREMENT FACTORS";

bool WriteWhole(const QString& path, const QString& text) {
    QSaveFile file(path);
    // Opened without the Text flag, so the line ends that Line adds are written unchanged.
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = text.toUtf8();
    // A short write must not reach commit, which would replace the old file with a cut one.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString Line(const QString& text) {
    return text + "\r\n";
}

// The footer as a file keeps it: without carriage returns and blanks at its
// end, its line feeds kept, a last one too (a file's trailing "&").
QString KeptFooter(QString footer) {
    // Carriage returns go first, so that one among the trailing blanks does not matter; the
    // trimming then stops at the last line feed or visible character.
    footer.remove('\r');
    while (!footer.isEmpty() && footer.back().isSpace() && footer.back() != '\n') footer.chop(1);
    return footer;
}

// A text value, written so that it reads back as it is.
QString Entry(const QString& key, const QString& value) {
    return Line(key + "=" + ProfileValueText(value));
}

QString Point(double a, double b, double c) {
    // Two decimals are kept, so 12.3456 is stored as 12.35. asprintf ignores the locale: the
    // decimal sign is a point, and commas only separate the three numbers.
    return QString::asprintf("%.2f,%.2f,%.2f", a, b, c);
}

}  // namespace

bool WriteAnalysisFile(const QString& path, const AnalysisFile& file) {
    QString text = Line(QString("[%1]").arg(kGraphData));
    text += Line(QString("Size=%1").arg(file.points.size()));
    // Keys count up from 1 without gaps, as the reader stops at the first one missing.
    int key = 1;
    for (const AnalysisPoint& p : file.points)
        text += Line(QString::number(key++) + "=" + Point(p.frequency, p.gain, p.phase));
    text += Line(QString("[%1]").arg(kConditions));
    // The comma closes the value: 50 is stored as "50," and the reader takes what stands before
    // the first comma.
    for (const auto& [label, value] : file.conditions) text += Entry(label, value + ",");
    text += Line(QString("[%1]").arg(kGraphSetting));
    text += Entry("Gain Scale", file.gainScale);
    text += Entry("Phase Scale", file.phaseScale);
    text += Entry("Gain Color", file.gainColor);
    text += Entry("Phase Color", file.phaseColor);
    text += Entry("Resonance Color", file.resonanceColor);
    text += Entry("AntiResonance Color", file.antiResonanceColor);
    text += Entry("Caption", file.caption);
    // A profile value is one line, so the footer's line feeds become "&" and are turned back on
    // reading.
    text += Entry("Time&Date", KeptFooter(file.footer).replace('\n', '&'));
    text += Line(QString("[%1]").arg(kFactors));
    text += Line(QString("AntiResonance=%1").arg(file.antiResonance));
    text += Line(QString("Resonance=%1").arg(file.resonance[0]));
    text += Line(QString("Resonance1=%1").arg(file.resonance[1]));
    text += Line(QString("Resonance2=%1").arg(file.resonance[2]));
    text += Line(QString::asprintf("MinFrequency=%0.3f", file.minFrequency));
    text += Line(QString::asprintf("FrequencyResolution=%0.3f", file.frequencyResolution));
    return WriteWhole(path, text);
}

AnalysisFileReading ReadAnalysisFile(const QString& path, const QStringList& labels) {
    const auto file = platform::files::toPath(path.toStdString());
    const auto read = [&file](const char* section, const QString& key, const char* fallback) {
        return QString::fromStdString(profile::readString(file, section, key.toStdString(), fallback));
    };
    AnalysisFileReading reading;
    AnalysisFile& result = reading.file;
    for (const QString& label : labels) {
        const QString stored = read(kConditions, label, "");
        const qsizetype comma = stored.indexOf(',');
        // A missing key or a value without a comma gives an empty text, but the label keeps its
        // row, in the order of labels.
        result.conditions.emplace_back(label, comma >= 0 ? stored.left(comma) : QString());
    }
    result.gainScale = read(kGraphSetting, "Gain Scale", "AUTO");
    result.phaseScale = read(kGraphSetting, "Phase Scale", "AUTO");
    result.gainColor = read(kGraphSetting, "Gain Color", "Lime");
    result.phaseColor = read(kGraphSetting, "Phase Color", "Yellow");
    result.resonanceColor = read(kGraphSetting, "Resonance Color", "Red");
    result.antiResonanceColor = read(kGraphSetting, "AntiResonance Color", "Aqua");
    result.caption = read(kGraphSetting, "Caption", "");
    // Trimmed only after the line feeds are back, so that one at the end stops the trimming.
    result.footer = KeptFooter(read(kGraphSetting, "Time&Date", "").replace('&', '\n'));
    result.minFrequency = read(kFactors, "MinFrequency", "1").toDouble();
    result.frequencyResolution = read(kFactors, "FrequencyResolution", "1").toDouble();

    // One pass over the section: a point per key, from 1 on while there is one.
    std::map<int, QString> values;
    for (const std::string& line : profile::readSectionLines(file, kGraphData)) {
        const QString text = QString::fromStdString(line);
        const qsizetype equals = text.indexOf('=');
        bool number = false;
        // A key that is no number, such as Size in the same section, leaves number false and is
        // passed over.
        const int key = text.left(equals).trimmed().toInt(&number);
        // The first of a repeated key counts; a line without "=" or with nothing before it is
        // dropped.
        if (equals > 0 && number && !values.count(key)) values[key] = text.mid(equals + 1);
    }
    const auto valueOf = [&values](int key) {
        const auto found = values.find(key);
        return found == values.end() ? QString() : found->second;
    };
    // An empty value ends the points just as a missing key does: keys 1, 2 and 4 give two points.
    for (int k = 1; k <= kMaxPoints && !valueOf(k).isEmpty(); ++k) {
        const QStringList numbers = valueOf(k).split(',');
        // Past the end of the list value() gives an empty string, so a number the line lacks
        // becomes 0.
        result.points.push_back(
            {numbers.value(0).toDouble(), numbers.value(1).toDouble(), numbers.value(2).toDouble()});
    }
    bool sizeGiven = false;
    const auto count = static_cast<int>(result.points.size());
    // A missing Size reads as 0 and counts as given; text that is no number clears sizeGiven.
    const int size = read(kGraphData, "Size", "0").toInt(&sizeGiven);
    // Looks for a filled key above the last point taken. With keys 1, 2 and 4, count is 2 and key
    // 4 follows, so the size does not match even when Size is 2.
    const bool pointFollows = std::any_of(values.upper_bound(count), values.end(),
                                          [](const auto& entry) { return !entry.second.isEmpty(); });
    reading.sizeMatches = sizeGiven && size == count && !pointFollows;
    // A missing marker key gives -1, the same value a new AnalysisFile starts with.
    const auto readInt = [&file](const char* key) { return profile::readSignedInt(file, kFactors, key, -1); };
    result.antiResonance = readInt("AntiResonance");
    result.resonance[0] = readInt("Resonance");
    result.resonance[1] = readInt("Resonance1");
    result.resonance[2] = readInt("Resonance2");
    return reading;
}

// Rows have the analysis file's two-decimal form, without keys; no points leave just the heading
// line.
bool WriteAnalysisCsv(const QString& path, const std::vector<AnalysisPoint>& points) {
    QString text = Line("Frequency[Hz],Gain[db],Phase[deg]");
    for (const AnalysisPoint& p : points) text += Line(Point(p.frequency, p.gain, p.phase));
    return WriteWhole(path, text);
}
