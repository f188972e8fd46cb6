// The VEXTOR NET data-link table on its own: its files, its logical check,
// and the table block that the PLC takes and gives.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/places/Places.h"
#include "tables/VNTLink.h"
#include "tables/VNTTableBlock.h"

namespace fs = std::filesystem;

namespace {

// Puts the bytes into the temporary directory under `name`, replacing a file already there. The
// stream is a temporary object, so it is flushed and closed when that statement ends, and a caller
// can read the file as soon as it has the path.
fs::path WriteBytes(const std::string& name, const std::string& bytes) {
    const fs::path path = platform::places::tempDir() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A file of `size` bytes whose table (at `start`) holds `count` entries,
// entry 0 with node 7 and starts 0x0102 and 0x0304.
std::string TableFile(std::size_t size, std::size_t start, uint8_t count) {
    // `size` must be at least `start` + 9, because the copy below checks no bounds. Whatever is
    // not filled stays 0, so a count above 1 gives further entries with node 0 and sizes 0.
    std::string bytes(size, '\0');
    bytes[start] = static_cast<char>(count);
    // An entry takes eight bytes: node, first start, second type, second start, first size, second
    // size, each start with its low byte first. The count and 32 entries make 257 bytes, so a
    // table at 30 ends at 287 and one at 136 ends at 393.
    const char entry[] = {7, 0x02, 0x01, 2, 0x04, 0x03, 5, 6};
    std::copy(std::begin(entry), std::end(entry), bytes.begin() + static_cast<std::ptrdiff_t>(start) + 1);
    return bytes;
}

// A VN3 file: the table of TableFile, the format at 287, then `texts`
// (length bytes and characters as they stand).
std::string Vn3File(uint8_t format, const std::string& texts) {
    // With the format byte the fixed part is 288 bytes long, so the author's length byte is at
    // 288. The format is not checked here, which lets the tests build files with a format that the
    // reader must refuse.
    std::string bytes = TableFile(287, 30, 3);
    bytes += static_cast<char>(format);
    return bytes + texts;
}

// A text as a VN3 file holds it: its length byte, then its bytes.
std::string Text(const std::string& text) {
    // The length has one byte, so `text` may have 255 bytes at most; a longer one would get a
    // length that does not match it.
    return static_cast<char>(text.size()) + text;
}

// The sub-block view of a 318 block's bytes.
CReplyBlock::SubBlock Sub(const std::vector<uint8_t>& data) {
    // The span only refers to `data`, so the vector must live until Decode has returned. A
    // temporary vector in the same expression is still alive then.
    return {vntblock::kStructTable, std::span<const uint8_t>(data)};
}

}  // namespace

TEST(VNTLink, ReadsOnlyTheKindsAndSizesOfTableFiles) {
    // The sizes stand at the edges of what is accepted. VNT and VN2 have one exact size each. The
    // smallest VN3 here is 288 bytes and three length bytes of 0, which makes 291; the largest is
    // 609.
    const struct {
        const char* extension;
        std::size_t size;
        std::size_t start;
        bool read;
        uint8_t format;
    } cases[] = {
        {"VNT", 287, 30, true, CVNTLink::kFormatRV},
        {"VNT", 288, 30, false, 0},
        {"VN2", 392, 136, false, 0},
        {"VN2", 393, 136, true, CVNTLink::kFormatK},
        {"VN2", 394, 136, false, 0},
        {"VN3", 287, 30, false, 0},
        {"VN3", 291, 30, true, 1},
        {"VN3", 609, 30, true, 1},
        {"VN3", 700, 30, false, 0},
        {"vn3", 291, 30, true, 1},
        {"VNX", 291, 30, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " " + std::to_string(c.size));
        std::string bytes = TableFile(c.size, c.start, 3);
        // For the VN2 sizes byte 287 lies inside the table, in the first size of entry 18 (137 +
        // 18 * 8 + 6). That does no harm, as only entry 0 is compared below.
        if (c.size > 287) bytes[287] = 1;  // a VN3 file's format: K-mode
        const fs::path path = WriteBytes("table", bytes);
        CVNTLink table;
        table.SetFormat(2);  // neither: shows what the file set
        // The kind comes from the extension argument and not from the path: the file is just
        // called "table". Upper and lower case are taken alike.
        EXPECT_EQ(table.ReadTableFile(path, c.extension),
                  c.read ? CVNTLink::ReadResult::Read : CVNTLink::ReadResult::WrongFormat);
        // A new table has a count of 2, so 2 after a refused read, together with the format 2 set
        // above, shows that nothing of the file was taken over.
        EXPECT_EQ(table.GetCount(), c.read ? 3 : 2);
        EXPECT_EQ(table.GetFormat(), c.read ? c.format : 2);
        if (c.read) {
            EXPECT_EQ(table.GetNode(0), 7);
            // The bytes 0x02, 0x01 give 0x0102, which would come out as 0x0201 if the byte order
            // were swapped.
            EXPECT_EQ(table.GetFirstStart(0), 0x0102);
            EXPECT_EQ(table.GetSecondType(0), 2);
            EXPECT_EQ(table.GetSecondStart(0), 0x0304);
            EXPECT_EQ(table.GetFirstSize(0), 5);
            EXPECT_EQ(table.GetSecondSize(0), 6);
        }
    }
    // A missing file has a result of its own, apart from a file that opens but has the wrong
    // layout.
    CVNTLink table;
    EXPECT_EQ(table.ReadTableFile(platform::places::tempDir() / "none.vn3", "VN3"),
              CVNTLink::ReadResult::NotOpened);
    ASSERT_EQ(table.ReadTableFile(WriteBytes("many.vnt", TableFile(287, 30, 40)), "VNT"),
              CVNTLink::ReadResult::Read);
    // The file claims 40 entries but has room for 32, so the count is limited on reading. Without
    // that, loops up to the count would run past the last entry.
    EXPECT_EQ(table.GetCount(), 32);
}

TEST(VNTLink, WritesTheCurrentLayoutAndReadsItBack) {
    CVNTLink table;
    table.SetCount(3);
    table.SetFormat(CVNTLink::kFormatK);
    for (uint8_t i = 0; i < CVNTLink::kMaxEntries; ++i) {  // the entries past the count travel too
        table.SetNode(i, static_cast<uint8_t>(i + 10));
        // Multiples of 300 and 700 need both bytes of a start, so a lost high byte shows up. The
        // largest, 31 * 700 + 1 = 21701, still fits into 16 bits.
        table.SetFirstStart(i, static_cast<uint16_t>(i * 300));
        table.SetSecondType(i, i % 3);
        table.SetSecondStart(i, static_cast<uint16_t>(i * 700 + 1));
        table.SetFirstSize(i, i);
        table.SetSecondSize(i, static_cast<uint8_t>(255 - i));
    }
    table.SetAuthor(std::string(31, 'a'));
    table.SetTitle("Line 2");
    table.SetComment(std::string(254, 'c'));
    const fs::path path = platform::places::tempDir() / "Back.VN3";
    std::error_code ec;
    ASSERT_TRUE(table.WriteTableFile(path, ec)) << ec.message();
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The table ends at 287, the format takes one byte, and each text takes its length byte and
    // its characters: 1 + 31, 1 + 6 and 1 + 254.
    EXPECT_EQ(bytes.size(), 287u + 1 + 32 + 7 + 255);
    EXPECT_EQ(bytes.substr(0, 30), std::string(30, '\0'));
    // Count 3, then entry 0: node 10, first start 0, second type 0, second start 1 as 01 00, first
    // size 0, second size 255. The length 9 has to be given, since the literal would otherwise end
    // at its first zero byte.
    EXPECT_EQ(bytes.substr(30, 9), std::string("\x03\x0a\x00\x00\x00\x01\x00\x00\xff", 9));

    CVNTLink back;
    ASSERT_EQ(back.ReadTableFile(path, "VN3"), CVNTLink::ReadResult::Read);
    EXPECT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetFormat(), CVNTLink::kFormatK);
    // Compares up to kMaxEntries and not up to the count of 3, so that the unused entries are
    // checked as well.
    for (uint8_t i = 0; i < CVNTLink::kMaxEntries; ++i) {
        EXPECT_EQ(back.GetNode(i), table.GetNode(i));
        EXPECT_EQ(back.GetFirstStart(i), table.GetFirstStart(i));
        EXPECT_EQ(back.GetSecondType(i), table.GetSecondType(i));
        EXPECT_EQ(back.GetSecondStart(i), table.GetSecondStart(i));
        EXPECT_EQ(back.GetFirstSize(i), table.GetFirstSize(i));
        EXPECT_EQ(back.GetSecondSize(i), table.GetSecondSize(i));
    }
    EXPECT_EQ(back.GetAuthor(), table.GetAuthor());
    EXPECT_EQ(back.GetTitle(), "Line 2");
    EXPECT_EQ(back.GetComment(), table.GetComment());

