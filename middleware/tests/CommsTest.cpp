// Commands to virtual PLCs and their replies through the shared memory:
// one reply for every command accepted, whatever the PLC does.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "middleware/tests/CommsFixture.h"
#include "platform/com/Implements.h"
#include "platform/com/TaskMemory.h"
#include "platform/text/Text.h"

namespace com = platform::com;
using middleware::IRLYComms;

namespace {

using mwtest::tag;
using Comms = mwtest::CommsFixture;

// The virtual PLCs' test command that answers with the block it was sent.
constexpr uint16_t kEcho = 0xF000;
const std::vector<uint8_t> kBlock = {0xFF, 0xFF, 0x06, 0x00, 0x05, 0x00, 0x02, 0x00, 0xAA, 0xBB};

}  // namespace

// The answer may be longer than the block sent, so only its beginning is compared. The sink copied
// the bytes during the callback, which is why the reply can still be examined after its record in
// the shared memory has been given back.
TEST_F(Comms, VirtualPlcEchoesTheBlockAndTheRecordIsFreedAfterTheReply) {
    const uint16_t h = openPlc("[DRVR]PORT:VIRTUAL1;");
    ASSERT_NE(h, 0);
    ASSERT_EQ(com::codeOf(comms->SendCommand(h, kEcho, kBlock, tag(1))), 0x0800);
    ASSERT_TRUE(pumpUntil([&] { return sink->replies.size() == 1; }));
    const mwtest::Reply& r = sink->replies[0];
    EXPECT_EQ(r.info, tag(1));
    EXPECT_EQ(r.hPLC, h);
    EXPECT_EQ(r.command, kEcho);
    EXPECT_EQ(r.result, 0);
    ASSERT_GE(r.block.size(), kBlock.size());
    EXPECT_EQ(std::vector<uint8_t>(r.block.begin(), r.block.begin() + kBlock.size()), kBlock);
    EXPECT_EQ(server->data().blocksInUse(), 0u);
}

// The silent PLC is asked first but answered second: its reply comes only when its time of 50 has
// run out, while the other PLC refuses straight away. The tags tell which reply belongs to which
// command, and the refusal's result is the very number given in its configuration.
TEST_F(Comms, SilentPlcIsAnsweredAtItsTimeOutAndRefusalsCarryTheirResult) {
    const uint16_t silent = openPlc("[DRVR]PORT:VIRTUAL1;[VPLC]SILENT:1;[NET]TMO:50;");
    const uint16_t refusing = openPlc("[DRVR]PORT:VIRTUAL2;[VPLC]REFUSE:8A09;");
    comms->SendCommand(silent, 1, {}, tag(1));
    comms->SendCommand(refusing, 2, kBlock, tag(2));
    ASSERT_TRUE(pumpUntil([&] { return sink->replies.size() == 2; }));
    EXPECT_EQ(sink->replies[0].info, tag(2));
    EXPECT_EQ(sink->replies[0].result, 0x8A09);
    EXPECT_EQ(sink->replies[1].info, tag(1));
    EXPECT_EQ(sink->replies[1].result, 0x891B);
}

TEST_F(Comms, ClosingAPlcAnswersWhatWaitsAndUnknownPlcsAreRefused) {
    // The long delay keeps the command waiting while the PLC is closed, so its one reply must come
    // from the closing and not from the PLC.
    const uint16_t h = openPlc("[DRVR]PORT:VIRTUAL1;[VPLC]DELAY:5000;");
    comms->SendCommand(h, 1, {}, tag(7));
    EXPECT_EQ(com::codeOf(comms->ClosePLC(h)), 0x0800);
    ASSERT_TRUE(pumpUntil([&] { return sink->replies.size() == 1; }));
    EXPECT_EQ(sink->replies[0].result, 0x891C);
    // The closed handle is now unknown, so sending to it and closing it again are refused by the
    // call's own return value.
    EXPECT_EQ(com::codeOf(comms->SendCommand(h, 1, {}, tag(8))), 0x880E);
    EXPECT_EQ(com::codeOf(comms->ClosePLC(h)), 0x880E);

    uint16_t none = 0;
    uint32_t scratch = 0;
    // Neither configuration opens, and each is refused with a result of its own.
    EXPECT_EQ(com::codeOf(comms->OpenPLC(u"[DRVR]PORT:COM1,9600,Even,7,1;", 5, &none, &scratch)), 0x8917);
    EXPECT_EQ(com::codeOf(comms->OpenPLC(u"[DEV]DEV:MX7G-H;", 5, &none, &scratch)), 0x8822);
}

