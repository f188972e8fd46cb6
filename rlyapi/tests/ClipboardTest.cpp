// Clipboard items through the library's exports: the item block as the
// format lays it out, extraction of blocks rendered here and of damaged
// blocks from elsewhere, and items that one program copies and another
// pastes through the desktop's clipboard.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clipboard/GlobalMemory.h"
#include "rlyapi.h"
#include "rlyapi/tests/ChildProgram.h"
#include "testing/TestRoot.h"

namespace clip = platform::clipboard;

namespace {

// Copies a global block out under its lock, so the bytes can still be checked after the block is
// freed. The length comes from globalSize, which is why the layout test can count to the exact
// byte.
std::vector<uint8_t> bytesOf(void* global) {
    const auto* p = static_cast<const uint8_t*>(clip::globalLock(global));
    std::vector<uint8_t> bytes(p, p + clip::globalSize(global));
    clip::globalUnlock(global);
    return bytes;
}

// Reads a word at a byte offset in the machine's own byte order. The copy avoids an unaligned
// read, as items may start at odd offsets (67 in the damaged blocks below). The caller keeps at +
// 4 within the vector.
uint32_t u32(const std::vector<uint8_t>& bytes, std::size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Builds a global block from raw bytes, to stand for one that another program placed. The caller
// frees it.
void* globalOf(const std::vector<uint8_t>& bytes) {
    void* g = clip::globalAlloc(0x2042, bytes.size());
    std::memcpy(clip::globalLock(g), bytes.data(), bytes.size());
    clip::globalUnlock(g);
    return g;
}

// One clipboard item as a test writes it down. The memberwise comparison lets a whole extracted
// item be checked at once.
struct Item {
    int32_t type;
    std::string key, name, config, comment;
    bool operator==(const Item&) const = default;
};

// Runs a full rendering: start, one add per item, end. The checks are EXPECT because ASSERT cannot
// be used in a function that returns a value. The caller owns the returned block and frees it with
// globalFree.
void* render(const std::vector<Item>& items) {
    void* clipInfo = nullptr;
    EXPECT_EQ(RLYStartClipboardRendering(&clipInfo), 0);
    for (const Item& i : items)
        EXPECT_EQ(RLYAddItemToClipboard(&clipInfo, i.type, i.key.c_str(), i.name.c_str(), i.config.c_str(),
                                        i.comment.c_str()),
                  0);
    void* global = nullptr;
    EXPECT_EQ(RLYEndClipboardRendering(&global, clipInfo), 0);
    return global;
}

// Registers the format before each test, since a rendering is refused with 0x8106 until that has
// happened.
class ClipboardItems : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(RLYRegisterClipboard(), 0); }
};

}  // namespace

// A plain TEST, as the fixture would register the format first. It expects the state before any
// registration: the format query succeeds but gives 0xFFFFFFFF, and a rendering cannot start.
TEST(ClipboardFormat, RenderingWaitsForTheRegistration) {
    uint32_t format = 0;
    EXPECT_EQ(RLYGetClipboardFormat(&format), 0);
    EXPECT_EQ(format, 0xFFFFFFFFu);
    void* clipInfo = nullptr;
    EXPECT_EQ(RLYStartClipboardRendering(&clipInfo), 0x8106);
    EXPECT_EQ(RLYGetClipboardFormat(nullptr), 0x800D);
    ASSERT_EQ(RLYRegisterClipboard(), 0);
    EXPECT_EQ(RLYGetClipboardFormat(&format), 0);
    EXPECT_GE(format, 0xC000u);
}

