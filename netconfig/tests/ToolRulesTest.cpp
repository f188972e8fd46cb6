// The PLC tools' rules that need no window: how the owner-drawn list cuts
// a text to its column, the CPU text, the unit status texts of each reply
// structure and their CSV lines, and the error-code tables.

#include <gtest/gtest.h>

#include <vector>

#include "controls/RLYListCtrl.h"
#include "plc/ConnectionRules.h"
#include "plc/ToolCommandRules.h"
#include "plc/UnitErrorCodes.h"
#include "plc/UnitStatusText.h"
#include "support/Resource.h"
#include "tools/DEVComment.h"

// Each row gives a text, the column width, the average character width and the image width. With n
// = width / average, a text that is too wide keeps n - 1 characters and is filled with dots: 30 /
// 7 gives 4, so three characters and seven dots. The image only decides whether to cut: in the
// third row nine characters stay, which is 70 / 7 - 1 without the 16 taken off. The last row is
// cut to 100 characters with no dot, since 2000 is wide enough.
TEST(RLYListCtrl, TextsWiderThanTheirColumnAreCutWithDots) {
    const struct {
        QString text;
        int width, average, image;
        QString shown;
    } cases[] = {
        {"0123456789", 30, 7, 0, "012......."},   // n = 4: three characters stay, the length too
        {"0123456789", 70, 7, 0, "0123456789"},   // fits exactly
        {"0123456789", 70, 7, 16, "012345678."},  // the image makes it too wide
        {"0123456789", 20, 7, 0, "0."},           // n - 1 below 2
        {"", 5, 7, 0, ""},
        {QString(150, 'x'), 2000, 7, 0, QString(100, 'x')},  // at most 100 characters
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all the failing rows, each
    // named by its text and width.
    for (const auto& c : cases)
        EXPECT_EQ(CRLYListCtrl::FitText(c.text, c.width, c.average, c.image), c.shown)
            << c.text.toStdString() << " in " << c.width;
}

// The number is padded to two digits, so 5 becomes CPU05. Zero stands for no CPU and gives an
// empty text, not CPU00.
TEST(DEVComment, CpuTextOfACpuNumber) {
    EXPECT_EQ(CDEVComment::CpuText(5), "CPU05");
    EXPECT_EQ(CDEVComment::CpuText(12), "CPU12");
    EXPECT_EQ(CDEVComment::CpuText(0), "");
}

namespace {

// One sub-block of `size` data bytes with the given words and bytes set.
struct Fixture {
    // The bytes start at zero, so a field that a case does not set reads as 0 and a case names
    // only what it needs.
    std::vector<uint8_t> data;
    explicit Fixture(std::size_t size) : data(size, 0) {}
    // Words are stored low byte first: word(26, 512) puts 0 at 26 and 2 at 27. The index is not
    // checked, so at + 1 must be below the size given to the constructor. The returned reference
    // lets calls be chained.
    Fixture& word(std::size_t at, uint16_t value) {
        data[at] = value & 0xFF;
        data[at + 1] = value >> 8;
        return *this;
    }
    // Unlike word, this sets a single offset, which may be odd or the very last byte, as byte(165,
    // 3) in a block of 166 is.
    Fixture& byte(std::size_t at, uint8_t value) {
        data[at] = value;
        return *this;
    }
    // The callers build the fixture as a temporary inside the call to the decoder. It lives until
    // that full expression ends, so the bytes are still there while the decoder reads them.
    CReplyBlock::SubBlock sub(uint16_t type) const { return {type, data}; }
};

}  // namespace

// The connection's time-out comes from the project's configuration: any
// number it holds gives a bound that a timer takes, the largest included.
TEST(ReplyBound, AReplyIsAwaitedForTheConnectionsTimeOutAndAMargin) {
    using Ms = std::chrono::milliseconds;
    // The margin is 2000 ms: TMO:500 gives 2500. A missing or negative time-out gives 4000, the
    // same as TMO:2000 would. The last row just reaches the largest 32-bit value, 2147481647 +
    // 2000 = 2147483647, and the row above it must stop there instead of overflowing.
    const struct {
        const char* config;
        Ms bound;
    } cases[] = {
        {"[NET]NET:VEXNET;TMO:500;", Ms(2500)},
        {"[NET]NET:VEXNET;", Ms(4000)},
        {"[NET]NET:VEXNET;TMO:-5;", Ms(4000)},
        {"[NET]NET:VEXNET;TMO:2147483647;", Ms(2147483647)},
        {"[NET]NET:VEXNET;TMO:2147481647;", Ms(2147483647)},
    };
    // The bound is compared as milliseconds, and the configuration text names the failing row.
    for (const auto& c : cases) EXPECT_EQ(ReplyBound(c.config), c.bound) << c.config;
}

// The third and fourth arguments of DecodeUnitStatus matter for type 235 only here: they select
// between the optical, the wired and the plain form of the same 166 bytes. The later cases pass 0
// for both.
TEST(UnitStatusText, EachStructureDecodesItsFieldsWithinItsSubBlock) {
    UnitStatusTexts tessel;
    // Optical unit (device 47) with its power supply word; nodes 1 and 3.
    const Fixture optical =
        Fixture(166).word(35, 1).word(39, 1).byte(28, 7).word(159, 1).word(163, 1).word(26, 1);
    // ASSERT stops the test if the type is not decoded, since the searches below would then run
    // over empty texts. Words 35 and 39 give the nodes 01 and 03, two bytes to a node, and byte 28
    // gives the 7 CRC errors. Error flags land in the errors text, the rest in status.
    ASSERT_TRUE(DecodeUnitStatus(optical.sub(235), 47, 0, tessel));
    EXPECT_NE(tessel.status.find("NODES IN NETWORK\r\n\t01,03\r\n"), std::string::npos);
    EXPECT_NE(tessel.status.find("FREQUENCY\r\n\tCRC Errors: \t7\r\n"), std::string::npos);
    EXPECT_NE(tessel.status.find("\tPower Supply\tYes\r\n"), std::string::npos);
    EXPECT_NE(tessel.errors.find("BACKUP STATUS ERRORS\r\n"), std::string::npos);
    EXPECT_NE(tessel.errors.find("\tEEPROM Error: \tYes\r\n"), std::string::npos);

    // Byte 165 is the last of the 166, so the rate is found only if the whole block is taken as
    // readable. With no node word set the heading still appears, followed by an empty list line.
    UnitStatusTexts wire;
    ASSERT_TRUE(DecodeUnitStatus(Fixture(166).byte(165, 3).sub(235), 44, 51, wire));
    EXPECT_NE(wire.status.find("NODES IN NETWORK\r\n\t\r\n"), std::string::npos) << "no node present";
    EXPECT_NE(wire.status.find("\tTransmission Rate Setting\t500 Kbps\r\n"), std::string::npos);
    // The same device number 44 with 0 in place of 51 shows no transmission rate line at all, so
    // the fourth argument decides it.
    UnitStatusTexts plain;
    ASSERT_TRUE(DecodeUnitStatus(Fixture(166).sub(235), 44, 0, plain));
    EXPECT_EQ(plain.status.find("Transmission Rate"), std::string::npos) << "not an optical unit";

    // One row for a structure, with its sub-block size, the field set and the line expected. The
    // 512 shows that both bytes of a word count. For type 244 the word at 572 is the socket count
    // and the first record starts at 574: its protocol word 17 reads as UDP, and its port is 16
    // bytes further on.
    const struct {
        uint16_t type;
        Fixture fixture;
        const char* line;
    } cases[] = {
        {227, Fixture(168).word(4, 1), "NETWORK STATUS\r\n\tLine Power Available: \tYes\r\n"},
        {228, Fixture(24).word(6, 2), "\tLoop Condition: \tNCD\r\n"},
        {229, Fixture(36).word(26, 512), "\tTotal Packets Sent: \t512\r\n"},
        {321, Fixture(10).word(8, 0x81), "\tData Link Mode Automatic Setup: \tYes\r\n"},
        {306, Fixture(12).word(10, 40), "\tMaximum Refresh Time: \t40\r\n"},
        {316, Fixture(6).word(2, 1).byte(4, 9), "\tNode Type: \tMaster\r\n\tMaster Node Number: \t9\r\n"},
        {244, Fixture(2562).word(572, 1).word(574, 17).word(574 + 16, 9600), "\tProtocol used  :\tUDP\r\n"},
        {244, Fixture(2562).word(572, 1).word(574 + 16, 9600), "\tLocal Port Number :\t9600\r\n"},
        // Fields beyond a short sub-block show no value.
        {227, Fixture(4), "\tLine Power Available: \t\r\n"},
    };
    // Status and errors are joined before the search, so a row need not say which of the two holds
    // its line.
    for (const auto& c : cases) {
        UnitStatusTexts texts;
        ASSERT_TRUE(DecodeUnitStatus(c.fixture.sub(c.type), 0, 0, texts)) << c.type;
        EXPECT_NE((texts.status + texts.errors).find(c.line), std::string::npos) << c.type << ": " << c.line;
    }
    // A socket count past the sub-block's end reads no record beyond it.
    UnitStatusTexts sockets;
    // The block claims 40 sockets, but only 620 - 574 = 46 bytes follow the count, so the loop
    // over records has to be bounded by the data as well as by the count. Equal first and last
    // positions mean at most one match, and they would also be equal with no match, which is why
    // the next line asks for one.
    ASSERT_TRUE(DecodeUnitStatus(Fixture(620).word(572, 40).sub(244), 0, 0, sockets));
    EXPECT_EQ(sockets.status.find("Socket Item"), sockets.status.rfind("Socket Item")) << "one record only";
    EXPECT_NE(sockets.status.find("Socket Item"), std::string::npos);
    UnitStatusTexts none;
    // A type the decoder does not know returns false and leaves the texts empty, so a caller can
    // tell it from a block of zeros.
    EXPECT_FALSE(DecodeUnitStatus(Fixture(6).sub(226), 0, 0, none));
    EXPECT_TRUE(none.status.empty());
}

// A line with a label and a value becomes a quoted pair without its colon. FREQUENCY only heads
// other items and is dropped, while NODES IN NETWORK stays because its list line has no label of
// its own.
TEST(UnitStatusText, CsvKeepsItemsAndTheNodeListAndLeavesHeadersOut) {
    EXPECT_EQ(CsvOfText("NODES IN NETWORK\r\n\t01,03\r\nFREQUENCY\r\n\tCRC Errors: \t7\r\n"),
              "\"NODES IN NETWORK\",\"01,03\"\r\n\"CRC Errors\",\"7\"\r\n");
    // A text without any item gives no CSV line.
    EXPECT_EQ(CsvOfText("N/A"), "");
    EXPECT_EQ(CsvNetworkName("ETNTCPFINS"), "ETN");
    EXPECT_EQ(CsvNetworkName("SPMA"), "");
}

// Codes are looked up in the table of their network. A code the table lacks, such as 0x0102 for
// TESSELLINK, gives an empty message and not a failure.
TEST(UnitErrorCodes, EachNetworkHasItsTable) {
    const struct {
        const char* network;
        uint16_t code;
        const char* message;
    } cases[] = {
        {"TESSELLINK", 0x021E, "Network disconnection occurred"},
        {"TESSELLINK", 0x0102, ""},
        {"VEXLINK", 0x0209, "Network parameter disagreement error"},
        {"VEXLINK", 0x0117, "Internal buffer full"},
        {"ETHERNET", 0x0602, "CPU Bus Unit memory error"},
        {"ETNTCPFINS", 0x0121, "Packet discarded (no setting in IP address table)"},
        {"DEVICENET", 0x0784, "Send timeout"},
    };
    for (const auto& c : cases) {
        const auto table = CUnitErrorCodes::ForNetwork(c.network);
        // The table is dereferenced on the next line, so a missing one must end the test here.
        ASSERT_TRUE(table) << c.network;
        EXPECT_EQ(table->Lookup(c.code).toStdString(), c.message) << c.network << " " << c.code;
    }
    // A network without a table gives an empty result, which callers have to test before Lookup.
    EXPECT_FALSE(CUnitErrorCodes::ForNetwork("VEXNET"));
}

TEST(ToolCommandRules, EachToolCommandIsEnabledByItsRule) {
    // The base state fulfils the common conditions: a project open and online on a VEXLINK network
    // with device 47. Flags not set here, such as unitSetup, dataLink and locked, keep the
    // defaults of ToolState.
    ToolState base;
    base.projectOpen = base.online = base.link = base.plcNetwork = base.unitStatus = true;
    base.device = 47;
    base.network = "VEXLINK";
    // Each change works on a fresh copy of base, so a row differs from it only in the fields it
    // names and rows cannot affect one another.
    const auto with = [&](auto change) {
        ToolState s = base;
        change(s);
        return s;
    };
    // Rows are best read against their neighbours, as they often differ in one condition. Device 9
    // allows Unit Setup on VEXLINK but not on SPMA, and the broadcast test is offered on ETHERNET
    // unless configNetwork is ETNTCPFINS. Error status follows online, except on GATEWISE, where
    // connected counts instead. Rows with ToolState() are commands that need no project. A new
    // condition needs a row for each side.
    const struct {
        UINT command;
        ToolState state;
        bool enabled;
    } cases[] = {
        {ID_TOOL_INFORMATION, with([](ToolState& s) { s.online = false; }), true},
        {ID_TOOL_INFORMATION, with([](ToolState& s) { s.projectOpen = false; }), false},
        {ID_TOOL_UNIT_STATUS, base, true},
        {ID_TOOL_UNIT_STATUS, with([](ToolState& s) { s.device = 48; }), false},
        {ID_TOOL_UNIT_STATUS, with([](ToolState& s) { s.unitStatus = false; }), false},
        {ID_TOOL_UNIT_STATUS, with([](ToolState& s) { s.online = false; }), false},
        {ID_TOOL_UNIT_SETUP, with([](ToolState& s) { s.unitSetup = true; }), true},
        {ID_TOOL_UNIT_SETUP, base, false},
        {ID_TOOL_UNIT_SETUP, with([](ToolState& s) { s.unitSetup = s.locked = true; }), false},
        {ID_TOOL_UNIT_SETUP, with([](ToolState& s) { s.unitSetup = true, s.network = "DEVICENET"; }), false},
        {ID_TOOL_UNIT_SETUP, with([](ToolState& s) { s.unitSetup = true, s.device = 0; }), false},
        {ID_TOOL_UNIT_SETUP, with([](ToolState& s) { s.unitSetup = true, s.device = 9, s.network = "SPMA"; }),
         false},
        {ID_TOOL_UNIT_SETUP, with([](ToolState& s) { s.unitSetup = true, s.device = 9; }), true},
        {ID_TOOL_VEXNET_OPTIONS, with([](ToolState& s) { s.dataLink = true, s.network = "VEXNET"; }), true},
        {ID_TOOL_VEXNET_OPTIONS, with([](ToolState& s) { s.dataLink = true; }), false},
        {ID_TOOL_VEXNET_OPTIONS, with([](ToolState& s) { s.network = "VEXNET"; }), false},
        {ID_TOOL_DISCONNECTION_READ, base, true},
        {ID_TOOL_DISCONNECTION_READ, with([](ToolState& s) { s.link = false; }), false},
        {ID_TOOL_ECHO_TEST, base, true},
        {ID_TOOL_ECHO_TEST, with([](ToolState& s) { s.network = "VEXNET"; }), false},
        {ID_TOOL_ECHO_TEST, with([](ToolState& s) { s.locked = true; }), false},
        {ID_TOOL_ECHO_TEST, with([](ToolState& s) { s.plcNetwork = false; }), false},
        {ID_TOOL_BROADCAST_TEST, base, true},
        {ID_TOOL_BROADCAST_TEST, with([](ToolState& s) { s.network = "TESSELLINK"; }), true},
        {ID_TOOL_BROADCAST_TEST, with([](ToolState& s) { s.network = "VEXNET"; }), false},
        {ID_TOOL_BROADCAST_TEST, with([](ToolState& s) { s.network = "ETHERNET"; }), true},
        {ID_TOOL_BROADCAST_TEST, with([](ToolState& s) { s.network = "ETNTCPFINS"; }), true},
        {ID_TOOL_BROADCAST_TEST,
         with([](ToolState& s) { s.network = "ETHERNET", s.configNetwork = "ETNTCPFINS"; }), false},
        {ID_TOOL_BROADCAST_TEST, with([](ToolState& s) { s.locked = true; }), false},
        {ID_TOOL_BROADCAST_TEST, with([](ToolState& s) { s.plcNetwork = false; }), false},
        {ID_TOOL_BROADCAST_TEST, with([](ToolState& s) { s.online = false; }), false},
        {ID_TOOL_PING_TEST, base, false},
        {ID_TOOL_PING_TEST, with([](ToolState& s) { s.network = "ETNTCPFINS"; }), true},
        {ID_TOOL_PING_TEST, with([](ToolState& s) { s.network = "ETHERNET", s.device = 9; }), false},
        {ID_TOOL_PING_TEST, with([](ToolState& s) { s.network = "ETHERNET", s.locked = true; }), false},
        {ID_TOOL_GATEWAY_MANAGER, base, false},
        {ID_TOOL_GATEWAY_MANAGER, with([](ToolState& s) { s.gatewayInstalled = true; }), true},
        {ID_TOOL_IO_TABLE, base, false},  // its control serves no model
        {ID_TOOL_IO_TABLE, with([](ToolState& s) { s.ioTableServes = true; }), true},
        {ID_TOOL_IO_TABLE, with([](ToolState& s) { s.ioTableServes = true, s.online = false; }), false},
        {ID_TOOL_PLC_SETUP, with([](ToolState& s) { s.plcSetupServes = true; }), true},
        {ID_TOOL_PLC_SETUP, with([](ToolState& s) { s.ioTableServes = true; }), false},
        {ID_TOOL_ERROR_STATUS, base, true},
        {ID_TOOL_ERROR_STATUS, with([](ToolState& s) { s.online = false, s.connected = true; }), false},
        {ID_TOOL_ERROR_STATUS,
         with([](ToolState& s) { s.online = false, s.connected = true, s.network = "GATEWISE"; }), true},
        {ID_TOOL_ERROR_STATUS, with([](ToolState& s) { s.network = "GATEWISE"; }), false},  // not connected
        {ID_TOOL_SCAN_PORTS, with([](ToolState& s) { s.initialized = true; }), true},
        {ID_TOOL_SCAN_PORTS, with([](ToolState& s) { s.initialized = s.connected = true; }), false},
        {ID_TOOL_SCAN_PORTS, base, false},  // before the view's initial update
        {ID_TOOL_DATA_LINK_SETUP, ToolState(), true},
        {ID_TOOL_ROUTING_SETUP, ToolState(), true},
        {ID_TOOL_ROUTING_NEW_VEXNET, ToolState(), true},
        {ID_TOOL_DATA_LINK_NEW_VEXLINK, ToolState(), true},
        {ID_TOOL_DATA_LINK_EDITOR, ToolState(), true},
        {ID_TOOL_SET_MODE, base, true},
        {ID_TOOL_SET_MODE, with([](ToolState& s) { s.device = 40; }), false},
        {ID_TOOL_SET_MODE, with([](ToolState& s) { s.online = false; }), false},
        {ID_TOOL_NETWORK_STATUS, base, true},
        {ID_TOOL_NETWORK_SETUP, with([](ToolState& s) { s.link = false; }), false},
        {ID_TOOL_NETWORK_SETUP, with([](ToolState& s) { s.online = false; }), false},
        {ID_TOOL_DATA_LINK_STATUS, with([](ToolState& s) { s.dataLink = true; }), false},  // not VEXTOR NET
        {ID_TOOL_DATA_LINK_STATUS, with([](ToolState& s) { s.dataLink = true, s.network = "VEXNET"; }), true},
        {ID_TOOL_DATA_LINK_STATUS, with([](ToolState& s) { s.network = "VEXNET"; }), false},
        {15014, base, false},  // a command whose dialog is not here
    };
    // The command numbers repeat across rows, so the message adds the network and device to tell
    // them apart.
    for (const auto& c : cases)
        EXPECT_EQ(ToolCommandEnabled(c.command, c.state), c.enabled)
            << c.command << " " << c.state.network << " device " << c.state.device;
}
