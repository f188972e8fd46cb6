// A child held by its process descriptor: signals reach it while it runs,
// and nobody once it has ended, whoever has its number by then.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "platform/process/Child.h"
#include "platform/process/Process.h"
#include "platform/process/tests/HelperProgram.h"

using namespace platform::process;
namespace helper = platform::process::testing;
using namespace std::chrono_literals;

TEST(Child, SignalsReachItWhileItRunsAndNobodyOnceItHasEnded) {
    std::error_code ec;
    const Child child = Child::start({helper::kHelper, {"exit", "3"}, {}, {}}, ec);
    ASSERT_TRUE(child) << ec.message();
    ASSERT_TRUE(child.waitForExit(30s));
    EXPECT_TRUE(child.hasEnded());
    ASSERT_TRUE(waitForExit(child.pid(), 30s));
    EXPECT_EQ(exitCode(child.pid()), 3) << "reaped as any child";
    EXPECT_FALSE(child.requestClose()) << "its number may name another program now";
    EXPECT_FALSE(child.terminate());

    // One that takes the request itself does nothing while it is stopped;
    // it is ended all the same.
    helper::ReadySignal ready;
    const Child stopped = Child::start({helper::kHelper, {"close", ready.path()}, {}, {}}, ec);
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(ready.heard());
    ASSERT_EQ(::kill(stopped.pid(), SIGSTOP), 0);
    EXPECT_TRUE(stopped.requestClose());
    EXPECT_FALSE(stopped.waitForExit(100ms));
    EXPECT_TRUE(stopped.terminate());
    EXPECT_TRUE(stopped.waitForExit(30s));
}

TEST(Child, AProgramThatCannotStartIsNoChild) {
    std::error_code ec;
    const Child none = Child::start({"/nonexistent/program", {}, {}, {}}, ec);
    EXPECT_FALSE(none);
    EXPECT_TRUE(ec);
    EXPECT_FALSE(none.requestClose());
}
