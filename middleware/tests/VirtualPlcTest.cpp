// The virtual PLCs as the server reaches them: every device type of the
// catalogue identifies itself, the network's nodes answer or stay silent,
// memory and modes are the PLC's and shared by its opens, an exclusive open
// locks the others out, and the mode point reports changes.

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "common/config/ConfigString.h"
#include "middleware/devices/DeviceCatalog.h"
#include "middleware/devices/PlcBlocks.h"
#include "middleware/devices/PlcCommands.h"
#include "middleware/tests/CommsFixture.h"
#include "simulators/plc/VirtualNetwork.h"

namespace plc = middleware::plc;
namespace devices = middleware::devices;
namespace com = platform::com;
using mwtest::tag;

namespace {

// putWord() extends the vector when the offset is its end, as here on an empty one. The word
// mostly names the unit a command is for: 16 is the PLC itself and 17 the network unit in the
// tests below.
std::vector<uint8_t> parameter(uint16_t value) {
    std::vector<uint8_t> data;
    plc::putWord(data, 0, value);
    return plc::BlockWriter().add(plc::kStructParameter, data).take();
}

// The request is copied byte for byte and the words to write follow it directly. `count` is not
// taken from `words`, since a read names a count and carries no words.
std::vector<uint8_t> memory(const char* area, uint32_t first, uint16_t count,
                            std::vector<uint16_t> words = {}) {
    plc::MemoryRequest r{};
    std::strncpy(r.area, area, sizeof r.area);
    r.first = first;
    r.count = count;
    std::vector<uint8_t> data(reinterpret_cast<uint8_t*>(&r), reinterpret_cast<uint8_t*>(&r) + sizeof r);
    for (uint16_t w : words) plc::putWord(data, data.size(), w);
    return plc::BlockWriter().add(plc::kStructMemory, data).take();
}

// Adds to the fixture a command that waits for its reply, and the splitting of a reply into
// sub-blocks.
class VirtualPlcs : public mwtest::CommsFixture {
protected:
    // Sends and waits for the reply.
    mwtest::Reply command(uint16_t h, uint16_t command, const std::vector<uint8_t>& block = {}) {
        // The reply is known by the list growing past this size, so one command is under way at a
        // time. The same number makes the tag differ from one command to the next.
        const std::size_t before = sink->replies.size();
        EXPECT_EQ(com::codeOf(comms->SendCommand(h, command, block, tag(before + 1))), 0x0800);
        EXPECT_TRUE(pumpUntil([&] { return sink->replies.size() > before; }));
        return sink->replies.back();
    }
    // The sub-blocks point into the reply's block, so the reply has to outlive them; callers that
    // read the data keep it in a variable. A block that cannot be read gives an empty list, which
    // the size checks then report.
    static std::vector<plc::SubBlock> subs(const mwtest::Reply& r) {
        return plc::readBlock(r.block).value_or(std::vector<plc::SubBlock>{});
    }
};

}  // namespace

TEST_F(VirtualPlcs, EveryDeviceTypeOfTheCatalogueIdentifiesItself) {
    // Ports of their own: a virtual PLC stays what it was made as while the
    // process runs, and the other tests make theirs on the low ports.
    int port = 100;
    for (const devices::DeviceType& d : devices::deviceTypes()) {
        // A CompoWay/F device is a drive on a serial line, reached by the drive link's raw command.
        if (d.family == devices::Family::CompoWay) continue;
        const std::string config =
            "[DEV]DEV:" + std::string(d.key) + ";[DRVR]PORT:VIRTUAL" + std::to_string(port++) + ";";
        // The configuration names no network, so the device type is the one thing that changes
        // from one round to the next besides the port.
        const uint16_t h = openPlc(config);
        const mwtest::Reply r = command(h, plc::kCmdIdentify, parameter(plc::kIdentifyPlc));
        ASSERT_EQ(r.result, 0) << d.key;
        const auto s = subs(r);
        // The identity comes first, with the type's code in its first word, and then a
        // configuration string that names the device by its catalogue key.
        ASSERT_EQ(s.size(), 2u) << d.key;
        EXPECT_EQ(s[0].type, plc::kStructIdentity);
        EXPECT_EQ(plc::readWord(s[0].data, 0), d.code) << d.key;
        const std::string reported(reinterpret_cast<const char*>(s[1].data.data()));
        EXPECT_EQ(rly::GetConfigEntryString(reported.c_str(), "DEV", "DEV"), d.key);
        // A device without modes has no status to give and answers with the code that an unknown
        // command gets as well.
        const bool modes = !devices::modesOf(d).empty();
        EXPECT_EQ(command(h, plc::kCmdStatus, parameter(16)).result, modes ? 0 : 0x8A09) << d.key;
        comms->ClosePLC(h);
    }
}

