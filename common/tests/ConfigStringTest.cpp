#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "common/config/ConfigString.h"

using namespace rly;

namespace {

constexpr const char* S =
    "[DEV]GATE:FALSE;REMOTE:TRUE;CPU:CPU1;DEV:COMPOWAYFDEVICE;[NET]NET:CompowayF;TMO:2000;FRAME:512;"
    "[DRVR]PORT:COM1,9600,Even,7,1;";

struct Read {
    const char* config;
    const char* section;
    const char* key;  // null: the section's body
    bool ok;
    const char* value;
};

class ConfigRead : public ::testing::TestWithParam<Read> {};

// Test names show the case, not its bytes; characters that test runners
// take as syntax become '_'.
std::string nameOf(const std::string& text) {
    if (text == S) return "S";
    std::string name = text;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr(":/.,-_ ", c)) c = '_';
    return name;
}

void PrintTo(const Read& r, std::ostream* out) {
    *out << nameOf(r.config ? r.config : "null") << " in " << nameOf(r.section ? r.section : "null")
         << " read " << nameOf(r.key ? r.key : "body");
}

std::string setEntry(const std::string& config, const char* section, const char* key, const char* value) {
    std::string buffer = config;
    buffer.resize(kConfigBufferSize + 64, '\0');
    SetConfigEntry(buffer.data(), section, key, value);
    return buffer.c_str();
}

}  // namespace

TEST_P(ConfigRead, ReadsEntriesAndBodies) {
    const Read& r = GetParam();
    char value[kConfigBufferSize] = "untouched";
    EXPECT_EQ(GetConfigEntry(r.config, r.section, r.key, value, sizeof value), r.ok);
    EXPECT_STREQ(value, r.value);
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, ConfigRead,
    ::testing::Values(
        Read{S, "NET", "TMO", true, "2000"},
        // Names are case-sensitive; a missing section or entry reads empty.
        Read{S, "net", "TMO", true, ""}, Read{S, "NET", "tmo", true, ""}, Read{S, "NET", "RNET", true, ""},
        Read{S, "ADDRESS", "DA1", true, ""},
        // A longer or shorter name is another name.
        Read{S, "NE", "TMO", true, ""}, Read{S, "NETX", "TMO", true, ""}, Read{S, "NET", "TM", true, ""},
        Read{S, "DEV", nullptr, true, "GATE:FALSE;REMOTE:TRUE;CPU:CPU1;DEV:COMPOWAYFDEVICE;"},
        Read{S, "DRVR", nullptr, true, "PORT:COM1,9600,Even,7,1;"},
        Read{S, "DRVR", "PORT", true, "COM1,9600,Even,7,1"},
        // Only the first section of a name and the first entry of a key count.
        Read{"[A]K:1;K:2;[A]K:3;", "A", "K", true, "1"},
        // Escapes: resolved in a value, kept in a body.
        Read{"[A]K:a/;b;L:x//y;", "A", "K", true, "a;b"}, Read{"[A]K:a/;b;L:x//y;", "A", "L", true, "x/y"},
        Read{"[A]K:a/;b;L:x//y;", "A", nullptr, true, "K:a/;b;L:x//y;"},
        Read{"[A/]B]K:1;", "A]B", "K", true, "1"},
        // Brackets and colons inside a value are ordinary.
        Read{"[A]K:x:y]z;", "A", "K", true, "x:y]z"},
        // A value without its ';' reads empty; text before the first section is never read.
        Read{"[A]K:1", "A", "K", true, ""}, Read{"K:1;[A]", "A", "K", true, ""},
        // The next section ends the search for a key; a skipped entry runs to its ';'.
        Read{"[A]X:1;[B]K:2;", "A", "K", true, ""}, Read{"[A]X:1[B]K:2;K:3;", "A", "K", true, "3"},
        // An unclosed section name selects nothing.
        Read{"[A", "A", nullptr, true, ""},
        // Multi-byte characters are copied whole.
        Read{"[Ä]K:grün;", "Ä", "K", true, "grün"},
        // Refusals empty the value.
        Read{"", "A", "K", false, ""}, Read{nullptr, "A", "K", false, ""}, Read{S, "", "K", false, ""}));

TEST(ConfigString, ValueMustLeaveRoomForItsTerminator) {
    char value[5] = "xxxx";
    EXPECT_TRUE(GetConfigEntry(S, "NET", "TMO", value, 5));  // 4 characters and the NUL
    EXPECT_STREQ(value, "2000");
    EXPECT_FALSE(GetConfigEntry(S, "NET", "TMO", value, 4));
    EXPECT_STREQ(value, "");
    char untouched[2] = "u";
    EXPECT_FALSE(GetConfigEntry(S, "NET", "TMO", untouched, 0));
    EXPECT_STREQ(untouched, "u");
}

