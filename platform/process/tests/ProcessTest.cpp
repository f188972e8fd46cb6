#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/process/BrokenPipes.h"
#include "platform/process/ProcStat.h"
#include "platform/process/Process.h"
#include "platform/process/ProcessEnd.h"
#include "platform/process/tests/HelperProgram.h"
#include "testing/TestRoot.h"

namespace fs = std::filesystem;
using namespace platform::process;
using namespace platform::process::testing;
using namespace std::chrono_literals;

namespace {

constexpr auto kGuard = 30s;  // only a failing test waits this long

pid_t startOrFail(const Command& command) {
    std::error_code ec;
    const pid_t pid = start(command, ec);
    EXPECT_GT(pid, 0) << ec.message();
    return pid;
}

// The descriptors of this process that follow process `pid`.
int processDescriptorsOf(pid_t pid) {
    int count = 0;
    const std::string line = "\nPid:\t" + std::to_string(pid) + '\n';
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fdinfo", ec))
        count += platform::files::readFile(entry.path()).value_or("").find(line) != std::string::npos;
    return count;
}

// A forked process of ours: it keeps no descriptor of the parent's children
// and starts one of its own. 0 when all went well.
int inForkedProcess(pid_t parentsChild) {
    std::error_code ec;
    const pid_t own = start({kHelper, {"exit", "7"}, {}, {}}, ec);
    if (own <= 0 || !waitForExit(own, kGuard) || exitCode(own) != 7) return 2;
    return processDescriptorsOf(parentsChild) == 0 ? 0 : 3;
}

}  // namespace

TEST(Process, ExitCodesOfProgramsStartedByName) {
    for (const int code : {0, 3, 255}) {
        const pid_t pid = startOrFail({kHelper, {"exit", std::to_string(code)}, {}, {}});
        ASSERT_TRUE(waitForExit(pid, kGuard));
        EXPECT_FALSE(isRunning(pid));
        EXPECT_EQ(exitCode(pid), code);
    }
}

TEST(Process, ArgumentsFolderAndEnvironmentReachTheProgram) {
    ::setenv("KIVO_PROBE", "the caller's", 1);
    const fs::path work = platform::places::tempDir() / "work folder";
    fs::create_directories(work);
    const fs::path report = platform::places::tempDir() / "report.txt";
    // Nothing here may be touched by a shell.
    const std::vector<std::string> args{"a b", "", "$HOME", "'quoted'", "*", "x;y"};

    // An absolute path is used as it is.
    Command command{kivo::testing::binDir() / kHelper,
                    {"report", report.string()},
                    work,
                    {{"KIVO_PROBE", "set by start"}}};
    command.arguments.insert(command.arguments.end(), args.begin(), args.end());
    const pid_t pid = startOrFail(command);
    ASSERT_TRUE(waitForExit(pid, kGuard));
    ASSERT_EQ(exitCode(pid), 0);

    std::string expected =
        fs::canonical(work).string() + "\nset by start\n" + kivo::testing::testRoot().string() + '\n';
    for (const std::string& a : args) expected += a + '\n';
    EXPECT_EQ(platform::files::readFile(report), expected);
}

TEST(Process, StartFailuresAreReportedToTheCaller) {
    std::error_code ec;
    EXPECT_EQ(start({"no-such-program", {}, {}, {}}, ec), 0);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);

    EXPECT_EQ(start({kHelper, {"exit", "0"}, platform::places::tempDir() / "missing", {}}, ec), 0);
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

TEST(Process, ChildInheritsOnlyTheStandardDescriptors) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);  // deliberately inheritable
    const pid_t pid = startOrFail({kHelper, {"fd", std::to_string(pipeFds[1])}, {}, {}});
    ASSERT_TRUE(waitForExit(pid, kGuard));
    EXPECT_EQ(exitCode(pid), 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(Process, CloseRequestReachesTheProgramEvenWhenTheCallerBlocksIt) {
    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &term, &old), 0);
    const StartedHelper started = startReady("close");
    const pid_t pid = started.pid;
    ASSERT_EQ(pthread_sigmask(SIG_SETMASK, &old, nullptr), 0);
    ASSERT_GT(pid, 0);

    EXPECT_TRUE(isRunning(pid));
    EXPECT_FALSE(waitForExit(pid, 20ms));
    EXPECT_EQ(exitCode(pid), std::nullopt);

    EXPECT_TRUE(requestClose(pid));
    ASSERT_TRUE(waitForExit(pid, kGuard));
    EXPECT_EQ(exitCode(pid), 0) << "the program closed itself";
}

