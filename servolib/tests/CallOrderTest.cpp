// Calls from two threads against the simulated drive: a call that switches
// the servo or starts a motion while another thread ends its family runs
// wholly before that End or not at all.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "servolib/DriveRegisters.h"
#include "servolib/StatusStore.h"
#include "servolib/tests/DriveFixture.h"
#include "simulators/drive/Motions.h"

namespace tvz::test {
namespace {

using namespace std::chrono_literals;

struct Overtaken {
    const char* what;
    TvBool (*begin)(int16_t);
    TvBool (*end)(int16_t);
    TvBool (*call)();
};

void PrintTo(const Overtaken& o, std::ostream* out) {
    *out << o.what;
}

class CallOrder : public DriveFixture, public ::testing::WithParamInterface<Overtaken> {
protected:
    void SetUp() override {
        DriveFixture::SetUp();
        selectServo();
        unprotect();
    }
};

// End holds the drive's reply to its first write (the mode register) while
// the call comes from another thread: the family is still open then. The
// call waits for End and is refused, so the last the drive hears is End's
// stop. Without the order the call passed its gate at once and what it
// wrote followed End's stop: a servo switched on, a jog or a search started
// in a family already closed.
TEST_P(CallOrder, ACallThatEndOvertakesIsRefused) {
    const Overtaken& o = GetParam();
    ASSERT_TRUE(o.begin(0)) << std::hex << lastError();
    server->log().clear();
    withDrive([](drivesim::Drive& d) {
        d.faults().hold.once();
        d.faults().holdRegister = kModeRegister;
    });
    TvBool ended = 0, called = 1;
    std::thread ender([&] { ended = o.end(0); });
    ASSERT_TRUE(server->waitUntilHolding(kPatience));
    std::atomic<bool> calling{false};
    std::thread caller([&] {
        calling = true;
        called = o.call();
    });
    EXPECT_TRUE(waitFor([&] { return calling.load(); }));
    // A moment for the call to get as far as it can while End is held.
    std::this_thread::sleep_for(100ms);
    server->release();
    ender.join();
    caller.join();

    EXPECT_TRUE(ended);
    EXPECT_FALSE(called);
    EXPECT_EQ(lastError(), TV_ERR_STATE);
    EXPECT_EQ(drivesim::motions(server->log().received()), std::vector<std::string>{"stop"});
    EXPECT_FALSE(withDrive([](drivesim::Drive& d) { return d.model().servoOn(); }));
    EXPECT_FALSE(TestStateFlag(kFlagExclusive));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallOrder,
    ::testing::Values(Overtaken{"AnalysisServoOn", TvFFTBegin, TvFFTEnd,
                                [] {
                                    int32_t on = 0;
                                    return TvFFTServoOn(0, &on);
                                }},
                      Overtaken{"InertiaServoOn", TvInertiaBegin, TvInertiaEnd,
                                [] {
                                    int32_t on = 0;
                                    return TvInertiaServoOn(0, &on);
                                }},
                      Overtaken{"JogStart", TvJogBegin, TvJogEnd, [] { return TvJogStart(0, 0); }},
                      Overtaken{"OriginSearchStart", TvOriginSearchBegin, TvOriginSearchEnd,
                                [] { return TvOriginSearchStart(0, 0); }}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace tvz::test
