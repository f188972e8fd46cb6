// The drive link against the simulated drive: exchanges, the replies that
// go wrong and their retries, and the link's life.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "servolib/DriveLink.h"
#include "servolib/DriveRegisters.h"
#include "servolib/tests/DriveFixture.h"

namespace tvz::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class Link : public DriveFixture {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        ASSERT_EQ(LinkOpenPort(static_cast<int16_t>(port - 1), 19200), TV_OK);
    }
    int framesReceived() { return static_cast<int>(server->log().received().size()); }
};

TEST_F(Link, ReadsAndWritesRegisters) {
    int32_t value = -1;
    ASSERT_EQ(LinkReadRegister(0, 0x8800, &value), TV_OK);
    EXPECT_EQ(value, 2);
    ASSERT_EQ(LinkWriteRegister(0, 0x5000, 0x1234), TV_OK);
    ASSERT_EQ(LinkReadRegisterAsync(0, 0x5000, &value), TV_OK);
    EXPECT_EQ(value, 0x1234);
    std::vector<int32_t> words = {1, 2, 0xFFFF, 0x10004};
    ASSERT_EQ(LinkWriteRegisters(0, 0x3000, 4, words.data()), TV_OK);
    std::vector<int32_t> back(4, -1);
    ASSERT_EQ(LinkReadRegisters(0, 0x3000, 4, back.data()), TV_OK);
    EXPECT_EQ(back, (std::vector<int32_t>{1, 2, 0xFFFF, 4})) << "words travel as their low 16 bits";
    EXPECT_EQ(server->log().received().front(), "W008800000078\r");
}

TEST_F(Link, RefusedAndUnavailableRepliesAfterThreeTries) {
    struct Case {
        int offset;
        int32_t code;
    } cases[] = {{4, TV_ERR_REFUSED}, {8, TV_ERR_NOT_AVAILABLE}};
    for (const Case& c : cases) {
        withDrive([&](drivesim::Drive& d) {
            d.faults().refusalOffset = c.offset;
            d.faults().refusal.always();
        });
        const int before = framesReceived();
        int32_t value = 77;
        const auto start = Clock::now();
        EXPECT_EQ(LinkReadRegister(0, 0x8800, &value), c.code);
        EXPECT_GE(Clock::now() - start, 300ms) << "a pause after each of the three tries";
        EXPECT_EQ(value, 77);
        EXPECT_EQ(framesReceived() - before, 3);
    }
    withDrive([](drivesim::Drive& d) { d.faults().refusal.off(); });
    int32_t value = 0;
    EXPECT_EQ(LinkReadRegister(0, 0x8800, &value), TV_OK);
}

TEST_F(Link, BadRepliesAreTriedAgain) {
    // One bad reply, then a good one: the second try succeeds.
    const auto faults = {&drivesim::FaultSwitches::badChecksum, &drivesim::FaultSwitches::garbled,
                         &drivesim::FaultSwitches::unfinished, &drivesim::FaultSwitches::silence};
    for (auto fault : faults) {
        withDrive([&](drivesim::Drive& d) { (d.faults().*fault).once(); });
        const int before = framesReceived();
        int32_t value = 0;
        EXPECT_EQ(LinkReadRegister(0, 0x8800, &value), TV_OK);
        EXPECT_EQ(value, 2);
        EXPECT_EQ(framesReceived() - before, 2);
    }
    // Bad every time: the last try's code.
    withDrive([](drivesim::Drive& d) { d.faults().garbled.always(); });
    int32_t value = 0;
    EXPECT_EQ(LinkReadRegister(0, 0x8800, &value), TV_ERR_LINK);
}

// At the reply time-out of a user's line.
TEST_F(Link, ASilentDriveTimesOutThreeTimes) {
    SetReplyTimeout(kReplyTimeoutMs);
    withDrive([](drivesim::Drive& d) { d.faults().silence.always(); });
    int32_t value = 0;
    const auto start = Clock::now();
    EXPECT_EQ(LinkWriteRegister(0, 0x5000, 1), TV_ERR_TIMEOUT);
    EXPECT_GE(Clock::now() - start, 3 * 850ms);
    (void)value;
}