// Whether process `pid` ignores `signal`.
bool Ignores(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigIgn:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Our programs ignore SIGPIPE; a program they start, which may be anybody's,
// has it at its default.
TEST(Process, TheProgramHasSigpipeAtItsDefaultWhenTheCallerIgnoresIt) {
    struct sigaction old {};
    ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &old), 0);
    ignoreBrokenPipes();
    EXPECT_TRUE(Ignores(::getpid(), SIGPIPE));
    const StartedHelper started = startReady("close");
    ::sigaction(SIGPIPE, &old, nullptr);
    ASSERT_GT(started.pid, 0);
    EXPECT_FALSE(Ignores(started.pid, SIGPIPE));
    EXPECT_TRUE(requestClose(started.pid));
    ASSERT_TRUE(waitForExit(started.pid, kGuard));
    EXPECT_EQ(exitCode(started.pid), 0);
}

TEST(Process, TerminateEndsTheProgramAtOnce) {
    const StartedHelper started = startReady("close");
    const pid_t pid = started.pid;
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(terminate(pid));
    ASSERT_TRUE(waitForExit(pid, kGuard));
    EXPECT_EQ(exitCode(pid), 128 + SIGKILL);
    EXPECT_FALSE(requestClose(pid)) << "the reaped process is gone";
}

// Nobody asks about the child: it is reaped all the same, and never lingers
// as a zombie (a server that was killed, a tool window the user closed).
TEST(Process, EndedChildIsReapedWithoutBeingAskedAbout) {
    const pid_t pid = startOrFail({kHelper, {"exit", "5"}, {}, {}});
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    while (readProcStat(pid) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(readProcStat(pid)) << "left a zombie";
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), -1) << "already reaped";
    EXPECT_EQ(exitCode(pid), 5);
    EXPECT_FALSE(isRunning(pid));
    EXPECT_TRUE(waitForExit(pid, 0ms));
}