TEST_F(VirtualPlcs, NetworksAreIdentifiedAndTheirAbsentNodesStaySilent) {
    for (const devices::NetworkType& n : devices::networkTypes()) {
        // A type whose code is 0 has no network code to identify itself with. The others share one
        // port: the network comes from the configuration of each open.
        if (!n.code) continue;
        const uint16_t h = openPlc("[DEV]DEV:MX7H-H;[NET]NET:" + std::string(n.id) + ";[DRVR]PORT:VIRTUAL5;");
        const mwtest::Reply r = command(h, plc::kCmdIdentify, parameter(plc::kIdentifyNetwork));
        const auto s = subs(r);
        ASSERT_EQ(s.size(), 1u) << n.id;
        EXPECT_EQ(s[0].type, n.code) << n.id;
        comms->ClosePLC(h);
    }
    const uint16_t serial = openPlc("[DEV]DEV:MX7H-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL6;");
    EXPECT_EQ(command(serial, plc::kCmdIdentify, parameter(plc::kIdentifyNetwork)).result, 0x8A09)
        << "a serial link is not a network";
    // Its other nodes are PLCs on the link network behind the PLC at the port.
    for (const char* line : {"SPMA", "VEXWAY", "RVTAP", "KTAPBUS"}) {
        // DA1:1 addresses node 1 instead of the PLC at the port. Whichever of the four lines leads
        // there, the network found is the same one, 222.
        const uint16_t remote =
            openPlc("[DEV]DEV:MX7H-H;[NET]NET:" + std::string(line) + ";[ADDRESS]DA1:1;[DRVR]PORT:VIRTUAL6;");
        // The reply is a temporary and gone after this line. That is enough here, as the type is
        // held in the sub-block itself; its data must not be read.
        const auto s = subs(command(remote, plc::kCmdIdentify, parameter(plc::kIdentifyNetwork)));
        ASSERT_EQ(s.size(), 1u) << line;
        EXPECT_EQ(s[0].type, 222) << line << ": VEXTOR LINK";
        comms->ClosePLC(remote);
    }
    // The address is node 7, which NODES lists and DEV7 makes an RV200, so the code that comes
    // back is that device's 4 and not the one of the MX7H-H in [DEV].
    const uint16_t other = openPlc(
        "[DEV]DEV:MX7H-H;[NET]NET:VEXLINK;[ADDRESS]DA1:7;[VPLC]NODES:1-3,7;DEV7:RV200;"
        "[DRVR]PORT:VIRTUAL5;");
    EXPECT_EQ(plc::readWord(subs(command(other, plc::kCmdIdentify, parameter(16)))[0].data, 0), 4)
        << "node 7 holds the device [VPLC] names for it";
    // Nobody is at node 9, so the command ends by time-out; TMO:50 keeps that wait short.
    const uint16_t absent =
        openPlc("[DEV]DEV:MX7H-H;[NET]NET:VEXLINK;[ADDRESS]DA1:9;[NET]TMO:50;[DRVR]PORT:VIRTUAL5;");
    EXPECT_EQ(command(absent, plc::kCmdStatus, parameter(16)).result, 0x891B) << "answered at its time-out";
}

TEST_F(VirtualPlcs, MemoryAndModeAreThePlcsWhoeverOpensIt) {
    const std::string config = "[DEV]DEV:K20HX;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;";
    // Two handles with one configuration lead to the same PLC, so what one writes the other reads.
    const uint16_t one = openPlc(config);
    const uint16_t two = openPlc(config);
    EXPECT_EQ(command(one, plc::kCmdWriteMemory, memory("DM", 10, 2, {7, 8})).result, 0);
    // The area was written as "DM" and is read as "dm": case does not matter in its name.
    const mwtest::Reply reply = command(two, plc::kCmdReadMemory, memory("dm", 10, 2));
    const auto read = subs(reply);
    ASSERT_EQ(read.size(), 1u);
    // The words start at byte 14 of the reply's data, so the second one is at 16.
    EXPECT_EQ(plc::readWord(read[0].data, 14), 7);
    EXPECT_EQ(plc::readWord(read[0].data, 16), 8);
    // Two words from 6655 would include 6656. The first address alone is within the area, so the
    // end of the range has to be checked too.
    EXPECT_EQ(command(two, plc::kCmdReadMemory, memory("DM", 6655, 2)).result, 0x8A08) << "past the area";
    EXPECT_EQ(command(two, plc::kCmdReadMemory, memory("D", 0, 1)).result, 0x8A08)
        << "not an area of a K20HX";
    EXPECT_EQ(command(two, 4711).result, 0x8A09);
}

