// The network units' rules that need no window: the switch block of
// commands 95 and 96, the units' areas of the board's network.dat, and the
// unit lines of the unit choosers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "testing/TestRoot.h"
#include "units/UnitList.h"
#include "units/UnitSwitches.h"

namespace {

// Takes ints so that the tables can mix decimal and hex values without casts. Each one is narrowed
// to a byte, so a value above 255 would lose its high bits silently.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    return std::vector<uint8_t>(values.begin(), values.end());
}

// The unit is fixed at 3, which is why every block expected from SwitchBlock starts with 3.
CUnitSwitches Switches(int a, int b, int c, int d, int gMode, int g, int hMode, int h) {
    CUnitSwitches s;
    s.unit = 3;
    s.a = a, s.b = b, s.c = c, s.d = d, s.gMode = gMode, s.g = g, s.hMode = hMode, s.h = h;
    return s;
}

// A unit-list sub-block of `records` (unit, type) after the count `count`.
std::vector<uint8_t> UnitListData(int count, std::initializer_list<std::pair<int, int>> records) {
    // The braces make a vector of one byte holding the count; parentheses would make `count` zero
    // bytes instead. The count is not checked against the records, so a test can announce more
    // than it supplies.
    std::vector<uint8_t> data{static_cast<uint8_t>(count)};
    for (const auto& [unit, type] : records) {
        // A record is 9 bytes with the unit at offset 0 and the type at offset 3; the rest stays
        // zero.
        std::vector<uint8_t> record(9, 0);
        record[0] = static_cast<uint8_t>(unit);
        record[3] = static_cast<uint8_t>(type);
        data.insert(data.end(), record.begin(), record.end());
    }
    return data;
}

}  // namespace

// The 14 bytes hold the unit at 0, B at 4, C at 6, D at 7, A at 8, G from 10 and H from 12.
// Ethernet words go low byte first: 1996 is 0x07CC, so CC 07. Inputs a kind doesn't use are set to
// nonzero values on purpose, such as H 99 while H is off, to show that they don't reach the block.
TEST(UnitSwitches, TheSwitchBlockOfEachUnitKind) {
    const struct {
        SwitchUnit kind;
        CUnitSwitches switches;
        std::vector<uint8_t> block;
    } cases[] = {
        // VEXTOR LINK: G on, H off (255).
        {SwitchUnit::VexLink, Switches(1, 0, 62, 127, 1, 7, 0, 99),
         Bytes({3, 0, 0, 0, 0, 0, 62, 127, 1, 0, 7, 0, 255, 0})},
        // G off writes 0, the default H 0, a value H itself.
        {SwitchUnit::VexLink, Switches(0, 1, 5, 6, 0, 255, 1, 20),
         Bytes({3, 0, 0, 0, 1, 0, 5, 6, 0, 0, 0, 0, 0, 0})},
        {SwitchUnit::VexLink, Switches(0, 0, 5, 6, 0, 255, 2, 254),
         Bytes({3, 0, 0, 0, 0, 0, 5, 6, 0, 0, 0, 0, 254, 0})},
        // VEXTOR NET: no G and H.
        {SwitchUnit::VexNet, Switches(1, 1, 126, 2, 1, 9, 2, 9),
         Bytes({3, 0, 0, 0, 1, 0, 126, 2, 1, 0, 0, 0, 0, 0})},
        // Ethernet: no A; G and H are plain words.
        {SwitchUnit::Ethernet, Switches(1, 1, 1, 2, 0, 1996, 0, 65535),
         Bytes({3, 0, 0, 0, 1, 0, 1, 2, 0, 0, 0xCC, 0x07, 0xFF, 0xFF})},
    };
    for (const auto& c : cases) EXPECT_EQ(SwitchBlock(c.kind, c.switches), c.block) << int(c.kind);
}

TEST(UnitSwitches, AVexLinkBlockReadBackGivesTheRadios) {
    const struct {
        int g, h;
        // The modes and values expected after reading. H mode 0 is off, 1 the default and 2 a
        // value of its own; the first two both show 20, so a number typed before switching H off
        // does not come back from the block.
        int gMode, gShown, hMode, hShown;
    } cases[] = {
        {0, 255, 0, 255, 0, 20},  // G off shows 255; H off
        {12, 0, 1, 12, 1, 20},    // the default H shows 20
        {1, 254, 1, 1, 2, 254},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> block(14, 0);
        block[10] = static_cast<uint8_t>(c.g);
        block[12] = static_cast<uint8_t>(c.h);
        CUnitSwitches s = CUnitSwitches::New(SwitchUnit::VexLink);
        ReadSwitchBlock(SwitchUnit::VexLink, block, s);
        EXPECT_EQ(s.gMode, c.gMode) << c.g;
        EXPECT_EQ(s.g, c.gShown) << c.g;
        EXPECT_EQ(s.hMode, c.hMode) << c.h;
        EXPECT_EQ(s.h, c.hShown) << c.h;
    }
    CUnitSwitches s = CUnitSwitches::New(SwitchUnit::Ethernet);
    // Seven bytes reach up to C at offset 6. D, G and H lie beyond the end, so G keeps the 512
    // that New gave it.
    ReadSwitchBlock(SwitchUnit::Ethernet, Bytes({0, 0, 0, 0, 1, 0, 9}), s);
    EXPECT_EQ(s.b, 1);
    EXPECT_EQ(s.c, 9);
    EXPECT_EQ(s.g, 512) << "a block cut short leaves what it does not hold";
}

