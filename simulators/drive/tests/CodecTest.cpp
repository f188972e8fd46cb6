/*
 * Checks the frame codecs by themselves, without a drive: sealing a frame with its checksum, and
 * turning register frames, coded frames and replies from text to fields or back. The expected
 * strings are written out in full, so a change in a layout shows up here as a plain text
 * difference.
 */
#include <gtest/gtest.h>

#include "simulators/drive/Checksum.h"
#include "simulators/drive/NFrame.h"
#include "simulators/drive/NReply.h"
#include "simulators/drive/WFrame.h"

using namespace drivesim;

namespace {

TEST(Checksum, SealsFramesAsTheHostsDo) {
    // Worked for N0600483B: 06 + 00 + 48 + 3B = 89 hexadecimal, and 100 - 89 = 77.
    const struct {
        const char* frame;
        const char* sealed;
    } cases[] = {
        {"W1002C60000", "W1002C6000028\r"},  // 256 - (10 + 02 + C6 + 00 + 00)
        {"W0000000000", "W000000000000\r"},  // a sum of 0 gives 00
        {"W00000000D0", "W00000000D030\r"},
        {"N0100", "N0100FF\r"},  // even length: the last digit stands alone
        {"N0600483B", "N0600483B77\r"},
        {"N02006A4B69766F44726976652053494D", "N02006A4B69766F44726976652053494DF8\r"},
        {"N1G20", "N1G20D0\r"},  // a character that is no digit counts 0: "1G" reads 10
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sealFrame(c.frame), c.sealed) << c.frame;
        EXPECT_TRUE(hasValidChecksum(c.sealed)) << c.sealed;
    }
    // In turn: a sum off by one, no carriage return, and a checksum that is not hexadecimal.
    EXPECT_FALSE(hasValidChecksum("W1002C6000029\r"));
    EXPECT_FALSE(hasValidChecksum("W1002C6000028"));
    EXPECT_FALSE(hasValidChecksum("W1002C60000ZZ\r"));
}

TEST(WFrame, ReadsAndWritesTheRegisterLayout) {
    const auto read = WFrame::parse("W1002C6000028\r");
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (WFrame{1, WFrame::Read, 0x02C6, 0}));
    const auto block = WFrame::parse("W0233e70002e2\r");  // digits in lower case are taken
    ASSERT_TRUE(block);
    EXPECT_EQ(*block, (WFrame{0, WFrame::BlockRead, 0x33E7, 2}));
    // Op 10 is BlockRead + kNotAvailable, written as the single digit A. text() stops before the
    // checksum.
    EXPECT_EQ((WFrame{15, 10, 0x850A, 0xFF9C}).text(), "WFA850AFF9C");

    // In turn: no carriage return, one character short, one too many, the wrong letter, then a bad
    // digit in the address and in the checksum.
    for (const char* bad : {"W1002C6000028", "W1002C600002\r", "W1002C60000283\r", "N1002C6000028\r",
                            "W1002X6000028\r", "W1002C600002Z\r"})
        EXPECT_FALSE(WFrame::parse(bad)) << bad;
}

TEST(NFrame, ReadsPlainAndExtendedCodedFrames) {
    // Status poll: no op-code, no mask.
    EXPECT_EQ(*NFrame::parse("N0100FF\r"), (NFrame{0, 1, 0, 0, 0, ""}));
    // Configuration request with data.
    EXPECT_EQ(*NFrame::parse("N0600483B77\r"), (NFrame{0, 6, 0, 0x48, 0, "3B"}));
    // Servo on in the extended encoding: mode 2 + 8, entry 65, mask 00.
    const auto servo = NFrame::parse("N0A654500014B\r");
    ASSERT_TRUE(servo);
    EXPECT_EQ(*servo, (NFrame{0, 0xA, 0x65, 0x45, 0, "01"}));
    EXPECT_TRUE(servo->extended());
    EXPECT_EQ(servo->mode(), 2);
    // The extended encoding keeps the mask only with an op-code.
    EXPECT_EQ(*NFrame::parse("N0A6A510200040000000332\r"),
              (NFrame{0, 0xA, 0x6A, 0x51, 0x02, "000400000003"}));

    // Among these, N010FF has half an entry, N01004FF half an op-code, and N0A6551FF is extended
    // with an op-code but no mask.
    for (const char* bad : {"N0100FF", "N010FF\r", "N0Z00FF\r", "N01004FF\r", "N0A6551FF\r", "N0100G1FF\r"})
        EXPECT_FALSE(NFrame::parse(bad)) << bad;
}

TEST(NFrame, WritesProgramLinesInTheirEncoding) {
    // Mode 5 becomes D (5 + 8) in the extended encoding, which also puts the mask 00 between
    // op-code 45 and data 01.
    EXPECT_EQ((NFrame{0, 5, 1, 0x45, 0, "01"}).text(), "N05014501");
    EXPECT_EQ((NFrame{0, 0xD, 1, 0x45, 0, "01"}).text(), "N0D01450001");
    EXPECT_EQ((NFrame{0, 1, 0, 0, 0, ""}).text(), "N0100");
}

TEST(NReply, WritesTheReplyLayout) {
    // The digit after the node is the reply's kind: 0 for Status, 1 for Report, 2 for Data.
    EXPECT_EQ((NReply{0, NReply::Status, 0, 0, "0002"}).text(), "N0000000002");
    EXPECT_EQ((NReply{1, NReply::Report, 0x65, 0xB2, "0006"}).text(), "N1165B20006");
    EXPECT_EQ((NReply{0, NReply::Data, 0, 0x3F, "3260"}).text(), "N02003F3260");
}

}  // namespace