// The server loads the virtual PLCs for as long as it runs, and its clients
// may open a PLC anywhere: one closed before the last few is forgotten (and
// opened again, it is as new), and a program area holds all of a PLC's
// programs together, and no more than 1 MiB.
TEST_F(VirtualPlcs, WhatAPlcKeepsIsBounded) {
    // `more` goes after the port, so a caller can append a section of its own.
    const auto configOf = [](int port, const std::string& more = {}) {
        return "[DEV]DEV:K20HX;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL" + std::to_string(port) + ";" + more;
    };
    // Gives -1 when nothing could be read, to tell a failed read from the 0 of a new PLC. It opens
    // and closes the PLC itself, so the port asked becomes the one closed last.
    const auto dm10 = [&](int port) {
        const uint16_t h = openPlc(configOf(port));
        const mwtest::Reply reply = command(h, plc::kCmdReadMemory, memory("DM", 10, 1));
        const auto read = subs(reply);
        comms->ClosePLC(h);
        return read.empty() ? -1 : plc::readWord(read[0].data, 14);
    };
    // The loop includes `last`, so it closes one PLC more than are kept: with a limit of 3 it
    // would use ports 500 to 503, and 500 would be the one forgotten.
    const int first = 500, last = first + static_cast<int>(vplc::kKeptIdlePlcs);
    for (int port = first; port <= last; ++port) {
        const uint16_t h = openPlc(configOf(port));
        EXPECT_EQ(command(h, plc::kCmdWriteMemory, memory("DM", 10, 1, {7})).result, 0);
        comms->ClosePLC(h);
    }
    // Had the first PLC been kept, the 7 written above would come back.
    EXPECT_EQ(dm10(first), 0) << "closed before the last ones: forgotten";
    EXPECT_EQ(dm10(last), 7) << "closed last: kept";

    const uint16_t h = openPlc(configOf(600, "[VPLC]UM:1000;"));
    // The rows build on each other in an area of 1000 bytes. A takes 600, and B's 600 would make
    // 1200. A again with 900 replaces its 600, and B with 100 then fills the area to exactly 1000.
    // One more byte, even under an empty name, is refused. A refused write leaves the sum as it
    // was.
    const struct {
        const char* name;
        uint32_t size;
        uint16_t result;
    } writes[] = {
        {"A", 600, 0}, {"B", 600, 0x8A1E},  // no room beside A
        {"A", 900, 0},                      // in the place of its older self
        {"B", 100, 0}, {"", 1, 0x8A1E},
    };
    for (const auto& w : writes) {
        plc::ProgramRequest r{};
        std::strncpy(r.name, w.name, sizeof r.name);
        r.total = w.size;
        // Total and count are equal and both flags are set, so each program goes in a single
        // request. The count has 16 bits, which limits the sizes this table can use.
        r.count = static_cast<uint16_t>(w.size);
        r.flags = plc::kProgramFirst | plc::kProgramLast;
        std::vector<uint8_t> data(reinterpret_cast<uint8_t*>(&r), reinterpret_cast<uint8_t*>(&r) + sizeof r);
        // The program's bytes follow the request, as many as its count says.
        data.resize(data.size() + w.size, 0x5A);
        EXPECT_EQ(command(h, plc::kCmdWriteProgram, plc::BlockWriter().add(plc::kStructProgram, data).take())
                      .result,
                  w.result)
            << w.name << " of " << w.size;
    }
    std::vector<uint8_t> switches(14);
    plc::putWord(switches, 0, 16);
    EXPECT_EQ(command(h, 96, plc::BlockWriter().add(208, switches).take()).result, 0x8A08)
        << "the software switches of a unit past the last one (15)";
    comms->ClosePLC(h);
    const uint16_t big = openPlc(configOf(601, "[VPLC]UM:100000000;"));
    const mwtest::Reply reply = command(big, plc::kCmdMemoryInfo);
    const auto info = subs(reply);
    ASSERT_EQ(info.size(), 1u);
    // The size comes as two words, the low one first: 0 at byte 8 and 16 at byte 10 make 16 << 16,
    // which is 1048576 and not the 100000000 asked for.
    EXPECT_EQ(plc::readWord(info[0].data, 8) | plc::readWord(info[0].data, 10) << 16, 1u << 20);
    comms->ClosePLC(big);
}

