// The middleware's installation: its classes as a shared local server and
// every registry value its clients read, and their removal.

#include <gtest/gtest.h>

#include "middleware/protocol/ServerIds.h"
#include "middleware/server/Installation.h"
#include "platform/com/Registration.h"
#include "platform/places/Places.h"
#include "platform/registry/Registry.h"

namespace com = platform::com;
using platform::registry::Hive;

TEST(Installation, RegistersTheServerAndTheValuesItsClientsRead) {
    const std::filesystem::path program = platform::places::installDir() / "kivo-middleware";
    ASSERT_TRUE(middleware::install(program));
    for (const com::Guid& id : {middleware::CLSID_RLYDbms, middleware::CLSID_RLYConfig,
                                middleware::CLSID_RLYComms, middleware::CLSID_RLYData}) {
        EXPECT_EQ(com::registeredServer(id, com::ServerKind::LocalServer), program);
        EXPECT_EQ(com::registeredInstancing(id), com::Instancing::Shared);
    }
    const char* system = "SOFTWARE\\Vantrel\\RLY20\\SYSTEM";
    auto value = [&](const char* name) {
        return platform::registry::getString(Hive::LocalMachine, system, name);
    };
    EXPECT_EQ(value("PATH"), program.parent_path().string());
    const auto home = middleware::middlewareHome();
    EXPECT_EQ(home, platform::places::homeDir() / "Middleware");
    EXPECT_EQ(value("DATAPATH"), home.string());
    for (const char* folder : {"QFNETRT", "QFNETDLK"}) {
        ASSERT_TRUE(value(folder)) << folder;
        EXPECT_TRUE(std::filesystem::is_directory(*value(folder))) << folder;
    }
    EXPECT_TRUE(value("HELPFILE"));
    EXPECT_TRUE(value("PLCDATAFILE"));
    const char* device = "SOFTWARE\\Vantrel\\Category Manager\\COMPONENTS\\DeviceConfigurations\\MX7G-H";
    EXPECT_EQ(platform::registry::getString(Hive::LocalMachine, device, "Type"), "MX7G-H");
    EXPECT_FALSE(platform::registry::subKeys(Hive::LocalMachine,
                                             "SOFTWARE\\Vantrel\\Category Manager\\GROUPS\\AllLegacyDevices")
                     .empty());

    ASSERT_TRUE(middleware::uninstall());
    EXPECT_FALSE(com::registeredServer(middleware::CLSID_RLYDbms, com::ServerKind::LocalServer));
    EXPECT_FALSE(value("PATH"));
}
