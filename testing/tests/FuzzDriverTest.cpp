// The fuzz driver as a user runs it by hand, on an entry point of its own
// (fuzz/ProbeFuzz.cpp), with no display and none of the tests' variables:
// its windows need none, an input that hangs is kept and fails the run
// within its time limit, which the entry point's set-up is not held to,
// and the count of inputs is written out before the leak check ends the
// process.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string Bytes(const fs::path& file) {
    return platform::files::readFile(file).value_or(std::string());
}

struct ProbeRun {
    std::optional<int> exitCode;  // none: still running after the test's bound
    std::string out;
    std::string err;
    std::vector<fs::path> timeouts;  // the timeout-* files it left
};

// The probe on a corpus of the one input, with `arguments` before it, in a
// folder of its own under the test's root, without what names a display or
// what the tests set for the programs they run.
ProbeRun RunProbe(const std::string& name, const std::string& input, std::vector<std::string> arguments) {
    const fs::path folder = kivo::testing::testRoot() / name;
    fs::create_directories(folder / "corpus");
    std::ofstream(folder / "corpus" / "input", std::ios::binary) << input;
    arguments.insert(arguments.begin(), {"-c", R"(exec "$0" "$@" >out.txt 2>err.txt)",
                                         (kivo::testing::binDir() / "testing_fuzz_probe").string()});
    arguments.push_back("corpus");
    std::error_code ec;
    platform::process::Command command{"/bin/sh", arguments, folder, {}};
    command.removed = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "KIVO_NO_REAL_MODALS"};
    const pid_t pid = platform::process::start(command, ec);
    ProbeRun run;
    if (pid == 0) return run;
    if (!platform::process::waitForExit(pid, 30s)) {
        platform::process::terminate(pid);
        platform::process::waitForExit(pid, 5s);
        return run;
    }
    run.exitCode = platform::process::exitCode(pid);
    run.out = Bytes(folder / "out.txt");
    run.err = Bytes(folder / "err.txt");
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("timeout-")) run.timeouts.push_back(entry.path());
    return run;
}

}  // namespace

TEST(FuzzDriverTest, AnInputThatHangsIsKeptAndFailsTheRun) {
    const auto started = std::chrono::steady_clock::now();
    const ProbeRun run = RunProbe("hang", "hang until stopped", {"--timeout", "1"});
    ASSERT_TRUE(run.exitCode) << "the run did not end";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    EXPECT_NE(*run.exitCode, 0);
    ASSERT_EQ(run.timeouts.size(), 1u);
    EXPECT_EQ(run.timeouts[0].filename().string().size(), std::string("timeout-").size() + 16);
    EXPECT_EQ(Bytes(run.timeouts[0]), "hang until stopped");
    EXPECT_NE(run.err.find("ran longer than 1 s"), std::string::npos) << run.err;

    // Inputs within their time leave nothing behind; the set-up before the
    // first has no limit.
    const ProbeRun quick = RunProbe("quick", "quick", {"--timeout", "1", "--for", "1"});
    EXPECT_EQ(quick.exitCode, 0) << quick.err;
    EXPECT_TRUE(quick.timeouts.empty());
}

TEST(FuzzDriverTest, TheCountsAreWrittenBeforeTheLeakCheck) {
    const ProbeRun run = RunProbe("leak", "leak what you take", {"--for", "1"});
    ASSERT_TRUE(run.exitCode) << "the run did not end";
    EXPECT_NE(*run.exitCode, 0);
    EXPECT_NE(run.err.find("LeakSanitizer"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("fuzz: 1 corpus inputs ran"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" made inputs ran"), std::string::npos) << run.out;
}