TEST_F(ClipboardItems, BlockLayout) {
    // With no items the block is the header of five words, 20 bytes, and one closing zero byte: 21
    // in all.
    void* empty = render({});
    EXPECT_EQ(bytesOf(empty), std::vector<uint8_t>(21, 0));
    clip::globalFree(empty);

    // Key 3, name 5, configuration 9 characters and no comment: 49 bytes.
    void* one = render({{1, "!01", "Speed", "[A]B:C;D;", ""}});
    // 70 bytes are the header's 20, the item's 49 and the closing zero. The item's 49 are seven
    // words (28 bytes) and 21 bytes of text. The header's first word is the item count, its second
    // the bytes that the items take.
    const std::vector<uint8_t> b = bytesOf(one);
    ASSERT_EQ(b.size(), 70u);
    EXPECT_EQ((std::vector<uint32_t>{u32(b, 0), u32(b, 4), u32(b, 8), u32(b, 12), u32(b, 16)}),
              (std::vector<uint32_t>{1, 49, 0, 1, 0}));
    // The last five words are offsets counted from the start of the texts at byte 48: key 0, name
    // 4 (three characters and a NUL), configuration 10, comment 20, and the end at 21. An empty
    // comment still takes its NUL.
    EXPECT_EQ((std::vector<uint32_t>{u32(b, 20), u32(b, 24), u32(b, 28), u32(b, 32), u32(b, 36), u32(b, 40),
                                     u32(b, 44)}),
              (std::vector<uint32_t>{1, 1, 0, 4, 10, 20, 21}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 48), 21),
              std::string("!01\0Speed\0[A]B:C;D;\0\0", 21));
    EXPECT_EQ(b.back(), 0);
    clip::globalFree(one);

    // Types 1, 2 and 3 each raise one of the three separate counts. Type 7 appears in the total
    // alone, so the total is 4 while the others add up to 3.
    void* four = render({{1, "", "", "", ""}, {2, "", "", "", ""}, {3, "", "", "", ""}, {7, "", "", "", ""}});
    int32_t items = 0, points = 0, groups = 0, devices = 0;
    void* clipInfo = nullptr;
    ASSERT_EQ(RLYStartClipboardExtraction(four, &items, &points, &groups, &devices, &clipInfo), 0);
    EXPECT_EQ((std::vector<int32_t>{items, points, groups, devices}), (std::vector<int32_t>{4, 1, 1, 1}));
    EXPECT_EQ(RLYEndClipboardExtraction(four), 0);
    clip::globalFree(four);
}

TEST_F(ClipboardItems, ExtractionGivesBackWhatWasRendered) {
    // The second and fourth items have empty texts, and the fourth a type outside the three
    // counted ones; they too must come back unchanged.
    const std::vector<Item> items = {{1, "!00001", "Speed", "[POINT]ADDRESS:D100;", "drive speed"},
                                     {2, "!00002", "Drives", "", ""},
                                     {3, "!00003", "Line1", "[DEV]DEV:MX7G-H;", "press"},
                                     {9, "", "", "", "kept as it is"}};
    void* global = render(items);
    int32_t count = 0, points = 0, groups = 0, devices = 0;
    void* clipInfo = nullptr;
    ASSERT_EQ(RLYStartClipboardExtraction(global, &count, &points, &groups, &devices, &clipInfo), 0);
    ASSERT_EQ(count, 4);
    char key[8], name[1024], config[4097], comment[256];
    int32_t type = 0;
    // Items are numbered from 1, so item i is compared with element i - 1, and 0 is as much
    // outside as 5.
    for (int32_t i = 1; i <= count; ++i) {
        ASSERT_EQ(RLYExtractItemFromClipboard(clipInfo, i, &type, key, name, config, comment), 0);
        EXPECT_EQ((Item{type, key, name, config, comment}), items[static_cast<std::size_t>(i - 1)]);
    }
    for (int32_t outside : {0, 5, -1})
        EXPECT_EQ(RLYExtractItemFromClipboard(clipInfo, outside, &type, key, name, config, comment), 0x811E)
            << outside;
    EXPECT_EQ(RLYExtractItemFromClipboard(clipInfo, 1, &type, nullptr, name, config, comment), 0x810D);
    EXPECT_EQ(RLYEndClipboardExtraction(global), 0);
    // The handle is used once more while the block still exists: ending the extraction is what
    // makes it invalid, not the freeing. Ending does not free the block, so the caller does that
    // afterwards.
    EXPECT_EQ(RLYExtractItemFromClipboard(clipInfo, 1, &type, key, name, config, comment), 0x810D)
        << "the extraction has ended";
    clip::globalFree(global);
}

