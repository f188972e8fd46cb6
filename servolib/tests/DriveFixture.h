#pragma once

// The library's state made fresh for each test, and a simulated drive on
// a pseudo-terminal registered as a COM port.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "servolib/include/tvzelta.h"
#include "simulators/drive/DriveServer.h"

namespace tvz::test {

// How long a test waits for what must come (a worker's end, a held reply,
// a frame): far beyond what it takes when all is well, so that only a fault
// runs into it, never a loaded machine with the sanitizers.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(60);

// The link's reply time-out in these tests. A drive that answers gets far
// more than a user's line: on a loaded machine the simulator may be kept
// off the processor for seconds. Once it keeps silent for good, a try need
// not wait long for nothing.
inline constexpr int kAnsweringReplyTimeoutMs = 3000;
inline constexpr int kSilentReplyTimeoutMs = 50;

// The code TvGetLastError gives now.
int32_t lastError();

// Polls `done` every 10 ms for at most `guard`.
template <typename Done>
bool waitFor(Done&& done, std::chrono::milliseconds guard = kPatience) {
    const auto end = std::chrono::steady_clock::now() + guard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The state a step ends with (2 or more), polled through `state`; -1 when
// it does not end within `guard`.
int32_t finalState(const std::function<int32_t()>& state, std::chrono::milliseconds guard = kPatience);

// Every test starts with the state after load (the link's reply time-out
// that of a user's line) and ends with every thread of the library stopped.
class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A drive (the shipped catalog's parameters) at node 0 on "COM<port>", given
// the answering drive's reply time-out.
class DriveFixture : public LibraryFixture {
protected:
    void SetUp() override;

    // TvDLLInitialAPI(English) and TvConnectRSOpenComm on the drive's port.
    void openLink();
    // openLink, then detect and select the servo at axis 0.
    void selectServo();
    // The drive's parameters unprotected, as the drive's own unlock does it.
    void unprotect();
    // The drive stops answering for good, and the link's tries wait briefly.
    void silence();
    // Whether the drive's motions since its log was cleared are `before`,
    // then at most a start, then the stop last: whether a run's worker came
    // to its start before the stop is its own affair.
    ::testing::AssertionResult stoppedLast(const std::vector<std::string>& before) const;
    template <typename F>
    decltype(auto) withDrive(F&& f) {
        return server->withDrive(std::forward<F>(f));
    }

    // Who the drive says it is; set before SetUp.
    drivesim::DriveIdentity identity;
    std::unique_ptr<drivesim::DriveServer> server;
    int16_t port = 0;
    TvServoRecord servo{};
};

}  // namespace tvz::test