TEST_F(VirtualPlcs, ExclusiveOpenLocksOtherClientsOutUntilItCloses) {
    const std::string config = "[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;";
    auto other = com::ComPtr<middleware::IRLYComms>::adopt(new middleware::CommsObject);
    auto* otherSink = new mwtest::ReplySink(server->data());
    // A second client needs its own sink, as replies go to the client that sent the command. The
    // test keeps a reference to it and releases it at the end.
    other->RegisterCallback(otherSink, 0x1000);
    uint16_t held = 0;
    uint32_t scratch = 0;
    ASSERT_EQ(com::codeOf(other->OpenPLC(platform::text::toUtf16(config).c_str(), 5, &held, &scratch)),
              0x0800);
    // The lock does not stop the open itself: a handle is given, and what is sent through it is
    // refused while the exclusive open lasts.
    const uint16_t mine = openPlc(config);
    EXPECT_EQ(command(mine, plc::kCmdStatus, parameter(16)).result, 0x8812);
    char16_t* old = nullptr;
    uint32_t mode = 0;
    // A configuration text asks for a change and is refused; the empty text below asks for the
    // present one, which is allowed.
    EXPECT_EQ(com::codeOf(comms->OnlineConfig(mine, platform::text::toUtf16(config).c_str(), &old, 0, &mode)),
              0x8812);
    EXPECT_EQ(com::codeOf(comms->OnlineConfig(mine, u"", &old, 0, &mode)), 0x0500) << "reading is allowed";
    // The text was allocated by the call and belongs to the caller, so each successful read is
    // followed by a taskFree().
    com::taskFree(old);
    // The holder's handle is a small number anyone may name: only the holder
    // closes it or points it elsewhere.
    EXPECT_EQ(com::codeOf(comms->ClosePLC(held)), 0x8812);
    EXPECT_EQ(com::codeOf(comms->OnlineConfig(held, u"[DRVR]PORT:VIRTUAL7;", &old, 0, &mode)), 0x8812);
    // The text is empty, so nothing is redirected, but the 1 in the next argument asks to set the
    // mode, and that is refused like a change.
    EXPECT_EQ(com::codeOf(comms->OnlineConfig(held, u"", &old, 1, &mode)), 0x8812) << "nor its mode";
    EXPECT_EQ(com::codeOf(comms->OnlineConfig(held, u"", &old, 0, &mode)), 0x0500);
    // The text is still the holder's, so the refused VIRTUAL7 above has changed nothing.
    EXPECT_EQ(platform::text::toUtf8(old), config);
    com::taskFree(old);
    EXPECT_EQ(com::codeOf(other->ClosePLC(mine)), 0x8812) << "nor does anyone close a shared open";
    uint16_t sameClient = 0;
    ASSERT_EQ(com::codeOf(other->OpenPLC(platform::text::toUtf16(config).c_str(), 1, &sameClient, &scratch)),
              0x0800);
    // Sent by hand, because command() uses the fixture's client and waits on its sink.
    other->SendCommand(sameClient, plc::kCmdStatus, parameter(16), tag(99));
    ASSERT_TRUE(pumpUntil([&] { return otherSink->replies.size() == 1; }));
    EXPECT_EQ(otherSink->replies[0].result, 0) << "the holder's own opens are not locked out";
    EXPECT_EQ(com::codeOf(other->ClosePLC(held)), 0x0800);
    // The handle opened during the lock works now without being opened again.
    EXPECT_EQ(command(mine, plc::kCmdStatus, parameter(16)).result, 0) << "released";
    other.reset();
    pump();
    otherSink->Release();
}

