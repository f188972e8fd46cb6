// The project file: exact bytes written, what readers accept and refuse.

#include <gtest/gtest.h>

#include "middleware/server/ProjectFile.h"

using middleware::ProjectContent;
using middleware::ProjectItem;

TEST(ProjectFile, WritesSectionsInCrLfLinesWithEscapedValues) {
    ProjectContent content;
    content.nextKey = 3;
    content.items.push_back({1, "!00001", "DIRECT", "[DEV]DEV:COMPOWAYFDEVICE;", "."});
    content.items.push_back({3, "!00002", "Pump\\1", "PLC1/D:100", "two\r\nlines"});
    EXPECT_EQ(
        middleware::formatProjectFile(content),
        "[Project]\r\nFormat=1\r\nNextKey=3\r\n"
        "[Item]\r\nType=1\r\nKey=!00001\r\nName=DIRECT\r\nConfig=[DEV]DEV:COMPOWAYFDEVICE;\r\nComment=.\r\n"
        "[Item]\r\nType=3\r\nKey=!00002\r\nName=Pump\\\\1\r\nConfig=PLC1/"
        "D:100\r\nComment=two\\r\\nlines\r\n");
    const auto back = middleware::parseProjectFile(middleware::formatProjectFile(content));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->items.size(), 2u);
    EXPECT_EQ(back->items[1].name, "Pump\\1");
    EXPECT_EQ(back->items[1].comment, "two\r\nlines");
    EXPECT_EQ(back->nextKey, 3u);
}

TEST(ProjectFile, KeysCountInBase36) {
    EXPECT_EQ(middleware::itemKey(1), "!00001");
    EXPECT_EQ(middleware::itemKey(36), "!00010");
    EXPECT_EQ(middleware::itemKey(36 * 36 * 36 * 36 * 36 - 1), "!ZZZZZ");
}

TEST(ProjectFile, ReadersTakeOlderAndPartlyDamagedFiles) {
    // LF lines, Windows-1252 text, an unknown key, an item without a key and
    // two items with one key: each item gets a key of its own, past the highest.
    const auto content = middleware::parseProjectFile(
        "[Project]\nFormat=1\nNextKey=1\nColour=blue\n"
        "[Item]\nType=1\nKey=!00007\nName=Gr\xFC\xDF\x65\n"
        "[Item]\nType=1\nName=NoKey\n"
        "[Item]\nType=1\nKey=!00007\nName=Twin\n");
    ASSERT_TRUE(content);
    ASSERT_EQ(content->items.size(), 3u);
    EXPECT_EQ(content->items[0].name, "Grüße");
    EXPECT_EQ(content->items[0].key, "!00007");
    EXPECT_EQ(content->items[1].key, "!00008");
    EXPECT_EQ(content->items[2].key, "!00009");
    EXPECT_EQ(content->nextKey, 10u);
}

TEST(ProjectFile, WhatIsNotAProjectIsRefused) {
    // The last two: an item that needs a key of its own where none is left.
    for (const char* text : {"", "garbage", "Type=1\n[Project]\n", "[Project]\nFormat=2\n",
                             "[Item]\n[Project]\n", "[Project]\nNextKey=60466175\n[Item]\nName=Keyless\n",
                             "[Project]\nNextKey=1\n[Item]\nKey=!ZZZZZ\n[Item]\nKey=!ZZZZZ\n"})
        EXPECT_FALSE(middleware::parseProjectFile(text)) << text;
}

// A counter is never read smaller than written: one beyond the keys stands
// at their end, where it gives no key, rather than starting again.
TEST(ProjectFile, KeyCounterBeyondTheKeysStandsAtTheirEnd) {
    struct Case {
        const char* nextKey;
        uint32_t read;
    };
    for (const Case& c : {Case{"60466174", 60466174}, Case{"60466175", middleware::kLastKey},
                          Case{"60466176", middleware::kLastKey}, Case{"4294967295", middleware::kLastKey},
                          Case{"99999999999", middleware::kLastKey}, Case{"0", 1}}) {
        const auto content =
            middleware::parseProjectFile(std::string("[Project]\nNextKey=") + c.nextKey + "\n");
        ASSERT_TRUE(content) << c.nextKey;
        EXPECT_EQ(content->nextKey, c.read) << c.nextKey;
        EXPECT_EQ(content->keysLeft(), c.read < middleware::kLastKey) << c.nextKey;
    }
    // The last key an item has puts the counter at the end too.
    const auto full =
        middleware::parseProjectFile("[Project]\nNextKey=1\n[Item]\nType=1\nKey=!ZZZZZ\nName=Last\n");
    ASSERT_TRUE(full);
    EXPECT_FALSE(full->keysLeft());
}
