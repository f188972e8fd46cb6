// The mechanical analysis's arithmetic and files: the frequency range of a
// sampling time, gain and phase of a point (a zero magnitude included), the
// finite axis ranges, the AUTO scale and the zoom windows and levels as
// tables; the .mai file written and read back, with keys missing, a wrong
// Size and a footer ending in "&"; the CSV export; a file that cannot be
// written.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "framework/chart/ChartAxisMath.h"
#include "studio/tuning/AnalysisFile.h"
#include "studio/tuning/AnalysisMath.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(AnalysisMath, FrequencyRangeOfTheSamplingTime) {
    EXPECT_DOUBLE_EQ(AnalysisEndFrequency(2, 125), 1600.0);
    // 500 µs with a 125 µs cycle: setting 4, shown as 800.00.
    EXPECT_EQ(500 / 125, 4);
    EXPECT_EQ(QString::asprintf("%0.2f", AnalysisEndFrequency(4, 125)), QString("800.00"));
    EXPECT_DOUBLE_EQ(AnalysisEndFrequency(1, 250), 1600.0);
}

TEST(AnalysisMath, GainPhaseAndFiniteRanges) {
    EXPECT_NEAR(GainDb(3, 4), 20 * std::log10(5.0), 1e-6);
    EXPECT_NEAR(PhaseDeg(0, 1), std::atan2(1.0f, 0.0f) * 57.306590257879655, 1e-9);
    EXPECT_NEAR(PhaseDeg(-1, 0), 180.0 * 3.14159265 / 3.141, 1e-3);
    // A zero magnitude: minus infinity, left out of the ranges.
    const double zero = GainDb(0, 0);
    EXPECT_TRUE(std::isinf(zero) && zero < 0);
    const auto range = FiniteRange({-12.5, zero, 3.0, std::numeric_limits<double>::quiet_NaN()});
    ASSERT_TRUE(range);
    EXPECT_EQ(range->min, -12.5);
    EXPECT_EQ(range->max, 3.0);
    EXPECT_FALSE(FiniteRange({zero}));
    EXPECT_FALSE(FiniteRange({}));
}

// The chart control's AUTO scale on the analysis's stored ranges.
TEST(AnalysisMath, AutoScaleStep) {
    const std::pair<AxisRange, int> cases[] = {
        {{-40, 40}, 10}, {{-170, 170}, 36}, {{-62.5, 12}, 14}, {{-3, 80.2}, 18}, {{0, 0}, 2}};
    for (const auto& [range, step] : cases)
        EXPECT_EQ(framework::ChartAutoScaleStep(range.min, range.max), step) << range.min << " " << range.max;
}

TEST(AnalysisMath, FrequencySpansOfZoomWindows) {
    FrequencySpan span = FrequencySpanOf(11, 30, 3.90625);
    EXPECT_DOUBLE_EQ(span.xMin, 39.0625);
    EXPECT_DOUBLE_EQ(span.xMax, 113.28125);
    EXPECT_EQ(span.width, 20);
    span = FrequencySpanOf(1, 410, 3.90625);
    EXPECT_DOUBLE_EQ(span.xMin, 3.90625);  // one step, not 0
    EXPECT_EQ(span.width, 410);
}

TEST(AnalysisMath, ZoomLevels) {
    ZoomLevels levels;
    EXPECT_EQ(levels.Window(), std::make_pair(1, ZoomLevels::kFirstWindowLast));
    // A selection of less than 2 points apart adds no level.
    ASSERT_TRUE(levels.Begin(40));
    EXPECT_FALSE(levels.End(41));
    EXPECT_EQ(levels.Current(), 0);
    // Right to left is taken in order.
    ASSERT_TRUE(levels.Begin(60));
    EXPECT_TRUE(levels.End(20));
    EXPECT_EQ(levels.Window(), std::make_pair(20, 60));
    for (int i = 2; i <= 23; ++i) {
        ASSERT_TRUE(levels.Begin(20 + i));
        ASSERT_TRUE(levels.End(60));
    }
    EXPECT_EQ(levels.Current(), 23);
    EXPECT_FALSE(levels.Begin(30));  // the 24th is refused
    EXPECT_TRUE(levels.IsFull());
    EXPECT_EQ(levels.Current(), 23);
    levels.Up();
    EXPECT_FALSE(levels.IsFull());
    EXPECT_EQ(levels.Current(), 22);
    EXPECT_EQ(levels.Window(), std::make_pair(42, 60));
    levels.Reset();
    EXPECT_EQ(levels.Current(), 0);
}

class AnalysisFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) { return dir.filePath(name); }
    const QStringList labels = {"Excitation Signal", "Sampling Time [µs]", "No.of Executions [Set]"};
};

TEST_F(AnalysisFileTest, WrittenAndReadBack) {
    AnalysisFile file;
    file.points = {{1.0, -3.25, 12.5}, {4.90625, 0.0, -170.0}, {8.8125, 6.5, 33.3333}};
    file.conditions = {
        {"Excitation Signal", "Cycle wave"}, {"Sampling Time [µs]", "500"}, {"No.of Executions [Set]", "3"}};
    file.gainScale = "20";
    file.phaseColor = "Navy";
    file.caption = "Axis 2 after repair";
    file.footer = "14.12.2026 22:10\n14 December 2026 \r ";
    file.antiResonance = 210;
    file.resonance[0] = 320;
    file.resonance[2] = 800;
    file.minFrequency = 1.0;
    file.frequencyResolution = 3.90625;
    ASSERT_TRUE(WriteAnalysisFile(Path("a.mai"), file));
    EXPECT_EQ(ReadAll(Path("a.mai")),
              QByteArray("[GRAPH DATA]\r\nSize=3\r\n1=1.00,-3.25,12.50\r\n2=4.91,0.00,-170.00\r\n"
                         "3=8.81,6.50,33.33\r\n[CONDITION SETTING]\r\nExcitation Signal=Cycle wave,\r\n"
                         "Sampling Time [µs]=500,\r\nNo.of Executions [Set]=3,\r\n[GRAPH SETTING]\r\n"
                         "Gain Scale=20\r\nPhase Scale=AUTO\r\nGain Color=Lime\r\nPhase Color=Navy\r\n"
                         "Resonance Color=Red\r\nAntiResonance Color=Aqua\r\nCaption=Axis 2 after repair\r\n"
                         "Time&Date=14.12.2026 22:10&14 December 2026\r\n[MEASUREMENT FACTORS]\r\n"
                         "AntiResonance=210\r\nResonance=320\r\nResonance1=-1\r\nResonance2=800\r\n"
                         "MinFrequency=1.000\r\nFrequencyResolution=3.906\r\n"));

    const AnalysisFile back = ReadAnalysisFile(Path("a.mai"), labels).file;
    ASSERT_EQ(back.points.size(), 3u);
    EXPECT_DOUBLE_EQ(back.points[1].frequency, 4.91);
    EXPECT_DOUBLE_EQ(back.points[2].phase, 33.33);
    EXPECT_EQ(back.conditions, file.conditions);
    EXPECT_EQ(back.gainScale, "20");
    EXPECT_EQ(back.phaseColor, "Navy");
    EXPECT_EQ(back.caption, file.caption);
    EXPECT_EQ(back.footer, "14.12.2026 22:10\n14 December 2026");
    EXPECT_EQ(back.antiResonance, 210);
    EXPECT_EQ(back.resonance[0], 320);
    EXPECT_EQ(back.resonance[1], -1);
    EXPECT_EQ(back.resonance[2], 800);
    EXPECT_DOUBLE_EQ(back.frequencyResolution, 3.906);

    // Written again from what was read: the same file.
    AnalysisFile again = back;
    again.frequencyResolution = file.frequencyResolution;
    ASSERT_TRUE(WriteAnalysisFile(Path("b.mai"), again));
    EXPECT_EQ(ReadAll(Path("b.mai")), ReadAll(Path("a.mai")));
}

TEST_F(AnalysisFileTest, MissingKeysTakeTheirDefaults) {
    WriteText(Path("points.mai"), "[GRAPH DATA]\nSize=2\n1=1.00,2.00,3.00\n2=2.00,2.50,4.00,9.9\n");
    const AnalysisFileReading read = ReadAnalysisFile(Path("points.mai"), labels);
    EXPECT_TRUE(read.sizeMatches);
    ASSERT_EQ(read.file.points.size(), 2u);
    EXPECT_DOUBLE_EQ(read.file.points[1].phase, 4.0);  // a fourth number is ignored
    EXPECT_EQ(read.file.conditions[1], std::make_pair(QString("Sampling Time [µs]"), QString()));
    EXPECT_EQ(read.file.gainScale, "AUTO");
    EXPECT_EQ(read.file.gainColor, "Lime");
    EXPECT_EQ(read.file.resonanceColor, "Red");
    EXPECT_EQ(read.file.antiResonanceColor, "Aqua");
    EXPECT_DOUBLE_EQ(read.file.minFrequency, 1.0);
    EXPECT_EQ(read.file.antiResonance, -1);
}

