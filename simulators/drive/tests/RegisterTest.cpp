#include "simulators/drive/tests/DriveFixture.h"

namespace drivesim::test {
namespace {

using RegisterTest = DriveFixture;

TEST_F(RegisterTest, ReadsAndWritesParametersAndRefusesWhatItCannotTake) {
    expectExchanges({
        {"W0001030000FC\r", "W000103006498\r"},  // Pn103 at its catalog default 100
        {"W01010300C833\r", "W01010300C833\r"},  // a write is echoed
        {"W0001030000FC\r", "W00010300C834\r"},
        {"W0012340000BA\r", "W0812340000B2\r"},  // no such register: op + 8
        {"W01810000017D\r", "W058100000179\r"},  // the status register is read only: op + 4
        // Checksums not enforced: the replies still carry theirs.
        {"W0102C6000037\r", "W0102C6000037\r"},
        {"W0002C6000038\r", "W0002C6000038\r"},
    });
}

TEST_F(RegisterTest, ProtectedParametersWaitForTheAccessCode) {
    expectExchanges({
        {"W010193000467\r", "W050193000463\r"},  // locked: refused
        {"W0020040000DC\r", "W0020040001DB\r"},  // write protection reads 1
        {"W0120043A7C25\r", "W0120043A7C25\r"},  // the access code
        {"W0020040000DC\r", "W0020040000DC\r"},
        {"W010193000467\r", "W010193000467\r"},
        {"W0120040001DA\r", "W0120040001DA\r"},  // relocked
        {"W010193000467\r", "W050193000463\r"},
        {"W012004123495\r", "W012004123495\r"},  // a wrong code is taken but unlocks nothing
        {"W010193000467\r", "W050193000463\r"},
        {"W0120040000DB\r", "W0120040000DB\r"},  // the plain unlock value
        {"W010193000467\r", "W010193000467\r"},
    });
    EXPECT_EQ(drive.model().registers().value(0x0193), 4);
}

TEST_F(RegisterTest, MovesBlocksOfWords) {
    expectExchanges({
        {"W0330000002CB\r", "W0330000002CB\r"},  // block write: the frame is acknowledged,
        {"000100\r", "W0730000002C7\r"},         // a short block is refused
        {"00010002\r", "W0330000002CB\r"},       // and the block sent again taken
        {"W0230000002CC\r", "W0230000002CC00010002\r"},
        {"W0230000000CE\r", "W0630000000CA\r"},  // no words: refused
        {"W0233E70002E2\r", "W0A33E70002DA\r"},  // past the end of the trace area: not available
        {"W03810000017B\r", "W078100000177\r"},  // read only: refused, and no words awaited
        {"0001\r", ""},
        {"W0320030002D8\r", "W0720030002D4\r"},  // the write protection takes no blocks
    });
    EXPECT_EQ(drive.model().registers().value(0x3001), 2);
}

TEST_F(RegisterTest, RunsDriveFunctionsThroughTheFunctionRegisters) {
    // Reset to defaults: the select is echoed, the execute runs it, and the
    // one-shot function ends by itself.
    expectExchanges({
        {"W01010300C833\r", "W01010300C833\r"},
        {"W0120001005CA\r", "W0120001005CA\r"},
        {"W0120010001DD\r", "W0120010001DD\r"},
        {"W0020000000E0\r", "W0020000000E0\r"},
        {"W0001030000FC\r", "W000103006498\r"},
        {"N0100FF\r", "N00000080027E\r"},  // new parameters wait for a reset
        {"W0120002005BA\r", "W0120002005BA\r"},
        {"W0120010001DD\r", "W0120010001DD\r"},
        {"N0100FF\r", "N0000000002FE\r"},
        {"W0100010001FD\r", "W0100010001FD\r"},  // Pn001 takes effect after a restart
        {"N0100FF\r", "N00000080027E\r"},
    });
}

// The jog runs while its function is selected; deselecting it stops it.
// The absolute encoder set-up steps and then executes.
TEST_F(RegisterTest, JogsAndSetsUpTheAbsoluteEncoder) {
    const auto write = [this](const char* frame) { return exchange(frame) == frame; };
    EXPECT_TRUE(write("W0120010002DC\r"));  // no jog selected: nothing moves
    EXPECT_EQ(drive.model().jogDirection(), 0);
    EXPECT_TRUE(write("W0120001002CD\r"));
    EXPECT_TRUE(write("W0120010002DC\r"));
    EXPECT_EQ(drive.model().jogDirection(), 1);
    EXPECT_TRUE(write("W0120010003DB\r"));
    EXPECT_EQ(drive.model().jogDirection(), -1);
    EXPECT_TRUE(write("W0120010000DE\r"));
    EXPECT_EQ(drive.model().jogDirection(), 0);
    EXPECT_TRUE(write("W0120010002DC\r"));
    EXPECT_TRUE(write("W0120000000DF\r"));
    EXPECT_EQ(drive.model().jogDirection(), 0);

    EXPECT_TRUE(write("W0120001008C7\r"));
    EXPECT_TRUE(write("W0120010002DC\r"));
    EXPECT_EQ(drive.model().absoluteEncoderResets(), 0);
    EXPECT_TRUE(write("W0120010001DD\r"));
    EXPECT_EQ(drive.model().absoluteEncoderResets(), 1);
}

// The jog window's servo: switched on while the jog is selected, it goes
// off as the jog ends (function 0, or another function); a servo switched
// on before the jog stays on.
TEST_F(RegisterTest, TheJogsServoGoesOffWhenTheJogEnds) {
    struct Case {
        const char* name;
        bool onBefore;     // switched on before the jog, not by it
        const char* then;  // written into 2000 with the servo on
        bool onAfter;
    };
    const Case cases[] = {
        {"function 0", false, "W0120000000DF\r", false},
        {"another function", false, "W0120001006C9\r", false},
        {"the jog selected again", false, "W0120001002CD\r", true},
        {"on before the jog", true, "W0120000000DF\r", true},
    };
    const auto write = [this](const char* frame) { return exchange(frame) == frame; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive.model().setServo(c.onBefore);
        ASSERT_TRUE(write("W0120001002CD\r"));  // jog selected
        if (!c.onBefore) {
            EXPECT_TRUE(write("W0120010004DA\r"));  // its Servo ON
        }
        ASSERT_TRUE(drive.model().servoOn());
        ASSERT_TRUE(write(c.then));
        EXPECT_EQ(drive.model().servoOn(), c.onAfter);
        EXPECT_EQ(exchange("N0100FF\r"), c.onAfter ? "N0000000006FA\r" : "N0000000002FE\r");
        ASSERT_TRUE(write("W0120000000DF\r"));
    }
}

// A jog with the servo on moves the motor at the jog speed (600 r/min:
// 100000 units a second): the position and speed variables follow it on
// the line, and stay once the jog stops.
TEST_F(RegisterTest, AJoggedMotorMoves) {
    DriveModel::Clock::time_point now{};
    drive.model().setClock([&now] { return now; });
    drive.model().registers().define(0x0304, 600, {.parameter = true});
    const auto after = [&now](double seconds) {
        now +=
            std::chrono::duration_cast<DriveModel::Clock::duration>(std::chrono::duration<double>(seconds));
    };
    const char* const readMotion = "N060062020020002353\r";  // variables 32 and 35
    expectExchanges({
        {"W0120001002CD\r", "W0120001002CD\r"},  // jog selected
        {"W0120010002DC\r", "W0120010002DC\r"},  // forward with the servo off
    });
    after(1);
    expectExchanges({
        {readMotion, "N030062000202000000000000000097\r"},  // nothing moves
        {"W0120010004DA\r", "W0120010004DA\r"},             // servo on
    });
    after(0.5);
    expectExchanges({
        {readMotion, "N0300620006020000C3500000025826\r"},  // 50000, 600
        {"W0120010003DB\r", "W0120010003DB\r"},             // reverse
    });
    after(0.25);
    expectExchanges({
        {readMotion, "N030062000602000061A8FFFFFDA8E7\r"},  // 25000, -600
        {"W0120010000DE\r", "W0120010000DE\r"},             // stop
    });
    after(1);
    expectExchanges({{readMotion, "N030062000602000061A8000000008A\r"}});  // 25000, 0
}

TEST_F(RegisterTest, KeepsTheAlarmAndItsTraceback) {
    drive.model().raiseAlarm(0x51);
    expectExchanges({
        {"W00850A000071\r", "W00850A005120\r"},
        {"W00850000007B\r", "W00850000512A\r"},
        {"N0100FF\r", "N0000000008F8\r"},        // alarm, not ready
        {"N026B45014D\r", "N016B0A000882\r"},    // servo on refused: error 10
        {"W0120002001BE\r", "W0120002001BE\r"},  // alarm reset
        {"W0120010001DD\r", "W0120010001DD\r"},
        {"W00850A000071\r", "W00850A000071\r"},
        {"W00850000007B\r", "W00850000512A\r"},  // the traceback keeps it
        {"W0120001006C9\r", "W0120001006C9\r"},  // until it is cleared
        {"W0120010001DD\r", "W0120010001DD\r"},
        {"W00850000007B\r", "W00850000007B\r"},
    });
    drive.model().setEmergency(true);
    EXPECT_EQ(exchange("N0100FF\r"), "N0000000001FF\r");
}

}  // namespace
}  // namespace drivesim::test
