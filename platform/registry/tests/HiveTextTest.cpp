/*
 * Tests the hive text form in both directions: the exact text written, awkward bytes on a round
 * trip, hand-edited spacing and damaged input. Small helpers build the expected trees, which are
 * compared with Key's equality, so the spelling and order of keys and values count too. The damage
 * cases require both that `complete` turns false and that the intact lines survive.
 */
#include <gtest/gtest.h>

#include "platform/registry/HiveText.h"
#include "platform/text/Text.h"

using namespace platform::registry;
using namespace std::string_literals;

namespace {

Key keyNamed(std::string name, std::vector<NamedValue> values = {}, std::vector<Key> subKeys = {}) {
    // The initializers must follow the order of Key's fields.
    return Key{std::move(name), std::move(values), std::move(subKeys)};
}

Key hiveOf(std::vector<Key> keys) {
    // The root has an empty name, like the one hiveFromText starts from.
    return keyNamed("", {}, std::move(keys));
}

}  // namespace

TEST(HiveText, WritesTheDocumentedForm) {
    const Key hive = hiveOf({
        keyNamed("SOFTWARE", {},
                 {keyNamed("Vantrel", {{"PATH", "/opt/rly20"s}, {"Port", 42u}, {"Mask", Binary{1, 2, 0xff}}},
                           {keyNamed("Empty")})}),
        keyNamed("HARDWARE", {{"", Binary{}}}),
    });
    // 42 is 0x2a, padded to eight digits. "Empty" has neither values nor sub-keys, so its key line
    // alone keeps it in the file.
    const std::string text =
        "[SOFTWARE]\n"
        "\n"
        "[SOFTWARE\\Vantrel]\n"
        "\"PATH\" = string \"/opt/rly20\"\n"
        "\"Port\" = dword 0x0000002a\n"
        "\"Mask\" = binary 0102ff\n"
        "\n"
        "[SOFTWARE\\Vantrel\\Empty]\n"
        "\n"
        "[HARDWARE]\n"
        "\"\" = binary\n";
    // Both directions are held against the same literal, so a mistake that writer and reader share
    // cannot cancel out.
    EXPECT_EQ(hiveToText(hive), text);
    const ParsedHive parsed = hiveFromText(text);
    EXPECT_TRUE(parsed.complete);
    EXPECT_EQ(parsed.hive, hive);
}

TEST(HiveText, AnyNameOrStringComesBackExactly) {
    // Entries such as "%41" look like escapes and must not come back decoded. The one with a NUL
    // needs the s suffix, or it would end at that byte.
    const std::string awkward[] = {
        "a=b",
        "\"quoted\"",
        "back\\slash\\",
        "line\nbreak\r\n",
        "tab\there",
        "nul\0byte"s,
        "100% [x]",
        "; not a comment",
        "Grüße ✓",
        "\xff\xfe not UTF-8 \xc3",
        "",
        " spaced ",
        "]",
        "\\x41 \\n",
        "%41",
        "\x7f\x01",
    };
    Key hive;
    for (const std::string& s : awkward) {
        Key& key = hive.subKeys.emplace_back();
        // Key names cannot hold the separator or be empty.
        key.name =
            s.empty() || s.find('\\') != std::string::npos ? "k" + std::to_string(hive.subKeys.size()) : s;
        key.values.push_back({s, s});
        // The suffix keeps this name apart from the one above; with equal names, reading would
        // merge the two values.
        key.values.push_back({s + "|bin", Binary(s.begin(), s.end())});
    }
    const std::string text = hiveToText(hive);
    EXPECT_TRUE(platform::text::isValidUtf8(text));
    const ParsedHive parsed = hiveFromText(text);
    EXPECT_TRUE(parsed.complete);
    EXPECT_EQ(parsed.hive, hive);
}

TEST(HiveText, AcceptsHandEditedSpacingAndCrLf) {
    const ParsedHive parsed = hiveFromText(
        "; comment\r\n"
        "  [A\\B]  \r\n"
        "\"x\"=dword 0xFFFFFFFF\r\n"
        "\t\"y\"\t =  string \"v\"  \r\n"
        "\"x\" = dword 0x1\r\n");  // a repeated name replaces the value in place
    EXPECT_TRUE(parsed.complete);
    // "x" keeps its first place but has its last value, 1 instead of 0xFFFFFFFF.
    EXPECT_EQ(parsed.hive, hiveOf({keyNamed("A", {}, {keyNamed("B", {{"x", 1u}, {"y", "v"s}})})}));
}

TEST(HiveText, DamagedLinesAreSkippedAndTheRestKept) {
    const Key good = hiveOf({keyNamed("K", {{"a", 1u}})});
    // Each text holds the same intact key and value, so one expected tree serves them all.
    // 0x100000000 is one more than a dword can hold.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"garbage line", "[K]\n\"a\" = dword 0x1\nthis is not a line of ours\n"},
        {"cut in a line", "[K]\n\"a\" = dword 0x1\n\"b\" = string \"unfinished\n"},
        {"cut before the line end", "[K]\n\"a\" = dword 0x1\n\"b\" = dword 0x2"},
        {"binary bytes", "[K]\n\"a\" = dword 0x1\n\"b\" = string \"\x01\xff\xfe\"\n"s + "\0\0\x80\n"s},
        {"bad value forms",
         "[K]\n\"a\" = dword 0x1\n\"b\" = dword 0x100000000\n\"c\" = dword 12\n\"d\" = binary 123\n"
         "\"e\" = real 1.5\n\"f\" = string \"x\" trailing\n\"g\" = string \"bad \\q escape\"\n"},
        {"bad key lines",
         "[K]\n\"a\" = dword 0x1\n[K\\\\L]\n\"b\" = dword 0x2\n[%zz]\n\"c\" = dword 0x3\n[]\n"},
        // A value below a damaged key line must not land in the key above it.
        {"damaged key line", "[K]\n\"a\" = dword 0x1\n\x01[L]\n\"b\" = dword 0x2\n"},
        {"value before any key", "\"z\" = dword 0x9\n[K]\n\"a\" = dword 0x1\n"},
    };
    for (const auto& c : cases) {
        // Names the failing case in the test output.
        SCOPED_TRACE(c.what);
        const ParsedHive parsed = hiveFromText(c.text);
        EXPECT_FALSE(parsed.complete);
        EXPECT_EQ(parsed.hive, good);
    }
}
