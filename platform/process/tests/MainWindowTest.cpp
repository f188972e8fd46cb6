/*
 * Tests how a program's main window is announced, found by other processes and withdrawn. Each
 * announcement leaves a record, a file named after the pid in a folder under runtimeDir(). The
 * helper plays the other program; the test process also announces windows itself, or writes by
 * hand what an earlier program would have left. A record counts only while the process that made
 * it runs.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/process/MainWindow.h"
#include "platform/process/Process.h"
#include "platform/process/tests/HelperProgram.h"

namespace fs = std::filesystem;
using namespace platform::process;
using namespace platform::process::testing;
using namespace std::chrono_literals;

namespace {

constexpr auto kGuard = 30s;

// Looks at the file itself, since findMainWindow() returns 0 both for a missing record and for one
// it ignores.
bool hasRecord(pid_t pid) {
    return fs::exists(platform::places::runtimeDir() / "windows" / std::to_string(pid));
}

}  // namespace

TEST(MainWindow, FoundByPidAndTitleWhileTheProgramRuns) {
    const StartedHelper started = startReady("window", {"Untitled - QF-NET"});
    const pid_t tool = started.pid;
    // A failed start gives pid 0, which the searches below would take as any process.
    ASSERT_GT(tool, 0);

    struct Query {
        pid_t pid;
        const char* title;
        pid_t found;
    };
    // Pid 0 searches by title alone, and an empty title matches any. Part of a title is enough,
    // but case counts: "QF-NET" finds "Untitled - QF-NET", "qf-net" does not.
    for (const Query& q : {Query{tool, "", tool}, Query{tool, "QF-NET", tool}, Query{0, "QF-NET", tool},
                           Query{0, "Untitled - QF-NET", tool}, Query{0, "qf-net", 0},
                           Query{tool, "Other", 0}, Query{::getpid(), "", 0}})
        EXPECT_EQ(findMainWindow(q.pid, q.title), q.found) << q.pid << " '" << q.title << "'";

    // Closing it the way KivoStudio does: the program withdraws its window and ends.
    ASSERT_TRUE(requestClose(tool));
    ASSERT_TRUE(waitForExit(tool, kGuard));
    EXPECT_EQ(exitCode(tool), 0);
    EXPECT_EQ(findMainWindow(tool, ""), 0);
    EXPECT_FALSE(hasRecord(tool));
}

TEST(MainWindow, WindowOfAnEndedProgramIsIgnored) {
    const StartedHelper started = startReady("window", {"Crashing QF-NET"});
    const pid_t tool = started.pid;
    ASSERT_GT(tool, 0);
    ASSERT_TRUE(terminate(tool));  // no chance to withdraw
    ASSERT_TRUE(waitForExit(tool, kGuard));
    EXPECT_EQ(findMainWindow(tool, ""), 0) << "an ended program has no window";
    EXPECT_EQ(findMainWindow(0, "QF-NET"), 0);
    // The searches skip the record but leave the file in place.
    EXPECT_TRUE(hasRecord(tool));
}

TEST(MainWindow, AnnouncedInThisProcessAndReplacedOnTitleChange) {
    const pid_t self = ::getpid();
    ASSERT_TRUE(announceMainWindow("First"));
    ASSERT_TRUE(announceMainWindow("Project.rly - QF-NET"));
    EXPECT_EQ(findMainWindow(self, "First"), 0);
    EXPECT_EQ(findMainWindow(0, "Project.rly"), self);
    EXPECT_EQ(findMainWindowOfClass("QFSStatistics"), 0) << "announced without a class";
    ASSERT_TRUE(announceMainWindow("QF-Server Statistics", "QFSStatistics"));
    EXPECT_EQ(findMainWindowOfClass("QFSStatistics"), self);
    EXPECT_EQ(findMainWindowOfClass("QFSStats"), 0) << "the whole class";
    // Unlike an empty title, an empty class matches nothing.
    EXPECT_EQ(findMainWindowOfClass(""), 0);
    EXPECT_EQ(findMainWindow(0, "Statistics"), self);
    withdrawMainWindow();
    EXPECT_EQ(findMainWindow(self, ""), 0);
    EXPECT_EQ(findMainWindowOfClass("QFSStatistics"), 0);
    EXPECT_FALSE(hasRecord(self));
}

TEST(MainWindow, RecordLeftByAnEarlierHolderOfThePidIsIgnored) {
    // What a crashed program leaves behind when a later process (here: this
    // one) gets its pid: the start time does not match.
    const pid_t self = ::getpid();
    const fs::path folder = platform::places::runtimeDir() / "windows";
    fs::create_directories(folder);
    std::error_code ec;
    // The pid in the record is right and running, so only the start time, 1, can rule it out.
    ASSERT_TRUE(platform::files::writeFileAtomic(folder / std::to_string(self),
                                                 std::to_string(self) + "\n1\n\nOld QF-NET", ec));
    EXPECT_EQ(findMainWindow(self, ""), 0);
    EXPECT_EQ(findMainWindow(0, "QF-NET"), 0);
}

TEST(MainWindow, NextAnnouncementRemovesTheRecordsOfEndedPrograms) {
    const StartedHelper live = startReady("window", {"Live QF-NET"});
    const StartedHelper killed = startReady("window", {"Killed QF-NET"});
    ASSERT_GT(live.pid, 0);
    ASSERT_GT(killed.pid, 0);
    ASSERT_TRUE(terminate(killed.pid));
    // The helper must have ended before the announcement, which keeps the records of running
    // programs.
    ASSERT_TRUE(waitForExit(killed.pid, kGuard));
    // A record of a pid that a later process holds now (the first one's).
    const fs::path reused = platform::places::runtimeDir() / "windows" / "1";
    std::error_code ec;
    ASSERT_TRUE(platform::files::writeFileAtomic(reused, "1\n1\n\nOld QF-NET", ec));

    ASSERT_TRUE(announceMainWindow("Mine"));
    EXPECT_FALSE(hasRecord(killed.pid));
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_TRUE(hasRecord(live.pid));
    EXPECT_TRUE(hasRecord(::getpid()));
    EXPECT_EQ(findMainWindow(0, "Live QF-NET"), live.pid);

    // The tests of one process share its pid, so a window left announced could be found by a later
    // one.
    withdrawMainWindow();
    ASSERT_TRUE(requestClose(live.pid));
    ASSERT_TRUE(waitForExit(live.pid, kGuard));
}
