// A child held by its process descriptor, or by its number where the system
// gives no descriptors or takes no signals through them: signals reach it
// while it runs, and nobody once it has ended, whoever has its number by
// then; it is reaped once it has ended, and left no zombie.

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>

#include "platform/process/Child.h"
#include "platform/process/Descriptors.h"
#include "platform/process/Process.h"
#include "platform/process/tests/HelperProgram.h"
#include "platform/process/tests/Reaped.h"

using namespace platform::process;
namespace helper = platform::process::testing;
using namespace std::chrono_literals;

namespace {

struct Descriptors {
    const char* what;
    int openError;    // as pidfd_open fails
    int signalError;  // as pidfd_send_signal fails
};

constexpr Descriptors kDescriptors[] = {
    {"as the system has them", 0, 0},
    {"none, on an older kernel", ENOSYS, ENOSYS},
    {"none, in a sandbox", EPERM, EPERM},
    {"taking no signals", 0, EPERM},
};

}  // namespace

TEST(Child, SignalsReachItWhileItRunsAndNobodyOnceItHasEnded) {
    for (const Descriptors& d : kDescriptors) {
        SCOPED_TRACE(d.what);
        const detail::RefusedDescriptors refused(d.openError, d.signalError);
        std::error_code ec;
        const Child child = Child::start({helper::kHelper, {"exit", "3"}, {}, {}}, ec);
        ASSERT_TRUE(child) << ec.message();
        ASSERT_TRUE(child.waitForExit(30s));
        EXPECT_TRUE(child.hasEnded());
        EXPECT_TRUE(helper::reapedAlready(child.pid())) << "no zombie";
        EXPECT_EQ(exitCode(child.pid()), 3) << "reaped as any child";
        EXPECT_FALSE(child.requestClose()) << "its number may name another program now";
        EXPECT_FALSE(child.terminate());

        // One that takes the request ends by it.
        helper::ReadySignal listening;
        const Child closing = Child::start({helper::kHelper, {"close", listening.path()}, {}, {}}, ec);
        ASSERT_TRUE(closing);
        ASSERT_TRUE(listening.heard());
        EXPECT_FALSE(closing.hasEnded());
        EXPECT_TRUE(closing.requestClose());
        EXPECT_TRUE(closing.waitForExit(30s));
        EXPECT_TRUE(helper::reapedAlready(closing.pid()));
        EXPECT_EQ(exitCode(closing.pid()), 0);

        // It does nothing while it is stopped; it is ended all the same.
        helper::ReadySignal ready;
        const Child stopped = Child::start({helper::kHelper, {"close", ready.path()}, {}, {}}, ec);
        ASSERT_TRUE(stopped);
        ASSERT_TRUE(ready.heard());
        ASSERT_EQ(::kill(stopped.pid(), SIGSTOP), 0);
        EXPECT_TRUE(stopped.requestClose());
        EXPECT_FALSE(stopped.waitForExit(100ms));
        EXPECT_TRUE(stopped.terminate());
        EXPECT_TRUE(stopped.waitForExit(30s));
        EXPECT_TRUE(helper::reapedAlready(stopped.pid()));
        EXPECT_EQ(exitCode(stopped.pid()), 128 + SIGKILL);
    }
}

TEST(Child, AProgramThatCannotStartIsNoChild) {
    std::error_code ec;
    const Child none = Child::start({"/nonexistent/program", {}, {}, {}}, ec);
    EXPECT_FALSE(none);
    EXPECT_TRUE(ec);
    EXPECT_FALSE(none.requestClose());
}
