// The library as its host meets it: libtvzelta.so loaded by absolute path,
// its exports bound by name, a servo selected on the simulated drive and a
// parameter read; then everything closed and the library unloaded while a
// poller still runs.

#include <gtest/gtest.h>

#include <string>

#include "platform/loader/Library.h"
#include "platform/serial/PortMap.h"
#include "servolib/include/tvzelta.h"
#include "simulators/drive/DriveServer.h"
#include "testing/TestRoot.h"

namespace {

#define TVZ_BIND(name) auto name = library.function<decltype(&::name)>(#name)

TEST(Load, AHostDrivesTheLibraryByName) {
    std::string error;
    const auto catalog = drivesim::DriveCatalog::load(drivesim::DriveCatalog::shippedFile(), error);
    ASSERT_TRUE(catalog) << error;
    drivesim::DriveServer server(drivesim::DriveOptions{{}, *catalog});
    ASSERT_TRUE(server.isOpen()) << server.error();
    const auto port = platform::serial::portNumber(server.portName());
    ASSERT_TRUE(port && *port <= 9);

    platform::loader::Library library(kivo::testing::binDir() / "libtvzelta.so");
    ASSERT_TRUE(library.isLoaded()) << library.error();
    TVZ_BIND(TvGetLastError);
    TVZ_BIND(TvDLLInitialAPI);
    TVZ_BIND(TvDLLGetAPIVer);
    TVZ_BIND(TvConnectRSOpenComm);
    TVZ_BIND(TvConnectDetectServo);
    TVZ_BIND(TvConnectSelectServo);
    TVZ_BIND(TvGetPrmValue);
    TVZ_BIND(TvStartAlarmMonitor);
    ASSERT_TRUE(TvGetLastError && TvDLLInitialAPI && TvDLLGetAPIVer && TvConnectRSOpenComm && TvConnectDetectServo &&
                TvConnectSelectServo && TvGetPrmValue && TvStartAlarmMonitor);
    EXPECT_EQ(library.symbol("Resident"), nullptr) << "only the header's functions are exported";

    float version = 0;
    ASSERT_TRUE(TvDLLGetAPIVer(&version));
    EXPECT_GE(version, 0.0f);
    int32_t code = 0;
    ASSERT_TRUE(TvDLLInitialAPI(TV_LANGUAGE_ENGLISH));
    ASSERT_TRUE(TvConnectRSOpenComm(static_cast<int16_t>(*port), 19200));
    TvServoRecord servo{};
    ASSERT_TRUE(TvConnectDetectServo(0, &servo));
    ASSERT_TRUE(TvConnectSelectServo(&servo)) << (TvGetLastError(&code), code);
    int32_t value = -1;
    ASSERT_TRUE(TvGetPrmValue(0, 0, 0x103, &value));
    EXPECT_EQ(value, *server.withDrive([](drivesim::Drive& d) { return d.model().read(0x0103); }));
    ASSERT_TRUE(TvStartAlarmMonitor(0));
    // Unloading stops the keep-alive, the alarm monitor and the comm thread.
}

}  // namespace