TEST_F(VirtualPlcs, ModePointReportsChangesAndIsWritten) {
    const uint16_t h = openPlc("[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;");
    const middleware::PointEntry point{u"SPEC1", u"[POINT]ADDRESS:SPEC1;", 0, h};
    middleware::DataTiming watch{};
    // The point is read every 20 ms, but a reply comes for the first value and then when the value
    // differs.
    watch.intervalMs = 20;
    watch.access = middleware::kReadOnChange | middleware::kReadRepeat;
    ASSERT_EQ(com::codeOf(comms->GetData(std::span(&point, 1), watch, tag(1))), 0x0800);
    ASSERT_TRUE(pumpUntil([&] { return sink->replies.size() == 1; }));
    EXPECT_EQ(sink->replies[0].hPLC, h);
    // For a point, the reply's two 16-bit fields hold one 32-bit value, `command` its low half and
    // `result` its high half. A mode of 1 is thus seen as command 1 and result 0.
    EXPECT_EQ(sink->replies[0].command | (sink->replies[0].result << 16), 1u) << "running";
    std::vector<uint8_t> block =
        plc::BlockWriter().add(plc::kStructSetMode, std::vector<uint8_t>(124)).take();
    // The block's own header takes 8 bytes, and the mode is the word 2 bytes into the data behind
    // it.
    plc::putWord(block, 8 + 2, plc::kModeProgram);
    std::vector<uint8_t> value(4);
    value[0] = 7;
    value.insert(value.end(), block.begin(), block.end());
    ASSERT_EQ(com::codeOf(comms->SetData(std::span(&point, 1), value, tag(2))), 0x0800);
    // The first value is reply 0, the write's completion 1 and the change 2. The next check relies
    // on that order.
    ASSERT_TRUE(pumpUntil([&] { return sink->replies.size() == 3; }));  // the completion and the change
    EXPECT_EQ(sink->replies[2].command | (sink->replies[2].result << 16), 0u) << "program";
    // The stop names the same point and timing as the watch, with the stop bit added.
    watch.access |= middleware::kReadStop;
    ASSERT_EQ(com::codeOf(comms->GetData(std::span(&point, 1), watch, tag(3))), 0x0800);
    // The mode's low byte again, now at 4 + 8 + 2 = 14, because the value has 4 bytes in front of
    // the block.
    value[4 + 8 + 2] = plc::kModeRun;
    comms->SetData(std::span(&point, 1), value, tag(4));
    // Three replies are in and the second write's completion makes four, so a fifth would be a
    // report from the watch. 200 ms leave room for ten of its intervals.
    EXPECT_FALSE(pumpUntil([&] { return sink->replies.size() > 4; }, std::chrono::milliseconds(200)))
        << "stopped";
}

namespace {

std::vector<uint8_t> toolBlock(uint16_t type, std::vector<uint8_t> data) {
    return plc::BlockWriter().add(type, data).take();
}

// A ping of a.b.c.d: the address with its first octet in the high byte.
std::vector<uint8_t> ping(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return toolBlock(326, {d, c, b, a, 1, 0, 0, 0});
}

}  // namespace

