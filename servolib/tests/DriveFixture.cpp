#include "servolib/tests/DriveFixture.h"

#include "platform/serial/PortMap.h"
#include "servolib/Lifecycle.h"

namespace tvz::test {

int32_t lastError() {
    int32_t code = -1;
    TvGetLastError(&code);
    return code;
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
    server = std::make_unique<drivesim::DriveServer>(drivesim::DriveOptions{{}, *catalog});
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
    ASSERT_TRUE(TvConnectSelectServo(&servo)) << std::hex << lastError();
}

}  // namespace tvz::test
