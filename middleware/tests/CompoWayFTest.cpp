// The raw command (478) on serial CompoWay/F lines: the block layouts as
// bytes, frames taken from what a line brings, a device the server reaches
// on its own line, and one behind a virtual PLC's serial unit.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "middleware/devices/PlcBlocks.h"
#include "middleware/devices/RawCommand.h"
#include "middleware/serial/CompoWayFFrame.h"
#include "middleware/serial/ControllerAttribute.h"
#include "middleware/tests/CommsFixture.h"
#include "platform/serial/PseudoTerminal.h"
#include "simulators/drive/DriveServer.h"

// Frames are written field by field, one literal per field.
// clang-format off

namespace plc = middleware::plc;
namespace com = platform::com;
using namespace std::string_literals;
using mwtest::tag;

namespace {

// Reading register 02C6 of node 01, and the drive's response (value 0001).
const std::string kRead02C6 = "\x02" "0100034030000000102C60002" "\x03\x42";
// The last byte is the block check: the XOR of the bytes after STX, ETX included. Here the 33
// digits and the C come to 0x33 ^ 0x43 = 0x70, and ETX (0x03) makes it 0x73. Whoever edits a frame
// has to work its check out anew, or the frame is skipped as damaged.
const std::string kValue02C6 = "\x02" "010000340300000000000102C600020001" "\x03\x73";

std::vector<uint8_t> bytes(std::initializer_list<int> list) {
    return std::vector<uint8_t>(list.begin(), list.end());
}

TEST(RawCommandBlocks, LayOutTheirFieldsAtTheirOffsets) {
    // The data literal is split because a hex escape takes every hex digit that follows it:
    // "\x0301000" would be one character out of range.
    const plc::RawRequest request{1000, 0xFFFF, "[INFO]UNITADDR:138;", "RAW_FINS_COMMAND", "\x28\x03" "01000"};
    const std::vector<uint8_t> block = plc::rawRequestBlock(request);
    // The outer header takes 4 bytes and each sub-block has 4 of its own. With 7 data bytes the
    // block is 2144 bytes, so its length word reads 2140 = 0x085C, stored low byte first as 5C 08.
    ASSERT_EQ(block.size(), 4u + 4 + 1030 + 4 + 7 + 1095);
    // Marker, length; options: type 718, length 1030, time-out, retries, 0, text.
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 14),
              bytes({0xFF, 0xFF, 0x5C, 0x08, 0xCE, 0x02, 0x06, 0x04, 0xE8, 0x03, 0xFF, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(std::string(block.begin() + 14, block.begin() + 33), "[INFO]UNITADDR:138;");
    // Command: type 720, length 7 + 1095, its name, the data length at 1088, the data at 1092.
    const std::size_t command = 4 + 4 + 1030;
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + command, block.begin() + command + 4),
              bytes({0xD0, 0x02, 0x4E, 0x04}));
    EXPECT_EQ(std::string(block.begin() + command + 4, block.begin() + command + 21), "RAW_FINS_COMMAND"s + '\0');
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + command + 4 + 1088, block.begin() + command + 4 + 1099),
              bytes({0x07, 0x00, 0x00, 0x00, 0x28, 0x03, '0', '1', '0', '0', '0'}));
    const auto read = plc::readRawRequest(block);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->timeoutMs, 1000);
    EXPECT_EQ(read->retries, 0xFFFF);
    EXPECT_EQ(read->data, request.data);
    EXPECT_EQ(plc::rawUnitAddress(read->info), 138);
    EXPECT_EQ(plc::rawUnitAddress("[INFO]UNITADDR:"), std::nullopt);

    const std::vector<uint8_t> reply = plc::rawReplyBlock({true, "OK", "\x02" "AB"});
    ASSERT_EQ(reply.size(), 4u + 4 + 1032 + 3);
    EXPECT_EQ(std::vector<uint8_t>(reply.begin(), reply.begin() + 12),
              bytes({0xFF, 0xFF, 0x0F, 0x04, 0xD1, 0x02, 0x0B, 0x04, 0x01, 0x00, 'O', 'K'}));
    EXPECT_EQ(std::vector<uint8_t>(reply.begin() + 8 + 1028, reply.end()),
              bytes({0x03, 0x00, 0x00, 0x00, 0x02, 'A', 'B'}));
    // A raw length beyond the sub-block is no reply.
    std::vector<uint8_t> broken = reply;
    // The length now claims 4 raw bytes where the sub-block has 3 left; the reader has to refuse
    // it instead of reading past the end.
    broken[8 + 1028] = 4;
    EXPECT_FALSE(plc::readRawReply(broken));
}

