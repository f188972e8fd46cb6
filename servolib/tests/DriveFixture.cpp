#include "servolib/tests/DriveFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/serial/PortMap.h"
#include "servolib/Lifecycle.h"

namespace tvz::test {

int32_t lastError() {
    int32_t code = -1;
    TvGetLastError(&code);
    return code;
}

int32_t finalState(const std::function<int32_t()>& state, std::chrono::milliseconds guard) {
    int32_t last = -1;
    const bool ended = waitFor(
        [&] {
            last = state();
            return last >= TV_STATE_DONE;
        },
        guard);
    return ended ? last : -1;
}

void LibraryFixture::SetUp() {
    ResetLibrary();
}

void LibraryFixture::TearDown() {
    StopLibraryThreads();
    TvDLLExitAPI();
}

void DriveFixture::SetUp() {
    LibraryFixture::SetUp();
    std::string error;
    const auto catalog = drivesim::DriveCatalog::load(drivesim::DriveCatalog::shippedFile(), error);
    ASSERT_TRUE(catalog) << error;
    server = std::make_unique<drivesim::DriveServer>(drivesim::DriveOptions{identity, *catalog});
    ASSERT_TRUE(server->isOpen()) << server->error();
    const auto number = platform::serial::portNumber(server->portName());
    ASSERT_TRUE(number && *number >= 1 && *number <= 9) << server->portName();
    port = static_cast<int16_t>(*number);
}

void DriveFixture::openLink() {
    ASSERT_TRUE(TvDLLInitialAPI(TV_LANGUAGE_ENGLISH)) << std::hex << lastError();
    ASSERT_TRUE(TvConnectRSOpenComm(port, 19200)) << std::hex << lastError();
}

void DriveFixture::selectServo() {
    openLink();
    ASSERT_TRUE(TvConnectDetectServo(0, &servo)) << std::hex << lastError();
    const auto keepAliveReads = [this] {
        const std::vector<std::string> frames = server->log().received();
        return std::count(frames.begin(), frames.end(), std::string("W008800000078\r"));
    };
    const auto before = keepAliveReads();
    ASSERT_TRUE(TvConnectSelectServo(&servo)) << std::hex << lastError();
    // The keep-alive reads the servo id once at once, then not for two
    // minutes: from then on the line carries only what a test asks for.
    ASSERT_TRUE(waitFor([&] { return keepAliveReads() > before; }));
}

void DriveFixture::unprotect() {
    withDrive([](drivesim::Drive& d) { return d.model().write(0x2004, 0); });
}

void DriveFixture::silence() {
    withDrive([](drivesim::Drive& d) {
        d.faults().silence.always();
        d.faults().silenceRegister.reset();
        return 0;
    });
}

}  // namespace tvz::test
