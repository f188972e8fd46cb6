// The drive's frames as the program sends them, byte for byte, and the
// checks of the replies it gets back. Expected frames are written out.

#include <gtest/gtest.h>

#include <QString>

#include "studio/link/CodedFrame.h"
#include "studio/link/DriveFrames.h"
#include "studio/link/DriveRequests.h"
#include "studio/link/TrafficLineMask.h"
#include "studio/support/DriveModes.h"

namespace {

TEST(DriveFrames, RegisterFrames) {
    struct Case {
        const char* node;
        int op;
        const char* address;
        const char* data;
        const char* frame;
    };
    const Case cases[] = {
        // 256 - (0x10 + 0x02 + 0xC6 + 0x00 + 0x00) = 0x28
        {"1", REG_READ, "02C6", "", "W1002C6000028\r"},
        {"0", REG_READ, "02C6", "1234", "W0002C6000038\r"},  // a read sends no data
        {"0", REG_WRITE, "2004", "3A7C", "W0120043A7C25\r"},
        {"0", REG_WRITE, "0103", "00c8", "W01010300C833\r"},  // upper case on the line
        {"0", REG_WRITE, "081e", "0001", "W01081E0001D8\r"},
        {"0", REG_BLOCK_READ, "3000", "03E8", "W02300003E8E3\r"},
        {"0", REG_WRITE, "1000", "00EF", "W01100000EF00\r"},  // a sum of 256 gives 00
        {"F", REG_READ, "0000", "", "WF00000000010\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegisterFrame(c.node, c.op, c.address, c.data), QString(c.frame)) << c.frame;

    // Anything that does not make eleven characters is refused.
    EXPECT_FALSE(RegisterFrame("0", REG_READ, "02C", ""));
    EXPECT_FALSE(RegisterFrame("0", REG_WRITE, "2004", "3A7"));
    EXPECT_FALSE(RegisterFrame("0", REG_WRITE, "2004", "3A7C0"));
    EXPECT_FALSE(RegisterFrame("0", 3, "2004", "3A7C"));
    EXPECT_FALSE(RegisterFrame("", REG_READ, "02C6", ""));

    EXPECT_EQ(NodeDigit(0), "0");
    EXPECT_EQ(NodeDigit(10), "A");
    EXPECT_EQ(NodeDigit(15), "F");
}

// The frames of going on line and of polling; the catalog's commands are in
// CommandEncodingTest.
TEST(DriveFrames, CodedFramesOfTheLink) {
    struct Case {
        int mode;
        bool extended;
        int opCode;
        const char* data;
        const char* frame;
    };
    const Case cases[] = {
        {MODE_STATUS, false, CMD_STATUS, "", "N0100FF\r"},
        {MODE_SERVICE, false, CMD_QUERY_NAME, "", "N06006A90\r"},
        {MODE_SERVICE, false, CMD_QUERY_SUPPORT, "", "N06003FBB\r"},
        {MODE_SERVICE, false, CMD_QUERY_VERSION, "", "N06007882\r"},
        // An even-length text ends in a single digit: 06 00 48 3B.
        {MODE_SERVICE, false, CMD_QUERY_CONFIG, "3B", "N0600483B77\r"},
        {MODE_SERVICE, false, CMD_QUERY_CONFIG, "03b", "N06004803BA4\r"},
        // No mask without an op-code, even extended.
        {MODE_IMMEDIATE, true, CMD_STATUS, "", "N0A6591\r"},
        // Mode 1 with an op-code carries the identity.
        {MODE_STATUS, false, CMD_HOME, "", "N01658218\r"},
    };
    for (const Case& c : cases) {
        const CodedRequest request{0, c.mode, c.opCode, c.data, c.extended, "11111111"};
        EXPECT_EQ(BuildCodedFrame(request, 101), QString(c.frame)) << c.frame;
    }
}

TEST(DriveFrames, ReplyChecksums) {
    EXPECT_TRUE(ReplyChecksumMatches("W0002C6000137\r"));
    EXPECT_FALSE(ReplyChecksumMatches("W0002C6000138\r"));
    EXPECT_TRUE(
        ReplyChecksumMatches("N0003650000"
                             "98\r"));
    EXPECT_FALSE(
        ReplyChecksumMatches("N0003650000"
                             "98"));  // no CR: the digits are not the last ones
    // A block's checksum covers its header only.
    EXPECT_TRUE(ReplyChecksumMatches("W0230000002CC00010002\r"));
    EXPECT_FALSE(ReplyChecksumMatches("W0230000002CD00010002\r"));
    EXPECT_FALSE(ReplyChecksumMatches("\r"));
}

TEST(DriveFrames, ReplyReports) {
    struct Case {
        const char* reply;
        const char* frame;
        ReplyReport::Kind kind;
        int id;
        int code;
    };
    const Case cases[] = {
        {"W0002C6000137\r", "W0002C6000038\r", ReplyReport::None, 0, 0},
        // A refused read: "1", the frame's op 0 and the reply's op 4.
        {"W0401030000F8\r", "W0001030000FC\r", ReplyReport::DriveError, 0, 0x104},
        // A write to a register the drive does not have: op 1 + 8.
        {"W098100000076\r", "W01810000007E\r", ReplyReport::DriveError, 0, 0x119},
        {"N016502000A8E\r", "N0265450153\r", ReplyReport::DriveError, 0x65, 2},
        {"N0100B200004D\r", "N0600609A\r", ReplyReport::StoreStatus, 0, 0xB2},
        {"N0000000000"
         "00\r",
         "N0100FF\r", ReplyReport::None, 0, 0},
    };
    for (const Case& c : cases) {
        const ReplyReport report = ReadReplyReport(c.reply, c.frame);
        EXPECT_EQ(report.kind, c.kind) << c.reply;
        EXPECT_EQ(report.id, c.id) << c.reply;
        EXPECT_EQ(report.code, c.code) << c.reply;
    }
}

TEST(DriveFrames, AccessCodeIsHidden) {
    EXPECT_EQ(HideAccessCode("W0120043A7C25\r"), "W012004******\r");
    // Among other traffic, and in the drive's echo of it.
    EXPECT_EQ(HideAccessCode("W0002C6000038\r->W0120043A7C25\r"), "W0002C6000038\r->W012004******\r");
    EXPECT_EQ(HideAccessCode("?#W0520043A7C21\r"), "?#W052004******\r");
    // Text that arrives piece by piece is hidden piece by piece.
    const QString whole = "W0120043A7C25\r";
    for (int cut = 0; cut <= whole.size(); ++cut)
        EXPECT_EQ(HideAccessCode(whole.left(cut)) + HideAccessCode(whole).mid(cut), "W012004******\r") << cut;
    EXPECT_EQ(HideAccessCode("W0020040000DA\r").mid(0, 7), "W002004");
    EXPECT_EQ(HideAccessCode("W01010300C833\r"), "W01010300C833\r");
}

// The echo of the unlock arrives in reads cut anywhere, with no frame in
// flight to collect it into a reply: every cut, one and two at a time.
TEST(DriveFrames, AccessCodeIsHiddenWhereverTheReadsAreCut) {
    const QString traffic = "W0002C6000038\r?#W0120043A7C25\rW0120043A7C25\r";
    const QString expected = HideAccessCode(traffic);
    ASSERT_FALSE(expected.contains("3A7C"));
    for (int first = 0; first <= traffic.size(); ++first) {
        for (int second = first; second <= traffic.size(); ++second) {
            TrafficLineMask mask;
            QString shown = mask.Take(traffic.left(first));
            shown += mask.Take(traffic.mid(first, second - first));
            shown += mask.Take(traffic.mid(second));
            ASSERT_EQ(shown, expected) << first << " " << second;
        }
    }
    // A long line without a carriage return still hides what follows it.
    TrafficLineMask mask;
    QString shown = mask.Take(QString(5000, '?') + "W01200");
    shown += mask.Take("43A7C25\r");
    EXPECT_FALSE(shown.contains("3A7C"));
    EXPECT_TRUE(shown.endsWith("W012004******\r"));
}

TEST(DriveFrames, LongestReplies) {
    EXPECT_EQ(LongestReply("W02300003E8E3\r"), 13 + 4 * 1000 + 1);
    EXPECT_EQ(LongestReply("W0002C6000038\r"), LongestReply("N0100FF\r"));
    EXPECT_GE(LongestReply("N06006A90\r"), 1024);
}

}  // namespace