TEST_F(Link, ALateReplyIsDiscardedBeforeTheNextFrame) {
    withDrive([](drivesim::Drive& d) {
        d.faults().late.once();
        d.faults().lateBy = std::chrono::milliseconds(kAnsweringReplyTimeoutMs) + 50ms;
    });
    int32_t value = 0;
    // The first try times out; its reply comes 50 ms later, during the
    // pause, and is thrown away; the second try reads its own reply.
    ASSERT_EQ(LinkWriteRegister(0, 0x5001, 0x0042), TV_OK);
    ASSERT_EQ(LinkReadRegister(0, 0x5001, &value), TV_OK);
    EXPECT_EQ(value, 0x42);
}

TEST_F(Link, BlockWriteRefusedAtItsHeaderSendsNoData) {
    withDrive([](drivesim::Drive& d) {
        d.faults().refusalOffset = 4;
        d.faults().refusal.always();
    });
    const int32_t words[] = {1, 2};
    EXPECT_EQ(LinkWriteRegisters(0, 0x3000, 2, words), TV_ERR_BLOCK_WRITE_REFUSED);
    for (const std::string& line : server->log().received()) EXPECT_EQ(line.front(), 'W') << line;
    std::vector<int32_t> back(2, 9);
    EXPECT_EQ(LinkReadRegisters(0, 0x3000, 2, back.data()), TV_ERR_BLOCK_READ_REFUSED);
    EXPECT_EQ(back, (std::vector<int32_t>{9, 9}));
}

TEST_F(Link, NoRequestWaitsForALinkThatIsGone) {
    ASSERT_EQ(LinkClosePort(), TV_OK);
    int32_t value = 5;
    EXPECT_EQ(LinkReadRegister(0, 0x8800, &value), TV_ERR_INTERNAL);
    EXPECT_EQ(LinkReadRegisterAsync(0, 0x8800, &value), TV_ERR_INTERNAL);
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(LinkRunning());
}

TEST_F(Link, HostThreadsCallingWhileTheCommThreadStops) {
    // Readers on other threads while the link closes: each gets its answer
    // or a failure, none hangs, and no read succeeds after the close.
    std::atomic<bool> closed{false};
    std::atomic<int> staleSuccesses{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            for (int n = 0; n < 40; ++n) {
                int32_t value = 0;
                const bool wasClosed = closed;
                if (LinkReadRegister(0, 0x8800, &value) == TV_OK && wasClosed) ++staleSuccesses;
            }
        });
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(LinkClosePort(), TV_OK);
    closed = true;
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(staleSuccesses, 0);
}

TEST_F(Link, RequestsOfExportsOvertakePollers) {
    // The first read gets no answer, so the comm thread is held for a
    // time-out and a pause; meanwhile a poller's read and then an export's
    // read wait in their queues, and the export's is served first.
    withDrive([](drivesim::Drive& d) { d.faults().silence.once(); });
    std::thread blocker([] {
        int32_t v = 0;
        LinkReadRegister(0, 0x5000, &v);
    });
    ASSERT_TRUE(server->log().waitForReceived(1, kPatience));
    std::thread poller([] {
        int32_t v = 0;
        LinkReadRegisterAsync(0, 0x8801, &v);
    });
    std::this_thread::sleep_for(100ms);
    int32_t value = 0;
    EXPECT_EQ(LinkReadRegister(0, 0x8800, &value), TV_OK);
    blocker.join();
    poller.join();
    const auto lines = server->log().received();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].substr(3, 4), "5000") << "the second try of the held read";
    EXPECT_EQ(lines[2].substr(3, 4), "8800");
    EXPECT_EQ(lines[3].substr(3, 4), "8801");
}

}  // namespace
}  // namespace tvz::test