TEST_F(Comms, ClientThatLetsGoStillGetsItsRepliesAndItsPlcsAreClosed) {
    const uint16_t h = openPlc("[DRVR]PORT:VIRTUAL1;[VPLC]DELAY:5000;");
    comms->SendCommand(h, 1, {}, tag(9));
    // Drops the client's reference while a command still waits. The sink outlives it through the
    // fixture's own reference, so the reply has somewhere to go, with the same result as after
    // ClosePLC.
    comms.reset();
    ASSERT_TRUE(pumpUntil([&] { return sink->replies.size() == 1; }));
    EXPECT_EQ(sink->replies[0].result, 0x891C);
    EXPECT_EQ(server->plcs().size(), 0u);
}

// The first read gives the mode openPlc used, 5. The change passes a new configuration together
// with mode 1, and the last read must show both. Each call hands back a newly allocated string,
// which is freed before the pointer is used again.
TEST_F(Comms, OnlineConfigurationIsReadAndChanged) {
    const uint16_t h = openPlc("[DRVR]PORT:VIRTUAL1;");
    char16_t* old = nullptr;
    uint32_t mode = 0;
    ASSERT_EQ(com::codeOf(comms->OnlineConfig(h, u"", &old, 0, &mode)), 0x0500);
    EXPECT_EQ(platform::text::toUtf8(old), "[DRVR]PORT:VIRTUAL1;");
    EXPECT_EQ(mode, 5u);
    com::taskFree(old);
    ASSERT_EQ(com::codeOf(comms->OnlineConfig(h, u"[DRVR]PORT:VIRTUAL3;", &old, 1, &mode)), 0x0500);
    com::taskFree(old);
    comms->OnlineConfig(h, u"", &old, 0, &mode);
    EXPECT_EQ(platform::text::toUtf8(old), "[DRVR]PORT:VIRTUAL3;");
    EXPECT_EQ(mode, 1u);
    com::taskFree(old);
}

// A reply that comes late goes to the callback registered then: a null one
// is refused, so that there always is one.
TEST_F(Comms, NullCallbackIsRefusedAndALateReplyReachesTheRegisteredOne) {
    const uint16_t h = openPlc("[DRVR]PORT:VIRTUAL1;[VPLC]DELAY:50;");
    ASSERT_EQ(com::codeOf(comms->SendCommand(h, kEcho, kBlock, tag(1))), 0x0800);
    // Runs while the reply is still due, so the refusal must leave the sink registered for the
    // reply to reach it.
    EXPECT_EQ(com::codeOf(comms->RegisterCallback(nullptr, 0)), 0x880D);
    ASSERT_TRUE(pumpUntil([&] { return sink->replies.size() == 1; }));
    EXPECT_EQ(sink->replies[0].info, tag(1));

    // A second object starts without a callback, so its command is refused although the PLC itself
    // is open.
    auto fresh = com::ComPtr<IRLYComms>::adopt(new middleware::CommsObject);
    EXPECT_EQ(com::codeOf(fresh->RegisterCallback(nullptr, 0)), 0x880D);
    EXPECT_EQ(com::codeOf(fresh->SendCommand(h, kEcho, kBlock, tag(2))), 0x8107) << "no callback yet";
}
