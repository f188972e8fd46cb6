/*
 * Checks how a Guid is read from braced text, written back and compared. The literal is checked
 * while compiling, so a wrong split into fields stops the build. At run time the same text goes
 * through parse and must equal that literal, which holds the two ways of reading together. The
 * remaining cases cover malformed text, ordering and the zero id.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/com/Guid.h"

using platform::com::Guid;

namespace {

constexpr Guid kTranslator = Guid::literal("{9440FFAA-3ECA-4B76-94EB-E7D629654F78}");
static_assert(kTranslator.data1 == 0x9440FFAA && kTranslator.data2 == 0x3ECA && kTranslator.data3 == 0x4B76);
// The last two groups fill data4 in the order written: 94EB gives bytes 0 and 1, and E7D629654F78
// gives bytes 2 to 7.
static_assert(kTranslator.data4[0] == 0x94 && kTranslator.data4[7] == 0x78);

}  // namespace

TEST(Guid, ParsesEitherCaseAndWritesUpperCase) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"{9440FFAA-3ECA-4B76-94EB-E7D629654F78}", "{9440FFAA-3ECA-4B76-94EB-E7D629654F78}"},
        {"{9440ffaa-3eca-4b76-94eb-e7d629654f78}", "{9440FFAA-3ECA-4B76-94EB-E7D629654F78}"},
        {"{00000000-0000-0000-C000-000000000046}", "{00000000-0000-0000-C000-000000000046}"},
        {"{d63ca491-C849-11d0-A391-00a0244ED5DF}", "{D63CA491-C849-11D0-A391-00A0244ED5DF}"},
    };
    for (const auto& c : cases) {
        const auto id = Guid::parse(c.text);
        ASSERT_TRUE(id) << c.text;
        EXPECT_EQ(id->toString(), c.written);
        // What toString writes must be readable by parse and give the same value.
        EXPECT_EQ(Guid::parse(id->toString()), id);
    }
    EXPECT_EQ(Guid::parse("{9440FFAA-3ECA-4B76-94EB-E7D629654F78}"), kTranslator);
}

TEST(Guid, RefusesBadText) {
    // Apart from the empty text, each entry is the good id with one kind of change, so a failure
    // points to the rule that is not kept.
    const char* bad[] = {
        "",
        "9440FFAA-3ECA-4B76-94EB-E7D629654F78",     // no braces
        "{9440FFAA-3ECA-4B76-94EB-E7D629654F78",    // no closing brace
        "(9440FFAA-3ECA-4B76-94EB-E7D629654F78)",   // other brackets
        "{9440FFAA-3ECA-4B76-94EB-E7D629654F7}",    // a digit short
        "{9440FFAA-3ECA-4B76-94EB-E7D629654F789}",  // a digit long
        "{9440FFAA-3ECA-4B76-94EBE-7D629654F78}",   // dash misplaced
        "{9440FFAA 3ECA-4B76-94EB-E7D629654F78}",   // blank for dash
        "{9440FFAG-3ECA-4B76-94EB-E7D629654F78}",   // not hex
        "{9440FFAA-3ECA-4B76-94EB-E7D629654F7Z}",   // not hex at the end
        "{+440FFAA-3ECA-4B76-94EB-E7D629654F78}",   // sign
        " {9440FFAA-3ECA-4B76-94EB-E7D629654F78}",  // leading blank
    };
    for (const char* text : bad) EXPECT_FALSE(Guid::parse(text)) << '"' << text << '"';
}

TEST(Guid, OrdersAndCompares) {
    const Guid a = Guid::literal("{00000001-0000-0000-C000-000000000046}");
    // Differs from a in the last byte alone, 46 against 47, so a comparison that stops before the
    // end of data4 would call them equal.
    const Guid b = Guid::literal("{00000001-0000-0000-C000-000000000047}");
    EXPECT_NE(a, b);
    EXPECT_LT(a, b);
    EXPECT_EQ(Guid{}, Guid::literal("{00000000-0000-0000-0000-000000000000}"));
}