TEST(RawCommandBlocks, TextsAreReadWithinTheirFieldsAsTheyAreWritten) {
    // A name that fills its field of 64 bytes, and an options text that runs
    // on past its field of 1024 into a longer sub-block: each keeps one byte
    // of its field for a NUL, as the writer writes it.
    std::vector<uint8_t> block = plc::rawRequestBlock({0, 0, "", "", "\x02"});
    // This offset holds only until the options grow: it serves to fill the name and to end the
    // erase, and the insert then moves the command sub-block 100 bytes on.
    const std::size_t command = 4 + 4 + 1030;
    std::fill_n(block.begin() + command + 4, 64, 'N');
    // The whole sub-block is replaced, its three leading words too, so time-out and retries turn
    // into letters and are not compared below. The text is 1130 - 6 = 1124 characters, 100 more
    // than its field.
    std::vector<uint8_t> options(1030 + 100, 'I');
    block.erase(block.begin() + 8, block.begin() + command);
    block.insert(block.begin() + 8, options.begin(), options.end());
    block[6] = 0x6A;  // the options' length word: 1130
    block[7] = 0x04;
    // The outer length leaves out its own 4-byte header and is taken after the insert, so that it
    // covers the 100 bytes added.
    const uint16_t length = static_cast<uint16_t>(block.size() - 4);
    block[2] = static_cast<uint8_t>(length);
    block[3] = static_cast<uint8_t>(length >> 8);
    const auto read = plc::readRawRequest(block);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, std::string(63, 'N'));
    EXPECT_EQ(read->info, std::string(1023, 'I'));
    const auto again = plc::readRawRequest(plc::rawRequestBlock(*read));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->name, read->name);
    EXPECT_EQ(again->info, read->info);
}

