// The conversions between drive text and numbers, the checks of typed
// numbers, the number lists and the database value texts, as tables of cases.

#include <gtest/gtest.h>

#include <QString>
#include <climits>

#include "platform/database/Value.h"
#include "studio/catalog/DatabaseText.h"
#include "studio/support/Conversions.h"
#include "studio/support/NumberTokenizer.h"
#include "studio/support/TextFormat.h"

namespace {

using platform::database::Value;

// One row of a case table: the text fed to a conversion and the result it must give. Result is
// int, bool or const char* depending on the table, and the loops print the input on failure, so
// the failing row can be found.
template <typename Result>
struct Case {
    const char* input;
    Result expected;
};

TEST(Conversions, HexToInt) {
    // Each digit shifts the value by four bits in 32-bit arithmetic. A ninth digit pushes the
    // first one out, so "123456789" gives 0x23456789, and eight digits with the top bit set come
    // out negative. A character that is no hex digit counts as 0 but keeps its place: "12G4" is
    // 0x1204 = 4612.
    const Case<int> cases[] = {
        {"", 0},
        {"FFFF", 65535},
        {"ffff", 65535},
        {"FFFFFFFF", -1},
        {"FFFFFFFE", -2},
        {"0x1A", 26},
        {"12G4", 4612},
        {"123456789", 0x23456789},
        {"7FFFFFFF", INT_MAX},
        {"80000000", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(HexToInt(c.input), c.expected) << c.input;
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('f'), 15);
    EXPECT_EQ(HexDigitValue('G'), 0);
}

TEST(Conversions, HexToSignedInt) {
    // The sign depends on the first digit and on how many digits are written: "FF" is 255 - 256 =
    // -1, while "0FFF" stays 4095.
    const Case<int> cases[] = {
        {"", 0},      {"FF", -1},       {"7F", 127},     {"0FFF", 4095},   {"F", -1},
        {"FFFF", -1}, {"8000", -32768}, {"7FFF", 32767}, {"FFFFFFFE", -2}, {"x1", 1 - 256},
    };
    for (const auto& c : cases) EXPECT_EQ(HexToSignedInt(c.input), c.expected) << c.input;
}

TEST(Conversions, DecToHex4AndBinToHex4) {
    // Four digits is a minimum width, not a limit, so 65536 gives five digits and negative numbers
    // give eight. Reading stops at the first character that does not fit, and too large a number
    // stops at 7FFFFFFF.
    const Case<const char*> dec[] = {
        {"10", "000A"},  {"65535", "FFFF"}, {"65536", "10000"}, {"-100", "FFFFFF9C"},
        {"abc", "0000"}, {"  +7x", "0007"}, {"-1", "FFFFFFFF"}, {"99999999999", "7FFFFFFF"},
    };
    for (const auto& c : dec) EXPECT_EQ(DecToHex4(c.input), c.expected) << c.input;

    const Case<const char*> bin[] = {
        {"1010", "000A"},
        {"1111111111111111", "FFFF"},
        {"10000000000000000000000000000000", "7FFFFFFF"},  // saturates at the 32-bit limit
        {"-1", "FFFFFFFF"},
        {"1012", "0005"},
        {"", "0000"},
    };
    for (const auto& c : bin) EXPECT_EQ(BinToHex4(c.input), c.expected) << c.input;

    EXPECT_EQ(LongToHex(10), "A");
    EXPECT_EQ(LongToHex(-1), "FFFFFFFF");
    EXPECT_EQ(BoolText(2), "TRUE");
    EXPECT_EQ(BoolText(0), "FALSE");
}

TEST(Conversions, QuotientSplitAndJoin) {
    QString high, low;
    SplitQuotient("100000", 65536, high, low);
    EXPECT_EQ(high, "1");
    EXPECT_EQ(low, "34464");
    // Division truncates toward zero, so both parts carry the sign: -1 * 65536 - 34464 = -100000.
    SplitQuotient("-100000", 65536, high, low);
    EXPECT_EQ(high, "-1");
    EXPECT_EQ(low, "-34464");
    EXPECT_EQ(JoinQuotient(65536, "1", "34464"), "100000");
    EXPECT_EQ(JoinQuotient(65536, "-1", "-34464"), "-100000");
    EXPECT_EQ(JoinQuotient(65536, "65535", "65535"), "-1");  // 32-bit arithmetic
}

TEST(Conversions, TypedNumberChecks) {
    // Blanks may lead but not trail. Length counts as well as range: 1 padded to 11 characters
    // passes, padded to 12 it fails.
    const Case<bool> integers[] = {
        {"  -2147483648", true}, {"2147483647", true},  {"2147483648", false}, {"+12", true},
        {"12 ", false},          {"- 5", true},         {"", false},           {"-", false},
        {"000000000001", false}, {"00000000001", true}, {"1.5", false},        {"\t7", true},
    };
    for (const auto& c : integers) EXPECT_EQ(IsValidInteger(c.input), c.expected) << c.input;

    // One point at most and no exponent; a lone point passes, blanks alone do not.
    const Case<bool> decimals[] = {
        {"3.14", true}, {"-.5", true}, {".", true},   {"1.2.3", false}, {"1e5", false},
        {"", false},    {"  ", false}, {" +2", true}, {"12", true},     {"1,5", false},
    };
    for (const auto& c : decimals) EXPECT_EQ(IsDecimalNumber(c.input), c.expected) << c.input;

    // Empty text passes here, unlike in the two checks above.
    const Case<bool> hex[] = {{"", true}, {"09af", true}, {"0x1", false}, {"FFFF", true}, {"G", false}};
    for (const auto& c : hex) EXPECT_EQ(IsHexDigits(c.input), c.expected) << c.input;
}

TEST(Conversions, NumberListsEndWithTheirMarkers) {
    // A run of separators counts as one, so the two commas yield no empty token.
    CNumberTokenizer tokens(" 1.9,, -2.7\t3e1 x");
    int i = 0;
    float f = 0;
    double d = 0;
    EXPECT_TRUE(tokens.NextTokenInt(i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(tokens.NextTokenFloat(f));
    EXPECT_FLOAT_EQ(f, -2.7f);
    EXPECT_TRUE(tokens.NextTokenDouble(d));
    EXPECT_DOUBLE_EQ(d, 30.0);
    EXPECT_TRUE(tokens.NextTokenInt(i));
    EXPECT_EQ(i, 0);  // not a number
    // Past the end the calls still return true; only the marker value, 998 for int and 999 for
    // float and double, tells the caller that the list is over.
    EXPECT_TRUE(tokens.NextTokenInt(i));
    EXPECT_EQ(i, 998);
    EXPECT_TRUE(tokens.NextTokenFloat(f));
    EXPECT_FLOAT_EQ(f, 999.0f);
    EXPECT_TRUE(tokens.NextTokenDouble(d));
    EXPECT_DOUBLE_EQ(d, 999.0);
}

TEST(Conversions, DatabaseValuesAsText) {
    EXPECT_EQ(VariantToText(Value()), "");
    EXPECT_EQ(VariantToText(Value::ofBool(true)), "TRUE");
    EXPECT_EQ(VariantToText(Value::ofBool(false)), "FALSE");
    EXPECT_EQ(VariantToText(Value::ofByte(10)), "0x0A");
    EXPECT_EQ(VariantToText(Value::ofInteger(-5)), "-5");
    EXPECT_EQ(VariantToText(Value::ofLong(326)), "326");
    EXPECT_EQ(VariantToText(Value::ofDouble(1.5)), "1.500000e+00");
    EXPECT_EQ(VariantToText(Value::ofSingle(-0.25f)), "-2.500000e-01");
    // The quarter-day fraction .75 is the time of day, which the text drops.
    EXPECT_EQ(VariantToText(Value::ofDate(36526.75)), "01 01 00");  // 2000-01-01 18:00
    EXPECT_EQ(VariantToText(Value::ofText("326")), "326");

    EXPECT_EQ(DaoFieldTypeName(4), "Long");
    EXPECT_EQ(DaoFieldTypeName(11), "Long Binary");
    EXPECT_EQ(DaoFieldTypeName(9), "Unknown");
    EXPECT_EQ(DaoQueryTypeName(80), "MakeTable");
    EXPECT_EQ(DaoQueryTypeName(1), "Unknown");
}

TEST(Conversions, TranslatedFormatsTakeTheirArgumentsInOrder) {
    EXPECT_EQ(FormatText("Loaded %d of %d total records", {"255", "255"}), "Loaded 255 of 255 total records");
    // A placeholder inside an argument is left as text, so "%d" in the path does not use up the
    // "2".
    EXPECT_EQ(FormatText("Can't open file %s.(Error = %u)", {"/a %d b", "2"}),
              "Can't open file /a %d b.(Error = 2)");
    // With too few arguments, the remaining placeholder stays in the text.
    EXPECT_EQ(FormatText("100%% %hd %s", {"7"}), "100% 7 %s");
    EXPECT_EQ(FormatText("version %0.2f, not %0.2f", {"3.00", "3.26"}), "version 3.00, not 3.26");
}

}  // namespace