// The areas adjoin: 302 to 309, 310 to 315 and 316 to 323, so a write one byte too long would
// damage the next unit's settings. Byte 1 of an area packs A as bit 0 and B as bit 1, giving 3 for
// both; Ethernet leaves A out and gets 2. The order differs from the switch block: VexLink puts H
// before G, VexNet puts D before C, and Ethernet words go high byte first, 512 being 02 00.
TEST(NetworkFile, EachUnitWritesOnlyItsOwnArea) {
    const struct {
        SwitchUnit kind;
        CUnitSwitches switches;
        std::size_t first;
        std::vector<uint8_t> area;
    } cases[] = {
        {SwitchUnit::VexLink, Switches(1, 1, 62, 127, 1, 9, 0, 0), 302,
         Bytes({0, 3, 0, 0, 62, 127, 0xFF, 9})},
        {SwitchUnit::VexLink, Switches(0, 1, 1, 2, 0, 255, 1, 20), 302, Bytes({0, 2, 0, 0, 1, 2, 0, 0})},
        {SwitchUnit::VexNet, Switches(1, 0, 126, 5, 0, 0, 0, 0), 310, Bytes({0, 1, 0, 5, 0, 126})},
        {SwitchUnit::Ethernet, Switches(1, 1, 7, 8, 0, 512, 0, 20), 316,
         Bytes({0, 2, 7, 8, 0x02, 0x00, 0x00, 20})},
    };
    for (const auto& c : cases) {
        // The filler is nonzero so that a stray zero written outside the area shows up too.
        CNetworkFile::Image image(CNetworkFile::kSize, 0xAA);
        CNetworkFile::PutArea(c.kind, c.switches, image);
        for (std::size_t i = 0; i < image.size(); ++i) {
            const bool inArea = i >= c.first && i < c.first + c.area.size();
            EXPECT_EQ(image[i], inArea ? c.area[i - c.first] : 0xAA)
                << "byte " << i << " of kind " << int(c.kind);
        }
        CUnitSwitches back = CUnitSwitches::New(c.kind);
        CNetworkFile::TakeArea(c.kind, image, back);
        if (c.kind == SwitchUnit::VexLink) continue;  // its values come from the unit only
        // Comparing blocks instead of fields ignores what a kind doesn't store, such as A for
        // Ethernet. The area carries no unit number, so the expected copy gets unit 0 to match the
        // one read back.
        EXPECT_EQ(SwitchBlock(c.kind, back), SwitchBlock(c.kind, [&] {
                      CUnitSwitches s = c.switches;
                      s.unit = 0;
                      return s;
                  }()));
    }
}

