// The drive's frames on the middleware link, as bytes: the CompoWay/F text
// of each kind of frame, the raw command's data of the direct link (a whole
// CompoWay/F frame) and of the remote link (FINS data for the gateway's
// serial unit), and the drive's reply rebuilt from a raw result.

#include <gtest/gtest.h>

#include <string>

#include "studio/link/MiddlewareFrames.h"

// Frames are written field by field, one literal per field.
// clang-format off

using namespace std::string_literals;

namespace {

std::string Bytes(const QByteArray& data) {
    return data.toStdString();
}

TEST(MiddlewareFrames, CompoWayFTextOfEachFrame) {
    struct Case {
        const char* frame;
        const char* text;
    };
    const Case cases[] = {
        {"W0002C6000038\r", "34030000000102C60002"},          // read
        {"W0202C6000038\r", "34030000000102C60002"},          // a block read is a plain read
        {"W0120043A7C25\r", "3404000000012004000" "23A7C"},   // write
        {"N060056XX\r", "300500060056"},                      // coded request: mode digit up to the checksum
        {"N060062ABXX\r", "300500060062AB0000000000000000"},  // mode 6, op 62: padded to 23
        {"N02007E0123456789XX\r", "3005000" "2007E0123456789" "00000000"},  // mode 2, op 7E: cut to 23
        {"N0200620AXX\r", "3005000200620A"},                   // op 62 pads only in mode 6
    };
    for (const Case& c : cases) EXPECT_EQ(ToCompoWayF(c.frame).toStdString(), c.text) << c.frame;
}

TEST(MiddlewareFrames, CommandDataOfBothLinks) {
    const QString read = "34030000000102C60002";
    const QString write = "34040000000120040002" "3A7C";
    EXPECT_EQ(Bytes(DirectCommandData("1", read)), "\x02" "01000" "34030000000102C60002" "\x03" "\x42"s);
    EXPECT_EQ(Bytes(DirectCommandData("1", write)), "\x02" "01000" "340400000001200400023A7C" "\x03" "\x32"s);
    EXPECT_EQ(Bytes(DirectCommandData("123", read)).substr(0, 5), "\x02" "2300"s);
    EXPECT_EQ(Bytes(RemoteCommandData("7", read)), "\x28\x03" "07000" "34030000000102C60002"s);
    EXPECT_EQ(ToFinsText("01").toStdString(), "28033031");
    EXPECT_EQ(TwoDigits("").toStdString(), "00");
    // The traffic shows the data up to a zero byte, and never the access code.
    EXPECT_EQ(ShownData(QByteArray("AB\0CD", 5)).toStdString(), "AB");
    EXPECT_EQ(HideAccessCodeInData("\x02" "01000340400000001200400023A7C" "\x03" "2").toStdString(),
              "\x02" "0100034040000000120040002****" "\x03" "*");
}

TEST(MiddlewareFrames, RawCommandFields) {
    std::vector<uint8_t> options(kRawOptionsLength, 0xEE);
    FillRawOptions(options.data(), 1000, 0xFFFF, "[INFO]UNITADDR:138;");
    EXPECT_EQ(std::string(options.begin(), options.begin() + 25),
              "\xE8\x03\xFF\xFF\x00\x00" "[INFO]UNITADDR:138;"s);
    EXPECT_EQ(options[25], 0xEE);  // the text's end is the zeroed sub-block's
    const QByteArray data("\x28\x03" "01", 4);
    std::vector<uint8_t> command(static_cast<std::size_t>(data.size() + kRawCommandSpare), 0);
    FillRawCommand(command.data(), "RAW_FINS_COMMAND", data);
    EXPECT_EQ(std::string(command.begin(), command.begin() + 17), "RAW_FINS_COMMAND\0"s);
    EXPECT_EQ(std::string(command.begin() + 1088, command.begin() + 1096), "\x04\0\0\0\x28\x03" "01"s);
}

TEST(MiddlewareFrames, RepliesRebuiltFromRawResults) {
    struct Case {
        const char* what;
        std::string raw;
        bool remote;
        int endCode;
        bool framed;
        const char* reply;
    };
    const std::string value = "010000340300000000000102C600020001";
    const Case cases[] = {
        {"read", "\x02" + value + "\x03\x73", false, 0, true, "W0002C6000100\r"},
        {"read behind the gateway", "\xC0\x00\x02\x00"s + value, true, 0, true, "W0002C6000100\r"},
        {"coded reply", "\x02" "0100003005000000A00002" "\x03" "\x10", false, 0, true, "NA0000200\r"},
        {"zero byte in the coded reply", "\x02" "0100003005000000A0\0" "002" "\x03" "\x10"s, false, 0, true,
         "NA0 00200\r"},
        {"write: its echo", "\x02" "0100003404000000" "\x03" "\x10", false, 0, true, "W0120043A7C25\r"},
        {"data error", "\x02" "01000F340400000000" "\x03" "\x10", false, 0x0F, false, ""},
        {"other end code", "\x02" "0100143403" "\x03" "\x10", false, 0x14, false, ""},
        {"too short for an end code", "\x02" "0100" "\x03", false, -1, false, ""},
        {"no ETX", "\x02" + value, false, 0, false, ""},
        {"unknown command: no reply", "\x02" "0100000101" "\x03" "\x10", false, 0, true, ""},
    };
    for (const Case& c : cases) {
        const RebuiltReply rebuilt =
            RebuildReply(QByteArray::fromStdString(c.raw), c.remote, QString("W0120043A7C25\r"));
        EXPECT_EQ(rebuilt.endCode, c.endCode) << c.what;
        EXPECT_EQ(rebuilt.framed, c.framed) << c.what;
        EXPECT_EQ(rebuilt.reply.toStdString(), c.reply) << c.what;
    }
}

}  // namespace
// clang-format on
