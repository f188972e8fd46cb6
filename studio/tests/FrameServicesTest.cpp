// The terminal window's traffic box, the command prompts and the folder of
// an imported motor file.

#include <gtest/gtest.h>

#include <QString>

#include "studio/app/CommandPrompts.h"
#include "studio/link/TerminalText.h"
#include "studio/wizards/MotorFiles.h"

namespace {

TEST(TrafficBox, TextIsAppendedWithItsLineEndsAndBackspaces) {
    struct Case {
        const char* box;
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "W0100000000F0\r", "W0100000000F0\r\n"},
        {"ab", "c\r\nd\n", "abc\r\nd"},
        {"abc", "\b\bX", "aX"},     // backspaces at the start eat the box
        {"abc", "xy\bz", "abcxz"},  // a backspace eats the character before it
        {"a", "\b\b\b", ""},        // never more than the box holds
        {"ab", "x\b\b", "a"},
        {"ab", "x\r\b", "abx"},  // a backspace takes back a carriage return
    };
    for (const auto& c : cases) EXPECT_EQ(AppendTrafficText(c.box, c.text), c.expected) << c.text;
}

TEST(TrafficBox, NeverGrowsMuchBeyondItsLimit) {
    const QString full(kTrafficBoxLimit, 'a');
    EXPECT_EQ(AppendTrafficText(full, "b").size(), kTrafficBoxLimit + 1);  // at the limit: kept whole

    const QString over = QString(kTrafficBoxCut, 'x') + QString(kTrafficBoxLimit + 1 - kTrafficBoxCut, 'y');
    const QString after = AppendTrafficText(over, "z");
    EXPECT_EQ(after.size(), kTrafficBoxLimit + 1 - kTrafficBoxCut + 1);
    EXPECT_FALSE(after.contains('x'));
    EXPECT_TRUE(after.endsWith("yz"));
}

TEST(CommandPrompts, PromptAndToolTipLines) {
    EXPECT_EQ(PromptLine("Open a project\nOpen Project"), "Open a project");
    EXPECT_EQ(PromptLine("No tool tip"), "No tool tip");
    EXPECT_EQ(ToolTipLine("Open a project\nOpen Project"), "Open Project");
    EXPECT_EQ(ToolTipLine("No tool tip"), "");
    EXPECT_EQ(ToolTipLine("x\n" + QString(100, 't')).size(), kToolTipLength);
}

TEST(MotorFiles, TheSeriesNeverLeadsOutOfTheMotorsFolder) {
    struct Case {
        const char* series;
        const char* folder;
    } cases[] = {
        {"KM Series", "KM Series"}, {"", "Unknown"},          {".", "Unknown"},
        {"..", "Unknown"},          {"../../etc", "Unknown"}, {"/tmp", "Unknown"},
        {"..\\x", "Unknown"},       {"a/b", "Unknown"},       {"..a", "..a"},
        {"tab\there", "Unknown"},
    };
    for (const auto& c : cases) EXPECT_EQ(MotorSeriesFolder(c.series), c.folder) << c.series;
}

}  // namespace
