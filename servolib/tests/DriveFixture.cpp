/*
 * Gives each test a freshly reset library and, for the drive tests, a simulated drive behind a
 * serial port. DriveFixture::SetUp runs the library's reset first, then starts the server and
 * keeps its port number, which openLink opens and selectServo builds on. The server's log of
 * received frames is the shared record: selectServo watches it for the keep-alive, and stoppedLast
 * derives the motions from it.
 */
#include "servolib/tests/DriveFixture.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/serial/PortMap.h"
#include "servolib/DriveLink.h"
#include "servolib/Lifecycle.h"
#include "simulators/drive/Motions.h"

namespace tvz::test {

namespace {
// Reading the servo id register (8800h) of axis 0.
constexpr const char* kKeepAliveRead = "W008800000078\r";
}  // namespace

int32_t lastError() {
    int32_t code = -1;
    TvGetLastError(&code);
    return code;
}

int32_t finalState(const std::function<int32_t()>& state, std::chrono::milliseconds guard) {
    int32_t last = -1;
    const bool ended = waitFor(
        [&] {
            // Kept outside the lambda so that the state returned is the very one that ended the
            // wait, not a second reading that might differ.
            last = state();
            return last >= TV_STATE_DONE;
        },
        guard);
    return ended ? last : -1;
}

void LibraryFixture::SetUp() {
    ResetLibrary();
    SetReplyTimeout(kReplyTimeoutMs);
}

// The threads are stopped before the library is left. The simulated drive is still there at this
// point, because the fixture's members go only after TearDown.
void LibraryFixture::TearDown() {
    StopLibraryThreads();
    TvDLLExitAPI();
}

void DriveFixture::SetUp() {
    LibraryFixture::SetUp();
    // Has to follow the base SetUp, which sets the shorter time-out of a user's line.
    SetReplyTimeout(kAnsweringReplyTimeoutMs);
    std::string error;
    const auto catalog = drivesim::DriveCatalog::load(drivesim::DriveCatalog::shippedFile(), error);
    ASSERT_TRUE(catalog) << error;
    server = std::make_unique<drivesim::DriveServer>(drivesim::DriveOptions{identity, *catalog});
    ASSERT_TRUE(server->isOpen()) << server->error();
    const auto number = platform::serial::portNumber(server->portName());
    // TvConnectRSOpenComm takes only 1 to 9, so any other number is caught here and not in the
    // middle of a test.
    ASSERT_TRUE(number && *number >= 1 && *number <= 9) << server->portName();
    port = static_cast<int16_t>(*number);
}

// A failed ASSERT leaves only this helper; the calling test carries on and will show follow-up
// failures.
void DriveFixture::openLink() {
    ASSERT_TRUE(TvDLLInitialAPI(TV_LANGUAGE_ENGLISH)) << std::hex << lastError();
    ASSERT_TRUE(TvConnectRSOpenComm(port, 19200)) << std::hex << lastError();
}

void DriveFixture::selectServo() {
    openLink();
    ASSERT_TRUE(TvConnectDetectServo(0, &servo)) << std::hex << lastError();
    // The keep-alive poller reads the servo id as it starts and then not for
    // two minutes: waiting for that read keeps it out of the frames a test
    // counts or looks at.
    const auto idReads = [&] {
        const std::vector<std::string> frames = server->log().received();
        return std::count(frames.begin(), frames.end(), std::string(kKeepAliveRead));
    };
    // Detection has already read the same register, so the log is not empty of such frames and
    // only an increase counts. Taken after the selection, the count could include the poller's
    // read, and the loop would wait in vain.
    const auto before = idReads();
    ASSERT_TRUE(TvConnectSelectServo(&servo)) << std::hex << lastError();
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (idReads() == before) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "the keep-alive never read the servo id";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void DriveFixture::unprotect() {
    // Written into the model directly, so no frame appears in the log.
    withDrive([](drivesim::Drive& d) { return d.model().write(0x2004, 0); });
}

void DriveFixture::silence() {
    withDrive([](drivesim::Drive& d) {
        d.faults().silence.always();
        d.faults().silenceRegister.reset();
        return 0;
    });
    // Shortened only after the drive is silent; the other way round, a reply still on its way
    // could run into the 50 ms.
    SetReplyTimeout(kSilentReplyTimeoutMs);
}

::testing::AssertionResult DriveFixture::stoppedLast(const std::vector<std::string>& before) const {
    // With an empty list before, {stop} and {start, stop} are accepted, while {start} alone or
    // anything after the stop fails.
    const std::vector<std::string> motions = drivesim::motions(server->log().received());
    std::vector<std::string> stopped = before;
    stopped.push_back("stop");
    std::vector<std::string> startedFirst = before;
    startedFirst.insert(startedFirst.end(), {"start", "stop"});
    if (motions == stopped || motions == startedFirst) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(motions);
}

}  // namespace tvz::test
