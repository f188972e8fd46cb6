/*
 * Pins down how INI text is read: which section, key and line count, what is trimmed, unquoted or
 * decoded, and how a result is cut to the caller's buffer. A test puts raw bytes on disk with
 * putFile and then calls the public read functions, so the expectations do not depend on the code
 * that writes profiles. For calls that fill a buffer the tests look at the returned count and the
 * bytes left there, and Buffer adds a byte behind the given size that must stay untouched. Several
 * rules sit in tables whose cases share one file, written before the first read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/profile/Profile.h"
#include "platform/profile/tests/ProfileTestFiles.h"
#include "platform/text/Text.h"

using namespace std::string_literals;
using namespace platform::profile;
using profile_test::putFile;

namespace {

// LF and CR LF lines, a stray CR, no final line end.
const std::string kSettings =
    "; leading comment\r\n"
    "Orphan=before any section\r\n"
    "[General]\r\n"
    "Plain=value\r\n"
    "  Spaced  =   padded value   \r\n"
    "Double=\"  quoted  \"\n"
    "Single='x'\n"
    "Mixed=\"x'\n"
    "Lone=\"\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "; Hidden=comment\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "Utf8=\xC3\x84\xC3\x96\xC3\x9C\r\n"
    "Last=end\r\r\n"
    "[ general ]\r\n"
    "Only2=in the second [General]\r\n"
    "[\u00C4bc]\r\n"
    "Key=umlaut section\r\n"
    "[Tail]\r\n"
    "Key=no line end";

// One call of the buffer form of readString and its outcome. The text is what a C string reader
// finds in the buffer, and the returned count leaves out the closing NUL: Plain at size 64 gives
// 5. A null fallback is allowed and acts like an empty one.
struct ValueCase {
    const char* section;
    const char* key;
    const char* fallback;
    // Room for text and NUL together: 6 is the least that holds "value" whole, and 5 already cuts
    // it to "valu".
    uint32_t size;
    std::string text;
    uint32_t returned;
};

// Reads into a buffer with a guard byte behind it, to catch writes past `size`.
struct Buffer {
    // Both initialisers see the parameter, not the member of the same name, so it does no harm
    // that bytes is declared, and therefore built, before size.
    explicit Buffer(uint32_t size) : bytes(size + 1, '#'), size(size) {}
    char* data() { return bytes.data(); }
    // Index `size` is one past what the reader was told it may use; a NUL written one place too
    // far lands here.
    bool guardIntact() const { return bytes[size] == '#'; }
    std::string bytes;
    uint32_t size;
};

}  // namespace

// Names match without regard to case or to blanks around them, also beyond ASCII: a small a-umlaut
// in the request finds the header with the capital one. The first section of a name and the first
// key in it decide, so DUP gives "first".
TEST(ProfileRead, ValueRules) {
    const auto file = putFile("settings.ini", kSettings);
    const std::vector<ValueCase> cases = {
        {"General", "Plain", "fb", 64, "value", 5},
        {"GENERAL", "pLAIN", "fb", 64, "value", 5},
        {" General ", " Plain ", "fb", 64, "value", 5},
        {"General", "Spaced", "fb", 64, "padded value", 12},
        {"General", "Double", "fb", 64, "  quoted  ", 10},
        {"General", "Single", "fb", 64, "x", 1},
        {"General", "Mixed", "fb", 64, "\"x'", 3},
        {"General", "Lone", "fb", 64, "\"", 1},
        {"General", "Empty", "fb", 64, "", 0},  // present but empty: no fallback
        {"General", "NoEquals", "fb", 64, "fb", 2},
        {"General", "Hidden", "fb", 64, "fb", 2},
        {"General", "DUP", "fb", 64, "first", 5},
        {"General", "Only2", "fb", 64, "fb", 2},  // the first [General] is the one that counts
        {"General", "Last", "fb", 64, "end", 3},
        {"\u00E4BC", "key", "fb", 64, "umlaut section", 14},
        {"Tail", "Key", "fb", 64, "no line end", 11},
        {"", "Orphan", "fb", 64, "fb", 2},  // lines before the first header are in no section
        {"Missing", "Plain", "fb \t ", 64, "fb", 2},
        {"General", "Missing", "  fb", 64, "  fb", 4},
        {"General", "Missing", nullptr, 64, "", 0},
        // Cut to size - 1, NUL-terminated.
        {"General", "Plain", "fb", 6, "value", 5},
        {"General", "Plain", "fb", 5, "valu", 4},
        {"General", "Plain", "fb", 2, "v", 1},
        {"General", "Plain", "fb", 1, "", 0},
        {"General", "Missing", "fallback", 4, "fal", 3},
        // Never half a character.
        {"General", "Utf8", "fb", 4, "\xC3\x84", 2},
        {"General", "Utf8", "fb", 5, "\xC3\x84\xC3\x96", 4},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + " size " + std::to_string(c.size));
        Buffer buffer(c.size);
        // At size 4 the three bytes of room would end inside the second letter of Utf8, so the cut
        // moves back to two; at size 5 the four bytes end between two letters and all are kept.
        EXPECT_EQ(readString(file, c.section, c.key, c.fallback, buffer.data(), c.size), c.returned);
        // Reading as a C string also checks the termination: the buffer starts out full of '#', so
        // without a NUL those characters would join the text and the comparison would fail.
        EXPECT_EQ(std::string(buffer.data()), c.text);
        EXPECT_TRUE(buffer.guardIntact());
    }
}

// A null section asks for the section names, whatever the key, and a null key for the key names of
// one section. Each name is followed by its NUL and the list by one more: the three section names
// take 4 + 4 + 6 = 14 bytes, which is the count returned, and the closing NUL makes 15.
TEST(ProfileRead, NameListsAndSectionsAreDoubleNulLists) {
    const auto file = putFile("lists.ini",
                              "[one]\r\nalpha=1\r\n; note\r\nbeta = 2\r\nloose line\r\ngamma=3\r\n"
                              "=no name\r\n[two]\r\n[three]\r\n");
    struct ListCase {
        const char* section;
        const char* key;
        uint32_t size;
        // Rows need the s suffix on their literals: built from a plain literal, the string would
        // end at the first NUL.
        std::string bytes;  // the buffer up to and including the closing NUL(s)
        uint32_t returned;
    };
    // A cut list returns size - 2, which leaves two places for NULs. At size 15 the section names
    // return 13 instead of 14, yet the bytes are the same, because the last name's NUL now counts
    // as the first of the closing pair. Size 1 has room for a single NUL and returns 0.
    const std::vector<ListCase> cases = {
        {nullptr, "ignored", 64, "one\0two\0three\0\0"s, 14},
        {nullptr, nullptr, 16, "one\0two\0three\0\0"s, 14},
        // A list that exactly fills the buffer counts as cut.
        {nullptr, nullptr, 15, "one\0two\0three\0\0"s, 13},
        {nullptr, nullptr, 14, "one\0two\0thre\0\0"s, 12},
        {nullptr, nullptr, 9, "one\0two\0\0"s, 7},
        {nullptr, nullptr, 2, "\0\0"s, 0},
        {nullptr, nullptr, 1, "\0"s, 0},
        {"ONE", nullptr, 64, "alpha\0beta\0gamma\0\0"s, 17},
        {"ONE", nullptr, 19, "alpha\0beta\0gamma\0\0"s, 17},
        {"ONE", nullptr, 18, "alpha\0beta\0gamma\0\0"s, 16},
        {"one", nullptr, 16, "alpha\0beta\0gam\0\0"s, 14},
        {"two", nullptr, 64, "\0"s, 0},
        {"missing", nullptr, 64, "\0"s, 0},
    };
    for (const ListCase& c : cases) {
        // A std::string must not be built from a null pointer, so a null section gets a printable
        // name here.
        SCOPED_TRACE(std::string(c.section ? c.section : "(null)") + " size " + std::to_string(c.size));
        Buffer buffer(c.size);
        EXPECT_EQ(readString(file, c.section, c.key, "fb", buffer.data(), c.size), c.returned);
        // Comparing by length, not as C strings, also checks what follows the first NUL.
        EXPECT_EQ(std::string(buffer.data(), c.bytes.size()), c.bytes);
        EXPECT_TRUE(buffer.guardIntact());
    }

    // Blanks around '=' are gone and the comment line is left out, while lines without '=' or
    // without a name stay. With their NULs the lines take 8 + 7 + 11 + 8 + 9 = 43 bytes, and the
    // closing NUL makes 44.
    const std::string section = "alpha=1\0beta=2\0loose line\0gamma=3\0=no name\0\0"s;
    Buffer whole(64);
    EXPECT_EQ(readSection(file, "One", whole.data(), 64), section.size() - 1);
    EXPECT_EQ(std::string(whole.data(), section.size()), section);
    // A 44 byte buffer for a 44 byte list counts as a cut, so 42 is returned, not 43.
    Buffer exact(static_cast<uint32_t>(section.size()));
    EXPECT_EQ(readSection(file, "One", exact.data(), exact.size), section.size() - 2);
    EXPECT_TRUE(exact.guardIntact());
    Buffer cut(12);
    EXPECT_EQ(readSection(file, "one", cut.data(), 12), 10u);
    EXPECT_EQ(std::string(cut.data(), 12), "alpha=1\0be\0\0"s);
    EXPECT_TRUE(cut.guardIntact());
    Buffer none(8);
    EXPECT_EQ(readSection(file, "missing", none.data(), 8), 0u);
    EXPECT_EQ(none.bytes[0], '\0');

    Buffer names(64);
    EXPECT_EQ(readSectionNames(file, names.data(), 64), 14u);
    EXPECT_EQ(readSectionNames(file), (std::vector<std::string>{"one", "two", "three"}));
    // A key name needs an '=' with something before it, so two of the five lines that
    // readSectionLines gives have no entry here.
    EXPECT_EQ(readKeyNames(file, "one"), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(readSectionLines(file, "one"),
              (std::vector<std::string>{"alpha=1", "beta=2", "loose line", "gamma=3", "=no name"}));
}

// The names take 3 + 4 + 4 = 11 bytes and the list 12, so every size tried cuts it. At size 6 the
// four bytes of room end after the first byte of the umlaut; at size 11 the nine bytes end one
// short of the whole euro sign.
TEST(ProfileRead, AListCutInsideACharacterStillEndsInTwoNuls) {
    const auto file = putFile("cut.ini", "[ab]\r\n[\xC3\x84x]\r\n[\xE2\x82\xAC]\r\n");
    // "ab\0Äx\0€\0": a cut never leaves half a character, and the two NULs
    // that end the list stand where the count says.
    for (uint32_t size = 2; size <= 11; ++size) {
        SCOPED_TRACE(size);
        Buffer buffer(size);
        const uint32_t n = readString(file, nullptr, nullptr, "", buffer.data(), size);
        // Asserted, not expected, because the next lines index n and n + 1, and both must lie
        // within the given size.
        ASSERT_LT(n + 1, size + 0u);
        EXPECT_EQ(buffer.bytes[n], '\0');
        EXPECT_EQ(buffer.bytes[n + 1], '\0');
        EXPECT_TRUE(buffer.guardIntact());
        // Moves on by a name's length plus its NUL and stops at the empty name, so it relies on
        // the closing NULs checked above.
        for (const char* name = buffer.data(); *name; name += std::strlen(name) + 1)
            EXPECT_TRUE(platform::text::isValidUtf8(name)) << name;
    }
}

TEST(ProfileRead, AnyLineEndEndsALine) {
    // Files from other systems end their lines in CR alone, LF alone or CR LF.
    const auto file = putFile("ends.ini", "[S]\rk=v\rj=w\n\r[T]\r\nx=1\r\ry=2");
    EXPECT_EQ(readString(file, "S", "k"), "v");
    EXPECT_EQ(readString(file, "S", "j"), "w");
    EXPECT_EQ(readString(file, "T", "x"), "1");
    EXPECT_EQ(readString(file, "T", "y"), "2");
    // LF followed by CR is two line ends, and the empty line between them adds no name.
    EXPECT_EQ(readKeyNames(file, "S"), (std::vector<std::string>{"k", "j"}));
}

// Size 0 leaves no room even for a NUL, so nothing may be stored. A value, a list of names and a
// section's lines are each tried, since a value ends in one NUL and a list in two.
TEST(ProfileRead, ZeroSizedBufferIsLeftAlone) {
    const auto file = putFile("zero.ini", "[S]\r\nk=v\r\n");
    char guard = '#';
    EXPECT_EQ(readString(file, "S", "k", "fb", &guard, 0), 0u);
    EXPECT_EQ(readString(file, nullptr, nullptr, "fb", &guard, 0), 0u);
    EXPECT_EQ(readSection(file, "S", &guard, 0), 0u);
    EXPECT_EQ(guard, '#');
}

// Digits count up to the first other character, so 12abc gives 12 and abc gives 0, not the
// fallback. The fallback serves for a missing key and for an empty value. Quotes go first, as for
// strings.
TEST(ProfileRead, Integers) {
    const auto file = putFile("numbers.ini",
                              "[N]\r\na=12\r\nb=  +7\r\nc=-1\r\nd=12abc\r\ne=abc\r\nf=\r\ng='42'\r\n"
                              "h=4294967297\r\ni=-2147483648\r\nj=\" 5\"\r\n");
    struct IntCase {
        const char* key;
        int32_t fallback;
        // The unsigned form keeps the low 32 bits: -1 comes back as 0xFFFFFFFF, whether from the
        // file or as fallback, and 4294967297, which is 2^32 + 1, as 1.
        uint32_t value;
    };
    const std::vector<IntCase> cases = {
        {"a", 5, 12},
        {"b", 5, 7},
        {"c", 5, 0xFFFFFFFFu},
        {"d", 5, 12},
        {"e", 5, 0},
        {"f", 5, 5},
        {"g", 5, 42},
        {"h", 5, 1},
        {"j", 9, 5},
        {"missing", 9, 9},
        {"missing", -1, 0xFFFFFFFFu},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(readInt(file, "N", c.key, c.fallback), c.value) << c.key;
    }
    EXPECT_EQ(readSignedInt(file, "N", "c", 0), -1);
    // The digits alone, 2147483648, do not fit an int32_t; only together with the sign is the
    // value in range.
    EXPECT_EQ(readSignedInt(file, "N", "i", 0), INT32_MIN);
    EXPECT_EQ(readSignedInt(file, "N", "missing", -1), -1);
    EXPECT_EQ(readSignedInt(file, "missing", "a", -1), -1);
}

TEST(ProfileRead, WholeValueFormsAreNotCut) {
    const std::string big(10000, 'v');
    const auto file = putFile("big.ini", "[S]\r\nk=" + big + "\r\nq=\"quoted\"\r\n");
    EXPECT_EQ(readString(file, "s", "K"), big);
    EXPECT_EQ(readString(file, "S", "q"), "quoted");
    // A fallback loses its trailing blanks but keeps leading ones, as the "  fb" row of ValueRules
    // shows.
    EXPECT_EQ(readString(file, "S", "missing", "fb  "), "fb");
    EXPECT_EQ(readString(file, "S", "missing"), "");
}

TEST(ProfileRead, MissingFileAndBackslashPathsBehave) {
    const auto folder = platform::places::tempDir();
    EXPECT_EQ(readString(folder / "none.ini", "S", "k", "fb"), "fb");
    EXPECT_TRUE(readSectionNames(folder / "none.ini").empty());
    // A folder where the file should be reads as a missing file.
    EXPECT_EQ(readString(folder, "S", "k", "fb"), "fb");

    putFile("slashes.ini", "[S]\r\nk=v\r\n");
    // On a POSIX file system a backslash is an ordinary character of a name, so taken literally
    // this path would name a file that is not there and the read would come back empty.
    EXPECT_EQ(readString(folder.string() + "\\slashes.ini", "S", "k"), "v");
}

TEST(ProfileRead, Windows1252AndByteOrderMark) {
    // The byte E9 before a plain letter is not valid UTF-8, so the file is taken as Windows-1252:
    // E9 becomes C3 A9, and 80, the euro sign there, becomes E2 82 AC.
    const auto old = putFile("old.ini", "[Motor]\r\nName=Moteur \xE9lectrique \x80\r\n");
    EXPECT_EQ(readString(old, "Motor", "Name"), "Moteur \xC3\xA9lectrique \xE2\x82\xAC");
    const auto bom = putFile("bom.ini", "\xEF\xBB\xBF[S]\nk=v\n");
    // Left in place, the mark's three bytes would stand before the bracket and hide the first
    // header.
    EXPECT_EQ(readSectionNames(bom), std::vector<std::string>{"S"});
    EXPECT_EQ(readString(bom, "S", "k"), "v");
}

TEST(ProfileRead, GarbageNeverBreaksTheReader) {
    std::string bytes = "[Good]\r\nk1=v1\r\nnul=ab\0cd\r\n"s;
    bytes += "[Noise]\r\n";
    // With a fixed seed, and a generator whose output the standard lays down, each run meets the
    // same noise.
    std::mt19937 random(1234);
    for (int i = 0; i < 65536; ++i) bytes += static_cast<char>(random() & 0xFF);
    bytes += "\r\n[NoClose\r\n=no key\r\njust text\r\n[]\r\n";
    bytes += std::string(1 << 20, 'x') + "=huge\r\n";
    bytes += "big=" + std::string(1 << 20, 'y') + "\r\n";
    bytes += "[Good2]\r\nk3=v3";
    const auto file = putFile("garbage.ini", bytes);

    EXPECT_EQ(readString(file, "Good", "k1"), "v1");
    EXPECT_EQ(readString(file, "Good2", "k3"), "v3");
    EXPECT_EQ(readString(file, "", "big").size(), 1u << 20);
    Buffer small(16);
    EXPECT_EQ(readString(file, "", "big", "fb", small.data(), 16), 15u);
    EXPECT_EQ(std::string(small.data()), std::string(15, 'y'));
    Buffer nul(16);
    // A NUL inside a value ends it here: of "ab", NUL, "cd" only two characters are counted.
    EXPECT_EQ(readString(file, "Good", "nul", "fb", nul.data(), 16), 2u);
    EXPECT_EQ(std::string(nul.data()), "ab");

    // Lists stay well formed: every name non-empty, the list closed.
    std::vector<char> list(1 << 16);
    // The cast gives the braced list a single element type, which a bare nullptr beside string
    // literals would not.
    for (const char* section : {static_cast<const char*>(nullptr), "Noise", "Good"}) {
        const uint32_t n =
            readString(file, section, nullptr, "", list.data(), static_cast<uint32_t>(list.size()));
        ASSERT_LT(n + 1, list.size());
        EXPECT_EQ(list[n], '\0');
        if (n > 0) {
            // The count includes the last name's NUL, so an uncut list has one at n - 1 and the
            // closing one at n.
            EXPECT_EQ(list[n - 1], '\0');
        }
    }
    readSection(file, "Noise", list.data(), static_cast<uint32_t>(list.size()));
    // Random bytes may happen to form headers, so the test sets a lower bound, not an exact
    // number.
    EXPECT_GE(readSectionNames(file).size(), 3u);
}