TEST_F(ClipboardItems, BlocksTheLibraryDidNotHandOutAreRefused) {
    void* clipInfo = nullptr;
    EXPECT_EQ(RLYAddItemToClipboard(nullptr, 1, "", "", "", ""), 0x810D);
    EXPECT_EQ(RLYAddItemToClipboard(&clipInfo, 1, "", "", "", ""), 0x810D) << "no rendering started";
    // Readable memory that the library never handed out. Each call has to recognise its own
    // handles and blocks instead of reading through whatever pointer it gets.
    char foreign[64] = {};
    clipInfo = foreign;
    EXPECT_EQ(RLYAddItemToClipboard(&clipInfo, 1, "", "", "", ""), 0x810D);
    void* global = nullptr;
    EXPECT_EQ(RLYEndClipboardRendering(&global, foreign), 0x810D);
    int32_t n[4] = {};
    EXPECT_EQ(RLYStartClipboardExtraction(foreign, &n[0], &n[1], &n[2], &n[3], &clipInfo), 0x8106)
        << "not a global block";
    EXPECT_EQ(n[0], 0);
    // One byte less than the 20-byte header, so the counts cannot all be read.
    void* shortBlock = globalOf(std::vector<uint8_t>(19, 0));
    EXPECT_EQ(RLYStartClipboardExtraction(shortBlock, &n[0], &n[1], &n[2], &n[3], &clipInfo), 0x8106);
    clip::globalFree(shortBlock);
    int32_t type = 0;
    char key[8], name[1024], config[4097], comment[256];
    EXPECT_EQ(RLYExtractItemFromClipboard(foreign, 1, &type, key, name, config, comment), 0x810D);
}

// Blocks as another program may place them: the walk never leaves the
// block, and an item whose texts do not fit in it is no item.
TEST_F(ClipboardItems, DamagedBlocksAreWalkedWithinTheirBounds) {
    void* good = render({{1, "!00001", "Speed", "cfg", "c"}, {1, "!00002", "Level", "cfg", "c"}});
    const std::vector<uint8_t> base = bytesOf(good);
    clip::globalFree(good);
    // Start of the second item: header 20, the first item's texts (its end offset, 19) and its
    // seven words, 28, which makes 67. The 19 are "!00001", "Speed", "cfg" and "c", each with its
    // NUL.
    const std::size_t second = 20 + u32(base, 20 + 24) + 28;
    // Returns a copy of the sound block with one word overwritten and, if asked, bytes cut from
    // its end. Writing the count 2 over itself changes nothing, so those cases test the cut alone.
    auto with = [&](std::size_t at, uint32_t value, std::size_t cut = 0) {
        std::vector<uint8_t> b = base;
        std::memcpy(b.data() + at, &value, 4);
        b.resize(b.size() - cut);
        return b;
    };
    // A damaged block, the item to ask for and the result due. The cut takes 10 of 115 bytes and
    // so ends inside the second item's texts; the first item stays whole and readable.
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        int32_t item;
        uint16_t result;
    } cases[] = {
        {"an end offset beyond the block", with(20 + 24, 0xFFFFFF00u), 2, 0x8124},
        {"a text offset beyond the texts", with(20 + 12, 500), 1, 0x8124},
        {"more items counted than there are", with(0, 3), 3, 0x8124},
        {"positions out of order: the walk ends at the block's end", with(second + 4, 7), 2, 0x8124},
        {"a block cut inside its second item", with(0, 2, 10), 2, 0x8124},
        {"the first item of a cut block is still there", with(0, 2, 10), 1, 0},
    };
    for (const Case& c : cases) {
        void* global = globalOf(c.block);
        int32_t n[4] = {};
        void* clipInfo = nullptr;
        // The damage does not stop the extraction from starting; it shows when an item is asked
        // for.
        ASSERT_EQ(RLYStartClipboardExtraction(global, &n[0], &n[1], &n[2], &n[3], &clipInfo), 0) << c.what;
        // A type of -1 is in none of the blocks, so finding it afterwards shows that the failed
        // call did not write it.
        int32_t type = -1;
        char key[8] = "k", name[1024] = "n", config[4097] = "c", comment[256] = "m";
        EXPECT_EQ(RLYExtractItemFromClipboard(clipInfo, c.item, &type, key, name, config, comment), c.result)
            << c.what;
        if (c.result) {
            EXPECT_EQ(type, -1) << c.what << ": nothing written";
        }
        RLYEndClipboardExtraction(global);
        clip::globalFree(global);
    }
}

