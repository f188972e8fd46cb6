#include "studio/charts/ChartFile.h"

#include <QFile>
#include <array>
#include <cmath>
#include <limits>

#include "platform/profile/Profile.h"
#include "studio/support/Conversions.h"
#include "studio/support/ProfileSection.h"

namespace {

const char* const kChartSamples = "GRAPH DATA";
const char* const kChartTrigger = "TRIGER";
const char* const kChartGraph = "GRAPH";
const char* const kChartUnit = "UNIT";
const char* const kChartShow = "SHOW";

// Values read back are cut to 127 characters.
constexpr uint32_t kChartValueBuffer = 128;
// What a missing key reads as: no value of a chart file is this.
const char* const kChartKeyMissing = "\x01";

constexpr double kLowestSample = std::numeric_limits<int>::min();
constexpr double kHighestSample = std::numeric_limits<int>::max();
// A value axis spans five scale steps either side of its centre, in 32 bits.
constexpr int kHighestValueScale = std::numeric_limits<int>::max() / 5;
constexpr int kHighestCode = 0xFFFF;

QString Line(const QString& key, const QString& value) {
    return key + "=" + ProfileValueText(value);
}

QString RowText(const QString& key, const QStringList& cells) {
    QString value;
    for (const QString& cell : cells) value += cell + ",";
    return Line(key, value);
}

void AddRows(QStringList& lines, const ChartGridRows& rows) {
    for (std::size_t i = 0; i < rows.cells.size(); ++i)
        lines << RowText(rows.keys.value(static_cast<qsizetype>(i)), rows.cells[i]);
}

// A factor written so that it reads back exactly.
QString Factor(double value) {
    return QString::number(value, 'g', 17);
}

// --- Numbers as the file holds them ---------------------------------------------------------------

std::optional<double> Number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> Integer(const QString& text, int lowest = std::numeric_limits<int>::min(),
                           int highest = std::numeric_limits<int>::max()) {
    if (!IsValidInteger(text)) return std::nullopt;
    const int value = ValidIntegerValue(text);
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

bool IsCode(const QString& text, int digits) {
    return text.size() == digits && IsHexDigits(text);
}

bool IsBits(const QString& text) {
    return text.size() == 2 && (text[0] == '0' || text[0] == '1') && (text[1] == '0' || text[1] == '1');
}

// A number of a sample line: within 32 bits, where the chart's axes and
// the I/O levels take it; an empty field counts 0.
std::optional<double> SampleNumber(const QString& text) {
    if (text.trimmed().isEmpty()) return 0.0;
    const std::optional<double> value = Number(text);
    if (!value || *value < kLowestSample || *value > kHighestSample) return std::nullopt;
    return value;
}

// The five numbers of a sample line; missing trailing fields repeat the
// last one read. An I/O value is a step level: a whole number.
std::optional<TraceSample> Sample(QString value) {
    std::array<double, 5> fields{};
    for (double& field : fields) {
        const qsizetype comma = value.indexOf(',');
        const std::optional<double> number = SampleNumber(comma >= 0 ? value.left(comma) : value);
        if (!number) return std::nullopt;
        field = *number;
        if (comma >= 0) value = value.mid(comma + 1);
    }
    if (fields[3] != std::trunc(fields[3]) || fields[4] != std::trunc(fields[4])) return std::nullopt;
    return TraceSample{fields[0], fields[1], fields[2], fields[3], fields[4], 0, 0};
}

// --- What the grids' cells must hold --------------------------------------------------------------

// The trigger grid: source and slope as two bits, the level, the
// pre-trigger and sampling codes, the I/O signals' codes.
bool TriggerCodesFit(const ChartGridRows& rows) {
    const auto code = [&rows](std::size_t row) { return rows.cells[row].value(1); };
    return rows.cells.size() == 7 && IsBits(code(0)) && IsBits(code(1)) && Number(code(2)) &&
           Integer(code(3), 0, kHighestCode) && Integer(code(4), 0, kHighestCode) && IsCode(code(5), 4) &&
           IsCode(code(6), 4);
}

// The graph grid: the time scale and sampling code, the channels' and I/O
// signals' scales and codes.
bool GraphCellsFit(const ChartGridRows& rows) {
    if (rows.cells.size() != 5) return false;
    const std::optional<double> timeScale = Number(rows.cells[0].value(1));
    if (!timeScale || *timeScale < 0 || !Integer(rows.cells[0].value(4), 0, kHighestCode)) return false;
    for (std::size_t row = 1; row < rows.cells.size(); ++row)
        if (!Integer(rows.cells[row].value(1), 0, kHighestValueScale) || !IsCode(rows.cells[row].value(4), 4))
            return false;
    return true;
}

// --- Reading --------------------------------------------------------------------------------------

class ChartFileReader {
public:
    explicit ChartFileReader(const QString& path) : m_file(QFile::encodeName(path).toStdString()) {}

    // The value of a key; none when the key is missing, which damages the file.
    QString Value(const char* section, const QString& key) {
        std::array<char, kChartValueBuffer> buffer{};
        platform::profile::readString(m_file, section, key.toUtf8().constData(), kChartKeyMissing,
                                      buffer.data(), kChartValueBuffer);
        const QString value = QString::fromUtf8(buffer.data());
        if (value == QLatin1String(kChartKeyMissing)) m_bDamaged = true;
        return value;
    }
    // A sample's line; empty after the last.
    QString SampleValue(int key) {
        std::array<char, kChartValueBuffer> buffer{};
        platform::profile::readString(m_file, kChartSamples, QByteArray::number(key).constData(), "",
                                      buffer.data(), kChartValueBuffer);
        return QString::fromUtf8(buffer.data());
    }
    int IntegerValue(const char* section, const char* key) { return Checked(Integer(Value(section, key))); }
    double NumberValue(const char* section, const char* key) { return Checked(Number(Value(section, key))); }
    ChartGridRows Rows(const char* section, const QStringList& keys, int cells) {
        ChartGridRows rows{keys, {}};
        for (const QString& key : keys) rows.cells.push_back(ChartRowCells(Value(section, key), cells));
        return rows;
    }
    void Check(bool holds) { m_bDamaged = m_bDamaged || !holds; }
    bool Damaged() const { return m_bDamaged; }

private:
    template <typename T>
    T Checked(const std::optional<T>& value) {
        Check(value.has_value());
        return value.value_or(T{});
    }

    std::filesystem::path m_file;
    bool m_bDamaged = false;
};

}  // namespace

QStringList ChartRowCells(const QString& value, int count) {
    // The fields each ended by a comma; text after the last comma is no cell.
    QStringList fields = value.split(',');
    fields.removeLast();
    QStringList cells;
    const qsizetype extra = fields.size() - count;
    if (extra > 0) {
        cells << fields.mid(0, extra + 1).join(',');
        fields = fields.mid(extra + 1);
    }
    for (const QString& field : fields) cells << field;
    while (cells.size() < count) cells << QString();
    return cells;
}

QString ChartFileText(const ChartFile& file) {
    QStringList lines{QStringLiteral("[GRAPH DATA]")};
    for (std::size_t i = 0; i < file.samples.size(); ++i) {
        const TraceSample& s = file.samples[i];
        lines << QString::asprintf("%d=%.2f,%.2f,%.2f,%.2f,%.2f", static_cast<int>(i + 1), s.dTime, s.dValue1,
                                   s.dValue2, s.dIO1, s.dIO2);
    }
    lines << QStringLiteral("[TRIGER]");
    AddRows(lines, file.trigger);
    lines << "Trigger Adress=" + QString::number(file.triggerAddress);
    lines << "SamplingCycle=" + QString::number(file.samplingCycle);
    lines << QStringLiteral("[GRAPH]");
    AddRows(lines, file.graph);
    lines << "OriginIO1=" + QString::number(file.originIO1);
    lines << "OriginIO2=" + QString::number(file.originIO2);
    lines << Line(QStringLiteral("CaptionLabel"), file.caption);
    lines << QStringLiteral("[UNIT]");
    lines << QStringLiteral("DriverUnitMode=") + (file.driveUnits ? "1" : "0");
    lines << "DriverUnit1=" + Factor(file.driveScale1);
    lines << "DriverUnit2=" + Factor(file.driveScale2);
    lines << "UserUnit1=" + Factor(file.userScale1);
    lines << "UserUnit2=" + Factor(file.userScale2);
    lines << QStringLiteral("[SHOW]");
    AddRows(lines, file.show);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

std::optional<ChartFile> ReadChartFile(const QString& path, const ChartFileKeys& keys) {
    ChartFileReader read(path);
    ChartFile file;
    file.trigger = read.Rows(kChartTrigger, keys.trigger, kChartTriggerCells);
    file.triggerAddress = read.IntegerValue(kChartTrigger, "Trigger Adress");
    file.samplingCycle = read.IntegerValue(kChartTrigger, "SamplingCycle");
    file.graph = read.Rows(kChartGraph, keys.graph, kChartGraphCells);
    file.originIO1 = read.IntegerValue(kChartGraph, "OriginIO1");
    file.originIO2 = read.IntegerValue(kChartGraph, "OriginIO2");
    file.caption = read.Value(kChartGraph, QStringLiteral("CaptionLabel"));
    file.driveUnits = read.IntegerValue(kChartUnit, "DriverUnitMode") == 1;
    file.driveScale1 = read.NumberValue(kChartUnit, "DriverUnit1");
    file.driveScale2 = read.NumberValue(kChartUnit, "DriverUnit2");
    file.userScale1 = read.NumberValue(kChartUnit, "UserUnit1");
    file.userScale2 = read.NumberValue(kChartUnit, "UserUnit2");
    file.show = read.Rows(kChartShow, keys.show, kChartShowCells);
    read.Check(TriggerCodesFit(file.trigger) && GraphCellsFit(file.graph));
    for (int key = 1; !read.Damaged(); ++key) {
        const QString value = read.SampleValue(key);
        if (value.isEmpty()) break;
        const std::optional<TraceSample> sample = Sample(value);
        read.Check(sample.has_value());
        if (sample) file.samples.push_back(*sample);
    }
    if (read.Damaged()) return std::nullopt;
    return file;
}
