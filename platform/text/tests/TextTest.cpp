/*
 * Checks the text functions against byte and code-unit strings that are mostly written out by
 * hand, so a mistake shared by two functions cannot hide in a round trip. Text outside ASCII is
 * spelled in hex escapes, which keeps the expected bytes independent of the encoding the compiler
 * assumes for the source. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/text/Text.h"

using namespace platform::text;

TEST(Text, Utf8Utf16RoundTripIncludingSurrogates) {
    const std::string s = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é € 😀
    const std::u16string w = toUtf16(s);
    // The last character lies above U+FFFF, so its four UTF-8 bytes become two code units, D83D
    // and DE00.
    EXPECT_EQ(w, (std::u16string{u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(toUtf8(w), s);
}

TEST(Text, InvalidSequencesBecomeReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    // Every rejected byte yields its own U+FFFD: the two bytes of the cut-short sequence give two,
    // the three of the encoded surrogate give three.
    const Case cases[] = {
        {"\x80", u"\xFFFD"},                      // lone continuation byte
        {"\xC0\xAF", u"\xFFFD\xFFFD"},            // overlong '/'
        {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},  // encoded surrogate
        {"\xE2\x82", u"\xFFFD\xFFFD"},            // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf16(c.in), c.out) << c.in.size();
        EXPECT_FALSE(isValidUtf8(c.in));
    }
    EXPECT_EQ(toUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");  // lone high surrogate
}

TEST(Text, StoredFilesFallBackToWindows1252) {
    // The literal is split because a hex escape takes every hex digit that follows; unsplit, the e
    // would become part of \xDF.
    EXPECT_EQ(decodeStored("Gr\xFC\xDF"
                           "e \x80"),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x82\xAC");
    EXPECT_EQ(decodeStored("\xEF\xBB\xBFok \xC3\xA9"), "ok \xC3\xA9");
    EXPECT_EQ(cp1252ToUtf8("\x81"), "\xC2\x81");
}

TEST(Text, Windows1252WritesBackEveryByteItReads) {
    std::string all;
    // Appending byte by byte also puts the NUL of b = 0 into the string, which a plain literal
    // argument would end at.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
    EXPECT_EQ(utf8ToCp1252("\xE2\x82\xAC \xC3\xBC"), "\x80 \xFC");
    EXPECT_EQ(utf8ToCp1252("\xE2\x84\xA6"), std::nullopt);  // no byte for the ohm sign
    EXPECT_EQ(utf8ToCp1252("\xFC"), std::nullopt);          // not UTF-8
}

TEST(Text, TruncationKeepsWholeCharacters) {
    const std::string s =
        "ab\xE2\x82\xAC"
        "c";  // ab€c
    EXPECT_EQ(truncateUtf8(s, 10), s);
    // The euro sign takes bytes 2 to 4, so a limit of 5 keeps it, while 4 falls inside it and
    // backs up to 2.
    EXPECT_EQ(truncateUtf8(s, 5), "ab\xE2\x82\xAC");
    EXPECT_EQ(truncateUtf8(s, 4), "ab");
    EXPECT_EQ(truncateUtf8(s, 2), "ab");
    EXPECT_EQ(truncateUtf8(s, 0), "");
}

TEST(Text, FixedWidthFieldsKeepWholeCharactersAndReadBackToTheirNul) {
    char field[6];
    // Six bytes leave five for text beside the NUL, exactly the 2 + 3 bytes of ab€.
    copyToField(field, sizeof field,
                "ab\xE2\x82\xAC"
                "c");  // ab€c: the € fits, the c does not
    EXPECT_EQ(textOfField(field), "ab\xE2\x82\xAC");
    copyToField(field, sizeof field, "abcdefgh");
    EXPECT_EQ(textOfField(field), "abcde");
    const char full[3] = {'x', 'y', 'z'};  // no NUL: the whole field
    EXPECT_EQ(textOfField(full), "xyz");
}

TEST(Text, CaseInsensitiveComparison) {
    EXPECT_TRUE(equalsNoCase("LineSetting", "LINESETTING"));
    EXPECT_TRUE(equalsNoCase("\xC3\x84rger", "\xC3\xA4RGER"));                          // Ärger
    EXPECT_TRUE(equalsNoCase("\xD0\x9C\xD0\xB8\xD1\x80", "\xD0\xBC\xD0\x98\xD0\xA0"));  // Мир
    EXPECT_FALSE(equalsNoCase("abc", "abd"));
    // The sign shows that folding comes first: by raw bytes 'a' (0x61) sorts after 'A' (0x41),
    // which would give the opposite result.
    EXPECT_LT(compareNoCase("abc", "ABD"), 0);
    EXPECT_GT(compareNoCase("abcd", "ABC"), 0);
    EXPECT_TRUE(startsWithNoCase("COM12", "com"));
    EXPECT_FALSE(startsWithNoCase("CO", "com"));
    // Texts equal without regard to case hash alike.
    EXPECT_EQ(hashNoCase("\xC3\x84rger"), hashNoCase("\xC3\xA4RGER"));
    EXPECT_EQ(hashNoCase("LineSetting"), hashNoCase("linesetting"));
    EXPECT_NE(hashNoCase("abc"), hashNoCase("abd"));
}

TEST(Text, TrimAndAsciiCase) {
    EXPECT_EQ(trim("  \tvalue \r\n"), "value");
    EXPECT_EQ(trim(" \t "), "");
    EXPECT_EQ(toUpperAscii("com1\xC3\xA9"), "COM1\xC3\xA9");
    EXPECT_EQ(toLowerAscii("PORTS"), "ports");
}

TEST(Text, Hash64IsStableFnv1a) {
    // With no bytes to mix in, FNV-1a returns its starting value. The fixed numbers catch a change
    // that would alter names already made from the hash.
    EXPECT_EQ(hash64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(hash64("a"), 0xaf63dc4c8601ec8cull);
}