TEST_F(VirtualPlcs, ToolCommandsAnswerWithTheLayoutsTheToolsRead) {
    // The log is given two records and a capacity of two, so it starts out full.
    const uint16_t h = openPlc(
        "[DEV]DEV:MX7H-H;[NET]NET:TESSELLINK;[VPLC]NODES:1-3;ERRLOG:021E.0000,0101.0002;ERRCAP:2;"
        "[DRVR]PORT:VIRTUAL21;");
    // A deque leaves its elements where they are when it grows, so sub-blocks taken from earlier
    // replies can still be read after later commands.
    std::deque<mwtest::Reply> replies;  // the sub-blocks read lie in them
    auto first = [&](uint16_t cmd, const std::vector<uint8_t>& block) {
        const auto s = subs(replies.emplace_back(command(h, cmd, block)));
        // Type 0 stands for a reply without sub-blocks, so the check of the type fails before any
        // data is read.
        return s.empty() ? plc::SubBlock{0, {}} : s[0];
    };
    const plc::SubBlock log = first(62, parameter(17));
    ASSERT_EQ(log.type, 453);
    EXPECT_EQ(plc::readWord(log.data, 0), 2) << "capacity";
    EXPECT_EQ(plc::readWord(log.data, 2), 2) << "full";
    // Records of 18 bytes start at byte 6, so the second one is at 24. Its code is the 0101 of the
    // ERRLOG entry, read as hexadecimal.
    EXPECT_EQ(plc::readWord(log.data, 6 + 18), 0x0101) << "second record's code";
    EXPECT_EQ(plc::readWord(log.data, 6 + 18 + 14), 2026);
    EXPECT_EQ(command(h, 61, parameter(17)).result, 0);
    EXPECT_EQ(plc::readWord(first(62, parameter(17)).data, 2), 0) << "cleared";

    const plc::SubBlock unit = first(plc::kCmdStatus, parameter(17));
    ASSERT_EQ(unit.type, 235);
    // One word for each node from byte 35 on: node 3 is at 35 + 2 * 2 = 39, node 4 at 41.
    // NODES:1-3 makes the first present and the second absent.
    EXPECT_EQ(plc::readWord(unit.data, 35 + 2 * 2), 1) << "node 3 present";
    EXPECT_EQ(plc::readWord(unit.data, 35 + 2 * 3), 0) << "node 4 absent";
    EXPECT_EQ(first(plc::kCmdStatus, parameter(16)).type, plc::kStructStatus) << "the PLC's own";

    const plc::SubBlock down = first(456, parameter(240));
    ASSERT_EQ(down.type, 119);
    ASSERT_EQ(down.data.size(), 60u);
    EXPECT_EQ(down.data[17], 0x23) << "hour in BCD";
    EXPECT_EQ(plc::readWord(down.data, 20), 1);
    // 455 clears what 456 reads, as 61 does for the log that 62 reads.
    EXPECT_EQ(command(h, 455, parameter(240)).result, 0);
    EXPECT_EQ(plc::readWord(first(456, parameter(240)).data, 20), 0) << "counters cleared";

    EXPECT_EQ(first(104, parameter(17)).type, 321);
    const plc::SubBlock units = first(93, {});
    ASSERT_EQ(units.type, 207);
    EXPECT_EQ(units.data[0], 1);
    // The list starts with the number of units in one byte, so the first unit's entry begins at
    // byte 1 and this is the fourth byte of it.
    EXPECT_EQ(units.data[1 + 3], 8) << "a Tessel Link unit";
    const plc::SubBlock firmware = first(423, toolBlock(109, std::vector<uint8_t>(4)));
    ASSERT_EQ(firmware.type, 111);
    EXPECT_STREQ(reinterpret_cast<const char*>(firmware.data.data() + 6), "Ver 2.0");

    // Sent before and after the change to program mode with the same block, so the mode alone
    // accounts for the two results.
    EXPECT_EQ(command(h, 87, toolBlock(101, std::vector<uint8_t>{1})).result, 0x8A0B)
        << "not in program mode";
    std::vector<uint8_t> mode = toolBlock(plc::kStructSetMode, std::vector<uint8_t>(124));
    plc::putWord(mode, 8 + 2, plc::kModeProgram);
    ASSERT_EQ(command(h, plc::kCmdSetMode, mode).result, 0);
    EXPECT_EQ(command(h, 87, toolBlock(101, std::vector<uint8_t>{1})).result, 0);

    // Command 156 carries several tests, told apart by the type of the sub-block: 307 here, 327
    // below and 326 in ping(). The reply comes back with the type that was sent.
    const plc::SubBlock echo = first(156, toolBlock(307, {128, 0, 0, 0}));
    ASSERT_EQ(echo.type, 307);
    EXPECT_EQ(plc::readWord(echo.data, 2), 0) << "good";
    EXPECT_EQ(first(156, toolBlock(327, {0, 0, 0})).type, 327);
    EXPECT_EQ(command(h, 156, toolBlock(327, {1, 0, 0})).result, 0) << "clear";
}

