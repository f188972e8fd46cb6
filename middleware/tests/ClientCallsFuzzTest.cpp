// The fuzz program of what clients send the server, run as its user runs it
// by hand: it stays in the folder it was started in, where the driver keeps
// an input that ends the run.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "testing/PumpUntil.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ClientCallsFuzz, GoesOnInTheFolderItWasStartedIn) {
    const fs::path folder = kivo::testing::testRoot() / "fuzzing";
    fs::create_directories(folder / "corpus");
    std::ofstream(folder / "corpus" / "nothing");
    const fs::path program = kivo::testing::binDir() / "middleware_client_calls_fuzz";
    std::error_code ec;
    const pid_t pid = platform::process::start(
        {"/bin/sh",
         {"-c", R"(exec "$0" "$@" >out.txt 2>&1)", program.string(), "--for", "60", "corpus"},
         folder,
         {}},
        ec);
    ASSERT_GT(pid, 0) << ec.message();
    // It says so once it has run the corpus, and goes on with made inputs.
    const bool goingOn = kivo::testing::pumpUntil(
        [&] {
            return platform::files::readFile(folder / "out.txt").value_or("").find("going on") !=
                   std::string::npos;
        },
        60s);
    EXPECT_TRUE(goingOn) << platform::files::readFile(folder / "out.txt").value_or("");
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec), folder);
    platform::process::terminate(pid);
    EXPECT_TRUE(platform::process::waitForExit(pid, 10s));
}
