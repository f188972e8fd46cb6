// The trace charts' pure rules: grid colours and I/O names, units, the
// set-up's words, the scale reply, and the captured blocks parsed and put in
// time order.

#include <gtest/gtest.h>

#include <QStringList>

#include "studio/charts/TraceRules.h"

namespace {

// A block-read reply: the 13-character header, the words, the line's end.
QString Block(const QStringList& words) {
    return QStringLiteral("W02300003E8C2") + words.join(QString()) + "\r";
}

}  // namespace

TEST(TraceRules, ColoursAndIoSignalNames) {
    EXPECT_EQ(trace::ColorFromName("red"), 0x0000FFu);
    EXPECT_EQ(trace::ColorFromName("Aqua"), 0xFFFF00u);
    EXPECT_EQ(trace::ColorFromName("Purple"), 0xFF00FFu);
    EXPECT_EQ(trace::ColorFromName("Orange"), 0xFFFFFFu);

    const QString list = "#00A0;Servo ON|#00A1;Alarm|#00A2;Brake";
    EXPECT_EQ(trace::IoSignalName(list, "00A0"), "Servo ON");
    EXPECT_EQ(trace::IoSignalName(list, "00A2"), "Brake");  // the list's last entry
    EXPECT_EQ(trace::IoSignalName(list, "00B0"), "");
    EXPECT_EQ(trace::IoSignalName("", "00A0"), "");
}

TEST(TraceRules, UnitsAndSampling) {
    struct Case {
        const char* code;
        const char* text;
        double factor;
    };
    const Case cases[] = {{"0001", "[Enc/ms]", 2500.0 / 10923},
                          {"0002", "[Enc/(10ms)^2]", 5000.0 / 417},
                          {"0004", "[Enc]", 0.5},
                          {"0005", "[%]", 50.0 / 32767},
                          {"0006", "", 1.0}};
    for (const Case& c : cases) {
        const int type = trace::UnitType(c.code);
        EXPECT_EQ(trace::UnitText(type), c.text) << c.code;
        EXPECT_DOUBLE_EQ(trace::UnitFactor(type), c.factor) << c.code;
    }
    // Ten divisions span 1000 samples, never faster than one every 250 us.
    const std::pair<long long, int> scales[] = {{100000, 8}, {25000, 2}, {250, 2}, {819187500, 65535}};
    for (const auto& [us, code] : scales) EXPECT_EQ(trace::SamplingCodeOfScale(us), code) << us;
    EXPECT_DOUBLE_EQ(trace::SampleMilliseconds(8), 1.0);
}

TEST(TraceRules, SetupWordsAndTriggerLevel) {
    EXPECT_EQ(trace::IoSelectionWord("00A0", "05"), "A005");
    EXPECT_EQ(trace::IoSelectionWord("00A1", "06"), "A106");
    EXPECT_EQ(trace::ScaleRequestData("0001", "0004", "00A0", "00A1", "8"), "010400000008");
    const std::pair<double, const char*> levels[] = {
        {-100, "FF9C"}, {200, "00C8"}, {65535, "FFFF"}, {-32768, "8000"}, {99.6, "0064"}};
    for (const auto& [level, word] : levels)
        EXPECT_EQ(trace::TriggerLevelWord(level), QString(word)) << level;
    EXPECT_FALSE(trace::TriggerLevelWord(70000));
    EXPECT_FALSE(trace::TriggerLevelWord(-32769));
}