TEST_F(VirtualPlcs, PingFindsPresentHostsAndFaultSwitchesShortenOrMute) {
    const uint16_t h = openPlc(
        "[DEV]DEV:MX7H-H;[NET]NET:ETHERNET;[ADDRESS]IPADDR:127.0.250.1;[VPLC]NODES:1-4;[DRVR]PORT:"
        "VIRTUAL22;");
    const struct {
        std::vector<uint8_t> block;
        // Three addresses near each other: 102 answers, 109 on the same network does not, and 102
        // with a third octet of 251 does not either, so the whole address counts and not its last
        // octet.
        uint16_t outcome;
    } pings[] = {{ping(127, 0, 250, 102), 1}, {ping(127, 0, 250, 109), 0}, {ping(127, 0, 251, 102), 0}};
    for (const auto& p : pings) {
        const mwtest::Reply r = command(h, 156, p.block);
        const auto s = subs(r);
        ASSERT_EQ(s.size(), 1u);
        // The outcome is in the last word of the 8 bytes, at 6.
        EXPECT_EQ(plc::readWord(s[0].data, 6), p.outcome);
    }
    const mwtest::Reply ethernet = command(h, plc::kCmdStatus, parameter(17));
    EXPECT_EQ(subs(ethernet)[0].data.size(), 2562u) << "full Ethernet form";

    // SHORTBLOCK leaves the status with its proper type and a result that can still be split into
    // sub-blocks, but with 4 bytes of data.
    const uint16_t cut = openPlc("[DEV]DEV:MX7H-H;[NET]NET:VEXLINK;[VPLC]SHORTBLOCK:1;[DRVR]PORT:VIRTUAL23;");
    const mwtest::Reply cutReply = command(cut, plc::kCmdStatus, parameter(17));
    const auto shortened = subs(cutReply);
    ASSERT_EQ(shortened.size(), 1u);
    EXPECT_EQ(shortened[0].type, 227);
    EXPECT_EQ(shortened[0].data.size(), 4u);

    // Node 3 is addressed and muted. It still answers the test command, while an identification
    // runs into the time-out of 50 with the same code as a node that is absent.
    const uint16_t muted =
        openPlc("[DEV]DEV:MX7H-H;[NET]NET:VEXLINK;TMO:50;[ADDRESS]DA1:3;[VPLC]MUTE:3;[DRVR]PORT:VIRTUAL24;");
    EXPECT_EQ(command(muted, 156, toolBlock(327, {0, 0, 0})).result, 0);
    EXPECT_EQ(command(muted, plc::kCmdIdentify, parameter(16)).result, 0x891B) << "no identification";
}

TEST_F(VirtualPlcs, DataLinkTablesAreKeptAsWrittenAndMalformedOnesRefused) {
    const uint16_t net = openPlc("[DEV]DEV:K200H;[NET]NET:VEXNET;[ADDRESS]DA1:2;[DRVR]PORT:VIRTUAL22;");
    // The data is copied out because the reply it lies in is local to the lambda. Without a
    // sub-block the type is 0.
    const auto table = [&](uint16_t h) {
        const auto reply = command(h, 102, parameter(17));
        const auto s = subs(reply);
        return s.empty() ? std::pair<uint16_t, std::vector<uint8_t>>{}
                         : std::pair{s[0].type, std::vector<uint8_t>(s[0].data.begin(), s[0].data.end())};
    };
    const auto [type, first] = table(net);
    ASSERT_EQ(type, 318);
    // 5 bytes of header and 32 entries of 11 bytes make 357. Byte 4 is the number of entries in
    // use; the size stays the same whatever it says.
    ASSERT_EQ(first.size(), 357u);
    EXPECT_EQ(first[4], 2) << "a unit never written holds two entries";

    std::vector<uint8_t> written(357, 0);
    written[4] = 32;
    // Entry i starts at 5 + 11 * i, so the last one is at 346 and ends with the table. Each gets a
    // different first byte, which would show entries lost or out of order.
    for (int i = 0; i < 32; ++i) written[5 + 11 * i] = static_cast<uint8_t>(i + 1);
    const auto write = [&](uint16_t sub, const std::vector<uint8_t>& data) {
        // The unit's address, 17 with its low byte first, goes before the table in the same block.
        auto block =
            plc::BlockWriter().add(plc::kStructParameter, std::vector<uint8_t>{17, 0}).add(sub, data).take();
        return command(net, 103, block).result;
    };
    EXPECT_EQ(write(318, written), 0);
    EXPECT_EQ(table(net).second, written);
    written[4] = 33;
    EXPECT_EQ(write(318, written), 0x8A0D) << "more entries than a table holds";
    EXPECT_EQ(write(318, std::vector<uint8_t>(356)), 0x8A0D) << "short";
    // 143 bytes is the right size for a table of type 311, as the link below shows, so it is the
    // type that does not suit this network.
    EXPECT_EQ(write(311, std::vector<uint8_t>(143)), 0x8A0D) << "another network's table";
    // Read back from the unit: 32 is the count of the good write, while `written` now says 33.
    EXPECT_EQ(table(net).second[4], 32) << "kept";

    const uint16_t link = openPlc("[DEV]DEV:MX7H-H;[NET]NET:VEXLINK;[VPLC]NODES:1-3;[DRVR]PORT:VIRTUAL23;");
    const auto [linkType, nodes] = table(link);
    ASSERT_EQ(linkType, 311);
    ASSERT_EQ(nodes.size(), 19u + 2 * 62);
    // One word for each node from byte 19 on, so node 3 is at 23 and node 4 at 25. A node that
    // takes no part holds 0xFFFF.
    EXPECT_EQ(plc::readWord(nodes, 19 + 2 * 2), 0) << "node 3 takes part";
    EXPECT_EQ(plc::readWord(nodes, 19 + 2 * 3), 0xFFFF) << "node 4 is absent";
    EXPECT_EQ(command(openPlc("[DEV]DEV:MX7H-H;[NET]NET:ETHERNET;[DRVR]PORT:VIRTUAL24;"), 102, parameter(17))
                  .result,
              0x8A09)
        << "no data-link table on Ethernet";
}

