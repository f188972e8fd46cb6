// The cam profiles without windows: how a segment's table is computed, how
// a profile keeps its total and its chain of segments through edits, the
// checks of the segment editor, the project file's sections and the cam
// profile files both ways, and the requests of Download Cam.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

#include "platform/files/Files.h"
#include "studio/documents/CamDownload.h"
#include "studio/documents/CamEditChecks.h"
#include "studio/documents/CamPoints.h"
#include "studio/documents/CamSections.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;

namespace {

// Sets only the six values an edit row holds and makes no table. A test must pass the result
// through GenerateSegmentPoints, Profile, Made or ApplySegment before it looks at points.
CCamSegment Segment(int masterStart, int masterEnd, int slaveStart, int slaveEnd, int step,
                    const char* shape = "Straight Line") {
    CCamSegment segment;
    segment.m_nMasterStart = masterStart;
    segment.m_nMasterEnd = masterEnd;
    segment.m_nSlaveStart = slaveStart;
    segment.m_nSlaveEnd = slaveEnd;
    segment.m_nMasterStep = step;
    segment.m_strCurveShape = shape;
    return segment;
}

// Copies just the first m_nPointCount entries, so one comparison with an expected list checks the
// count and the values together. The count must lie within the fixed array, or the end iterator
// would run past it.
std::vector<int> Table(const CCamSegment& segment) {
    return {segment.m_nPoints.begin(), segment.m_nPoints.begin() + segment.m_nPointCount};
}

// A profile of generated segments, each starting where the one before ends.
std::unique_ptr<CCamProfile> Profile(int number, const std::vector<CCamSegment>& segments,
                                     bool download = true) {
    auto profile = std::make_unique<CCamProfile>();
    profile->m_nNumber = number;
    profile->m_bDownload = download;
    for (const CCamSegment& s : segments) {
        // The profile takes ownership of its segments, so the caller's value is copied first and
        // the same list could build further profiles.
        auto segment = std::make_unique<CCamSegment>(s);
        // A failed EXPECT in a helper marks the test as failed but does not stop it: the segment
        // is appended all the same, and later checks may then fail for this reason.
        EXPECT_TRUE(GenerateSegmentPoints(*segment, nullptr));
        profile->AppendSegment(std::move(segment));
    }
    return profile;
}

// Binary mode keeps each \r\n as written here, on Windows too. The unnamed stream closes at the
// end of its statement, so the file is complete before its path is returned. An existing file of
// that name is replaced, which the looping tests use to write a new input for each case.
fs::path Write(const char* name, const std::string& text) {
    const fs::path file = kivo::testing::testRoot() / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// A file that cannot be read gives an empty text, so a comparison with an expected content fails
// instead of throwing.
std::string Read(const fs::path& file) {
    return platform::files::readFile(file).value_or("");
}

QString Q(const fs::path& file) {
    return QString::fromStdString(file.string());
}

// --- Tables --------------------------------------------------------------------------------------

TEST(CamPoints, TablesOfTheShapes) {
    struct Case {
        CCamSegment segment;
        std::vector<int> points;
    };
    // Each list can be worked out by hand. At master 100 of 1000, sin(-90 to 90) gives (1 +
    // sin(-72)) / 2 = 0.0245, so 24; sin(0 to 90) gives sin(9) = 0.156, so 156; sin(-90 to 0)
    // gives 1 + sin(-81) = 0.0123, so 12. In the falling sine the point at 30 degrees is -4 and
    // not -5, because the computed sine lies just under one half and the product is truncated. The
    // upper-case name shows that a shape is found whatever its case.
    const Case cases[] = {
        {Segment(0, 1000, 0, 1000, 100), {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
        {Segment(0, 1000, 0, 1000, 100, "sin(-90 to 90)"),
         {0, 24, 95, 206, 345, 500, 654, 793, 904, 975, 1000}},
        {Segment(0, 1000, 0, 1000, 100, "SIN(0 TO 90)"),
         {0, 156, 309, 453, 587, 707, 809, 891, 951, 987, 1000}},
        {Segment(0, 1000, 0, 1000, 100, "sin(-90 to 0)"),
         {0, 12, 48, 108, 190, 292, 412, 546, 690, 843, 1000}},
        // The last interval is shorter when the step does not divide the width.
        {Segment(0, 1000, 0, 1000, 300), {0, 300, 600, 900, 1000}},
        // A falling line rounds down; the sines truncate toward zero.
        {Segment(0, 3, 0, -1, 1), {0, -1, -1, -1}},
        {Segment(0, 3, 0, -10, 1, "sin(0 to 90)"), {0, -4, -8, -10}},
        // One step that covers the width; a step of 0 gives the end alone.
        {Segment(0, 100, 0, 30000, 65535), {0, 30000}},
        {Segment(0, 100, 5, 7, 0), {7}},
        // Far-apart slave positions are computed in 64 bits.
        {Segment(0, 2, -2000000000, 2000000000, 1), {-2000000000, 0, 2000000000}},
    };
    for (const Case& c : cases) {
        CCamSegment segment = c.segment;
        // The result is not looked at here, only the values; which tables are refused is the
        // subject of the next test.
        GenerateSegmentPoints(segment, nullptr);
        EXPECT_EQ(Table(segment), c.points)
            << segment.m_strCurveShape.toStdString() << " " << c.segment.m_nMasterStep;
        // The entry behind the last point must be zero. This reads index m_nPointCount itself, so
        // it holds only while the count is below the size of the array.
        EXPECT_EQ(segment.m_nPoints[static_cast<size_t>(segment.m_nPointCount)], 0);
    }
}

TEST(CamPoints, LimitsOfAGeneratedTable) {
    struct Case {
        CCamSegment segment;
        bool made;
    };
    // Two limits decide most of these cases. Neighbouring points may differ by no more than 16
    // signed bits hold, so 40000 in one step fails and 20000 twice passes. A table has at most 256
    // points: 25500 / 100 is 255 intervals and so 256 points, while 25600 gives 257. The master
    // step of 65536 passes, since the upper limit of the step is checked by the editor and not by
    // the generator.
    const Case cases[] = {
        {Segment(0, 100, 0, 40000, 100), false},  // one step of 40000
        {Segment(0, 100, 0, 40000, 50), true},    // two of 20000
        {Segment(0, 25500, 0, 255, 100), true},   // 256 points
        {Segment(0, 25600, 0, 256, 100), false},  // 257
        {Segment(0, 0, 0, 10, 1), false},         // no width
        {Segment(0, 100000, 0, 10, 65536), true},
        // A point beyond 32 bits.
        {Segment(0, 4, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 1,
                 "sin(-90 to 90)"),
         false},
    };
    for (const Case& c : cases) {
        CCamSegment segment = c.segment;
        EXPECT_EQ(GenerateSegmentPoints(segment, nullptr), c.made) << c.segment.m_nMasterEnd;
    }
    // An array takes the given points; the end is always the slave end.
    CCamSegment array = Segment(0, 300, 0, 90, 100, "Array");
    // The number of points comes from the segment, 300 / 100 + 1 = 4, and not from the list. The
    // fourth value, 999, is therefore inside the table and is replaced by the slave end, 90.
    std::array<int32_t, kCamPointEntries> given{0, 50, 20, 999};
    EXPECT_TRUE(GenerateSegmentPoints(array, given.data()));
    EXPECT_EQ(Table(array), (std::vector<int>{0, 50, 20, 90}));
}

// --- The profile's segments ----------------------------------------------------------------------

// The segment with its table made.
std::unique_ptr<CCamSegment> Made(const CCamSegment& s, const int32_t* given = nullptr) {
    // Makes a single segment ready to be handed over to a profile. The given points matter for an
    // Array segment only; the other shapes are computed from their ends and step.
    auto segment = std::make_unique<CCamSegment>(s);
    EXPECT_TRUE(GenerateSegmentPoints(*segment, given));
    return segment;
}

std::vector<int> PointCounts(const CCamProfile& profile) {
    std::vector<int> counts;
    for (int i = 0; i < profile.SegmentCount(); ++i) counts.push_back(profile.Segment(i)->m_nPointCount);
    return counts;
}

// Each segment's master start and end, slave start and end.
std::vector<std::array<int, 4>> Places(const CCamProfile& profile) {
    // Collects the four ends of each segment so that a whole chain can be compared at once: in an
    // unbroken chain the second and fourth number of one entry are the first and third of the
    // next.
    std::vector<std::array<int, 4>> places;
    for (int i = 0; i < profile.SegmentCount(); ++i) {
        const CCamSegment& s = *profile.Segment(i);
        places.push_back({s.m_nMasterStart, s.m_nMasterEnd, s.m_nSlaveStart, s.m_nSlaveEnd});
    }
    return places;
}

TEST(CamProfile, SegmentsInAndOutKeepTheTotal) {
    struct Step {
        const char* name;
        std::function<void(CCamProfile&)> change;
        std::vector<int> counts;
    };
    // The steps build on each other, so their order counts and each list of counts describes the
    // profile after all changes so far. A count is width / step + 1: the first segment gives 1000
    // / 100 + 1 = 11. An insert index past the end appends, whereas replace and erase refuse such
    // an index. The segments overlap on the master axis on purpose of the counts alone, as these
    // calls do not compare neighbours.
    const Step steps[] = {
        {"append", [](CCamProfile& p) { p.AppendSegment(Made(Segment(0, 1000, 0, 500, 100))); }, {11}},
        {"insert first",
         [](CCamProfile& p) { p.InsertSegment(0, Made(Segment(0, 400, 0, 10, 100))); },
         {5, 11}},
        {"insert past the end",
         [](CCamProfile& p) { p.InsertSegment(9, Made(Segment(0, 100, 0, 1, 100))); },
         {5, 11, 2}},
        {"replace",
         [](CCamProfile& p) { EXPECT_TRUE(p.ReplaceSegment(1, Made(Segment(0, 200, 0, 1, 100)))); },
         {5, 3, 2}},
        // An index of no segment changes nothing.
        {"replace past the end",
         [](CCamProfile& p) { EXPECT_FALSE(p.ReplaceSegment(3, Made(Segment(0, 900, 0, 1, 100)))); },
         {5, 3, 2}},
        {"replace before the first",
         [](CCamProfile& p) { EXPECT_FALSE(p.ReplaceSegment(-1, Made(Segment(0, 900, 0, 1, 100)))); },
         {5, 3, 2}},
        {"erase past the end", [](CCamProfile& p) { EXPECT_FALSE(p.EraseSegment(3)); }, {5, 3, 2}},
        {"erase before the first", [](CCamProfile& p) { EXPECT_FALSE(p.EraseSegment(-1)); }, {5, 3, 2}},
        {"erase", [](CCamProfile& p) { EXPECT_TRUE(p.EraseSegment(0)); }, {3, 2}},
        {"put new",
         [](CCamProfile& p) { EXPECT_TRUE(p.ApplySegment(1, true, Segment(0, 300, 0, 3, 100), nullptr)); },
         {3, 4, 2}},
        {"put in place",
         [](CCamProfile& p) { EXPECT_TRUE(p.ApplySegment(2, false, Segment(0, 90, 0, 9, 10), nullptr)); },
         {3, 4, 10}},
        {"clear", [](CCamProfile& p) { p.ClearSegments(); }, {}},
    };
    // One profile lives through all steps; making it inside the loop would break every step after
    // the first.
    CCamProfile profile;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(profile);
        EXPECT_EQ(PointCounts(profile), step.counts);
        // The total is compared with a sum over the expected counts, so a change that updates the
        // segments but not the kept total is caught at the step that caused it, refused changes
        // included.
        EXPECT_EQ(profile.TotalPoints(), std::accumulate(step.counts.begin(), step.counts.end(), 0));
    }
}

// An edit put into the profile: refused ones leave it as it was; an array
// keeps its points unless the curve shape dialog gives new ones.
TEST(CamProfile, EditedSegmentsPutOrRefused) {
    // Both lists begin at the slave start 5 and end at 90, and differ only in between, so the
    // table shows which of the two was used.
    const std::array<int32_t, kCamPointEntries> stored{5, 50, 20, 90};
    const std::array<int32_t, kCamPointEntries> typed{5, 10, 30, 90};
    const int32_t* const dialog = typed.data();
    struct Case {
        const char* name;
        int index;
        bool isNew;
        CCamSegment segment;
        const int32_t* given;
        bool put;
        std::vector<int> table;  // of the segment at `index` afterwards
    };
    // With no points given, an edited array keeps those it has and only its last one follows the
    // slave end: 5,50,20,90 becomes 5,50,20,120. A new array has nothing to keep, so its points
    // are 0 up to the last, and the first is not set to the slave start 5. For a refused edit the
    // expected table is the old one, and for index 2 there is no segment to compare.
    const Case cases[] = {
        {"array kept", 1, false, Segment(100, 400, 5, 120, 100, "Array"), nullptr, true, {5, 50, 20, 120}},
        {"array given", 1, false, Segment(100, 400, 5, 90, 100, "Array"), dialog, true, {5, 10, 30, 90}},
        {"new array", 1, true, Segment(100, 400, 5, 90, 100, "Array"), nullptr, true, {0, 0, 0, 90}},
        {"new line", 0, true, Segment(0, 300, 0, 90, 100), nullptr, true, {0, 30, 60, 90}},
        {"no shape", 1, false, Segment(100, 400, 5, 90, 100, "Parabola"), nullptr, false, {5, 50, 20, 90}},
        {"a step too far", 0, false, Segment(0, 100, 0, 40000, 100), nullptr, false, {0, 5}},
        {"no segment in place", 2, false, Segment(0, 100, 0, 5, 100), nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile is built anew for each case, so an edit that was put cannot influence the
        // next case.
        CCamProfile profile;
        profile.AppendSegment(Made(Segment(0, 100, 0, 5, 100)));
        profile.AppendSegment(Made(Segment(100, 400, 5, 90, 100, "Array"), stored.data()));
        EXPECT_EQ(profile.ApplySegment(c.index, c.isNew, c.segment, c.given), c.put);
        // Only an edit that is both new and accepted adds a segment; one in place or refused
        // leaves the two.
        EXPECT_EQ(profile.SegmentCount(), c.put && c.isNew ? 3 : 2);
        // The index of the last case has no segment, so the pointer is tested before its table is
        // read.
        if (const CCamSegment* segment = profile.Segment(c.index)) {
            EXPECT_EQ(Table(*segment), c.table);
        }
        const std::vector<int> counts = PointCounts(profile);
        EXPECT_EQ(profile.TotalPoints(), std::accumulate(counts.begin(), counts.end(), 0));
    }
}

// After an edit of segment 0 the next segment begins where it ends, keeps
// its width and is computed from its new slave start; the later ones move
// along; a next segment that cannot be computed stays.
TEST(CamProfile, ChainAfterAnEdit) {
    const std::array<int32_t, kCamPointEntries> array{500, 600, 700, 800};
    struct Case {
        const char* name;
        CCamSegment edited;
        bool chained;
        std::vector<std::array<int, 4>> places;
        std::vector<int> next;  // the table of segment 1
    };
    // In the first case segment 1 keeps its width of 300 and moves from 1000 to 2000, and segment
    // 2 with its width of 200 goes to 2300. In the second only the array's first point changes,
    // from 500 to 550. In the third the edit itself is fine, nine steps of about 4444, but the
    // array would then go from -40000 to 600 in one step, a difference of 40600, so segments 1 and
    // 2 stay where they were.
    const Case cases[] = {
        {"later end",
         Segment(0, 2000, 0, 500, 100),
         true,
         {{0, 2000, 0, 500}, {2000, 2300, 500, 800}, {2300, 2500, 800, 900}},
         {500, 600, 700, 800}},
        {"new slave end: the array's first point follows",
         Segment(0, 1000, 0, 550, 100),
         true,
         {{0, 1000, 0, 550}, {1000, 1300, 550, 800}, {1300, 1500, 800, 900}},
         {550, 600, 700, 800}},
        {"next segment out of range",
         Segment(0, 900, 0, -40000, 100),
         false,
         {{0, 900, 0, -40000}, {1000, 1300, 500, 800}, {1300, 1500, 800, 900}},
         {500, 600, 700, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCamProfile profile;
        profile.AppendSegment(Made(Segment(0, 1000, 0, 500, 100)));
        profile.AppendSegment(Made(Segment(1000, 1300, 500, 800, 100, "Array"), array.data()));
        profile.AppendSegment(Made(Segment(1300, 1500, 800, 900, 100, "sin(0 to 90)")));
        // The edit must be in the profile before the chain is made, because ChainNextSegment takes
        // the new start from the stored end of segment 0. It does not undo the edit when it fails:
        // in the third case segment 0 ends at 900 while segment 1 still begins at 1000.
        ASSERT_TRUE(profile.ApplySegment(0, false, c.edited, nullptr));
        EXPECT_EQ(profile.ChainNextSegment(0), c.chained);
        EXPECT_EQ(Places(profile), c.places);
        EXPECT_EQ(Table(*profile.Segment(1)), c.next);
    }
    // The last segment has none to chain.
    CCamProfile one;
    one.AppendSegment(Made(Segment(0, 100, 0, 5, 100)));
    EXPECT_FALSE(one.ChainNextSegment(0));
    // Far along the master axis the ends are held within 32 bits.
    CCamProfile far;
    // The end is set straight on the field after the table is made, so that only the shift is
    // tested. Segment 1 has a width of 300 and would run from 2147483600 to 2147483900; its end is
    // held at 2147483647, the largest 32-bit value, and its width shrinks to 47.
    auto first = Made(Segment(2147000000, 2147483000, 0, 5, 65535));
    first->m_nMasterEnd = 2147483600;
    far.AppendSegment(std::move(first));
    far.AppendSegment(Made(Segment(2147483000, 2147483300, 5, 9, 100)));
    far.ShiftFollowingSegments(0);
    EXPECT_EQ(Places(far)[1], (std::array<int, 4>{2147483600, 2147483647, 5, 9}));
}

// Delete Segment's move: the next segment takes the start of the one that
// goes. One read with a Points list that does not fit is made anew and
// written as it now stands; one whose table cannot be made stays as read.
TEST(CamProfile, SegmentsMovedBack) {
    // Stands in for a file's section: the reader asks for each value by its key. A key that is not
    // in the map gives an empty string, and the empty Segment4 ends the reading.
    std::map<QString, QString> keys{{"Segment1", "0,1000,0,500,100,Straight Line"},
                                    {"Points1", "0,50,100,150,200,250,300,350,400,450,500"},
                                    {"Segment2", "1000,1200,500,900,100,Straight Line"},
                                    {"Points2", "500"},
                                    {"Segment3", "1200,1200,900,950,10,Straight Line"},
                                    {"Points3", "900,950"}};
    CCamProfile profile;
    ReadCamSegments([&keys](const QString& key) { return keys[key]; }, profile, -1);
    // Segment 2 needs 200 / 100 + 1 = 3 points but lists one, so it must carry a fault here;
    // otherwise the check after the move, that the fault is gone, would prove nothing.
    ASSERT_FALSE(profile.Segment(1)->m_strFault.isEmpty());
    // The arguments after the index are the new master start and slave start. The width stays 200
    // and the slave end stays 900, so the line now runs from 0 to 900 in two steps of 450.
    EXPECT_TRUE(profile.MoveSegment(1, 0, 0));
    EXPECT_TRUE(profile.Segment(1)->m_strFault.isEmpty());
    EXPECT_EQ(Table(*profile.Segment(1)), (std::vector<int>{0, 450, 900}));
    // The entries alternate between a segment and its points, so index 2 is Segment2 and index 4,
    // used below, is Segment3.
    EXPECT_EQ(CamSegmentEntries(profile)[2].second, "0,200,0,900,100,Straight Line");
    // Steps of 40000 cannot be made, nor a segment without width.
    EXPECT_FALSE(profile.MoveSegment(1, 0, -79100));
    // From -79100 to 900 is 80000 in two steps. The refused move must leave the table of the
    // earlier, successful one.
    EXPECT_EQ(Table(*profile.Segment(1)), (std::vector<int>{0, 450, 900}));
    EXPECT_FALSE(profile.MoveSegment(2, 0, 0));
    EXPECT_EQ(CamSegmentEntries(profile)[4].second, "1200,1200,900,950,10,Straight Line");
    EXPECT_FALSE(profile.MoveSegment(3, 0, 0));
    // Segment 3 counts one point although its list holds two values, because the count follows
    // from the width: 0 / 10 + 1 = 1.
    EXPECT_EQ(profile.TotalPoints(), 11 + 3 + 1);
}

// --- Checks of the segment editor ----------------------------------------------------------------

TEST(CamEditChecks, EditsOfASmallProfile) {
    // Segment 1: 0-1000 to 0-500 step 100; segment 2: 1000-1500 to 500-1000 step 100.
    const auto profile = Profile(1, {Segment(0, 1000, 0, 500, 100), Segment(1000, 1500, 500, 1000, 100)});
    // The cells are the segment's number followed by master start and end, slave start and end,
    // step and shape, all as text. The row below it is the unfinished one after segment 2: its
    // starts, 1500 and 1000, continue that segment's ends, and its other cells are still empty.
    const CamRowCells row1{"1", "0", "1000", "0", "500", "100", "Straight Line"};
    const CamRowCells open{"3", "1500", "", "1000", "", "", ""};
    const CamRowPlace first{0, false};
    const CamRowPlace last{1, true};
    const QString c4 =
        "The setting combination of segment 'Master End' and 'Master Step' requires more than 256 points";
    const QString c5 = "The difference between two slave positions is out of range (-32,768 to 32,767)";
    const QString c6 =
        "The change is forbidden because it requires a change in two slave positions in the next segment, "
        "and "
        "the difference is out of range (-32,768 to 32,767)";
    struct Case {
        CamRowCells row;
        CamRowPlace place;
        int col;
        const char* text;
        bool accepted;
        QString message;
    };
    // The text replaces the cell of the given column and the row is judged with it. Refusals of
    // the kinds C1 to C3 and of a shape bring no message, those for the number of points and the
    // slave difference do. Master end 25600 at step 100 needs 257 points and 25500 needs 256;
    // slave end 400000 over ten steps makes 40000 each. While the end or the step of the open row
    // is missing, the number of points cannot be worked out, so that check does not refuse the
    // edit.
    const Case cases[] = {
        {row1, first, CAM_COL_MASTER_END, "12x", false, ""},            // C1
        {row1, first, CAM_COL_MASTER_END, "0", false, ""},              // C2
        {row1, first, CAM_COL_MASTER_STEP, "0", false, ""},             // C3
        {row1, first, CAM_COL_MASTER_STEP, "65536", false, ""},         // C3
        {row1, first, CAM_COL_MASTER_STEP, "65535", true, ""},          //
        {row1, first, CAM_COL_MASTER_END, "25600", false, c4},          // C4
        {row1, first, CAM_COL_MASTER_END, "25500", true, ""},           //
        {row1, first, CAM_COL_SLAVE_END, "400000", false, c5},          // C5: steps of 40000
        {row1, first, CAM_COL_SLAVE_END, "-400000", false, c5},         //
        {row1, first, CAM_COL_SLAVE_END, "2000", true, ""},             //
        {open, last, CAM_COL_MASTER_END, "200000", true, ""},           // no step yet
        {open, last, CAM_COL_MASTER_STEP, "1", true, ""},               // no master end yet
        {row1, first, CAM_COL_CURVE_SHAPE, "sin(0 to 90)", true, ""},   // a known shape
        {row1, first, CAM_COL_CURVE_SHAPE, "Parabola", false, ""},      // no shape
        {open, last, CAM_COL_CURVE_SHAPE, "Straight Line", false, ""},  // only the dialog makes segments
    };
    for (const Case& c : cases) {
        const CamCheck check = CheckCamEdit(c.row, c.col, c.text, *profile, c.place);
        EXPECT_EQ(check.accepted, c.accepted) << c.col << " " << c.text;
        EXPECT_EQ(check.message, c.message) << c.col << " " << c.text;
    }
    // C6: ten steps of -20000 fit the row itself, but segment 2 would then
    // rise from -200000 to 1000 in five steps of 40200.
    EXPECT_EQ(CheckCamEdit(row1, CAM_COL_SLAVE_END, "-200000", *profile, first).message, c6);
    // The value the cell already holds is accepted, which shows that the refusal above comes from
    // the new slave end and not from the row or its neighbour.
    EXPECT_TRUE(CheckCamEdit(row1, CAM_COL_SLAVE_END, "500", *profile, first).accepted);
    // C7: an array row takes only Slave End and Curve Shape.
    const CamRowCells array{"1", "0", "300", "0", "90", "100", "Array"};
    // CheckCamEditStart looks at the row and the column before there is a text to judge. Master
    // width and step fix how many points an array has, so they are closed to editing, while a new
    // slave end replaces just the last point.
    EXPECT_EQ(CheckCamEditStart(array, CAM_COL_MASTER_END).message,
              "This attribute can't be changed for the Array type segment");
    EXPECT_TRUE(CheckCamEditStart(array, CAM_COL_SLAVE_END).accepted);
    EXPECT_TRUE(CheckCamEditStart(row1, CAM_COL_MASTER_END).accepted);
}

// --- Files ------------------------------------------------------------------------------------

TEST(CamSections, ProjectSectionsBothWays) {
    // The input differs in several ways from what a save writes: the profiles are out of order,
    // the list has no closing comma, Download is spelled in other ways or absent, one segment has
    // an extra field, and Segment3 has no Segment2 before it.
    const fs::path file = Write("cam.KDR",
                                "[ECAM]\r\nProfiles=12,1,5\r\n"
                                "[Profile_12]\r\nDownload=yes\r\n"
                                "Segment1=0,1000,0,500,100,Straight Line\r\n"
                                "Points1=0,50,100,150,200,250,300,350,400,450,500\r\n"
                                "Segment3=0,10,0,10,1,Straight Line\r\n"
                                "[Profile_1]\r\nDownload=false\r\n"
                                "Segment1=0,1000,0,1000,300,sin(0 to 90)\r\nPoints1=0,300,0,0,1000\r\n"
                                "Segment2=1000,1100,1000,1100,100,Straight Line,extra\r\n"
                                "Points2=1000,1100\r\n"
                                "[Profile_5]\r\n");
    CamProfiles profiles;
    ReadCamProject(Q(file), profiles);
    ASSERT_EQ(profiles.size(), 3u);
    // The profiles come back ordered by number, not in the order of the list, so the indexes below
    // refer to 1, 5 and 12.
    EXPECT_EQ(profiles[0]->m_nNumber, 1);
    EXPECT_EQ(profiles[1]->m_nNumber, 5);
    EXPECT_EQ(profiles[2]->m_nNumber, 12);
    EXPECT_FALSE(profiles[0]->m_bDownload);
    EXPECT_TRUE(profiles[1]->m_bDownload);  // no key
    EXPECT_TRUE(profiles[2]->m_bDownload);  // "yes"
    // The points are those of the file. They are not computed again from the shape, which would
    // give other values between the ends; only their number and the two ends have to agree with
    // the segment.
    EXPECT_EQ(Table(*profiles[0]->Segment(0)), (std::vector<int>{0, 300, 0, 0, 1000}));
    EXPECT_EQ(profiles[0]->Segment(1)->m_strCurveShape, "Straight Line");
    EXPECT_EQ(profiles[0]->TotalPoints(), 7);
    // The size counts steps, not points, so each segment gives one less than its table has: 5 + 2
    // points in two segments make 5, and the 11 points of profile 12 make 10.
    EXPECT_EQ(profiles[0]->Size(), 5);
    // Segment3 without Segment2: one segment.
    EXPECT_EQ(profiles[2]->SegmentCount(), 1);
    EXPECT_EQ(profiles[2]->Size(), 10);
    EXPECT_EQ(profiles[1]->SegmentCount(), 0);
    EXPECT_TRUE(CamFaultReport(profiles).isEmpty());

    const fs::path saved = kivo::testing::testRoot() / "saved.KDR";
    ASSERT_TRUE(WriteCamProject(Q(saved), profiles));
    // The save writes one fixed form: numbers in rising order with a comma after each, TRUE or
    // FALSE for every profile, no extra field, and no Segment3 of profile 12, since the reader
    // never took it in.
    EXPECT_EQ(Read(saved),
              "[ECAM]\r\nProfiles=1,5,12,\r\n"
              "[Profile_1]\r\nDownload=FALSE\r\n"
              "Segment1=0,1000,0,1000,300,sin(0 to 90)\r\nPoints1=0,300,0,0,1000\r\n"
              "Segment2=1000,1100,1000,1100,100,Straight Line\r\nPoints2=1000,1100\r\n"
              "[Profile_5]\r\nDownload=TRUE\r\n"
              "[Profile_12]\r\nDownload=TRUE\r\n"
              "Segment1=0,1000,0,500,100,Straight Line\r\n"
              "Points1=0,50,100,150,200,250,300,350,400,450,500\r\n");

    // No profiles: an empty list and no profile section.
    const fs::path empty = kivo::testing::testRoot() / "empty.KDR";
    ASSERT_TRUE(WriteCamProject(Q(empty), CamProfiles{}));
    EXPECT_EQ(Read(empty), "[ECAM]\r\nProfiles=\r\n");
}

TEST(CamSections, SegmentsOutsideTheLimitsAreNamedAndKept) {
    // Builds 301 values, 0 to 300, which fit the segment's width and step exactly. Their number is
    // thus the only thing wrong with the first segment.
    std::string points = "Points1=0";
    for (int i = 1; i <= 300; ++i) points += "," + std::to_string(i);
    const std::string text =
        "[ECAM]\r\nProfiles=2,\r\n[Profile_2]\r\nDownload=TRUE\r\n"
        "Segment1=0,300,0,300,1,Straight Line\r\n" +
        points +
        "\r\n"
        "Segment2=300,300,300,400,10,Straight Line\r\nPoints2=300,400\r\n"
        "Segment3=300,360,1,360,0,Straight Line\r\nPoints3=0,1,2\r\n";
    const fs::path file = Write("faults.KDR", text);
    CamProfiles profiles;
    ReadCamProject(Q(file), profiles);
    ASSERT_EQ(profiles.size(), 1u);
    const CCamProfile& profile = *profiles[0];
    // A fault does not end the reading: the segments after it are read too, each with its own
    // fault.
    ASSERT_EQ(profile.SegmentCount(), 3);
    // 301 points by the file; the table holds what fits and no more.
    EXPECT_EQ(profile.Segment(0)->m_nPointCount, kCamPointEntries);
    EXPECT_EQ(profile.Segment(0)->m_nPoints[255], 255);
    EXPECT_EQ(profile.Segment(0)->m_nPoints[256], 0);
    // One fault is reported per segment, in the order of the profile. The points of segment 3 do
    // not run from 1 to 360 either, but its step is what gets named.
    EXPECT_EQ(CamFaultReport(profiles),
              (QStringList{"Profile 2, segment 1: it has more than 256 points",
                           "Profile 2, segment 2: its master end is not above its master start",
                           "Profile 2, segment 3: its master step is outside 1 to 65535"}));
    // A zero width is never computed again.
    CCamSegment copy = *profile.Segment(1);
    EXPECT_FALSE(GenerateSegmentPoints(copy, nullptr));
    // Written back as read.
    const fs::path saved = kivo::testing::testRoot() / "faults-saved.KDR";
    ASSERT_TRUE(WriteCamProject(Q(saved), profiles));
    // The table could not hold all 301 values, yet they are all written again. A faulty segment
    // must therefore keep the text it was read from; writing from the table would shorten the
    // user's list.
    EXPECT_EQ(Read(saved), text);
    // Download Cam names it.
    const CamDownloadPlan plan = PlanCamDownload(profiles);
    // The download stops at a faulty segment and names the first one, where the report above lists
    // all three.
    EXPECT_EQ(plan.result, CamDownloadPlan::Faulty);
    EXPECT_EQ(plan.fault, "Profile 2, segment 1: it has more than 256 points");
}

// Segments read from a project's profile section and from a cam profile
// file, written and read again: a Points list that a save would write
// otherwise (a value per point, from the slave start to the slave end) is
// named, written back as it stood and refused by Download Cam; the others
// come back as they were.
TEST(CamSections, SegmentsReadWrittenAndReadAgain) {
    struct Case {
        const char* name;
        std::string segment;
        std::string points;
        std::vector<int> table;
        const char* fault;
    };
    const char* const perPoint = "its Points list does not hold one value per point";
    const char* const ends = "its Points list does not run from its slave start to its slave end";
    // The table always has as many entries as width and step ask for: a short list is filled up
    // with zeros, a long one is cut. The string with the zero character is given its length, 29
    // visible characters and one more, because without it the constructor would stop before that
    // character and the case would test nothing.
    const Case cases[] = {
        {"as written", "0,200,0,100,100,Straight Line", "0,50,100", {0, 50, 100}, ""},
        {"shape with a trailing blank", "0,200,0,100,100,Straight Line ,x", "0,50,100", {0, 50, 100}, ""},
        {"quotes kept by a reader", "'0,200,0,100,100,Straight Line'", "\"'0,50,100'\"", {0, 50, 100}, ""},
        {"a zero character ending a value",
         std::string("0,200,0,100,100,Straight Line\0", 30),
         "0,50,100",
         {0, 50, 100},
         ""},
        {"short list", "0,400,0,1000,100,sin(0 to 90)", "0,300", {0, 300, 0, 0, 0}, perPoint},
        {"long list", "0,100,0,100,100,Straight Line", "0,100,7,8", {0, 100}, perPoint},
        {"no list", "0,100,0,100,100,Straight Line", "", {0, 0}, perPoint},
        {"first not the slave start", "0,200,0,100,100,Straight Line", "5,50,100", {5, 50, 100}, ends},
        {"last not the slave end", "0,200,0,100,100,Straight Line", "0,50,99", {0, 50, 99}, ends},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same two lines go into a project and into a cam profile file, so both readers must
        // come to the same table and the same fault.
        const std::string lines = "Segment1=" + c.segment + "\r\nPoints1=" + c.points + "\r\n";
        const fs::path project = Write("read.KDR", "[ECAM]\r\nProfiles=7,\r\n[Profile_7]\r\n" + lines);
        const fs::path kcp = Write("read.KCP", "[Profile]\r\n" + lines);
        CamProfiles profiles;
        ReadCamProject(Q(project), profiles);
        ASSERT_EQ(profiles.size(), 1u);
        CCamProfile fromFile;
        ReadCamProfileFile(Q(kcp), fromFile);
        for (const CCamProfile* profile : {profiles[0].get(), &fromFile}) {
            ASSERT_EQ(profile->SegmentCount(), 1);
            EXPECT_EQ(Table(*profile->Segment(0)), c.table);
            EXPECT_EQ(profile->Segment(0)->m_strFault, c.fault);
        }
        // A project's sections go into the file the save has emptied.
        const fs::path savedProject = kivo::testing::testRoot() / "again.KDR";
        const fs::path savedKcp = kivo::testing::testRoot() / "again.KCP";
        // The same name serves every case, so the file of the case before has to go before the
        // sections are written.
        fs::remove(savedProject);
        ASSERT_TRUE(WriteCamProject(Q(savedProject), profiles));
        ASSERT_TRUE(WriteCamProfileFile(Q(savedKcp), fromFile));
        CamProfiles again;
        ReadCamProject(Q(savedProject), again);
        CCamProfile againFromFile;
        ReadCamProfileFile(Q(savedKcp), againFromFile);
        for (const CCamProfile* profile : {again[0].get(), &againFromFile}) {
            const CCamSegment& segment = *profile->Segment(0);
            EXPECT_EQ(Table(segment), c.table);
            EXPECT_EQ(segment.m_strFault, c.fault);
            // Compared with the first reading and not with the case's text, since the blank or the
            // quotes around a shape need not survive the reading.
            EXPECT_EQ(segment.m_strCurveShape, fromFile.Segment(0)->m_strCurveShape);
        }
        // An empty fault text means a sound list. For the others the written lines must equal the
        // lines read, character for character, and not a list put together from the padded or cut
        // table.
        if (*c.fault) {
            // What Download Cam would send does not change with a save: it sends nothing.
            EXPECT_NE(Read(savedKcp).find(lines), std::string::npos);
            EXPECT_EQ(Read(savedProject),
                      "[ECAM]\r\nProfiles=7,\r\n[Profile_7]\r\nDownload=TRUE\r\n" + lines);
            // Planned from the profiles read back, so the fault has to survive a save and a new
            // reading for the download to be refused.
            const CamDownloadPlan plan = PlanCamDownload(again);
            EXPECT_EQ(plan.result, CamDownloadPlan::Faulty);
            EXPECT_EQ(plan.fault, QString("Profile 7, segment 1: ") + c.fault);
        } else {
            EXPECT_EQ(PlanCamDownload(again).result, CamDownloadPlan::Ready);
        }
    }
}

TEST(CamSections, ProfileFilesBothWays) {
    const auto profile =
        Profile(9, {Segment(0, 500, 0, 100, 100), Segment(500, 700, 100, -20, 100, "sin(-90 to 0)")});
    const fs::path file = kivo::testing::testRoot() / "p.KCP";
    ASSERT_TRUE(WriteCamProfileFile(Q(file), *profile));
    // A cam profile file holds segments only: neither the number 9 nor the download mark is in it.
    // The middle point of the sine is 100 - 120 * (1 + sin(-45)) = 64.85, written as 64.
    EXPECT_EQ(Read(file),
              "[Profile]\r\n"
              "Segment1=0,500,0,100,100,Straight Line\r\nPoints1=0,20,40,60,80,100\r\n"
              "Segment2=500,700,100,-20,100,sin(-90 to 0)\r\nPoints2=100,64,-20\r\n");
    CCamProfile other;
    other.m_nNumber = 3;
    other.m_bDownload = false;
    ReadCamProfileFile(Q(file), other);
    ASSERT_EQ(other.SegmentCount(), 2);
    EXPECT_EQ(Table(*other.Segment(1)), Table(*profile->Segment(1)));
    // Six points from 500 / 100 + 1 and three from 200 / 100 + 1.
    EXPECT_EQ(other.TotalPoints(), 9);
    // A file of 17 segments gives 16.
    std::string text = "[Profile]\n";
    // Each segment is one wide with a step of 1 and so has the two points listed. The lines end in
    // a plain \n, which the reader takes as well as \r\n.
    for (int k = 1; k <= 17; ++k)
        text += "Segment" + std::to_string(k) + "=" + std::to_string(k - 1) + "," + std::to_string(k) +
                ",0,0,1,Straight Line\nPoints" + std::to_string(k) + "=0,0\n";
    CCamProfile many;
    ReadCamProfileFile(Q(Write("many.KCP", text)), many);
    EXPECT_EQ(many.SegmentCount(), 16);
    // A file that cannot be written is reported, and an old one stays whole.
    EXPECT_FALSE(WriteCamProfileFile(Q(kivo::testing::testRoot() / "missing" / "p.KCP"), *profile));
}

// --- Download Cam --------------------------------------------------------------------------------

TEST(CamDownload, RequestsOfAProfile) {
    CamProfiles profiles;
    // 6 points, steps 10, -1, 32767, -32768, 5.
    auto segment = Segment(0, 500, 0, 13, 100, "Array");
    // The differences 32767 and -32768 are the outermost ones that 16 signed bits hold, so the
    // table is just accepted and the request must carry both without loss. The last value equals
    // the slave end, which would replace it anyway.
    const std::array<int32_t, kCamPointEntries> given{0, 10, 9, 32776, 8, 13};
    auto profile = std::make_unique<CCamProfile>();
    auto owned = std::make_unique<CCamSegment>(segment);
    ASSERT_TRUE(GenerateSegmentPoints(*owned, given.data()));
    profile->AppendSegment(std::move(owned));
    InsertProfileSorted(profiles, 26, 0, std::move(profile));
    // An empty profile marked for download is not sent; an unmarked one neither.
    InsertProfileSorted(profiles, 2, 0, std::make_unique<CCamProfile>());
    auto unmarked = Profile(3, {Segment(0, 100, 0, 10, 10)}, false);
    InsertProfileSorted(profiles, 3, 0, std::move(unmarked));
    const CamDownloadPlan plan = PlanCamDownload(profiles);
    ASSERT_EQ(plan.result, CamDownloadPlan::Ready);
    // The values are in hexadecimal: 1A is profile 26, 000001F4 the width of 500 and 0064 the step
    // of 100. The points go out as differences, at most four to a request with their number in
    // front, so five need two requests. Negative ones are in two's complement: -1 is FFFF and
    // -32768 is 8000.
    const std::vector<CamRequest> expected = {
        {123, ""}, {124, "1A"}, {125, "000001F4006400"}, {126, "04000AFFFF7FFF8000"}, {126, "010005"},
        {127, ""}, {96, ""},
    };
    EXPECT_EQ(plan.requests, expected);
}

TEST(CamDownload, LimitsOfADownload) {
    // Takes the number of steps of each segment, grouped by profile. With a master step of 1 and a
    // flat slave, a segment of width n has exactly n steps, so the limits can be met to the step;
    // each segment starts where the last one ended.
    const auto plan = [](std::vector<std::vector<int>> profileSteps) {
        CamProfiles profiles;
        int number = 1;
        for (const auto& steps : profileSteps) {
            std::vector<CCamSegment> segments;
            int start = 0;
            for (int n : steps) {
                segments.push_back(Segment(start, start + n, 0, 0, 1));
                start += n;
            }
            auto profile = Profile(number, segments);
            InsertProfileSorted(profiles, number++, 0, std::move(profile));
        }
        return PlanCamDownload(profiles);
    };
    const CamDownloadPlan four = plan({{64}, {64}, {100, 28}, {}});
    ASSERT_EQ(four.result, CamDownloadPlan::Ready);
    // One opening request, one for each of the three profiles with segments, one for each of the
    // four segments, 256 / 4 = 64 with differences (16 + 16 + 25 + 7), and two at the end. The
    // empty fourth profile adds none.
    EXPECT_EQ(four.requests.size(), 1u + 3 + 4 + 64 + 2);
    // The limit is on steps and not on table entries: 64 + 64 + 100 + 28 = 256 passes above
    // although the tables hold 260 points, and one step more is refused.
    EXPECT_EQ(plan({{64}, {64}, {100, 29}}).result, CamDownloadPlan::TooManyPoints);
    EXPECT_EQ(plan({{1}, {1}, {1}, {1}, {1}}).result, CamDownloadPlan::TooManyProfiles);
    EXPECT_EQ(plan({}).result, CamDownloadPlan::Nothing);
    // 200 + 57 = 257 is one over the limit, spread over two profiles: the sum over the whole
    // download counts, as each segment alone would fit.
    EXPECT_EQ(CamDownloadRefusal(plan({{200}, {57}})), "The number of points exceeds 256");
    EXPECT_EQ(CamDownloadRefusal(plan({{1}, {1}, {1}, {1}, {1}})),
              "The number of profile for download exceeds 4");
}

}  // namespace
