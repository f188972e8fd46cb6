// The fuzz driver as a user runs it by hand, on an entry point of its own
// (fuzz/ProbeFuzz.cpp), with no display and none of the tests' variables:
// its windows need none, an input that hangs is kept and fails the run
// within its time limit, which the entry point's set-up is not held to,
// the count of inputs is written out before the leak check ends the
// process, a leak of ours is found wherever it was called from, and
// however the run ends its test root goes.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/Files.h"
#include "platform/process/ProcStat.h"
#include "platform/process/Process.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string Bytes(const fs::path& file) {
    return platform::files::readFile(file).value_or(std::string());
}

struct ProbeRun {
    std::optional<int> exitCode;  // none: it hung, and was ended by the test
    std::string out;
    std::string err;
    std::vector<fs::path> timeouts;  // the timeout-* files it left
    std::vector<fs::path> roots;     // the test roots it left
};

// Waits for a run to end for as long as it goes on. On a loaded machine a
// run gets the processor seldom and takes long on the wall clock, but no
// more processor time: it counts as hanging only when it has used far more
// of that than a run needs (a few seconds, its leak check at exit
// included), or none for far longer than the run ever waits (1.5 s in its
// set-up).
bool WaitForRun(pid_t pid) {
    constexpr auto kMostProcessorTime = 60s;
    constexpr auto kLongestIdle = 60s;
    std::chrono::milliseconds used{0};
    auto lastUse = std::chrono::steady_clock::now();
    while (!platform::process::waitForExit(pid, 1s)) {
        const auto stat = platform::process::readProcStat(pid);
        if (!stat) continue;  // it has just ended
        if (stat->processorTime > kMostProcessorTime) return false;
        if (stat->processorTime != used) {
            used = stat->processorTime;
            lastUse = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastUse > kLongestIdle) {
            return false;
        }
    }
    return true;
}

std::vector<fs::path> Entries(const fs::path& folder, std::string_view prefix = {}) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    return found;
}

// The probe on a corpus of the one input, with `arguments` before it, in a
// folder of its own under the test's root, without what names a display or
// what the tests set for the programs they run: it makes a test root of its
// own there, as it does under the temporary folder when run by hand.
ProbeRun RunProbe(const std::string& name, const std::string& input, std::vector<std::string> arguments) {
    const fs::path folder = kivo::testing::testRoot() / name;
    fs::create_directories(folder / "corpus");
    std::ofstream(folder / "corpus" / "input", std::ios::binary) << input;
    arguments.insert(arguments.begin(), {"-c", R"(exec "$0" "$@" >out.txt 2>err.txt)",
                                         (kivo::testing::binDir() / "testing_fuzz_probe").string()});
    arguments.push_back("corpus");
    fs::create_directories(folder / "roots");
    std::error_code ec;
    platform::process::Command command{
        "/bin/sh", arguments, folder, {{"KIVO_ROOT", (folder / "roots").string()}}};
    command.removed = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "KIVO_NO_REAL_MODALS",
                       "KIVO_TEST_PROCESS_ROOT"};
    const pid_t pid = platform::process::start(command, ec);
    ProbeRun run;
    if (pid == 0) return run;
    if (!WaitForRun(pid)) {
        platform::process::terminate(pid);
        platform::process::waitForExit(pid, 5s);
        return run;
    }
    run.exitCode = platform::process::exitCode(pid);
    run.out = Bytes(folder / "out.txt");
    run.err = Bytes(folder / "err.txt");
    run.timeouts = Entries(folder, "timeout-");
    run.roots = Entries(folder / "roots");
    return run;
}

}  // namespace

TEST(FuzzDriverTest, AnInputThatHangsIsKeptAndFailsTheRun) {
    const ProbeRun run = RunProbe("hang", "hang until stopped", {"--timeout", "1"});
    ASSERT_TRUE(run.exitCode) << "the run did not end";
    EXPECT_NE(*run.exitCode, 0);
    ASSERT_EQ(run.timeouts.size(), 1u);
    EXPECT_EQ(run.timeouts[0].filename().string().size(), std::string("timeout-").size() + 16);
    EXPECT_EQ(Bytes(run.timeouts[0]), "hang until stopped");
    EXPECT_NE(run.err.find("ran longer than 1 s"), std::string::npos) << run.err;
    EXPECT_EQ(run.roots, std::vector<fs::path>{}) << "the run's test root goes with it";

    // Inputs within their time leave nothing behind; the set-up before the
    // first has no limit.
    const ProbeRun quick = RunProbe("quick", "quick", {"--timeout", "1", "--for", "1"});
    EXPECT_EQ(quick.exitCode, 0) << quick.err;
    EXPECT_TRUE(quick.timeouts.empty());
    EXPECT_TRUE(quick.roots.empty());
}

// Qt's own leaks are known by what they are, not by their library: a leak
// of ours that Qt's code called (a slot) is reported as any other.
TEST(FuzzDriverTest, OurLeaksAreReportedAfterTheCounts) {
    for (const char* input : {"leak what you take", "leak through a slot"}) {
        const ProbeRun run = RunProbe("leak", input, {"--for", "1"});
        ASSERT_TRUE(run.exitCode) << input << ": the run did not end";
        EXPECT_NE(*run.exitCode, 0) << input;
        EXPECT_NE(run.err.find("LeakSanitizer"), std::string::npos) << input << run.err;
        EXPECT_NE(run.out.find("fuzz: 1 corpus inputs ran"), std::string::npos) << input << run.out;
        EXPECT_NE(run.out.find(" made inputs ran"), std::string::npos) << input << run.out;
        EXPECT_EQ(run.roots, std::vector<fs::path>{}) << input;
    }
}
