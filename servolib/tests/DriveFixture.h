#pragma once

// The library's state made fresh for each test, and a simulated drive on
// a pseudo-terminal registered as a COM port.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "servolib/include/tvzelta.h"
#include "simulators/drive/DriveServer.h"

namespace tvz::test {

// The code TvGetLastError gives now.
int32_t lastError();

// Every test starts with the state after load and ends with every thread
// of the library stopped.
class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A drive (the shipped catalog's parameters) at node 0 on "COM<port>".
class DriveFixture : public LibraryFixture {
protected:
    void SetUp() override;

    // TvDLLInitialAPI(English) and TvConnectRSOpenComm on the drive's port.
    void openLink();
    // openLink, then detect and select the servo at axis 0.
    void selectServo();
    template <typename F>
    decltype(auto) withDrive(F&& f) {
        return server->withDrive(std::forward<F>(f));
    }

    std::unique_ptr<drivesim::DriveServer> server;
    int16_t port = 0;
    TvServoRecord servo{};
};

}  // namespace tvz::test
