// Chart files without windows: a file as the chart view writes it comes
// back byte for byte, its I/O signal names with their commas; hand-written
// files that a save keeps come back alike; damaged files are refused.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "studio/charts/ChartFile.h"
#include "studio/tests/ChartKeys.h"

namespace {

// A file as the view writes one, the signal names of the catalog's
// defaults with them.
const QByteArray kWritten =
    "[GRAPH DATA]\r\n"
    "1=0.25,10.00,-5.00,0.00,100.00\r\n"
    "2=0.50,12.00,-4.00,100.00,100.00\r\n"
    "[TRIGER]\r\n"
    "Source=Smoothed Target Speed,01,\r\n"
    "Slope=Data Change,11,\r\n"
    "Level=100,100,\r\n"
    "Pre-trigger [%]=10,100,\r\n"
    "Sampling Time [µs]=250,2,\r\n"
    "1-I/0 Data Selection=Input 1 (CN1-40),00A0,\r\n"
    "2-I/0 Data Selection=Output 1 (CN1-25,26),00A1,\r\n"
    "Trigger Adress=0\r\n"
    "SamplingCycle=2\r\n"
    "[GRAPH]\r\n"
    "X=Time[ms],25,White,,2,\r\n"
    "Y1=Smoothed Target Speed,100,Green,,0001,\r\n"
    "Y2=Position Error,100,Yellow,,0004,\r\n"
    "YI/O-1=Input 1 (CN1-40),100,Purple,,00A0,\r\n"
    "YI/O-2=Output 1 (CN1-25,26),100,Aqua,,00A1,\r\n"
    "OriginIO1=0\r\n"
    "OriginIO2=100\r\n"
    "CaptionLabel=Graph - 1\r\n"
    "[UNIT]\r\n"
    "DriverUnitMode=0\r\n"
    "DriverUnit1=0.22887485123134668\r\n"
    "DriverUnit2=0.5\r\n"
    "UserUnit1=1\r\n"
    "UserUnit2=1\r\n"
    "[SHOW]\r\n"
    "Y1=TRUE,\r\n"
    "Y2=TRUE,\r\n"
    "I/O 1=TRUE,\r\n"
    "I/O 2=FALSE,\r\n"
    "Caption=TRUE,\r\n";

// Takes the text by value, so kWritten stays intact for the other cases. The check makes a pattern
// that no longer occurs fail the test, where the replacement alone would silently hand back an
// undamaged file. Every occurrence is replaced, so `from` has to be specific enough to hit one
// place.
QByteArray Replaced(QByteArray text, const char* from, const QByteArray& to) {
    EXPECT_TRUE(text.contains(from)) << from;
    return text.replace(from, to);
}

class ChartFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Sends the text through a real file, because ReadChartFile takes a path, and gives an empty
    // optional when the reader refuses it. Repeated calls in one test reuse the same file, so
    // Truncate is needed to keep the tail of a longer earlier text out of a shorter one.
    std::optional<ChartFile> Read(const QByteArray& text) {
        const QString path = dir.filePath("chart.dat");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        // QFile buffers its writes; closing it flushes them before the reader opens the path.
        file.close();
        return ReadChartFile(path, kChartKeys);
    }
};

TEST_F(ChartFileTest, WrittenFileComesBackByteForByte) {
    const std::optional<ChartFile> file = Read(kWritten);
    ASSERT_TRUE(file);
    // Cells exclude the key, and row 4 is YI/O-2, the fifth of the graph keys. The comma in
    // "(CN1-25,26)" must not split the name, the empty field before the code stays a cell, and the
    // trailing comma adds none.
    EXPECT_EQ(file->graph.cells[4], (QStringList{"Output 1 (CN1-25,26)", "100", "Aqua", "", "00A1"}));
    EXPECT_EQ(file->trigger.cells[6], (QStringList{"Output 1 (CN1-25,26)", "00A1"}));
    EXPECT_EQ(file->show.cells[3], QStringList{"FALSE"});
    ASSERT_EQ(file->samples.size(), 2u);
    EXPECT_EQ(file->samples[1].dIO1, 100.0);
    EXPECT_EQ(file->originIO2, 100);
    // The file holds this quotient with 17 significant digits, enough for a double to survive the
    // trip to text and back unchanged.
    EXPECT_DOUBLE_EQ(file->driveScale1, 2500.0 / 10923.0);
    EXPECT_EQ(ChartFileText(*file).toStdString(), kWritten.toStdString());
}