// Files read, written and read again: the second reading is the first, the
// points present with their markers included, whatever the file's Size says
// (which the reading tells); points that do not start at key 1 are not read,
// and the reading tells that the file holds more than it gives; a footer's
// trailing "&" stay.
TEST_F(AnalysisFileTest, ReadWrittenAndReadAgain) {
    struct Case {
        const char* name;
        QByteArray text;
        std::size_t points;
        bool sizeMatches;
        int resonance;
        QString footer;
    };
    const QByteArray twoPoints = "1=1,2,3\n2=2,3,4\n";
    const QByteArray factors = "[MEASUREMENT FACTORS]\nResonance=40\n";
    const Case cases[] = {
        {"Size matches", "[GRAPH DATA]\nSize=2\n" + twoPoints + factors, 2, true, 40, ""},
        {"no Size", "[GRAPH DATA]\n" + twoPoints + factors, 2, false, 40, ""},
        {"Size no number", "[GRAPH DATA]\nSize=two\n" + twoPoints + factors, 2, false, 40, ""},
        {"Size larger", "[GRAPH DATA]\nSize=5\n" + twoPoints + factors, 2, false, 40, ""},
        {"Size smaller", "[GRAPH DATA]\nSize=1\n" + twoPoints + factors, 2, false, 40, ""},
        {"a point after a gap", "[GRAPH DATA]\nSize=2\n" + twoPoints + "4=4,5,6\n" + factors, 2, false, 40,
         ""},
        {"no point 1", "[GRAPH DATA]\nSize=70000\n2=1,2,3\n" + factors, 0, false, 40, ""},
        {"points from key 2, Size 0", "[GRAPH DATA]\nSize=0\n2=1,2,3\n" + factors, 0, false, 40, ""},
        {"no points", "[GRAPH DATA]\nSize=0\n" + factors, 0, true, 40, ""},
        {"trailing & of the footer", "[GRAPH SETTING]\nTime&Date=15/12/2026 01:00&15 December 2026&&\n", 0,
         true, -1, "15/12/2026 01:00\n15 December 2026\n\n"},
        {"a footer in quotes", "[GRAPH SETTING]\nTime&Date=\" 15/12/2026& \"\n", 0, true, -1,
         " 15/12/2026\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(Path("in.mai"), c.text);
        const AnalysisFileReading first = ReadAnalysisFile(Path("in.mai"), labels);
        EXPECT_EQ(first.file.points.size(), c.points);
        EXPECT_EQ(first.sizeMatches, c.sizeMatches);
        EXPECT_EQ(first.file.resonance[0], c.resonance);
        EXPECT_EQ(first.file.footer, c.footer);
        ASSERT_TRUE(WriteAnalysisFile(Path("out.mai"), first.file));
        const AnalysisFileReading second = ReadAnalysisFile(Path("out.mai"), labels);
        EXPECT_TRUE(second.sizeMatches);
        ASSERT_EQ(second.file.points.size(), c.points);
        for (std::size_t i = 0; i < c.points; ++i)
            EXPECT_EQ(second.file.points[i].phase, first.file.points[i].phase);
        EXPECT_EQ(second.file.resonance[0], c.resonance);
        EXPECT_EQ(second.file.footer, c.footer);
        ASSERT_TRUE(WriteAnalysisFile(Path("again.mai"), second.file));
        EXPECT_EQ(ReadAll(Path("again.mai")), ReadAll(Path("out.mai")));
    }
}

TEST_F(AnalysisFileTest, CsvAndFilesThatCannotBeWritten) {
    ASSERT_TRUE(WriteAnalysisCsv(Path("g.csv"), {{1.0, -3.254, 12.5}, {4.90625, 0.0, -170.0}}));
    EXPECT_EQ(ReadAll(Path("g.csv")),
              QByteArray("Frequency[Hz],Gain[db],Phase[deg]\r\n1.00,-3.25,12.50\r\n4.91,0.00,-170.00\r\n"));
    EXPECT_FALSE(WriteAnalysisCsv(Path("no/such/folder/g.csv"), {}));
    EXPECT_FALSE(WriteAnalysisFile(Path("no/such/folder/a.mai"), AnalysisFile{}));
    // A folder in the way: the write fails and nothing else is touched.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.mai"));
    EXPECT_FALSE(WriteAnalysisFile(Path("taken.mai"), AnalysisFile{}));
    EXPECT_TRUE(QFileInfo(Path("taken.mai")).isDir());
}

}  // namespace