// Threads start children and ask for their codes while the reaper reaps
// them: every child keeps its own code, whoever reaped it.
TEST(Process, ChildrenOfSeveralThreadsKeepTheirOwnExitCodes) {
    std::vector<std::thread> threads;
    std::vector<std::vector<std::optional<int>>> codes(4);
    for (std::size_t t = 0; t < codes.size(); ++t)
        threads.emplace_back([&codes, t] {
            for (int i = 0; i < 8; ++i) {
                std::error_code ec;
                const pid_t pid = start({kHelper, {"exit", std::to_string(10 * t + i)}, {}, {}}, ec);
                codes[t].push_back(pid > 0 && waitForExit(pid, kGuard) ? exitCode(pid) : std::nullopt);
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (std::size_t t = 0; t < codes.size(); ++t)
        for (int i = 0; i < 8; ++i) EXPECT_EQ(codes[t][i], static_cast<int>(10 * t + i));
}

TEST(Process, StoppedProgramIsSeenStoppedUntilContinued) {
    const StartedHelper started = startReady("close");
    ASSERT_GT(started.pid, 0);
    EXPECT_FALSE(isStopped(started.pid));
    ASSERT_EQ(::kill(started.pid, SIGSTOP), 0);
    const auto deadline = std::chrono::steady_clock::now() + kGuard;
    while (!isStopped(started.pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(isStopped(started.pid));
    EXPECT_TRUE(isRunning(started.pid)) << "stopped is not ended";
    ASSERT_EQ(::kill(started.pid, SIGCONT), 0);
    while (isStopped(started.pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(isStopped(started.pid));
}

TEST(Process, OtherProcessesAreSeenButNotOurs) {
    EXPECT_TRUE(isRunning(::getpid()));
    EXPECT_TRUE(isRunning(::getppid()));
    EXPECT_EQ(exitCode(::getppid()), std::nullopt);
    EXPECT_FALSE(isRunning(0));
    EXPECT_FALSE(isRunning(-1));
}

// Once our child has ended, its pid is free for other programs: one that
// gets it is seen running, its window is found and kept, and it can be
// asked to close. The helper gives the pid on in a pid namespace of its own.
TEST(Process, AnotherProgramWithTheNumberOfAnEndedChildIsItself) {
    const pid_t pid = startOrFail({kHelper, {"reuse", "Reused - QF-NET"}, {}, {}});
    ASSERT_TRUE(waitForExit(pid, kGuard));
    if (exitCode(pid) == 77) GTEST_SKIP() << "this system gives no user and pid namespaces";
    EXPECT_EQ(exitCode(pid), 0) << "see what the helper said above";
}

// A process forked while another thread of its parent starts something
// has no such start of its own: its end goes at once, and its parent's
// start goes on.
TEST(ProcessEnd, AForkedProcessEndsWithoutWaitingForItsParentsStarts) {
    std::latch starting(1), release(1);
    bool started = false;
    std::thread starter([&] {
        started = startUnlessEnding([&] {
            starting.count_down();
            release.wait();
        });
    });
    starting.wait();
    const pid_t forked = ::fork();
    if (forked == 0) {
        const auto from = std::chrono::steady_clock::now();
        markEnding();
        ::_exit(std::chrono::steady_clock::now() - from < 500ms ? 0 : 1);
    }
    const bool ended = forked > 0 && waitForExit(forked, kGuard);
    if (forked > 0 && !ended) terminate(forked);
    release.count_down();
    starter.join();
    ASSERT_GT(forked, 0);
    EXPECT_TRUE(ended) << "the forked process waits for ever";
    EXPECT_EQ(exitCode(forked), 0) << "its end waited for a start of its parent's";
    EXPECT_TRUE(started);
    EXPECT_FALSE(ending());
}

// A process forked by a thread inside a start has that start under way,
// and no other: its end goes at once once that start has ended there. Nor
// has its end begun where its parent's had.
TEST(ProcessEnd, AProcessForkedInsideAStartEndsOnceThatStartHas) {
    pid_t forked = -1;
    const bool started = startUnlessEnding([&] { forked = ::fork(); });
    if (forked == 0) {
        const auto from = std::chrono::steady_clock::now();
        markEnding();
        const bool atOnce = std::chrono::steady_clock::now() - from < 500ms;
        const pid_t next = ::fork();
        if (next == 0) ::_exit(ending() ? 1 : 0);
        const bool afresh = next > 0 && waitForExit(next, kGuard) && exitCode(next) == 0;
        ::_exit(!atOnce ? 1 : afresh ? 0 : 2);
    }
    ASSERT_GT(forked, 0);
    const bool ended = waitForExit(forked, kGuard);
    if (!ended) terminate(forked);
    EXPECT_TRUE(ended) << "the forked process waits for ever";
    EXPECT_EQ(exitCode(forked), 0) << "1: its end waited for its start, 2: its child began ended";
    EXPECT_TRUE(started);
    EXPECT_FALSE(ending());
}

// A process may fork while threads of its parent start children and ask
// about them (a library that forks): the forked process starts children of
// its own, and keeps no descriptor of its parent's.
TEST(Process, AForkedProcessStartsChildrenOfItsOwn) {
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "the thread sanitizer ends a forked process that starts a thread";
#endif
    const StartedHelper running = startReady("close");
    ASSERT_GT(running.pid, 0);
    std::atomic<bool> asking{true};
    std::thread asker([&] {
        while (asking) isRunning(running.pid);
    });
    for (int i = 0; i < 5 && !HasFailure(); ++i) {
        const pid_t forked = ::fork();
        if (forked == 0) ::_exit(inForkedProcess(running.pid));
        ASSERT_GT(forked, 0);
        const bool ended = waitForExit(forked, kGuard);
        if (!ended) terminate(forked);
        EXPECT_TRUE(ended) << "the forked process waits for ever";
        EXPECT_EQ(exitCode(forked), 0) << "2: its child failed, 3: it kept its parent's descriptor";
    }
    asking = false;
    asker.join();
}