struct Write {
    std::string config;
    const char* section;
    const char* key;  // null or empty: no key
    const char* value;
    std::string result;
};

class ConfigWrite : public ::testing::TestWithParam<Write> {};

void PrintTo(const Write& w, std::ostream* out) {
    *out << nameOf(w.config) << " in " << nameOf(w.section) << " set " << nameOf(w.key ? w.key : "body")
         << " to " << nameOf(w.value ? w.value : "null");
}

TEST_P(ConfigWrite, ChangesOneRange) {
    const Write& w = GetParam();
    EXPECT_EQ(setEntry(w.config, w.section, w.key, w.value), w.result);
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, ConfigWrite,
    ::testing::Values(
        // A new entry goes at the end of its section's body.
        Write{S, "DEV", "EM", "1",
              "[DEV]GATE:FALSE;REMOTE:TRUE;CPU:CPU1;DEV:COMPOWAYFDEVICE;EM:1;[NET]NET:CompowayF;TMO:2000;"
              "FRAME:512;[DRVR]PORT:COM1,9600,Even,7,1;"},
        // An existing entry gets its value replaced, its key untouched.
        Write{"[DEV]EM:1;[NET]", "DEV", "EM", "22", "[DEV]EM:22;[NET]"},
        // A missing section is appended with its entry.
        Write{S, "ADDRESS", "DA1", "5", std::string(S) + "[ADDRESS]DA1:5;"},
        // An empty or missing value removes the entry; the section stays.
        Write{"[DEV]EM:1;[NET]X:2;", "DEV", "EM", "", "[DEV][NET]X:2;"},
        Write{"[DEV]EM:1;CPU:2;", "DEV", "EM", nullptr, "[DEV]CPU:2;"},
        Write{"[DEV]CPU:2;", "DEV", "EM", nullptr, "[DEV]CPU:2;"},
        // The six special characters are escaped in names and values.
        Write{"", "A", "K", "x:y\"z", "[A]K:x/:y/\"z;"}, Write{"", "A]", "K;", "a/[b]", "[A/]]K/;:a///[b/];"},
        // Without a key the body is replaced as given, or appended with its header.
        Write{"[A]K:1;[B]L:2;", "A", nullptr, "M:3;", "[A]M:3;[B]L:2;"},
        Write{"[A]K:1;", "B", nullptr, "L:[2];", "[A]K:1;[B]L:[2];"},
        // Without key and value the whole section goes.
        Write{S, "NET", nullptr, nullptr,
              "[DEV]GATE:FALSE;REMOTE:TRUE;CPU:CPU1;DEV:COMPOWAYFDEVICE;[DRVR]PORT:COM1,9600,Even,7,1;"},
        Write{S, "XYZ", nullptr, "", S},
        // An entry without its ';' is replaced up to the end.
        Write{"[A]K:1", "A", "K", "2", "[A]K:2;"}));

// What the reader finds of each (section, key) pair of a string.
std::map<std::pair<std::string, std::string>, std::string> readAll(const std::string& config,
                                                                   const char* sections, const char* keys) {
    std::map<std::pair<std::string, std::string>, std::string> found;
    for (const char* s = sections; *s; ++s) {
        for (const char* k = keys; *k; ++k) {
            const std::string section(1, *s), key(1, *k);
            found[{section, key}] = GetConfigEntryString(config.c_str(), section.c_str(), key.c_str());
        }
    }
    return found;
}

