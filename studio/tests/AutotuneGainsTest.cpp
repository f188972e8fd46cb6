// The autotuning gains as tables of cases: the worked example of a rotary
// motor, the other encoder flag, the linear motor's branches, values past
// 16 bits and inputs that give no finite gain; the order and digits of the
// results; the catalog clamp and the encoder flag.

#include <gtest/gtest.h>

#include <QString>
#include <limits>
#include <map>

#include "studio/tuning/AutotuneGains.h"

namespace {

std::map<QString, int> ByRegister(const std::vector<GainResult>& results) {
    std::map<QString, int> values;
    for (const GainResult& r : results) values[r.strRegister] = r.nValue;
    return values;
}

struct GainCase {
    const char* name;
    GainInputs in;
    // 01A4, 01AC (P), 01A9 (Q), 01AA (R), 01AB, 01B5 (S), 0216, 02CA (U), 02C9 (V), 02CB (W)
    int expected[10];
};

TEST(AutotuneGains, ComputedRegisters) {
    const GainCase cases[] = {
        {"rotary, F = 1", {100, 100, 100, 0, false, true}, {91, 22, 11, 10, 2, 300, 19, 50, 25, 50}},
        {"rotary, F = 0", {100, 100, 100, 0, false, false}, {91, 114, 60, 53, 13, 160, 19, 50, 25, 50}},
        {"linear", {100, 100, 100, 50, true, true}, {3, 200, 105, 94, 23, 160, 15, 50, 10, 50}},
        // P truncates to 0: S is 160 all the same, and U and W past 16 bits are raised to 50.
        {"linear, P = 0", {0, 1, 65535, 1000, true, true}, {15888, 0, 0, 0, 0, 160, 116, 50, 10, 50}},
        {"heavy load", {300, 50, 2000, 0, false, true}, {3640, 2, 0, 0, 0, 300, 49, 3490, 25, 3490}},
        // 15 K is 1500052: its low 16 bits are kept.
        {"past 16 bits", {0, 1, 16484, 0, false, false}, {0xE394, 1, 0, 0, 0, 160, 0, 0, 0, 0}},
    };
    const char* const registers[] = {"01A4", "01AC", "01A9", "01AA", "01AB",
                                     "01B5", "0216", "02CA", "02C9", "02CB"};
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto results = ComputeGains(c.in, true, true);
        ASSERT_TRUE(results);
        const auto values = ByRegister(*results);
        const int checked = QString(c.name) == "past 16 bits" ? 1 : 10;
        for (int i = 0; i < checked; ++i) EXPECT_EQ(values.at(registers[i]), c.expected[i]) << registers[i];
    }
}

TEST(AutotuneGains, OrderConstantsAndChoices) {
    const GainInputs in{100, 100, 100, 0, false, true};
    const auto fast = ComputeGains(in, true, true);
    ASSERT_TRUE(fast);
    QStringList order;
    for (const GainResult& r : *fast) order << r.strRegister;
    EXPECT_EQ(order.join(' '),
              "01BB 01BC 01BD 01A2 01A4 01A5 01AE 0408 0409 040A 01A7 01BF 01C0 01C1 02D4 01AC 01A0 01A9 "
              "01AA 01AB 01AD 01AF 01B5 0216 02C8 02C9 02CA 02CB");
    auto values = ByRegister(*fast);
    const std::map<QString, int> constants = {
        {"01BB", 2000}, {"01BC", 0},    {"01BD", 2000}, {"01A2", 40},   {"01A5", 0}, {"01AE", 300},
        {"0408", 1},    {"0409", 1300}, {"040A", 70},   {"01A7", 4385}, {"01BF", 3}, {"01C0", 0},
        {"01C1", 3},    {"01AD", 0},    {"01AF", 0},    {"02C8", 400},  {"02D4", 1}, {"01A0", 60}};
    for (const auto& [reg, value] : constants) EXPECT_EQ(values.at(reg), value) << reg.toStdString();

    values = ByRegister(*ComputeGains(in, false, false));
    EXPECT_EQ(values.at("01A0"), 50);
    EXPECT_EQ(values.at("02D4"), 0);
    values = ByRegister(*ComputeGains({100, 100, 100, 50, true, true}, true, true));
    EXPECT_EQ(values.at("0408"), 0);
}

TEST(AutotuneGains, InputsWithoutFiniteGainsAreRefused) {
    const GainInputs refused[] = {
        {100, 0, 100, 0, false, true},     // B = 0: K infinite
        {100, 100, 0, 0, false, true},     // K = 0: P infinite
        {100, 100, 100, 0, true, true},    // linear without a force constant
        {-200, 100, 100, 0, false, true},  // J below 0: no root
    };
    for (const GainInputs& in : refused)
        EXPECT_FALSE(ComputeGains(in, true, true)) << in.nRegF07 << " " << in.nRegF0C;
}

TEST(AutotuneGains, Truncate16) {
    const std::pair<double, int> cases[] = {{0.99, 0},       {-1.5, -1},   {32767.9, 32767}, {32768, -32768},
                                            {70000.9, 4464}, {-65537, -1}, {1e300, 0}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(*Truncate16(value), expected) << value;
    EXPECT_FALSE(Truncate16(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Truncate16(std::numeric_limits<double>::quiet_NaN()));
}

TEST(AutotuneGains, ClampAndEncoderFlag) {
    // Limits and values as unsigned 16-bit numbers: a negative value is above any maximum.
    EXPECT_EQ(ClampToLimits(5, 10, 100), 10);
    EXPECT_EQ(ClampToLimits(500, 10, 100), 100);
    EXPECT_EQ(ClampToLimits(0xFFFB, 0, 1000), 1000);
    EXPECT_EQ(ClampToLimits(0xFFFB, 0, 0xFFFF), 0xFFFB);
    EXPECT_EQ(ClampToLimits(50, 0, 65535), 50);

    EXPECT_FALSE(EncoderFlag("0000", "0001"));
    EXPECT_TRUE(EncoderFlag("0100", "0001"));
    EXPECT_TRUE(EncoderFlag("0000", "000D"));
    EXPECT_TRUE(EncoderFlag("0000", "00D0"));
    EXPECT_FALSE(EncoderFlag("0000", "0D11"));  // "0D" only from the second character on
}

}  // namespace
