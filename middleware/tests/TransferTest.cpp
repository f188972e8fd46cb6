// Transfers as the server takes them: blocks that do not hold what they
// claim are refused, and a transfer whose PLC goes ends with an error (and
// is counted so).

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "middleware/devices/PlcBlocks.h"
#include "middleware/server/StatisticsObject.h"
#include "middleware/tests/CommsFixture.h"

namespace com = platform::com;

namespace {

using mwtest::tag;
using ServerTransfers = mwtest::CommsFixture;

// The commands that StartTransfer() is given here. 7 in the table of refused cases is deliberately
// none of them.
constexpr uint16_t kDownloadProgram = 3, kDownloadMemory = 4, kUploadMemory = 6;

// Lays out 324 bytes of header, with the address at 260 and the three numbers at 312, 316 and 320,
// then `data` zero bytes. Nothing ties the numbers to the bytes, so a block can lie: (0, 8, 8, 4)
// claims 8 bytes and carries 4. The address has 52 bytes of room, its terminator included.
std::vector<uint8_t> memoryBlock(int32_t offset, int32_t length, int32_t buffer, std::size_t data,
                                 const char* address = "D100/") {
    std::vector<uint8_t> d(324 + data, 0);
    std::strcpy(reinterpret_cast<char*>(d.data() + 260), address);
    std::memcpy(d.data() + 312, &offset, 4);
    std::memcpy(d.data() + 316, &length, 4);
    std::memcpy(d.data() + 320, &buffer, 4);
    return middleware::plc::BlockWriter().add(10, d).take();
}

// The file name stands at 0 and the mask's length at 520, followed by `data` zero bytes. With a
// mask of 40 and 4 bytes of data the mask would run past the end.
std::vector<uint8_t> programBlock(const char* file, uint16_t mask, std::size_t data) {
    std::vector<uint8_t> d(522 + data, 0);
    std::strcpy(reinterpret_cast<char*>(d.data()), file);
    std::memcpy(d.data() + 520, &mask, 2);
    return middleware::plc::BlockWriter().add(9, d).take();
}

}  // namespace

TEST_F(ServerTransfers, BlocksThatDoNotHoldWhatTheyClaimAreRefused) {
    const uint16_t h = openPlc("[DEV]DEV:MX7G-H;[NET]NET:VEXLINK;[DRVR]PORT:VIRTUAL1;");
    std::vector<uint8_t> cut = memoryBlock(0, 4, 4, 4);
    // Cut after the writer has finished, so the block was whole and consistent before it lost its
    // last five bytes.
    cut.resize(cut.size() - 5);
    struct Case {
        const char* what;
        uint16_t command;
        std::vector<uint8_t> block;
    } cases[] = {
        {"no block", kUploadMemory, {1, 2, 3}},
        {"not a transfer's command", 7, memoryBlock(0, 4, 4, 0)},
        {"a program block for memory", kUploadMemory, programBlock("/tmp/x", 0, 0)},
        {"a negative length", kUploadMemory, memoryBlock(0, -4, -4, 0)},
        {"a negative offset", kUploadMemory, memoryBlock(-1, 4, 4, 0)},
        {"a buffer length that is not the length", kUploadMemory, memoryBlock(0, 4, 8, 0)},
        {"fewer bytes than the length", kDownloadMemory, memoryBlock(0, 8, 8, 4)},
        {"a block cut short", kDownloadMemory, cut},
        {"no address", kUploadMemory, memoryBlock(0, 4, 4, 0, "/")},
        {"a mask longer than the block", kDownloadProgram, programBlock("/tmp/x", 40, 4)},
        {"no program file", kDownloadProgram, programBlock("", 0, 0)},
    };
    // The handle is an open PLC, so the refusal can come from the command or the block alone.
    for (const Case& c : cases) {
        EXPECT_EQ(com::codeOf(comms->StartTransfer(h, c.command, c.block, tag(1), tag(2))), 0x880D) << c.what;
    }
    // Here the block is good and the handle was not opened, which has a code of its own.
    EXPECT_EQ(com::codeOf(comms->StartTransfer(99, kUploadMemory, memoryBlock(0, 4, 4, 0), tag(1), tag(2))),
              0x880E);
    // Anything a refused transfer had still queued would arrive now; the return value has to be
    // the whole answer.
    pump();
    EXPECT_TRUE(sink->replies.empty());
}

