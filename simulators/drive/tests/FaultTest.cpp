/*
 * Sets the drive's fault switches one at a time and checks the exact answers to known requests,
 * both while a fault strikes and after it is used up. Most tests read a register back afterwards
 * or repeat the request, which tells a fault in the reply from one that also keeps the command
 * from being carried out. The last tests cover framing on the line, the frame log and the shipped
 * catalog. The fixture gives each fault test a fresh drive, so no switch carries over.
 */
#include "simulators/drive/tests/DriveFixture.h"

namespace drivesim::test {
namespace {

using namespace std::chrono_literals;
using FaultTest = DriveFixture;

// A read of register 02C6, which holds 1: 02 + C6 = C8 gives checksum 38, and the 1 in the answer
// makes it 37.
constexpr const char* kRead02C6 = "W0002C6000038\r";
constexpr const char* kAnswer02C6 = "W0002C6000137\r";

TEST_F(FaultTest, SilenceIgnoresTheRequest) {
    drive.faults().silence.once();
    // The write would set Pn103 to 200 (00C8); the read after it still finds 100 (0064), and its
    // answer shows that once is used up.
    expectExchanges({
        {"W01010300C833\r", ""},  // not answered and not carried out
        {"W0001030000FC\r", "W000103006498\r"},
    });
}

TEST_F(FaultTest, RefusalAnswersRegisterFramesWithTheRefusedOp) {
    FaultSwitches& f = drive.faults();
    f.refusal.once();
    f.refusalRegister = 0x0103;
    expectExchanges({
        {kRead02C6, kAnswer02C6},                // another register: untouched, not counted
        {"W01010300C833\r", "W05010300C82F\r"},  // refused: op + 4, not written
        {"W0001030000FC\r", "W000103006498\r"},
    });
    // With no register set, the refusal takes register frames at any address, so the read of 02C6
    // comes back with op 0 + 8. The coded status poll is not touched.
    f.refusal.always();
    f.refusalOffset = 8;
    f.refusalRegister.reset();
    expectExchanges({{kRead02C6, "W0802C6000030\r"}, {"N0100FF\r", "N0000000002FE\r"}});
}

TEST_F(FaultTest, DriveErrorAnswersCodedCommandsWithTheGivenCode) {
    FaultSwitches& f = drive.faults();
    f.driveError.always();
    f.driveErrorCode = 0x2D;
    // 69 is op-code 45 hexadecimal, the one in the second request, so the status poll passes. The
    // reply carries 2D in place of the outcome, and the servo stays off because the command is not
    // carried out.
    f.driveErrorCommand = 69;
    expectExchanges({
        {"N0100FF\r", "N0000000002FE\r"},
        {"N0265450153\r", "N01652D00026B\r"},
        {kRead02C6, kAnswer02C6},
    });
    EXPECT_FALSE(drive.model().servoOn());
}

TEST_F(FaultTest, BendsTheRepliesBytes) {
    // Two faults can strike the same reply: the first gets the stray text and a checksum of 38
    // instead of 37, the second only the stray text, and the third is untouched.
    FaultSwitches& f = drive.faults();
    f.badChecksum.once();
    f.stray.times(2);
    f.strayText = "?#";
    expectExchanges({
        {kRead02C6, "?#W0002C6000138\r"},
        {kRead02C6, std::string("?#") + kAnswer02C6},
        {kRead02C6, kAnswer02C6},
    });

    // Only the carriage return is missing; the checksum is still sent.
    f.unfinished.once();
    expectExchanges({
        {kRead02C6, "W0002C6000137"},
        {kRead02C6, kAnswer02C6},
    });

    f.late.once();
    f.lateBy = 700ms;
    // Calls receive() directly, since exchange() joins the bytes and drops the delay. The second
    // reply has no delay although lateBy is still 700 ms: the count decides, not the value.
    EXPECT_EQ(drive.receive(kRead02C6), (std::vector<Drive::Output>{{kAnswer02C6, 700ms}}));
    EXPECT_EQ(drive.receive(kRead02C6), (std::vector<Drive::Output>{{kAnswer02C6, 0ms}}));
}

// after(k): the fault strikes once k replies have gone out untouched.
TEST_F(FaultTest, FaultsHalfWay) {
    FaultSwitches& f = drive.faults();
    f.silence.once();
    // Replies one and two go out, the third request is met with silence, and the fourth is
    // answered because once is used up.
    f.silence.after(2);
    expectExchanges(
        {{kRead02C6, kAnswer02C6}, {kRead02C6, kAnswer02C6}, {kRead02C6, ""}, {kRead02C6, kAnswer02C6}});
}

// A write acknowledged but not carried out; a reply held for the test.
TEST_F(FaultTest, IgnoredWritesAndHeldReplies) {
    FaultSwitches& f = drive.faults();
    f.ignoredWrite.once();
    f.ignoredWriteRegister = 0x0103;
    expectExchanges({
        {"W01010300C833\r", "W01010300C833\r"},  // acknowledged
        {"W0001030000FC\r", "W000103006498\r"},  // still 100
    });
    // The read of 02C6 does not use up the hold, so the first read of 0103 is held and the second
    // is not.
    f.hold.once();
    f.holdRegister = 0x0103;
    EXPECT_FALSE(drive.receive(kRead02C6).front().held) << "another register";
    EXPECT_TRUE(drive.receive("W0001030000FC\r").front().held);
    EXPECT_FALSE(drive.receive("W0001030000FC\r").front().held);
}

// Frames that fail are dropped without a reply and do not disturb the next one.
TEST_F(FaultTest, TakesFramesAsTheyComeOffTheLine) {
    expectExchanges({
        {"xyW0002C6000038\r", kAnswer02C6},  // noise before the frame
        {"W0002C6000039\r", ""},             // wrong checksum: no answer
        {"W0002C600003\r", ""},              // short: no answer
        {"hello\r", ""},
    });
    // A frame in pieces, and two in one go.
    EXPECT_EQ(exchange("W0002C6"), "");
    // The drive keeps the unfinished piece between calls, so these bytes complete the first frame
    // and bring a second; the answers come in the same order.
    EXPECT_EQ(exchange("000038\rN0100FF\r"), std::string(kAnswer02C6) + "N0000000002FE\r");
}

TEST_F(FaultTest, LogsEveryFrameAndMasksAccessCodes) {
    drive.faults().stray.once();
    // The expected log shows stray text although strayText is not set here, so ?# is its default.
    exchange("xyW0002C6000038\r");
    // The log stars out the data and the checksum, which is computed from the data, in the request
    // and in its echo alike. The next write to this register, with data 0001, is logged in full.
    exchange("W0120043A7C25\r");
    exchange("W0120040001DA\r");
    using E = FrameLog::Entry;
    constexpr auto in = FrameLog::Direction::Received;
    constexpr auto out = FrameLog::Direction::Sent;
    EXPECT_EQ(drive.log().entries(), (std::vector<E>{
                                         {in, "xyW0002C6000038\r"},
                                         {out, "?#W0002C6000137\r"},
                                         {in, "W012004******\r"},
                                         {out, "W012004******\r"},
                                         {in, "W0120040001DA\r"},
                                         {out, "W0120040001DA\r"},
                                     }));
}

TEST(DriveCatalog, ReadsTheShippedCatalog) {
    std::string error;
    const auto catalog = DriveCatalog::load(DriveCatalog::shippedFile(), error);
    ASSERT_TRUE(catalog) << error;
    Drive drive(DriveOptions{DriveIdentity{}, *catalog});
    const RegisterMap& registers = drive.model().registers();
    EXPECT_EQ(registers.value(0x0000), 0x00D0);  // programming, node 0
    EXPECT_EQ(registers.value(0x02C6), 1);       // reply checksums on
    EXPECT_TRUE(registers.exists(0x02C2));       // a parameter of build 326
    EXPECT_TRUE(registers.traits(0x0193)->needPassword);
    // Op-code 82 is 130 in decimal, and the status reply shows that the loaded catalog knows it.
    EXPECT_EQ(drive.receive("N0200827C\r").front().bytes, "N0000000002FE\r");  // HOME is a command

    // A failed load must also name the file in the error text.
    EXPECT_FALSE(DriveCatalog::load("no-such-catalog.mdb", error));
    EXPECT_NE(error.find("no-such-catalog.mdb"), std::string::npos);
}

}  // namespace
}  // namespace drivesim::test