TEST_F(ClipboardItems, LongTextsAreCutToTheBuffersOfItems) {
    const std::string longName(2000, 'n'), longComment(300, 'm');
    void* global = render({{1, "!000001234", longName, "cfg", longComment}});
    int32_t n[4] = {};
    void* clipInfo = nullptr;
    ASSERT_EQ(RLYStartClipboardExtraction(global, &n[0], &n[1], &n[2], &n[3], &clipInfo), 0);
    int32_t type = 0;
    // The eight extra bytes of X make a write past the limit visible. The limits include the NUL:
    // 7 for the key, 1024 for the name and 255 for the comment.
    std::vector<char> key(7 + 8, 'X'), name(1024 + 8, 'X'), config(4097, 'X'), comment(255 + 8, 'X');
    ASSERT_EQ(RLYExtractItemFromClipboard(clipInfo, 1, &type, key.data(), name.data(), config.data(),
                                          comment.data()),
              0);
    // Six characters and the NUL fill the key's 7 bytes, so "!000001234" loses its last four. The
    // first byte after each limit must still be X.
    EXPECT_EQ(std::string(key.data()), "!00000");
    EXPECT_EQ(std::string(name.data()).size(), 1023u);
    EXPECT_EQ(std::string(comment.data()).size(), 254u);
    EXPECT_EQ(key[7], 'X');
    EXPECT_EQ(name[1024], 'X');
    EXPECT_EQ(comment[255], 'X');
    RLYEndClipboardExtraction(global);
    clip::globalFree(global);
}

// One program copies, another pastes, through the clipboard of a display
// of the test's own.
TEST(ClipboardBetweenPrograms, ItemsCopiedByOneProgramArePastedByAnother) {
    // The server picks a free display number itself and writes it to descriptor 1, its standard
    // output, so parallel runs do not collide. Being declared first, this object is destroyed
    // after both clients.
    rlytest::ChildProgram display("/usr/bin/Xvfb",
                                  {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
    const std::optional<std::string> number = display.readLine();
    ASSERT_TRUE(number) << "the display did not start";
    // The X keyboard library hands strndup names that end at their length,
    // not at a NUL, which strict string checks take for an overflow.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // Options are joined by colons and a later one overrides an earlier one, so the caller's
    // settings stay and just this check is relaxed.
    const std::string lenient = (sanitizer ? std::string(sanitizer) + ":" : "") + "strict_string_checks=0";
    const std::vector<std::pair<std::string, std::string>> onDisplay = {
        {"DISPLAY", ":" + *number}, {"QT_QPA_PLATFORM", "xcb"}, {"ASAN_OPTIONS", lenient}};
    const std::string client = (kivo::testing::binDir() / "rlyapi_clipboard_client").string();
    const std::vector<std::string> items = {"1|!00001|Speed|[POINT]ADDRESS:D100;|drive speed",
                                            "2|!00002|Drives||", "3|!00003|Line1|[DEV]DEV:MX7G-H;|press"};
    std::vector<std::string> copyArguments = {"copy"};
    copyArguments.insert(copyArguments.end(), items.begin(), items.end());
    // An X selection is served by the program that owns it, so the copier has to stay alive until
    // the paste is done. Waiting for "ready" keeps the paster from looking before the items are
    // there.
    rlytest::ChildProgram copier(client, copyArguments, onDisplay);
    ASSERT_EQ(copier.readLine(), "ready");

    rlytest::ChildProgram paster(client, {"paste"}, onDisplay);
    std::vector<std::string> pasted;
    // Ends at "end", or when the paster's output stops early; in that case the comparison below
    // shows what is missing.
    while (const auto line = paster.readLine()) {
        if (*line == "end") break;
        pasted.push_back(*line);
    }
    EXPECT_EQ(paster.wait(), 0);
    EXPECT_EQ(pasted, items);
    // The copier quits when its input ends, so this has to come before the wait.
    copier.closeInput();
    EXPECT_EQ(copier.wait(), 0);
}