    // A file that cannot be made is reported, and nothing is left behind.
    EXPECT_FALSE(table.WriteTableFile(platform::places::tempDir() / "no" / "t.vn3", ec));
    EXPECT_TRUE(ec);
    // Writing does not create the directory that is missing on the way to the file.
    EXPECT_FALSE(fs::exists(platform::places::tempDir() / "no"));
}

TEST(VNTLink, TextsRunningPastTheEndOfTheFileAreCutThere) {
    // 300 bytes: the format at 287, then an author of length 200 with 12 bytes left.
    std::string bytes = TableFile(300, 30, 2);
    // The length byte at 288 claims 200 characters, but only the bytes 289 to 299 follow. The
    // author therefore becomes those 11 bytes.
    bytes[288] = static_cast<char>(200);
    for (std::size_t i = 289; i < 300; ++i) bytes[i] = 'x';
    CVNTLink table;
    // The title and comment have no bytes left in the file. They must come out empty, and not keep
    // what the table held before the read.
    table.SetTitle("kept?");
    ASSERT_EQ(table.ReadTableFile(WriteBytes("long.vn3", bytes), "VN3"), CVNTLink::ReadResult::Read);
    EXPECT_EQ(table.GetAuthor(), std::string(11, 'x'));
    EXPECT_EQ(table.GetTitle(), "");
    EXPECT_EQ(table.GetComment(), "");
}

