// KivoStudio's remote link as the simulated set-up leaves it: the gateway
// PLC of the user's copy of the remote project is the first virtual PLC,
// and the drive simulator's line lies behind its serial unit at address
// 128, the unit KivoStudio's remote link sends to unless its user chose
// another. A frame sent the way that link sends it, through the library
// and the middleware server, reaches the drive and brings its answer back.

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "middleware/devices/RawCommand.h"
#include "platform/com/remote/Activation.h"
#include "platform/places/Places.h"
#include "rlyapi.h"
#include "rlyapi/tests/ServerProcess.h"
#include "simulators/drive/DriveServer.h"
#include "simulators/plc/setup/PortSetup.h"

namespace vplc {
namespace {

namespace plc = middleware::plc;
using namespace std::string_literals;

constexpr int kUnitAddress = 128;
// A serial unit's FINS command and its answers begin so.
const std::string kGatewayData = "\x28\x03";

// A block of the library's holding the sub-blocks of `bytes`, a whole
// block as the middleware's layouts write it.
RLYPARAMETERBLOCK* LibraryBlock(const std::vector<uint8_t>& bytes) {
    void* block = nullptr;
    for (std::size_t at = 4; at + 4 <= bytes.size();) {
        const int type = bytes[at] | bytes[at + 1] << 8;
        const int length = bytes[at + 2] | bytes[at + 3] << 8;
        void* data = nullptr;
        const RLYRESULT made = block ? RLYExtendParameterBlock(type, length, 0, &block, &data)
                                     : RLYCreateParameterBlock(type, length, &block, &data);
        if (made != 0) return nullptr;
        std::memcpy(data, bytes.data() + at + 4, static_cast<std::size_t>(length));
        at += 4 + static_cast<std::size_t>(length);
    }
    return static_cast<RLYPARAMETERBLOCK*>(block);
}

class GatewayLine : public ::testing::Test {
protected:
    void TearDown() override {
        while (RLYUninitialize() == 0) {
        }
        platform::com::remote::disconnectSharedServers();
        EXPECT_TRUE(rlytest::waitForNoServer());
    }
};

TEST_F(GatewayLine, TheSimulatedSetUpsGatewayPlcPassesFramesOnToTheDrive) {
    drivesim::DriveServer drive(
        {drivesim::DriveIdentity{}, drivesim::DriveCatalog({{0x2C6, 1, false, false}}, {})});
    ASSERT_TRUE(drive.isOpen()) << drive.error();
    const SerialUnitLine line{kUnitAddress, drive.portName() + ",9600,Even,7,1"};
    ASSERT_EQ(PointSeededPlcAtPort("KDREMOTE.rly", "Default", "VIRTUAL1", line).outcome,
              PortSetupOutcome::Set);

    rlytest::installServer();
    ASSERT_EQ(RLYInitialize(), 0);
    std::string project = (platform::places::homeDir() / "KDREMOTE.rly").string();
    project.resize(1025);
    uint16_t hProject = 0;
    ASSERT_EQ(RLYOpenProject(0, nullptr, project.data(), 1, &hProject), 0x0500);
    char gateway[] = "Default";
    uint16_t hPlc = 0;
    ASSERT_EQ(RLYOpenPLC(hProject, gateway, 5, &hPlc), 0x0800);

    // Register 02C6 of node 01 read, as the remote link frames a read.
    RLYPARAMETERBLOCK* request = LibraryBlock(plc::rawRequestBlock(
        {2000, plc::kRawRetriesOfPlc, "[INFO]UNITADDR:" + std::to_string(kUnitAddress) + ";",
         std::string(plc::kRawGatewayCommand), kGatewayData + "0100034030000000102C60002"}));
    ASSERT_TRUE(request);
    RLYPARAMETERBLOCK* reply = nullptr;
    EXPECT_EQ(RLYPLCCommandEx(hPlc, plc::kCmdRaw, request, &reply) & 0xFF, 0);
    RLYDeleteParameterBlock(request);
    ASSERT_TRUE(reply);
    const auto* bytes = reinterpret_cast<const uint8_t*>(reply);
    const auto answer = plc::readRawReply(std::span(bytes, 4u + reply->wLength));
    RLYDeleteParameterBlock(reply);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->raw, kGatewayData + "\0\0"s + "010000340300000000000102C600020001");
    EXPECT_EQ(RLYClosePLC(hPlc), 0x0800);
    EXPECT_EQ(RLYCloseProject(hProject), 0x0500);
}

}  // namespace
}  // namespace vplc
