/*
 * Checks that system resources are shared by a use count: the first acquire loads them and the
 * release that brings the count to 0 frees them. The registry values are written first, because
 * the help file path is built from the HELPFILE folder and the name given to the constructor.
 */
#include <gtest/gtest.h>

#include "common/util/SystemResources.h"
#include "platform/registry/Registry.h"
#include "testing/TestRoot.h"

using namespace rly;
using platform::registry::Hive;

TEST(SystemResources, LoadedForTheFirstUserAndFreedAfterTheLast) {
    const char* key = "SOFTWARE\\Vantrel\\RLY20\\SYSTEM";
    ASSERT_EQ(platform::registry::setValue(Hive::LocalMachine, key, "PATH", kivo::testing::binDir().string()),
              platform::registry::Status::Ok);
    ASSERT_EQ(platform::registry::setValue(Hive::LocalMachine, key, "HELPFILE", std::string("/opt/help")),
              platform::registry::Status::Ok);

    CSystemResources resources("libplatform.so", "PLCConfig.hlp");
    EXPECT_EQ(resources.Acquire(), 1);
    EXPECT_TRUE(AreSystemResourcesLoaded());
    EXPECT_EQ(SystemHelpFilePath(), "/opt/help/PLCConfig.hlp");
    EXPECT_EQ(resources.Acquire(), 2);
    EXPECT_EQ(resources.Release(), 1);
    EXPECT_TRUE(AreSystemResourcesLoaded());
    EXPECT_EQ(resources.Release(), 0);
    EXPECT_FALSE(AreSystemResourcesLoaded());
    // A release too many stays at 0 and does not go negative.
    EXPECT_EQ(resources.Release(), 0);

    CSystemResources missing("NoSuchRes.so", "PLCConfig.hlp");
    // The use is counted even though the library cannot be loaded, so it still needs its release.
    EXPECT_EQ(missing.Acquire(), 1);
    EXPECT_FALSE(AreSystemResourcesLoaded()) << "the library's own resources stay in use";
    EXPECT_EQ(missing.Release(), 0);
}