TEST(NetworkFile, AStoreReplacesTheWholeFileOrLeavesTheOldOne) {
    const std::string path = (kivo::testing::testRoot() / "network.dat").string();
    CNetworkFile::Image image = CNetworkFile::NewImage();
    // Needs a test root without a network.dat.
    EXPECT_FALSE(CNetworkFile::Load(path, image)) << "no file yet";
    image[0] = 0x11;
    image[371] = 0x22;
    std::error_code ec;
    ASSERT_TRUE(CNetworkFile::Store(path, image, ec)) << ec.message();
    EXPECT_EQ(std::filesystem::file_size(path), 372u);
    CNetworkFile::Image read;
    ASSERT_EQ(CNetworkFile::Load(path, read), 372u);
    EXPECT_EQ(read, image);

    // Without write permission on the folder no new file can be created in it, though the existing
    // file could still be overwritten in place. Store has to fail here and not fall back to that.
    std::filesystem::permissions(kivo::testing::testRoot(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    image[0] = 0x33;
    const bool stored = CNetworkFile::Store(path, image, ec);
    // Restored before anything is checked, because a failing ASSERT leaves the test at once and
    // the folder would stay read-only.
    std::filesystem::permissions(kivo::testing::testRoot(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // Root is not bound by the permission bits, so the store may succeed there.
    if (::geteuid() != 0) {
        EXPECT_FALSE(stored) << "a folder that cannot be written reports the failure";
        ASSERT_TRUE(CNetworkFile::Load(path, read));
        EXPECT_EQ(read[0], 0x11) << "the old file stays";
    }
}

// A file of another size than the board's keeps every byte that is not the
// unit's through a store, a shorter one filled up to 372 bytes with zeros;
// read again it is the image that was stored.
TEST(NetworkFile, EveryFileReadIsStoredWithAllItsBytes) {
    const std::string path = (kivo::testing::testRoot() / "network.dat").string();
    // Stepping by 7 gives 256 different bytes before the pattern repeats, so shifted data is
    // noticed. Byte 73 is zero (73 * 7 + 1 = 512), which would expose code that stops at a NUL.
    const std::string board = [] {
        std::string bytes;
        for (int i = 0; i < 400; ++i) bytes += static_cast<char>(i * 7 + 1);
        return bytes;
    }();
    // The sizes cover an empty file, one ending inside the VexNet area (312), and one byte either
    // side of 372.
    const struct {
        std::size_t size;
        SwitchUnit kind;
        std::size_t first;
        std::vector<uint8_t> area;
    } cases[] = {
        {372, SwitchUnit::VexNet, 310, Bytes({0, 1, 0, 5, 0, 126})},
        {0, SwitchUnit::VexNet, 310, Bytes({0, 1, 0, 5, 0, 126})},
        {100, SwitchUnit::Ethernet, 316, Bytes({0, 2, 7, 8, 0x02, 0x00, 0x00, 20})},
        {312, SwitchUnit::VexNet, 310, Bytes({0, 1, 0, 5, 0, 126})},
        {371, SwitchUnit::VexLink, 302, Bytes({0, 3, 0, 0, 62, 127, 0xFF, 9})},
        {373, SwitchUnit::Ethernet, 316, Bytes({0, 2, 7, 8, 0x02, 0x00, 0x00, 20})},
        {400, SwitchUnit::VexNet, 310, Bytes({0, 1, 0, 5, 0, 126})},
    };
    // Indexed by the numeric value of SwitchUnit, so the order must stay VexLink, VexNet,
    // Ethernet.
    const CUnitSwitches switches[] = {Switches(1, 1, 62, 127, 1, 9, 0, 0), Switches(1, 0, 126, 5, 0, 0, 0, 0),
                                      Switches(1, 1, 7, 8, 0, 512, 0, 20)};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes");
        const std::string old = board.substr(0, c.size);
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before Load opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << old;
        CNetworkFile::Image image;
        ASSERT_EQ(CNetworkFile::Load(path, image), c.size);
        CNetworkFile::PutArea(c.kind, switches[static_cast<int>(c.kind)], image);
        std::error_code ec;
        ASSERT_TRUE(CNetworkFile::Store(path, image, ec)) << ec.message();

        std::string expected = old;
        // Must come before the copy: with an empty file, offset 310 would lie past the end of the
        // string.
        if (expected.size() < 372) expected.resize(372, '\0');
        std::copy(c.area.begin(), c.area.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.first));
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), expected);
        CNetworkFile::Image back;
        ASSERT_EQ(CNetworkFile::Load(path, back), expected.size());
        EXPECT_EQ(back, image);
    }
}

// Type 9 has a name only when the flag is true, and UnitTypeText treats it as unknown; type 77 is
// unknown either way. An absent unit is a dash in a line but "No Unit" as type text.
TEST(UnitList, LinesOfTheSixteenUnits) {
    const std::vector<uint8_t> data = UnitListData(3, {{0, 8}, {3, 9}, {15, 77}});
    const auto list = CUnitList::Read({CUnitList::kStruct, data});
    ASSERT_TRUE(list);
    EXPECT_EQ(UnitLine(*list, 0, true), "00   Tessel Link");
    EXPECT_EQ(UnitLine(*list, 1, true), "01    - ");
    EXPECT_EQ(UnitLine(*list, 3, true), "03   Motion Controller");
    EXPECT_EQ(UnitLine(*list, 3, false), "03   Unknown");
    EXPECT_EQ(UnitLine(*list, 15, true), "15   Unknown");
    EXPECT_EQ(UnitTypeText(*list, 3), "Unknown");
    EXPECT_EQ(UnitTypeText(*list, 4), "No Unit");
    EXPECT_EQ(UnitTypeText(*list, 0), "Tessel Link");

    // A count beyond the records the block holds reads the records there are.
    const std::vector<uint8_t> cut = UnitListData(5, {{1, 2}, {2, 4}});
    // Keeps 12 of 19 bytes: the count, unit 1's record and two bytes of unit 2's. That unit number
    // is still readable, but its type at offset 3 is gone, so the record must not count.
    const auto partial = CUnitList::Read({CUnitList::kStruct, std::span(cut).first(1 + 9 + 2)});
    ASSERT_TRUE(partial);
    EXPECT_TRUE(partial->Has(1));
    EXPECT_FALSE(partial->Has(2)) << "its last record is cut off";
    // The data is the same that was read above, so only the sub-block number can cause the
    // refusal.
    EXPECT_FALSE(CUnitList::Read({206, data})) << "another sub-block is no list";
}
