/*
 * Checks the grid's calculations without creating a grid widget: unit conversion, colour decoding,
 * choice list parsing and the joining of equal cells. The first four tests compare results with
 * expected values worked out by hand, mostly from tables of cases, and print a table row's input
 * when it fails. The merge tests go through Spans, which turns rows of comma-separated text into a
 * layout and a cell lookup for ComputeMergedSpans.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QStringList>

#include "framework/grid/GridColor.h"
#include "framework/grid/GridComboList.h"
#include "framework/grid/GridMerge.h"
#include "framework/grid/Twips.h"

using framework::ComputeMergedSpans;
using framework::GridComboEntry;
using framework::GridComboList;
using framework::GridMergeLayout;
using framework::GridSpan;

// The result -1 stands both for a zero denominator and for a quotient too large for an int, so a
// caller cannot tell either from a true -1. The last two cases sit on both sides of that limit:
// 0x7FFFFFFF * 2 / 2 must come back unchanged although the product alone overflows an int.
TEST(GridTwips, MulDivRoundsHalvesAwayFromZeroAndRefusesZeroDenominator) {
    struct Case {
        int number, numerator, denominator, expected;
    };
    const Case cases[] = {
        {96, 2000, 1440, 133},  // 133.33
        {96, 15, 1440, 1},      // exactly 1
        {96, 7, 1440, 0},       // 0.47
        {96, 8, 1440, 1},       // 0.53
        {3, 1, 2, 2},           // 1.5 up
        {-3, 1, 2, -2},         // -1.5 away from zero
        {3, 1, -2, -2},
        {1, 1, 0, -1},
        {0x7FFFFFFF, 4, 2, -1},  // does not fit
        {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(GridTwips, TwipsAndPixelsAtAResolution) {
    struct Case {
        double twips;
        int dpi, pixels;
    };
    // Pixels are twips * dpi / 1440, rounded: 2000 * 120 / 1440 = 166.67 gives 167. For 1e12 the
    // twips are first cut to 2147483647, and 2147483647 * 96 / 1440 = 143165576.47.
    const Case cases[] = {
        {1440, 96, 96},   {2000, 96, 133},       {2100, 96, 140},
        {660, 96, 44},    {300, 96, 20},         {300.9, 96, 20},  // the twips are truncated first
        {1440, 120, 120}, {2000, 120, 167},      {0, 96, 0},
        {-1440, 96, -96}, {1e12, 96, 143165576},  // saturates at the largest int number of twips
    };
    for (const Case& c : cases)
        EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " @ " << c.dpi;
    // The way back is not exact: 2000 twips became 133 pixels above, and 133 * 1440 / 96 is 1995.
    EXPECT_EQ(PixelsToTwips(133, 96), 1995);
    EXPECT_EQ(PixelsToTwips(96, 96), 1440);
    EXPECT_EQ(PixelsToTwips(10, 0), -1);
}

TEST(GridColor, RgbValuesAreRedGreenBlueFromTheLowByte) {
    EXPECT_EQ(ColorFromOleColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorFromOleColor(0x00FFFF), QColor(255, 255, 0));
    // Low byte 0xFF is red, the middle byte 0 is green and the high byte 0xC0 = 192 is blue.
    EXPECT_EQ(ColorFromOleColor(0xC000FF), QColor(255, 0, 192));
    EXPECT_EQ(ColorFromOleColor(OleSysColor(99)), QColor(Qt::black));
}

TEST(GridComboList, ParsesEntriesCodesAndTypedValues) {
    struct Case {
        QString list;
        bool plain, editable, button;
        std::vector<GridComboEntry> entries;
    };
    // Each expected entry is a code and a text. A leading "|" makes the list editable and adds no
    // entry, while an empty part between two others counts as one. "#7" has no ";", so 7 serves as
    // both code and text.
    const Case cases[] = {
        {"", true, false, false, {}},
        {"0|1", false, false, false, {{"", "0"}, {"", "1"}}},
        {"#01;Rising edge|#10;Falling edge",
         false,
         false,
         false,
         {{"01", "Rising edge"}, {"10", "Falling edge"}}},
        {"|1|2|5", false, true, false, {{"", "1"}, {"", "2"}, {"", "5"}}},
        {"|250|375|", false, true, false, {{"", "250"}, {"", "375"}}},  // no empty last entry
        {"1|2|3|", false, false, false, {{"", "1"}, {"", "2"}, {"", "3"}}},
        {"a||b", false, false, false, {{"", "a"}, {"", ""}, {"", "b"}}},
        {"#11;I/O 1|#11;I/O 2", false, false, false, {{"11", "I/O 1"}, {"11", "I/O 2"}}},
        {"#7", false, false, false, {{"7", "7"}}},
        {"|", true, true, false, {}},
        {"...", true, false, true, {}},
    };
    for (const Case& c : cases) {
        const GridComboList list(c.list);
        // In the table, plain marks a list without entries; "..." has none either, but its button
        // keeps it from being plain text.
        EXPECT_EQ(list.isPlainText(), c.plain && !c.button) << c.list.toStdString();
        EXPECT_EQ(list.isEditable(), c.editable) << c.list.toStdString();
        EXPECT_EQ(list.hasButton(), c.button) << c.list.toStdString();
        EXPECT_EQ(list.entries(), c.entries) << c.list.toStdString();
    }
    // With equal texts the first entry wins, index 1 rather than 2, and case matters.
    const GridComboList slope("#00;No trigger|#01;Rising edge|#01;Rising edge");
    EXPECT_EQ(slope.indexOfText("Rising edge"), 1);
    EXPECT_EQ(slope.indexOfText("rising edge"), -1);
}

namespace {

// A grid given as rows of texts separated by commas.
std::vector<GridSpan> Spans(const QStringList& rows, int fixedRows, int fixedCols, std::vector<bool> mergeRow,
                            std::vector<bool> mergeCol) {
    // The lookup below hands out references into these rows, so they must live until
    // ComputeMergedSpans returns.
    std::vector<QStringList> cells;
    for (const QString& row : rows) cells.push_back(row.split(','));
    // The first row sets the column count, so there must be at least one row and no later row may
    // be shorter.
    GridMergeLayout layout{static_cast<int>(rows.size()),
                           static_cast<int>(cells[0].size()),
                           fixedRows,
                           fixedCols,
                           std::move(mergeRow),
                           std::move(mergeCol)};
    // Without the written return type the lambda would return a copy of each text instead of a
    // reference.
    return ComputeMergedSpans(layout, [&](int row, int col) -> const QString& { return cells[row][col]; });
}

}  // namespace

TEST(GridMerge, EqualNeighboursJoinInChosenRowsAndColumns) {
    // The trace graph settings: the header row and the first two columns merge.
    const QStringList graph = {"Axis,Axis,Variables,Scale,Color,Color",
                               "X,X,Time,25,White,",
                               "Y,1,Speed,100,Green,",
                               "Y,2,Error,100,Yellow,",
                               "Y,I/O-1,In1,100,Purple,",
                               "Y,I/O-2,In2,100,Aqua,"};
    // A span is first row, first column, row count, column count: {2, 0, 4, 1} is the four Y
    // cells. The two X cells stay apart because row 1 is not chosen.
    const std::vector<GridSpan> expected = {{0, 0, 1, 2}, {0, 4, 1, 2}, {2, 0, 4, 1}};
    EXPECT_EQ(Spans(graph, 1, 2, {true, false, false, false, false, false},
                    {true, true, false, false, false, false}),
              expected);
}

TEST(GridMerge, RunsStopAtTheFixedBordersAndSkipJoinedCells) {
    // Column 0 leaves out row 1's cell, which joined across the row.
    const std::vector<GridSpan> skipped = {{1, 0, 1, 2}, {2, 0, 2, 1}};
    EXPECT_EQ(
        Spans({"a,b,c", "g,g,x", "g,y,z", "g,w,w"}, 1, 0, {false, true, false, false}, {true, false, false}),
        skipped);
    // The run starts again after the fixed column: cell 0 stays alone and cells 1 and 2 join.
    const std::vector<GridSpan> pastFixedCol = {{0, 1, 1, 2}};
    EXPECT_EQ(Spans({"q,q,q"}, 0, 1, {true}, {false, false, false}), pastFixedCol);
    const std::vector<GridSpan> pastFixedRow = {{1, 0, 2, 1}};
    EXPECT_EQ(Spans({"a", "a", "a"}, 1, 0, {false, false, false}, {true}), pastFixedRow);
    EXPECT_TRUE(Spans({"a,a", "a,a"}, 0, 0, {false, false}, {false, false}).empty());
    // Equal empty texts join too.
    const std::vector<GridSpan> empty = {{0, 0, 1, 3}};
    EXPECT_EQ(Spans({",,", "a,b,c"}, 0, 0, {true, false}, {false, false, false}), empty);
}
