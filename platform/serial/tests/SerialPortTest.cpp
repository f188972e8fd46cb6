/*
 * Exercises a serial port against a pseudo-terminal, so that no hardware is needed: what one side
 * writes, the other must read. The fixture opens the pseudo-terminal first and then the port on
 * its device path, and its tests start from that connected pair. They cover transfer, time limits,
 * queues, exclusive opening, hang-up and line settings, checking the returned status and often the
 * finer cause and error text as well. The tests outside the fixture build their own objects,
 * because they are about opens that fail or about plain conversions.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <termios.h>

#include <fstream>
#include <thread>

#include "platform/places/Places.h"
#include "platform/serial/LineSetup.h"
#include "platform/serial/PseudoTerminal.h"
#include "platform/serial/SerialPort.h"

using namespace platform::serial;
using namespace std::chrono_literals;

namespace {

// Only a guard against a hang: every wait below ends as soon as its bytes come.
constexpr auto kGuard = 5000ms;

// Collects exactly n bytes over as many reads as it takes, since one read may return just part of
// what was sent. It works for both ends of the line, which share the same read call. When a read
// fails or times out, the shorter string collected so far is returned, so the caller's comparison
// fails and shows what did arrive.
template <typename Source>
std::string readCount(Source& source, std::size_t n) {
    std::string got;
    char buffer[256];
    while (got.size() < n) {
        // Never asks for more than is still missing, so bytes after the first n stay queued for a
        // later read.
        const std::size_t want = std::min(sizeof buffer, n - got.size());
        const Result r = source.read(std::span<char>(buffer, want), kGuard);
        if (!r.ok()) break;
        got.append(buffer, r.count);
    }
    return got;
}

// Waits until the descriptor has something to report, without consuming it. Tests call this before
// they count or read, because bytes written at one end need not be visible at the other at once.
bool waitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(kGuard.count())) == 1;
}

class SerialPortTest : public ::testing::Test {
protected:
    // A failed assertion here is fatal, so the test body does not run with a half-opened pair.
    void SetUp() override {
        ASSERT_TRUE(pty.isOpen()) << pty.error();
        ASSERT_EQ(port.openDevice(pty.devicePath()), Status::Ok) << port.errorText();
    }

    // Declared before the port so that it is destroyed after it: the port closes while its far end
    // still exists.
    PseudoTerminal pty;
    SerialPort port;
};

// Every byte value, the flow-control and line-end characters among them.
std::string allBytes() {
    std::string s;
    // The counter is an int because an unsigned char could never reach 256, and the loop would not
    // end.
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
    return s;
}

}  // namespace

// Both directions are tried because each has its own processing in a terminal. A line that was not
// raw could turn a carriage return into a newline, or act on a control character instead of
// passing it on.
TEST_F(SerialPortTest, MovesEveryByteUnchangedBothWays) {
    const std::string bytes = allBytes();
    ASSERT_EQ(port.write(bytes, kGuard).count, bytes.size());
    EXPECT_EQ(readCount(pty, bytes.size()), bytes);

    ASSERT_TRUE(pty.write(bytes, kGuard).ok());
    EXPECT_EQ(readCount(port, bytes.size()), bytes);
}

TEST_F(SerialPortTest, ReadGivesWhatCameWithoutWaitingForMore) {
    ASSERT_TRUE(pty.write("W10", kGuard).ok());
    ASSERT_TRUE(waitReadable(port.readableFd()));
    char buffer[64];
    // The buffer has room for 64 bytes and three have come: the read must return those three and
    // not use up its limit waiting for the other 61.
    const Result r = port.read(buffer, kGuard);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(std::string(buffer, r.count), "W10");
}

TEST_F(SerialPortTest, ReadWithNothingComingTimesOutAfterItsLimit) {
    char buffer[8];
    // The steady clock cannot be set back, so a change of system time does not disturb the
    // measured wait.
    const auto start = std::chrono::steady_clock::now();
    const Result r = port.read(buffer, 60ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms);
    EXPECT_EQ(r.status, Status::Timeout);
    EXPECT_EQ(r.count, 0u);
    // A limit of zero is a plain poll: with nothing queued it reports a timeout too, not success
    // with a count of zero.
    EXPECT_EQ(port.read(buffer, 0ms).status, Status::Timeout);
}

TEST_F(SerialPortTest, WriteToAStalledLineStopsAtItsLimitAndCountsWhatWent) {
    // Nobody reads the far end, so the line's buffers fill up.
    const std::string big(1 << 20, 'x');
    // The megabyte is more than the line buffers, so the write must end between the two extremes:
    // some bytes taken, but not all. The count tells a caller where to resume.
    const Result r = port.write(big, 50ms);
    EXPECT_EQ(r.status, Status::Timeout);
    EXPECT_GT(r.count, 0u);
    EXPECT_LT(r.count, big.size());
    // Without a time limit only what fits at once is taken: nothing now.
    EXPECT_EQ(port.write("y", 0ms).count, 0u);
}

TEST_F(SerialPortTest, QueueCountsAndPurge) {
    ASSERT_TRUE(pty.write("abcdef", kGuard).ok());
    // Without this wait the count below could be taken before the six bytes arrive.
    ASSERT_TRUE(waitReadable(port.readableFd()));
    EXPECT_EQ(port.inputQueued().count, 6u);
    EXPECT_EQ(port.purge(Queue::Input), Status::Ok);
    EXPECT_EQ(port.inputQueued().count, 0u);
    char buffer[8];
    EXPECT_EQ(port.read(buffer, 0ms).status, Status::Timeout);

    // A pseudo-terminal hands written bytes straight to the far end: its
    // output queue is always empty, and purging and draining it succeed.
    ASSERT_TRUE(port.write("123", kGuard).ok());
    const Result out = port.outputQueued();
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(out.count, 0u);
    EXPECT_EQ(port.purge(Queue::Output), Status::Ok);
    EXPECT_EQ(port.purge(Queue::Both), Status::Ok);
    EXPECT_EQ(port.drain(kGuard), Status::Ok);
}

// An open port holds its device exclusively, even against another port object in the same process,
// and closing it ends that hold.
TEST_F(SerialPortTest, SecondOpenIsRefusedUntilTheFirstCloses) {
    SerialPort other;
    EXPECT_EQ(other.openDevice(pty.devicePath()), Status::AccessDenied);
    EXPECT_FALSE(other.isOpen());
    EXPECT_NE(other.errorText().find("in use"), std::string::npos) << other.errorText();
    EXPECT_EQ(other.cause(), Cause::InUse);
    port.close();
    ASSERT_EQ(other.openDevice(pty.devicePath()), Status::Ok) << other.errorText();
    // The reopened port still reaches the far end.
    ASSERT_TRUE(other.write("again", kGuard).ok());
    EXPECT_EQ(readCount(pty, 5), "again");
}

// Being disconnected is lasting: each later call on the port reports it, until close turns the
// answer into not open. The five bytes sent before the hang-up are not delivered; the first read
// already gives the disconnection.
TEST_F(SerialPortTest, FarEndHangingUpGivesDisconnectedFromThenOn) {
    ASSERT_TRUE(pty.write("lost?", kGuard).ok());
    pty.hangUp();
    char buffer[8];
    // Even a read without a time limit comes back.
    EXPECT_EQ(port.read(buffer, -1ms).status, Status::Disconnected);
    EXPECT_NE(port.errorText().find("gone"), std::string::npos) << port.errorText();
    EXPECT_EQ(port.cause(), Cause::Gone);
    EXPECT_EQ(port.write("x", kGuard).status, Status::Disconnected);
    EXPECT_EQ(port.inputQueued().status, Status::Disconnected);
    EXPECT_EQ(port.configure({}), Status::Disconnected);
    port.close();
    EXPECT_EQ(port.read(buffer, 0ms).status, Status::NotOpen);
}

// The hang-up may come before the thread enters its read or while it waits there, and both must
// end the same way. The read has no time limit, so if it were not woken, the join would never
// return.
TEST_F(SerialPortTest, HangUpWakesAWaitingRead) {
    Result r;
    std::thread reader([&] {
        char buffer[8];
        r = port.read(buffer, -1ms);
    });
    pty.hangUp();
    reader.join();
    // The result is shared with the reader thread without a lock; looking at it is correct only
    // after the join.
    EXPECT_EQ(r.status, Status::Disconnected);
}

TEST_F(SerialPortTest, WriteAfterTheFarEndHungUpGivesDisconnected) {
    pty.hangUp();
    EXPECT_EQ(port.write("W1002C6000028\r", kGuard).status, Status::Disconnected);
    EXPECT_EQ(port.purge(Queue::Input), Status::Disconnected);
}

// Setting lines that do not exist succeeds, so callers need no special case for pseudo-terminals.
// The known and counted flags tell "no information" apart from lines that are really off or
// counters really at zero.
TEST_F(SerialPortTest, LinesAndCountersAPseudoTerminalLacksStillAnswer) {
    EXPECT_EQ(port.setDtr(false), Status::Ok);
    EXPECT_EQ(port.setRts(true), Status::Ok);
    EXPECT_EQ(port.setBreak(true), Status::Ok);
    EXPECT_EQ(port.setBreak(false), Status::Ok);
    ModemLines lines;
    EXPECT_EQ(port.modemLines(lines), Status::Ok);
    EXPECT_FALSE(lines.known);
    LineErrors errors;
    EXPECT_EQ(port.clearErrors(errors), Status::Ok);
    EXPECT_FALSE(errors.counted);
    EXPECT_EQ(errors.overrun + errors.parity + errors.framing + errors.breaks, 0u);
}

namespace {

// One row of the settings table. The flag fields matter just for rows that expect success, and a
// field left at zero demands that the checked flags be off.
struct SettingsCase {
    LineSettings settings;
    Status expected;
    tcflag_t cflagsOn = 0;  // flags the terminal must then show
    tcflag_t iflagsOn = 0;
};

}  // namespace

TEST_F(SerialPortTest, SettingsTable) {
    const SettingsCase cases[] = {
        {{9600, 8, Parity::None, StopBits::One, Handshake::None}, Status::Ok},
        {{19200, 7, Parity::Even, StopBits::One, Handshake::None}, Status::Ok},
        {{115200, 8, Parity::Odd, StopBits::Two, Handshake::None}, Status::Ok, CSTOPB},
        {{2400, 8, Parity::Mark, StopBits::One, Handshake::None}, Status::Ok},
        {{2400, 8, Parity::Space, StopBits::One, Handshake::None}, Status::Ok},
        {{300, 5, Parity::None, StopBits::OneAndHalf, Handshake::None}, Status::Ok, CSTOPB},
        {{9600, 6, Parity::None, StopBits::One, Handshake::XonXoff}, Status::Ok, 0, IXON | IXOFF},
        {{9600, 8, Parity::None, StopBits::One, Handshake::RtsCts}, Status::Ok, CRTSCTS},
        {{9600, 8, Parity::None, StopBits::One, Handshake::Both}, Status::Ok, CRTSCTS, IXON | IXOFF},
        // Rates the termios table lacks.
        {{3600, 7, Parity::Even, StopBits::One, Handshake::None}, Status::Ok},
        {{7200, 7, Parity::Even, StopBits::One, Handshake::None}, Status::Ok},
        {{14400, 8, Parity::None, StopBits::One, Handshake::None}, Status::Ok},
        {{56000, 8, Parity::None, StopBits::One, Handshake::None}, Status::Ok},
        // Refused, as Windows refuses them.
        {{9600, 8, Parity::None, StopBits::OneAndHalf, Handshake::None}, Status::BadSetting},
        {{9600, 7, Parity::None, StopBits::OneAndHalf, Handshake::None}, Status::BadSetting},
        {{9600, 5, Parity::None, StopBits::Two, Handshake::None}, Status::BadSetting},
        {{9600, 4, Parity::None, StopBits::One, Handshake::None}, Status::BadSetting},
        {{9600, 9, Parity::None, StopBits::One, Handshake::None}, Status::BadSetting},
        {{0, 8, Parity::None, StopBits::One, Handshake::None}, Status::BadSetting},
        {{9600, 8, Parity::None, StopBits::One, static_cast<Handshake>(4)}, Status::BadSetting},
    };
    const LineSettings fallback{4800, 7, Parity::Even, StopBits::One, Handshake::None};
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.settings.baudRate) + " baud, " + std::to_string(c.settings.dataBits) +
                     " data bits");
        // Starting each row from the same known settings makes a refusal visible: after 8 data
        // bits with 1.5 stop bits is refused, the port must still report 4800 baud and 7 data
        // bits, not a mixture of both.
        ASSERT_EQ(port.configure(fallback), Status::Ok);
        EXPECT_EQ(port.configure(c.settings), c.expected) << port.errorText();
        EXPECT_EQ(port.settings(), c.expected == Status::Ok ? c.settings : fallback);
        const uint32_t baud = c.expected == Status::Ok ? c.settings.baudRate : fallback.baudRate;
        // Asks through the descriptor, not the port's own record, so the two are checked
        // separately.
        EXPECT_EQ(reportedBaud(port.readableFd()), baud);
        if (c.expected != Status::Ok) {
            EXPECT_FALSE(port.errorText().empty());
            EXPECT_EQ(port.cause(), Cause::Refused);
            continue;
        }
        termios t{};
        ASSERT_EQ(::tcgetattr(port.readableFd(), &t), 0);
        // Masking first limits the comparison to stop bits and hardware handshake. One and a half
        // stop bits with 5 data bits shows the same flag as two.
        EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), c.cflagsOn);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), c.iflagsOn);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);  // still raw
    }
}

// Either case of a letter is accepted, and an unknown letter gives no value instead of falling
// back to no parity.
TEST(LineSettings, ParityLetters) {
    EXPECT_EQ(parityFromLetter('e'), Parity::Even);
    EXPECT_EQ(parityFromLetter('E'), Parity::Even);
    EXPECT_EQ(parityFromLetter('n'), Parity::None);
    EXPECT_EQ(parityFromLetter('O'), Parity::Odd);
    EXPECT_EQ(parityFromLetter('m'), Parity::Mark);
    EXPECT_EQ(parityFromLetter('S'), Parity::Space);
    EXPECT_EQ(parityFromLetter('X'), std::nullopt);
}

TEST(SerialPort, OpeningWhatIsNoPortFails) {
    SerialPort port;
    const auto missing = platform::places::tempDir() / "ttyUSB9";
    // The same path is tried twice, first absent and then as a plain file, so this step must
    // precede the file's creation. Both give the same status; the cause tells them apart.
    EXPECT_EQ(port.openDevice(missing), Status::NotFound);
    EXPECT_NE(port.errorText().find("ttyUSB9"), std::string::npos) << port.errorText();
    EXPECT_EQ(port.cause(), Cause::NoSuchPort);
    std::ofstream(missing) << "plain file";
    EXPECT_EQ(port.openDevice(missing), Status::NotFound);
    EXPECT_EQ(port.cause(), Cause::NotSerial);
    EXPECT_FALSE(port.isOpen());
    char buffer[4];
    EXPECT_EQ(port.read(buffer, 0ms).status, Status::NotOpen);
    // The cause follows the latest failure: it was "not serial" after the open and changes with
    // the refused read.
    EXPECT_EQ(port.cause(), Cause::NotOpen);
    EXPECT_EQ(port.write("x", 0ms).status, Status::NotOpen);
    EXPECT_EQ(port.readableFd(), -1);
}

TEST(SerialPort, RefusedSettingsAtOpenLeaveThePortClosed) {
    PseudoTerminal pty;
    SerialPort port;
    // Eight data bits do not go with 1.5 stop bits. The device itself can be opened, so this
    // checks that a failure after that point is undone completely.
    EXPECT_EQ(port.openDevice(pty.devicePath(), {9600, 8, Parity::None, StopBits::OneAndHalf}),
              Status::BadSetting);
    EXPECT_FALSE(port.isOpen());
    EXPECT_NE(port.errorText().find("1.5"), std::string::npos) << port.errorText();
    EXPECT_EQ(port.cause(), Cause::Refused);
    // And the refused open left nothing locked.
    EXPECT_EQ(port.openDevice(pty.devicePath()), Status::Ok) << port.errorText();
}