TEST(CompoWayFFrames, AreTakenWholeFromWhatTheLineBrings) {
    namespace cf = middleware::compowayf;
    EXPECT_EQ(cf::frame("0100034030000000102C60002"), kRead02C6);
    struct Case {
        const char* what;
        std::string received;
        std::optional<std::string> frame;
        std::string left;
    };
    // Bytes before an STX are dropped, an unfinished frame stays for the next read, and a later
    // STX inside a frame starts it afresh. A frame with a wrong check (0x41 for 0x42) is skipped
    // and the next one taken. The byte behind ETX is the check whatever its value: for "00" it is
    // 0x30 ^ 0x30 ^ 0x03 = 0x03 and for "01" it is 0x02, and neither may be read as a delimiter.
    const Case cases[] = {
        {"noise before it", "?#" + kValue02C6 + "\x02" "01", kValue02C6, "\x02" "01"},
        {"not whole yet", kValue02C6.substr(0, 20), std::nullopt, kValue02C6.substr(0, 20)},
        {"no block check yet", kValue02C6.substr(0, kValue02C6.size() - 1), std::nullopt,
         kValue02C6.substr(0, kValue02C6.size() - 1)},
        {"a wrong block check, then the frame", kRead02C6.substr(0, kRead02C6.size() - 1) + "\x41" + kValue02C6,
         kValue02C6, ""},
        {"a lost STX before the frame", "\x02" "0" + kValue02C6, kValue02C6, ""},
        {"block checks that are ETX and STX", "\x02" "00" "\x03\x03" "\x02" "01" "\x03\x02"s,
         "\x02" "00" "\x03\x03", "\x02" "01" "\x03\x02"s},
        {"only noise", "abc\x03x", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        std::string received = c.received;
        EXPECT_EQ(cf::takeFrame(received), c.frame) << c.what;
        EXPECT_EQ(received, c.left) << c.what;
    }
}

// What a device at node 01 says it is: only a normal answer to the
// controller attribute read, whole, names a model.
TEST(ControllerAttribute, OnlyANormalAnswerNamesTheModel) {
    namespace cf = middleware::compowayf;
    EXPECT_EQ(cf::frame(cf::attributeQuestion(1)), "\x02" "01" "00" "0" "0503" "\x03\x34");
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> model;
    };
    // An answer is node, "00", end code, command, response code, ten characters of model and four
    // hex digits of buffer size. The model cut short fails by position: MX7G-H and 0400 together
    // fill the ten characters and leave nothing for the size. The drive's answer ends after its
    // response code 0401.
    const Case cases[] = {
        {"a PLC", "01" "00" "00" "0503" "0000" "MX7G-H    " "0400", "MX7G-H"},
        {"a model of ten characters", "01" "00" "00" "0503" "0000" "KP7(KP7A) " "00D9", "KP7(KP7A)"},
        {"not supported, as a drive answers", "01" "00" "00" "0503" "0401", std::nullopt},
        {"another node", "02" "00" "00" "0503" "0000" "MX7G-H    " "0400", std::nullopt},
        {"an end code of its own", "01" "00" "14" "0503" "0000" "MX7G-H    " "0400", std::nullopt},
        {"an answer to another command", "01" "00" "00" "0501" "0000" "MX7G-H    " "0400", std::nullopt},
        {"a refusal", "01" "00" "00" "0503" "2203" "MX7G-H    " "0400", std::nullopt},
        {"no buffer size", "01" "00" "00" "0503" "0000" "MX7G-H    ", std::nullopt},
        {"a buffer size that is no number", "01" "00" "00" "0503" "0000" "MX7G-H    " "04G0", std::nullopt},
        {"a model cut short", "01" "00" "00" "0503" "0000" "MX7G-H" "0400", std::nullopt},
        {"no model", "01" "00" "00" "0503" "0000" "          " "0400", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(cf::attributeModel(cf::frame(c.text), 1), c.model) << c.what;
    EXPECT_EQ(cf::attributeModel("01000005030000MX7G-H    0400", 1), std::nullopt) << "no frame";
}

std::vector<uint8_t> rawCommand(const std::string& name, const std::string& data, uint16_t timeoutMs,
                                uint16_t retries, const std::string& info = "[INFO]UNITADDR:") {
    return plc::rawRequestBlock({timeoutMs, retries, info, name, data});
}

// The raw result of a reply, or the result when it carries none.
std::string rawOf(const mwtest::Reply& reply) {
    const auto raw = plc::readRawReply(reply.block);
    // The result is written in decimal, so a failed comparison shows 0x891B as "result 35099".
    return raw ? raw->raw : "result " + std::to_string(reply.result);
}

// One request as the far end of a line reads it.
std::string readRequest(platform::serial::PseudoTerminal& line) {
    std::string got;
    char buffer[64];
    // Each read asks for no more than is still due of the 28 bytes, so a second request already on
    // the line stays there for the next call. That lets the tests count retries one by one.
    while (got.size() < kRead02C6.size()) {
        const auto r = line.read(std::span(buffer, kRead02C6.size() - got.size()), std::chrono::seconds(5));
        // Five seconds without a byte end the loop; the short text then fails the caller's
        // comparison instead of hanging the test.
        if (r.count == 0) break;
        got.append(buffer, r.count);
    }
    return got;
}

drivesim::DriveOptions smallDrive() {
    return {drivesim::DriveIdentity{}, drivesim::DriveCatalog({{0x2C6, 1, false, false}}, {})};
}

class SerialLines : public mwtest::CommsFixture {
protected:
    // The retries given here count when a request passes 0xFFFF; a number in the request itself
    // goes before them.
    std::string serialPlc(const std::string& port, int node = 1, int retries = 0) {
        return "[DEV]DEV:COMPOWAYFDEVICE;[NET]NET:CompowayF;TMO:300;[DRVR]PORT:" + port +
               ",9600,Even,7,1;[CompoWayF]NodeNumber:" + std::to_string(node) +
               ";NumberOfRetries:" + std::to_string(retries) + ";";
    }
    bool replies(std::size_t n) {
        // Replies pile up in the sink over a whole test, so `n` counts from its start and not from
        // the last command. More than `n` passes too.
        return pumpUntil([&] { return sink->replies.size() >= n; });
    }
};

TEST_F(SerialLines, TheRawCommandGoesOnTheLineAndItsResponseComesBack) {
    drivesim::DriveServer drive(smallDrive());
    ASSERT_TRUE(drive.isOpen());
    const uint16_t h = openPlc(serialPlc(drive.portName()));
    ASSERT_NE(h, 0);
    // 0x0800 says only that the command was taken; its outcome comes later through the sink, here
    // as 0x0A00 with the response.
    ASSERT_EQ(com::codeOf(comms->SendCommand(h, 478, rawCommand("RAW_COMMAND", kRead02C6, 0, 0xFFFF), tag(1))),
              0x0800);
    ASSERT_TRUE(replies(1));
    EXPECT_EQ(sink->replies[0].result, 0x0A00);
    EXPECT_EQ(rawOf(sink->replies[0]), kValue02C6);
    EXPECT_EQ(plc::readRawReply(sink->replies[0].block)->text, "010000340300000000000102C600020001");
    EXPECT_EQ(drive.log().received(), std::vector<std::string>{kRead02C6});

    // Not a raw command, or not this line's form of it.
    comms->SendCommand(h, 19, {}, tag(2));
    comms->SendCommand(h, 478, rawCommand("RAW_FINS_COMMAND", kRead02C6, 0, 0), tag(3));
    ASSERT_TRUE(replies(3));
    EXPECT_EQ(sink->replies[1].result, 0x8A09);
    EXPECT_EQ(sink->replies[2].result, 0x8A0D);
}

TEST_F(SerialLines, ASilentDeviceIsTriedAsOftenAsAskedAndAnsweredSilent) {
    platform::serial::PseudoTerminal line;
    ASSERT_TRUE(line.isOpen());
    const uint16_t h = openPlc(serialPlc(line.portName(), 1, 2));
    // The configuration's retries (2), each try after 100 ms.
    comms->SendCommand(h, 478, rawCommand("RAW_COMMAND", kRead02C6, 100, 0xFFFF), tag(1));
    ASSERT_TRUE(replies(1));
    EXPECT_EQ(sink->replies[0].result, 0x891B);
    // The terminal has kept the requests, so they can be read after the reply: one try and two
    // retries make three.
    for (int attempt = 0; attempt < 3; ++attempt) EXPECT_EQ(readRequest(line), kRead02C6) << attempt;

    // A response cut off is no response either; the next try's whole one is.
    comms->SendCommand(h, 478, rawCommand("RAW_COMMAND", kRead02C6, 200, 1), tag(2));
    EXPECT_EQ(readRequest(line), kRead02C6);
    line.write(kValue02C6.substr(0, 10), std::chrono::seconds(1));
    // Nothing is pumped between the two reads, so the retry has to leave without help from this
    // thread.
    EXPECT_EQ(readRequest(line), kRead02C6);
    line.write(kValue02C6, std::chrono::seconds(1));
    ASSERT_TRUE(replies(2));
    EXPECT_EQ(rawOf(sink->replies[1]), kValue02C6);
}

TEST_F(SerialLines, APortThatCannotBeOpenedRefusesThePlcAndClosingAnswersWhatWaits) {
    uint16_t none = 0;
    uint32_t scratch = 0;
    EXPECT_EQ(com::codeOf(comms->OpenPLC(platform::text::toUtf16(serialPlc("COM250")).c_str(), 5, &none, &scratch)),
              0x8907);
    EXPECT_EQ(com::codeOf(comms->OpenPLC(u"[NET]NET:CompowayF;[DRVR]PORT:COM1,fast,Even,7,1;", 5, &none, &scratch)),
              0x8822);

    platform::serial::PseudoTerminal line;
    const uint16_t h = openPlc(serialPlc(line.portName()));
    // The time-out of 5 seconds keeps the command waiting on a silent line when the PLC closes.
    // The reply 0x891C then comes from the closing, not from the silence, which would be 0x891B.
    comms->SendCommand(h, 478, rawCommand("RAW_COMMAND", kRead02C6, 5000, 0), tag(1));
    EXPECT_EQ(com::codeOf(comms->ClosePLC(h)), 0x0800);
    ASSERT_TRUE(replies(1));
    EXPECT_EQ(sink->replies[0].result, 0x891C);
}

TEST_F(SerialLines, PlcsOnOnePortShareItsLine) {
    drivesim::DriveServer drive(smallDrive());
    const uint16_t first = openPlc(serialPlc(drive.portName(), 1));
    const uint16_t second = openPlc(serialPlc(drive.portName(), 2));
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    // Node 2 is not there; node 1 answers in turn.
    comms->SendCommand(second, 478,
                       rawCommand("RAW_COMMAND", "\x02" "0200034030000000102C60002" "\x03\x41", 100, 0), tag(2));
    // This reply has to come second: the line is held for node 2 until its 100 ms are over, though
    // the drive would answer node 1 at once. The frame for node 2 differs in one digit, 1 to 2,
    // which turns the check from 0x42 into 0x42 ^ 0x03 = 0x41.
    comms->SendCommand(first, 478, rawCommand("RAW_COMMAND", kRead02C6, 1000, 0), tag(1));
    ASSERT_TRUE(replies(2));
    EXPECT_EQ(sink->replies[0].info, tag(2));
    EXPECT_EQ(sink->replies[0].result, 0x891B);
    EXPECT_EQ(rawOf(sink->replies[1]), kValue02C6);
}

class SerialGateways : public SerialLines {
protected:
    std::string gatewayPlc(const std::string& port) {
        // SERIAL138 puts a serial unit at unit address 138 and ties it to the port; a command
        // reaches it only if its UNITADDR names the same number.
        return "[DEV]DEV:MX7G-H;[DRVR]PORT:VIRTUAL1;[NET]NET:SPMA;TMO:3000;[VPLC]SERIAL138:" + port +
               ",9600,Even,7,1;";
    }
    std::vector<uint8_t> finsCommand(const std::string& text, int unit, uint16_t timeoutMs = 1000) {
        // The command code 28 03 stands before the text of the frame, which goes without STX, ETX
        // and block check. The unit adds these, as the drive's log shows.
        return rawCommand("RAW_FINS_COMMAND", "\x28\x03" + text, timeoutMs, 0xFFFF,
                          "[INFO]UNITADDR:" + std::to_string(unit) + ";");
    }
};

TEST_F(SerialGateways, ASerialUnitPassesTheFrameOnAndAnswersWithItsEndCode) {
    drivesim::DriveServer drive(smallDrive());
    const uint16_t h = openPlc(gatewayPlc(drive.portName()));
    ASSERT_NE(h, 0);
    const std::string read = "0100034030000000102C60002";
    comms->SendCommand(h, 478, finsCommand(read, 138), tag(1));
    comms->SendCommand(h, 478, finsCommand(read, 128), tag(2));
    comms->SendCommand(h, 478, rawCommand("RAW_FINS_COMMAND", "\x01\x01", 1000, 0, "[INFO]UNITADDR:138;"), tag(3));
    comms->SendCommand(h, 478, rawCommand("RAW_COMMAND", kRead02C6, 1000, 0), tag(4));
    ASSERT_TRUE(replies(4));
    std::map<RLYCALLBACKINFO*, const mwtest::Reply*> by;
    // The commands end each in their own time, so replies are found by tag and not by position.
    // The pointers go into the sink's list and are used before the next command adds to it.
    for (const auto& r : sink->replies) by[r.info] = &r;
    EXPECT_EQ(by[tag(1)]->result, 0);
    // Command code and end code 00 00 come before the device's response. The s suffix keeps the
    // literal whole, where a plain C string would end at the first NUL.
    EXPECT_EQ(rawOf(*by[tag(1)]), "\x28\x03\x00\x00" "010000340300000000000102C600020001"s);
    EXPECT_EQ(rawOf(*by[tag(2)]), "\x28\x03\x03\x02"s);  // no line at unit address 128
    EXPECT_EQ(rawOf(*by[tag(3)]), "\x28\x03\x04\x01"s);  // not a serial gateway command
    EXPECT_EQ(by[tag(4)]->result, 0x8A0D);
    EXPECT_EQ(drive.log().received(), std::vector<std::string>{kRead02C6});

    // A drive that does not answer: the unit's own end code after the time-out.
    drive.withDrive([](drivesim::Drive& d) { d.faults().silence.once(); });
    comms->SendCommand(h, 478, finsCommand(read, 138, 100), tag(5));
    ASSERT_TRUE(replies(5));
    // The device's silence comes back as an end code inside a raw reply, not as the result 0x891B
    // that a PLC on the line itself gives.
    EXPECT_EQ(rawOf(sink->replies[4]), "\x28\x03\x02\x05"s);
}

TEST_F(SerialGateways, ClosingTheGatewayWhileItWaitsAnswersOnceAndDropsTheLateAnswer) {
    platform::serial::PseudoTerminal line;
    const uint16_t h = openPlc(gatewayPlc(line.portName()));
    comms->SendCommand(h, 478, finsCommand("0100034030000000102C60002", 138, 300), tag(1));
    char buffer[64];
    // The first bytes on the line prove that the unit has passed the frame on, so the close meets
    // a command that is under way.
    ASSERT_GT(line.read(buffer, std::chrono::seconds(5)).count, 0u);
    EXPECT_EQ(com::codeOf(comms->ClosePLC(h)), 0x0800);
    // The pause of 400 ms outlasts the unit's time-out of 300 ms, so its late answer falls within
    // it. The extra pump below would deliver that answer, and since replies(1) also passes with
    // two, the exact count is checked afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(replies(1));
    pump();
    ASSERT_EQ(sink->replies.size(), 1u);
    EXPECT_EQ(sink->replies[0].result, 0x891C);
}

}  // namespace
// clang-format on