TEST(VNTLink, EveryTableFileReadIsWrittenSoThatItReadsBackTheSame) {
    const std::string latin1 = "Jos\xE9";  // Windows-1252, not UTF-8
    const std::string texts = Vn3File(0, Text(latin1) + Text("Gr\xFC\xDF") + Text("\xFF\x80"));
    // A written file has 288 bytes, three length bytes and the texts, and may have 609 in all, so
    // the texts share 318 bytes. An author of 255 leaves 63 for the title and comment. A title cut
    // to 63 bytes can be written back with an empty comment; one of 64 would need 610 bytes, so
    // the read already refuses it.
    const struct {
        const char* what;
        const char* extension;
        std::string bytes;
        bool read;
    } cases[] = {
        {"VNT", "VNT", TableFile(287, 30, 3), true},
        {"VN2", "vn2", TableFile(393, 136, 3), true},
        {"VN3 without texts", "VN3", Vn3File(1, Text("") + Text("") + Text("")), true},
        {"VN3 full with whole texts", "VN3",
         Vn3File(0, Text(std::string(255, 'a')) + Text(std::string(63, 'b')) + Text("")), true},
        {"texts kept as bytes", "VN3", texts, true},
        {"bytes after the texts", "VN3", Vn3File(1, Text("a") + Text("b") + Text("c") + std::string(90, 'z')),
         true},
        {"author cut by the end", "VN3", Vn3File(1, Text(std::string(200, 'a')).substr(0, 12)), true},
        {"title cut one byte before a full file", "VN3",
         Vn3File(1, Text(std::string(255, 'a')) + Text(std::string(100, 'b')).substr(0, 64)), true},
        // 609 bytes: its comment would need a length byte past the end.
        {"title cut by the end of a full file", "VN3",
         Vn3File(1, Text(std::string(255, 'a')) + Text(std::string(100, 'b')).substr(0, 65)), false},
        {"full file ending with the title", "VN3",
         Vn3File(1, Text(std::string(255, 'a')) + Text(std::string(64, 'b'))), false},
        {"format 2", "VN3", Vn3File(2, Text("") + Text("") + Text("")), false},
        {"format 255", "VN3", Vn3File(255, Text("") + Text("") + Text("")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVNTLink table;
        table.SetTitle("before");
        // A copy of the table before the read, for the refused cases: those must leave the whole
        // table as it was, with its title "before".
        const CVNTLink before = table;
        const auto result = table.ReadTableFile(WriteBytes("in", c.bytes), c.extension);
        if (!c.read) {
            EXPECT_EQ(result, CVNTLink::ReadResult::WrongFormat);
            EXPECT_TRUE(table == before);
            continue;
        }
        ASSERT_EQ(result, CVNTLink::ReadResult::Read);
        // The output is a VN3 file whatever kind was read, so the VNT and VN2 cases also check the
        // change to the newer layout.
        const fs::path written = platform::places::tempDir() / "out.vn3";
        std::error_code ec;
        ASSERT_TRUE(table.WriteTableFile(written, ec)) << ec.message();
        EXPECT_LE(fs::file_size(written), 609u);
        CVNTLink back;
        ASSERT_EQ(back.ReadTableFile(written, "VN3"), CVNTLink::ReadResult::Read);
        EXPECT_TRUE(back == table);
        // Repeats parts of the comparison above one by one, so that a failure shows which text or
        // the format differs.
        EXPECT_EQ(back.GetAuthor(), table.GetAuthor());
        EXPECT_EQ(back.GetTitle(), table.GetTitle());
        EXPECT_EQ(back.GetComment(), table.GetComment());
        EXPECT_EQ(back.GetFormat(), table.GetFormat());
    }
    CVNTLink table;
    ASSERT_EQ(table.ReadTableFile(WriteBytes("texts.vn3", texts), "VN3"), CVNTLink::ReadResult::Read);
    // The texts come back byte for byte. Converting them to UTF-8 on reading would make them
    // longer and could push a full file over its limit.
    EXPECT_EQ(table.GetAuthor(), latin1);
    EXPECT_EQ(table.GetComment(), "\xFF\x80");
}

TEST(VNTLink, ATableThatWouldNotReadBackIsNotWritten) {
    // Something must already be at the path, so that the test can tell a write refused beforehand
    // from one that empties the file first and then fails.
    const fs::path path = WriteBytes("kept.vn3", "old");
    CVNTLink fits;
    fits.SetAuthor(std::string(255, 'a'));
    fits.SetTitle(std::string(63, 'b'));
    // TitleRoom is the largest whole title beside the author and comment, not what is left after
    // the present title: 609 - 288 - 256 for the author - 2 length bytes = 63, though the title
    // already has 63.
    EXPECT_EQ(fits.TitleRoom(), 63u);
    CVNTLink tooLong = fits;
    tooLong.SetTitle(std::string(64, 'b'));
    CVNTLink otherFormat;
    otherFormat.SetFormat(2);
    for (const CVNTLink* table : {&tooLong, &otherFormat}) {
        std::error_code ec;
        EXPECT_FALSE(table->WriteTableFile(path, ec));
        // One error code stands for both reasons, a file that would have 610 bytes and a format
        // that is neither of the two known ones.
        EXPECT_EQ(ec, std::errc::value_too_large);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "old");
    }
    std::error_code ec;
    EXPECT_TRUE(fits.WriteTableFile(path, ec));
    EXPECT_EQ(fs::file_size(path), 609u);
    fits.SetComment(std::string(300, 'c'));
    // The 63 bytes left beside the author are fewer than this comment needs. The room stops at 0
    // instead of going below it, which would wrap in an unsigned value.
    EXPECT_EQ(fits.TitleRoom(), 0u);
}

TEST(VNTLink, LogicalCheckFindsEachError) {
    // The size follows its start here, unlike in the file, where both sizes come last. The case
    // rows below depend on this order.
    struct Entry {
        uint8_t node;
        uint16_t firstStart;
        uint8_t firstSize;
        uint8_t type;
        uint16_t secondStart;
        uint8_t secondSize;
    };
    // A range covers start to start + size - 1. So 10+5 covers 10 to 14: it meets 12 but not 15,
    // and 4090+6 ends at 4095. In the second area ranges are compared only within one type. The
    // limits depend on the format: LR has 64 words in K-mode, while the first area goes up to word
    // 2555 in RV-mode.
    const struct {
        const char* what;
        uint8_t format;
        std::vector<Entry> entries;
        bool error;
    } cases[] = {
        {"no entry", 1, {}, true},
        {"all sizes 0", 1, {{1, 0, 0, 2, 0, 0}, {2, 10, 0, 2, 10, 0}}, true},
        {"same node", 0, {{1, 0, 5, 0, 0, 5}, {1, 10, 5, 0, 10, 5}}, true},
        {"LR past 64", 1, {{1, 60, 5, 2, 0, 0}}, true},
        {"LR 10+5 and 12 overlap", 1, {{1, 10, 5, 2, 0, 0}, {2, 12, 1, 2, 100, 0}}, true},
        {"LR 10+5 and 15 do not", 1, {{1, 10, 5, 2, 0, 0}, {2, 15, 1, 2, 100, 0}}, false},
        {"same second type overlaps", 1, {{1, 0, 1, 1, 10, 5}, {2, 1, 1, 1, 14, 1}}, true},
        {"other second type does not", 1, {{1, 0, 1, 1, 10, 5}, {2, 1, 1, 2, 14, 1}}, false},
        {"DM 4090+6 ends at 4095", 1, {{1, 0, 1, 2, 4090, 6}}, false},
        {"DM 4090+7 ends at 4096", 1, {{1, 0, 1, 2, 4090, 7}}, true},
        {"IR past 252", 1, {{1, 0, 1, 0, 250, 4}}, true},
        {"HR past 99", 1, {{1, 0, 1, 1, 96, 5}}, true},
        {"CIO 2550+6", 0, {{1, 2550, 6, 0, 0, 0}}, false},
        {"CIO 2550+7", 0, {{1, 2550, 7, 0, 0, 0}}, true},
        {"second area 24570+6", 0, {{1, 0, 1, 16, 24570, 6}}, false},
        {"second area 24570+7", 0, {{1, 0, 1, 16, 24570, 7}}, true},
        {"RV-mode ignores LR rules", 0, {{1, 60, 10, 2, 0, 0}, {2, 62, 1, 2, 0, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVNTLink table;
        table.SetFormat(c.format);
        table.SetCount(static_cast<uint8_t>(c.entries.size()));
        // An invalid entry past the count that would break every rule.
        table.SetNode(static_cast<uint8_t>(c.entries.size()), 1);
        // This entry repeats node 1, and 3000 + 200 is past the end of either first area. The loop
        // below fills only indexes under the count and so leaves it alone; the cases expecting no
        // error pass only if the check stops at the count.
        table.SetFirstStart(static_cast<uint8_t>(c.entries.size()), 3000);
        table.SetFirstSize(static_cast<uint8_t>(c.entries.size()), 200);
        for (uint8_t i = 0; i < c.entries.size(); ++i) {
            const Entry& e = c.entries[i];
            table.SetNode(i, e.node);
            table.SetFirstStart(i, e.firstStart);
            table.SetFirstSize(i, e.firstSize);
            table.SetSecondType(i, e.type);
            table.SetSecondStart(i, e.secondStart);
            table.SetSecondSize(i, e.secondSize);
        }
        // True means that an error was found.
        EXPECT_EQ(table.LogicalCheck(), c.error);
    }
}

TEST(VNTTableBlock, WriteBlockInKAndRVMode) {
    CVNTLink table;
    table.Reset();
    table.SetCount(2);
    table.SetSecondType(0, 1);
    table.SetSecondType(1, 7);  // no K-mode type: sent as DM
    table.SetFirstStart(0, 0x0010);
    table.SetFirstSize(0, 0x10);
    table.SetSecondStart(0, 0x0100);
    table.SetSecondSize(0, 0x20);
    table.SetFirstStart(1, 0x0020);
    table.SetFirstSize(1, 0x08);
    table.SetSecondStart(1, 0x0120);
    table.SetSecondSize(1, 0x30);

    table.SetFormat(CVNTLink::kFormatK);
    auto block = vntblock::Encode(table);
    // After the five leading bytes each entry takes eleven: the node at 0, the type at 3, the
    // first start at 5, the second start at 7, and the sizes at 9 and 10. In K-mode the sizes are
    // sent and both spans stay 0.
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 27),
              (std::vector<uint8_t>{0, 0, 0, 0, 2,                                   // spans, count
                                    1, 0, 0, 1, 0, 0x10, 0, 0x00, 0x01, 0x10, 0x20,  // entry 0
                                    2, 0, 0, 2, 0, 0x20, 0, 0x20, 0x01, 0x08, 0x30}));
    // Byte 346 is the node of entry 31, which Reset has set to 32.
    EXPECT_EQ(block[5 + 11 * 31], 32);  // the entries past the count go too

    // In RV-mode the types and sizes go out as 0 and the spans take their place: 0x28 - 0x10 =
    // 0x18 for the first areas and 0x150 - 0x100 = 0x50 for the second.
    table.SetFormat(CVNTLink::kFormatRV);
    block = vntblock::Encode(table);
    // First areas 0x10 to 0x20+8, second 0x100 to 0x120+0x30.
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 27),
              (std::vector<uint8_t>{0x18, 0, 0x50, 0, 2,                             //
                                    1,    0, 0,    0, 0, 0x10, 0, 0x00, 0x01, 0, 0,  //
                                    2,    0, 0,    0, 0, 0x20, 0, 0x20, 0x01, 0, 0}));

    table.SetCount(0);  // no valid entry: nothing spanned
    block = vntblock::Encode(table);
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 5), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
}