TEST(ConfigString, NewEntryGoesWhereTheReaderFindsIt) {
    // The reader runs a value up to its ';', across a '[' too; a new entry put
    // at the next '[' would land inside such a value, or join a body's
    // unfinished last entry.
    const struct {
        const char* config;
        const char* result;
    } cases[] = {
        {"[A]X:1[B]Y:2;", "[A]K:9;X:1[B]Y:2;"},
        {"[A]X:1", "[A]K:9;X:1"},
        {"[A]X:1;junk[B]Y:2;", "[A]X:1;K:9;junk[B]Y:2;"},
        {"[A]X:1;[B]Y:2;", "[A]X:1;K:9;[B]Y:2;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        const auto before = readAll(c.config, "AB", "KXY");
        const std::string changed = setEntry(c.config, "A", "K", "9");
        EXPECT_EQ(changed, c.result);
        auto expected = before;
        expected[{"A", "K"}] = "9";
        EXPECT_EQ(readAll(changed, "AB", "KXY"), expected);
    }
}

TEST(ConfigString, WriterAndReaderAgreeOnAnyString) {
    // Strings of the grammar's characters, well formed or not: after a change
    // of one entry, that entry reads back as written (a removed one may reveal
    // a later entry of its key) and every other entry of its section reads as
    // before.
    std::mt19937 random(2024);
    const std::string alphabet = "[]:;/ABKXY19";
    for (int run = 0; run < 20000; ++run) {
        std::string config;
        const std::size_t length = random() % 24;
        for (std::size_t i = 0; i < length; ++i) config += alphabet[random() % alphabet.size()];
        const std::string key(1, "KXY"[random() % 3]);
        const std::string value = random() % 4 ? std::string(1, "19"[random() % 2]) : std::string();
        SCOPED_TRACE(config + " A/" + key + "=" + value);

        auto expected = readAll(config, "A", "KXY");
        const std::string changed = setEntry(config, "A", key.c_str(), value.c_str());
        auto found = readAll(changed, "A", "KXY");
        if (value.empty())
            found.erase({"A", key}), expected.erase({"A", key});
        else
            expected[{"A", key}] = value;
        ASSERT_EQ(found, expected) << changed;
    }
}

TEST(ConfigString, EscapedValuesReadBack) {
    std::string config = setEntry(S, "NET", "PATH", "a;b//c:d");
    char value[64];
    ASSERT_TRUE(GetConfigEntry(config.c_str(), "NET", "PATH", value, sizeof value));
    EXPECT_STREQ(value, "a;b//c:d");
    ASSERT_TRUE(GetConfigEntry(config.c_str(), "NET", nullptr, value, sizeof value));
    EXPECT_STREQ(value, "NET:CompowayF;TMO:2000;FRAME:512;PATH:a/;b////c/:d;");
}

TEST(ConfigString, LimitCountsTheChangedLength) {
    const std::string header = "[A]K:";
    // "[A]K:" + value + ";" is 6 characters besides the value.
    const std::string fits(kConfigMax - 6, 'v');
    const std::string tooLong(kConfigMax - 5, 'v');
    EXPECT_FALSE(WouldExceedConfigLimit("", "A", "K", fits.c_str()));
    EXPECT_TRUE(WouldExceedConfigLimit("", "A", "K", tooLong.c_str()));
    // Replacing a value frees what the old value took.
    const std::string full = header + fits + ";";
    EXPECT_FALSE(WouldExceedConfigLimit(full.c_str(), "A", "K", "short"));
    EXPECT_TRUE(WouldExceedConfigLimit(full.c_str(), "A", "L", "1"));

    std::string text = full;
    SetConfigEntryInPlace(text, "A", "L", "1");
    EXPECT_EQ(text, full) << "a change beyond the limit is not made";
}

TEST(ConfigString, ValidityTable) {
    EXPECT_TRUE(IsConfigStringValid(""));
    EXPECT_TRUE(IsConfigStringValid(S));
    EXPECT_TRUE(IsConfigStringValid("[A]"));
    EXPECT_TRUE(IsConfigStringValid("[A]K:1;[B]"));
    EXPECT_TRUE(IsConfigStringValid("[A]K:x/;y;"));
    EXPECT_FALSE(IsConfigStringValid("[A"));
    EXPECT_FALSE(IsConfigStringValid("[A]K:1"));
    EXPECT_FALSE(IsConfigStringValid("K:1;"));
}

TEST(ConfigString, ConvenienceForms) {
    EXPECT_EQ(GetConfigEntryString(S, "NET", "NET"), "CompowayF");
    EXPECT_EQ(GetConfigEntryInt(S, "NET", "FRAME"), 512);
    EXPECT_EQ(GetConfigEntryInt(S, "DEV", "CPU"), 0);
    EXPECT_EQ(GetConfigEntryNumber(S, "NET", "TMO"), 2000);
    const std::string longNumber = "[A]K:" + std::string(64, '1') + ";";
    EXPECT_EQ(GetConfigEntryNumber(longNumber.c_str(), "A", "K"), 0) << "64 characters do not fit";
    // A value of the greatest length reads whole.
    const std::string longest = "[A]K:" + std::string(kConfigMax - 6, 'x') + ";";
    EXPECT_EQ(GetConfigEntryString(longest.c_str(), "A", "K").size(), kConfigMax - 6);

    std::string config = "[A]K:1;";
    SetConfigEntryInt(config, "A", "N", 42);
    EXPECT_EQ(config, "[A]K:1;N:42;");
    SetConfigEntryInt(config, "A", "K", 0);
    EXPECT_EQ(config, "[A]N:42;");
    EXPECT_EQ(SetConfigEntryIntString(config, "A", "N", -7), "[A]N:-7;");
    EXPECT_EQ(SetConfigEntryString(config, "B", "X", "y"), "[A]N:42;[B]X:y;");
    EXPECT_EQ(config, "[A]N:42;");

    EXPECT_TRUE(CompareConfigEntries(S, "NET", "TMO", "[X]T:2000;", "X", "T"));
    EXPECT_FALSE(CompareConfigEntries(S, "NET", "TMO", "[X]T:2001;", "X", "T"));
    EXPECT_TRUE(CompareConfigEntries(S, "NET", "NONE", S, "DEV", "NONE"));
}
