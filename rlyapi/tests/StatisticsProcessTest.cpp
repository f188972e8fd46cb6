// The middleware's statistics program as RLYShowStatistics reaches it: started
// from the middleware's folder when its window is not there, asked to show
// itself when it is (never a second copy), closed on request, and the result
// when it cannot be started.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/com/remote/Activation.h"
#include "platform/process/MainWindow.h"
#include "platform/process/Process.h"
#include "platform/registry/Registry.h"
#include "rlyapi.h"
#include "rlyapi/tests/ServerProcess.h"
#include "testing/PumpUntil.h"
#include "testing/TestRoot.h"

namespace {

using platform::registry::Hive;
constexpr const char* kSystemKey = "SOFTWARE\\Vantrel\\RLY20\\SYSTEM";
constexpr const char* kWindowClass = "QFSStatistics";

pid_t statisticsWindow() {
    return platform::process::findMainWindowOfClass(kWindowClass);
}

class StatisticsProcess : public ::testing::Test {
protected:
    void SetUp() override {
        rlytest::installServer();
        ASSERT_EQ(RLYInitialize(), 0);
    }
    void TearDown() override {
        // A program a failed step left running goes with the test.
        if (const pid_t left = statisticsWindow()) {
            platform::process::terminate(left);
            platform::process::waitForExit(left, std::chrono::seconds(10));
        }
        while (RLYUninitialize() == 0) {
        }
        platform::com::remote::disconnectSharedServers();
        EXPECT_TRUE(rlytest::waitForNoServer());
    }
    static void setPath(const std::string& path) {
        platform::registry::setValue(Hive::LocalMachine, kSystemKey, "PATH", platform::registry::Value(path));
    }
};

}  // namespace

TEST_F(StatisticsProcess, StartedOnceShownWhileItRunsAndClosed) {
    EXPECT_EQ(RLYShowStatistics(0, 0), 0) << "nothing to close";
    // The folder as the installation wrote it, with a closing separator.
    setPath(kivo::testing::binDir().string() + "/");
    ASSERT_EQ(RLYShowStatistics(0, 1), 0);
    pid_t pid = 0;
    ASSERT_TRUE(kivo::testing::pumpUntil([&] { return (pid = statisticsWindow()) != 0; }));

    // It runs, so it is shown, not started: with no program to start where
    // the folder now points, the answer is still 0, and it is the same one.
    setPath((kivo::testing::testRoot() / "nowhere").string());
    EXPECT_EQ(RLYShowStatistics(0, 1), 0);
    EXPECT_EQ(statisticsWindow(), pid);

    // Closed as by its close box: an ordinary end, not one by a signal's
    // default (which the show request would have been, had it not been taken).
    EXPECT_EQ(RLYShowStatistics(0, 0), 0);
    ASSERT_TRUE(platform::process::waitForExit(pid, std::chrono::seconds(10)));
    EXPECT_EQ(platform::process::exitCode(pid), 0);
    EXPECT_EQ(statisticsWindow(), 0);

    EXPECT_EQ(RLYShowStatistics(0, 1), 0x8006) << "no program in that folder";
    EXPECT_EQ(statisticsWindow(), 0);
}

TEST_F(StatisticsProcess, NeedsTheThreadsClientInstance) {
    while (RLYUninitialize() == 0) {
    }
    EXPECT_EQ(RLYShowStatistics(0, 1), 0x8107);
    EXPECT_EQ(statisticsWindow(), 0);
}