// A link network's unit: its data link starts (reporting it only after its
// start delay) and stops; the network's parameters are written through the
// unit at node 0 only, never while its data link runs, and every node reads
// them.
TEST_F(VirtualPlcs, LinkNetworkUnitsRunTheDataLinkAndKeepTheNetworksParameters) {
    // Both opens use the same network text, so they meet the same network. DLKDELAY puts time
    // between the start of the data link and its being reported.
    const std::string network =
        "[NET]NET:TESSELLINK;[VPLC]NODES:1-3;CYCLE:25;WIRED:1;DLKDELAY:100;[DRVR]PORT:VIRTUAL25;";
    // No DA1 means the unit at the port itself; the second open goes through it to node 2.
    const uint16_t local = openPlc("[DEV]DEV:MX7H-H;" + network);
    const uint16_t remote = openPlc("[DEV]DEV:MX7H-H;[ADDRESS]DA1:2;" + network);
    std::deque<mwtest::Reply> replies;
    auto first = [&](uint16_t h, uint16_t cmd, const std::vector<uint8_t>& block) {
        const auto s = subs(replies.emplace_back(command(h, cmd, block)));
        return s.empty() ? plc::SubBlock{0, {}} : s[0];
    };
    const plc::SubBlock unit = first(local, plc::kCmdIdentify, parameter(240));
    ASSERT_EQ(unit.type, 234);
    EXPECT_EQ(plc::readWord(unit.data, 7), 32) << "a wired unit's node limit";

    const plc::SubBlock status = first(local, 105, parameter(17));
    ASSERT_EQ(status.type, 319);
    // The CYCLE of the configuration.
    EXPECT_EQ(plc::readWord(status.data, 0), 25);
    EXPECT_EQ(status.data[2], 1) << "the lowest node polls";
    // Entries of 9 bytes start at byte 7, so node 3 is at 25 and node 4 at 34.
    EXPECT_EQ(plc::readWord(status.data, 7 + 9 * 2), 1) << "node 3 takes part";
    EXPECT_EQ(plc::readWord(status.data, 7 + 9 * 3), 0);

    const std::vector<uint8_t> written = {5, 20, 6, 40, 40, 3, 3, 2, 0, 0, 0};
    // Tried while the data link is still stopped, so the refusal can be due to the remote address
    // alone. The same block is accepted from the local unit further down.
    EXPECT_EQ(command(remote, 110, toolBlock(324, written)).result, 0x8A08) << "only the local unit";
    EXPECT_EQ(command(local, 106, parameter(17)).result, 0);
    EXPECT_EQ(plc::readWord(first(local, 104, parameter(17)).data, 6), 0) << "not yet reported";
    // The data link already counts as running here, although the line above reads it as stopped:
    // the delay holds back the report and not the lock on the parameters.
    EXPECT_EQ(command(local, 110, toolBlock(324, written)).result, 0x8A1D) << "the data link runs";
    // Asks again and again until the start is reported.
    EXPECT_TRUE(pumpUntil([&] { return plc::readWord(first(local, 104, parameter(17)).data, 6) == 1; },
                          std::chrono::seconds(5)));
    EXPECT_EQ(command(local, 107, parameter(17)).result, 0);
    EXPECT_EQ(plc::readWord(first(local, 104, parameter(17)).data, 6), 0);

    // Stopping is enough to lift the refusal; nothing in the block has changed.
    EXPECT_EQ(command(local, 110, toolBlock(324, written)).result, 0);
    const plc::SubBlock read = first(remote, 109, parameter(17));
    ASSERT_EQ(read.type, 324);
    // Byte 1 comes back as written through the other unit, so the parameters belong to the
    // network. Byte 8 was written as 0 and reads as 2, because the unit that answers puts its own
    // node there.
    EXPECT_EQ(read.data[1], 20);
    EXPECT_EQ(read.data[8], 2) << "the reading unit's node";
}