TEST(TraceRules, ScaleReply) {
    const auto reply = [](const char* numbers) { return QString("N06005D") + numbers + "00\r"; };
    // A1 = 2, B1 = 3, C1 = -1 (D1 doubled), D1 = 3; A2 = 1, B2 = 1, C2 = 4, D2 = 2.
    const QString good = reply(
        "0000000200000003FFFFFFFF00000003"
        "00000001000000010000000400000002");
    ASSERT_TRUE(trace::IsScaleReply(good));
    const auto factors = trace::ParseScaleReply(good);
    ASSERT_TRUE(factors);
    EXPECT_DOUBLE_EQ(factors->drive1, 6);
    EXPECT_DOUBLE_EQ(factors->user1, 9);
    EXPECT_DOUBLE_EQ(factors->drive2, 0.5);
    EXPECT_DOUBLE_EQ(factors->user2, 0.5);
    // A C or an A of 0 would give infinite factors; a short reply has no numbers.
    EXPECT_FALSE(
        trace::ParseScaleReply(reply("000000010000000100000000000000030000000100000001000000010000000"
                                     "1")));
    EXPECT_FALSE(
        trace::ParseScaleReply(reply("000000010000000100000001000000030000000000000001000000010000000"
                                     "1")));
    EXPECT_FALSE(trace::ParseScaleReply("N06005D00000001\r"));
    EXPECT_FALSE(trace::IsScaleReply("N06005C0000\r"));
}

TEST(TraceRules, WordsAndBlocks) {
    const std::pair<const char*, trace::TraceWord> words[] = {
        {"8001", {1, true}}, {"7FFF", {-1, false}}, {"C000", {-16384, true}}, {"3FFF", {16383, false}}};
    for (const auto& [hex, word] : words) {
        EXPECT_EQ(trace::DecodeTraceWord(hex).value, word.value) << hex;
        EXPECT_EQ(trace::DecodeTraceWord(hex).io, word.io) << hex;
    }

    const auto parsed = trace::ParseTraceBlocks(Block({"8001", "7FFF"}), Block({"C000", "3FFF"}), 100, 50);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->samples.size(), 2u);
    EXPECT_EQ(parsed->samples[0].dValue1, 1);
    EXPECT_EQ(parsed->samples[0].nIO1Level, 100);
    EXPECT_EQ(parsed->samples[0].dIO1, 100);
    EXPECT_EQ(parsed->samples[0].dValue2, -16384);
    EXPECT_EQ(parsed->samples[0].nIO2Level, 50);
    EXPECT_EQ(parsed->samples[1].nIO1Level, 0);
    EXPECT_TRUE(parsed->io1Cleared);
    EXPECT_TRUE(parsed->io2Cleared);

    // Blocks of unequal length, or without words, are garbled.
    EXPECT_FALSE(trace::ParseTraceBlocks(Block({"8001", "7FFF"}), Block({"C000"}), 100, 100));
    EXPECT_FALSE(trace::ParseTraceBlocks(Block({}), Block({}), 100, 100));
    EXPECT_FALSE(trace::ParseTraceBlocks("W023000", Block({"0001"}), 100, 100));
}

TEST(TraceRules, RingOrderStartsWithTheOldestSample) {
    std::vector<TraceSample> raw(1000);
    for (int i = 0; i < 1000; ++i) raw[static_cast<std::size_t>(i)].dValue1 = i;
    const std::vector<TraceSample> ordered = trace::RingOrder(raw, 100, 500, 8);
    ASSERT_EQ(ordered.size(), 1000u);
    EXPECT_EQ(ordered[0].dValue1, 600);
    EXPECT_EQ(ordered[500].dValue1, 100);  // the trigger, pre-trigger samples after the start
    EXPECT_EQ(ordered[399].dValue1, 999);
    EXPECT_EQ(ordered[400].dValue1, 0);
    EXPECT_DOUBLE_EQ(ordered[0].dTime, 1);
    EXPECT_DOUBLE_EQ(ordered[999].dTime, 1000);
    // A start outside the samples is taken modulo their count.
    EXPECT_EQ(trace::RingOrder(raw, 2100, 0, 2)[0].dValue1, 100);
    EXPECT_EQ(trace::RingOrder(raw, 0, 1500, 2)[0].dValue1, 500);
    EXPECT_TRUE(trace::RingOrder({}, 100, 500, 2).empty());
}