// Hand-written files that the reader takes: read, written and read again,
// they give the same chart.
TEST_F(ChartFileTest, HandWrittenFilesReadWrittenAndReadAgain) {
    struct Case {
        const char* name;
        QByteArray text;
        // Runs on the first reading and again on the reading of the saved text, so it may only
        // check what a save preserves.
        std::function<void(const ChartFile&)> check;
    };
    const QString longCaption(200, 'c');
    // Each case pairs an altered text with what it must read as. Of the 200-character caption 127
    // characters remain; of the quoted one, the double quotes go while the single quotes and the
    // trailing space inside them stay.
    const Case cases[] = {
        {"a sample of two fields", Replaced(kWritten, "1=0.25,10.00,-5.00,0.00,100.00", "1=1.50,3"),
         [](const ChartFile& f) {
             // With two fields, the first is still the time, and the last one, 3, ends up in dIO2.
             EXPECT_EQ(f.samples[0].dTime, 1.5);
             EXPECT_EQ(f.samples[0].dIO2, 3.0);
         }},
        {"a caption past 127 characters",
         Replaced(kWritten, "CaptionLabel=Graph - 1", "CaptionLabel=" + longCaption.toUtf8()),
         [&longCaption](const ChartFile& f) { EXPECT_EQ(f.caption, longCaption.left(127)); }},
        {"a name with a comma and a short row",
         Replaced(kWritten, "Y2=Position Error,100,Yellow,,0004,", "Y2=Error, position,100,Yellow,,0004,")
             .replace("Caption=TRUE,", "Caption="),
         [](const ChartFile& f) {
             // A graph row has a fixed number of cells, so the surplus comma is taken as part of
             // the name.
             EXPECT_EQ(f.graph.cells[2][0], "Error, position");
             // A row with nothing after its key still gives one cell, an empty one.
             EXPECT_EQ(f.show.cells[4], QStringList{""});
         }},
        {"a caption in quotes", Replaced(kWritten, "CaptionLabel=Graph - 1", "CaptionLabel=\"'Run 2' \""),
         [](const ChartFile& f) { EXPECT_EQ(f.caption, "'Run 2' "); }},
        {"no samples", kWritten.mid(kWritten.indexOf("[TRIGER]")),
         [](const ChartFile& f) { EXPECT_TRUE(f.samples.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ChartFile> first = Read(c.text);
        ASSERT_TRUE(first);
        c.check(*first);
        // The saved text may differ from the hand-written one, so it is not compared with c.text.
        // From this first save on, however, reading and writing must no longer change anything.
        const QString written = ChartFileText(*first);
        const std::optional<ChartFile> second = Read(written.toUtf8());
        ASSERT_TRUE(second);
        c.check(*second);
        EXPECT_EQ(second->graph, first->graph);
        EXPECT_EQ(second->trigger, first->trigger);
        EXPECT_EQ(second->show, first->show);
        // Also covers what the three grid comparisons leave out, such as the samples, the origins
        // and the unit factors.
        EXPECT_EQ(ChartFileText(*second), written);
    }
}

TEST_F(ChartFileTest, DamagedFilesAreRefused) {
    // Apart from the empty and the cut text, each case changes a single spot in kWritten, so a
    // refusal can only come from that spot. Several values would get past a lenient number parser:
    // "2x" starts with a valid integer, "nan" is a floating-point word, and 1e999 exceeds the
    // largest double, about 1.8e308. An I/O value of 0.50 is refused although 0.00 and 100.00 are
    // accepted.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", ""},
        {"cut short", kWritten.left(kWritten.indexOf("DriverUnit2"))},
        {"a key missing", Replaced(kWritten, "OriginIO2=100\r\n", "")},
        {"a grid row missing", Replaced(kWritten, "I/O 2=FALSE,\r\n", "")},
        {"a signal's code lost", Replaced(kWritten, "Aqua,,00A1,", "Aqua,,,")},
        {"an integer that is none", Replaced(kWritten, "OriginIO1=0", "OriginIO1=low")},
        {"an integer with more", Replaced(kWritten, "SamplingCycle=2", "SamplingCycle=2x")},
        {"a factor that is none", Replaced(kWritten, "UserUnit1=1", "UserUnit1=nan")},
        {"a factor beyond a double", Replaced(kWritten, "UserUnit2=1", "UserUnit2=1e999")},
        {"a sample's value that is none", Replaced(kWritten, "12.00,-4.00", "twelve,-4.00")},
        {"an I/O value beyond 32 bits", Replaced(kWritten, "-5.00,0.00,100.00", "-5.00,0.00,4e121")},
        {"an I/O value between steps", Replaced(kWritten, "-5.00,0.00,100.00", "-5.00,0.50,100.00")},
        {"a scale beyond the axis", Replaced(kWritten, "Speed,100,Green", "Speed,999999999,Green")},
        {"a slope of other digits", Replaced(kWritten, "Data Change,11,", "Data Change,12,")},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after one fails, and the name tells
    // which it was.
    for (const auto& [name, text] : cases) EXPECT_FALSE(Read(text)) << name;
}

}  // namespace