TEST(VNTTableBlock, RVModeSizesFollowFromTheStartsAndTheSpan) {
    std::vector<uint8_t> data(vntblock::kSize, 0);
    data[0] = 40;  // first areas span 40 words
    data[2] = 40;
    data[4] = 3;
    // Each size is the distance to the next start, and the last one runs to the end of the span:
    // 10 - 0, 30 - 10 and 40 - 30 give 10, 20 and 10.
    const uint16_t starts[] = {0, 10, 30};
    for (int i = 0; i < 3; ++i) {
        data[5 + 11 * i] = static_cast<uint8_t>(i + 1);
        data[5 + 11 * i + 5] = static_cast<uint8_t>(starts[i]);
        data[5 + 11 * i + 7] = static_cast<uint8_t>(starts[i]);
        data[5 + 11 * i + 3] = 16;  // an RV-mode PLC keeps no type: taken as DM
    }
    const auto plc = vntblock::Decode(Sub(data), CVNTLink::kFormatRV);
    ASSERT_TRUE(plc);
    CVNTLink table;
    vntblock::TakeInto(table, *plc);
    ASSERT_EQ(table.GetCount(), 3);
    for (uint8_t i = 0; i < 3; ++i) {
        EXPECT_EQ(table.GetFirstSize(i), (std::array<int, 3>{10, 20, 10}[i]));
        EXPECT_EQ(table.GetSecondSize(i), (std::array<int, 3>{10, 20, 10}[i]));
        EXPECT_EQ(table.GetSecondType(i), CVNTLink::kRvDM);
    }
    EXPECT_EQ(vntblock::CountDifferences(table, *plc), 0);
    // Entry 1's node, and entry 2's start, which moves the sizes of both.
    table.SetNode(1, 9);
    // Four differences: the node of entry 1, the first start of entry 2, the first size of entry 1
    // (31 - 10 = 21, not 20) and that of entry 2 (40 - 31 = 9, not 10).
    data[5 + 11 * 2 + 5] = 31;
    EXPECT_EQ(vntblock::CountDifferences(table, *vntblock::Decode(Sub(data), CVNTLink::kFormatRV)), 4);
    table.SetCount(2);
    // The changed node of entry 1 is not counted on top: with unequal counts the entries are not
    // compared.
    EXPECT_EQ(vntblock::CountDifferences(table, *plc), 1);  // counts differ: one difference
    // A block one byte too short gives no table at all, so Decode's result has to be tested before
    // use when the data comes from outside.
    EXPECT_FALSE(vntblock::Decode(Sub(std::vector<uint8_t>(vntblock::kSize - 1)), 0));
}

TEST(VNTTableBlock, KModeTakesTheTypesItKnowsAndTheSizes) {
    std::vector<uint8_t> data(vntblock::kSize, 0);
    // More than the 32 entries a table can hold; the count is limited on the way in.
    data[4] = 40;
    for (int i = 0; i < 32; ++i) {
        data[5 + 11 * i + 3] = static_cast<uint8_t>(i % 4);  // IR, HR, DM, 3
        data[5 + 11 * i + 9] = static_cast<uint8_t>(i);
    }
    CVNTLink table;
    table.SetFormat(CVNTLink::kFormatK);
    vntblock::TakeInto(table, *vntblock::Decode(Sub(data), CVNTLink::kFormatK));
    EXPECT_EQ(table.GetCount(), 32);
    EXPECT_EQ(table.GetSecondType(1), CVNTLink::kHR);
    // Type 3 is none of the known K-mode types and is taken as DM, as it is when a block is
    // written.
    EXPECT_EQ(table.GetSecondType(3), CVNTLink::kDM);
    // In K-mode the size is taken from the entry itself and not worked out from starts and spans.
    EXPECT_EQ(table.GetFirstSize(31), 31);
}