TEST_F(ServerTransfers, ATransferWhosePlcIsClosedEndsWithAnError) {
    const uint16_t h = openPlc("[DEV]DEV:MX7G-H;[NET]NET:VEXLINK;[DRVR]PORT:VIRTUAL1;[VPLC]DELAY:5000;");
    // Entered before the start, so the sink takes what arrives under this tag as progress of a
    // transfer and not as a reply.
    sink->transfers.insert(tag(1));
    ASSERT_EQ(
        com::codeOf(comms->StartTransfer(h, kUploadMemory, memoryBlock(0, 4000, 4000, 0), tag(1), tag(2))),
        0x0800);
    ASSERT_EQ(com::codeOf(comms->ClosePLC(h)), 0x0800);
    ASSERT_TRUE(pumpUntil([&] { return sink->progress.size() == 2; }));
    EXPECT_EQ(sink->progress[0], 4000u) << "start";
    // The two top bits mark the end and the low bits hold the error: 0xC0000000 | 0x891C is
    // 0xC000891C.
    EXPECT_EQ(sink->progress[1], 3u << 30 | 0x891C) << "ended by the close, never finished";
    EXPECT_EQ(server->statistics().transfersFailed, 1u);

    // What the statistics program reads of it.
    auto statistics = com::ComPtr<middleware::IRLYStatistics>::adopt(new middleware::StatisticsObject);
    middleware::ServerCounters counters{};
    ASSERT_EQ(com::codeOf(statistics->GetCounters(&counters)), middleware::kCommsDone);
    EXPECT_EQ(counters.plcs, 0u);
    EXPECT_EQ(counters.transfersFailed, 1u);
    EXPECT_EQ(counters.transfersDone, 0u);
    // Compared with the server's own count, as the number of commands depends on what the fixture
    // and the calls above sent.
    EXPECT_EQ(counters.commands, server->statistics().commands);
    EXPECT_EQ(counters.blocks, middleware::ServerData::kBlocks);
    EXPECT_EQ(com::codeOf(statistics->GetCounters(nullptr)), middleware::kCommsBadArgument);
}

TEST_F(ServerTransfers, APlcAnotherClientHoldsExclusivelyIsNotTransferred) {
    const std::string config = "[DEV]DEV:MX7G-H;[NET]NET:VEXLINK;[DRVR]PORT:VIRTUAL1;";
    // 5 opens exclusively. The second client's shared open below still succeeds; it is the
    // transfer that is refused.
    const uint16_t held = openPlc(config, 5);
    auto other = com::ComPtr<middleware::IRLYComms>::adopt(new middleware::CommsObject);
    auto* otherSink = new mwtest::ReplySink(server->data());
    other->RegisterCallback(otherSink, 0x2000);
    uint16_t theirs = 0;
    uint32_t scratch = 0;
    ASSERT_EQ(com::codeOf(other->OpenPLC(platform::text::toUtf16(config).c_str(), 1, &theirs, &scratch)),
              0x0800);
    EXPECT_EQ(
        com::codeOf(other->StartTransfer(theirs, kUploadMemory, memoryBlock(0, 4, 4, 0), tag(1), tag(2))),
        0x8812);
    // The second client goes first, then the pump lets pending calls to its sink finish, and the
    // sink's reference is given up last.
    comms->ClosePLC(held);
    other.reset();
    pump();
    otherSink->Release();
}
