#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include "platform/profile/Profile.h"
#include "platform/profile/tests/ProfileTestFiles.h"

using namespace platform::profile;
using profile_test::putFile;
namespace fs = std::filesystem;

namespace {

void setModified(const fs::path& file, timespec when) {
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

timespec secondsFromNow(long seconds, long nanoseconds) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return {now.tv_sec + seconds, nanoseconds};
}

void runChild(const std::function<bool()>& work) {
    const pid_t child = ::fork();
    if (child == 0) _exit(work() ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

TEST(ProfileCache, SameSizeRewriteKeepingTheStampIsSeenWhileTheStampIsRecent) {
    putFile("racy-target.ini", "[S]\r\nk=aaaa\r\n");
    const fs::path file = platform::places::tempDir() / "racy.ini";
    fs::create_symlink("racy-target.ini", file);
    // Two writes within one step of the file system's clock get one time
    // stamp. A stamp in the future stays "recent" however slowly this runs.
    const timespec stamp = secondsFromNow(3600, 0);
    setModified(file, stamp);
    EXPECT_EQ(readString(file, "S", "k"), "aaaa");
    putFile("racy-target.ini", "[S]\r\nk=bbbb\r\n");  // in place: same inode, same size
    setModified(file, stamp);
    EXPECT_EQ(readString(file, "S", "k"), "bbbb");
}

TEST(ProfileCache, ChangesAreSeenWhateverTheStampSays) {
    const fs::path file = putFile("old.ini", "[S]\r\nk=aaaa\r\n");
    const timespec old = secondsFromNow(-3600, 500);
    setModified(file, old);
    EXPECT_EQ(readString(file, "S", "k"), "aaaa");
    // Same identity, size and time: the folder's watch tells the change all the same.
    putFile("old.ini", "[S]\r\nk=bbbb\r\n");
    setModified(file, old);
    EXPECT_EQ(readString(file, "S", "k"), "bbbb");
    // So does a file that goes and comes back.
    fs::remove(file);
    EXPECT_EQ(readString(file, "S", "k", "gone"), "gone");
    putFile("old.ini", "[S]\r\nk=cccc\r\n");
    EXPECT_EQ(readString(file, "S", "k"), "cccc");
    // And a folder that goes and comes back.
    const fs::path folder = platform::places::tempDir() / "sub";
    fs::create_directory(folder);
    putFile("sub/in.ini", "[S]\r\nk=1\r\n");
    EXPECT_EQ(readString(folder / "in.ini", "S", "k"), "1");
    fs::remove_all(folder);
    fs::create_directory(folder);
    putFile("sub/in.ini", "[S]\r\nk=2\r\n");
    EXPECT_EQ(readString(folder / "in.ini", "S", "k"), "2");
}

TEST(ProfileCache, AFileBehindALinkIsKnownByItsStamp) {
    // A change through the link's target happens where no watch looks: the
    // stamp decides, as long as it is old enough to be trusted.
    const fs::path file = putFile("target.ini", "[S]\r\nk=aaaa\r\n");
    const fs::path link = platform::places::tempDir() / "link.ini";
    fs::create_symlink(file, link);
    const timespec old = secondsFromNow(-3600, 500);
    setModified(file, old);
    EXPECT_EQ(readString(link, "S", "k"), "aaaa");

    // Same identity, size and time: the parsed copy serves, the file is not read.
    putFile("target.ini", "[S]\r\nk=bbbb\r\n");
    setModified(file, old);
    EXPECT_EQ(readString(link, "S", "k"), "aaaa");
    // One nanosecond is a change.
    setModified(file, {old.tv_sec, old.tv_nsec + 1});
    EXPECT_EQ(readString(link, "S", "k"), "bbbb");

    // The cache is bounded: reading many other files pushes this one out.
    putFile("target.ini", "[S]\r\nk=cccc\r\n");
    setModified(file, {old.tv_sec, old.tv_nsec + 1});
    EXPECT_EQ(readString(link, "S", "k"), "bbbb");
    for (int i = 0; i < 20; ++i) {
        const std::string name = "other" + std::to_string(i) + ".ini";
        EXPECT_EQ(readString(putFile(name, "[S]\r\nk=x\r\n"), "S", "k"), "x");
    }
    EXPECT_EQ(readString(link, "S", "k"), "cccc");
}

TEST(ProfileCache, ChangesByAnotherProcessAreSeen) {
    const fs::path file = putFile("shared.ini", "[S]\r\nk=first\r\n");
    EXPECT_EQ(readString(file, "S", "k"), "first");
    runChild([&] { return writeString(file, "S", "k", "child"); });
    EXPECT_EQ(readString(file, "S", "k"), "child");
    runChild([&] { return !putFile("shared.ini", "[S]\r\nk=other\r\n").empty(); });
    EXPECT_EQ(readString(file, "S", "k"), "other");
}

// A loop of reads takes its first looks at the watch and then none while it
// reads key after key; whatever happens between two reads through a system
// call (a write of this thread, a child's, another thread's that is joined)
// is seen by the next read all the same.
TEST(ProfileCache, ReadsInALoopSeeWhatHappensBetweenThem) {
    const fs::path file = putFile("loop.ini", "[S]\r\nk=aaaa\r\n");
    const auto readLoop = [&](const std::string& expected) {
        for (int i = 0; i < 200; ++i) ASSERT_EQ(readString(file, "S", "k"), expected) << i;
    };
    readLoop("aaaa");
    putFile("loop.ini", "[S]\r\nk=bbbb\r\n");
    readLoop("bbbb");
    runChild([] { return !putFile("loop.ini", "[S]\r\nk=cccc\r\n").empty(); });
    readLoop("cccc");
    std::thread([] { putFile("loop.ini", "[S]\r\nk=dddd\r\n"); }).join();
    readLoop("dddd");
}

// A thread that waits for another program's change by reading the key over
// and over, with nothing in between, sees the change all the same.
TEST(ProfileCache, ReadingWithoutPauseSeesAnotherProcessesChange) {
    const fs::path file = putFile("spin.ini", "[S]\r\nk=aaaa\r\n");
    ASSERT_EQ(readString(file, "S", "k"), "aaaa");
    std::thread other([] { runChild([] { return !putFile("spin.ini", "[S]\r\nk=bbbb\r\n").empty(); }); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < end) seen = readString(file, "S", "k") == "bbbb";
    other.join();
    EXPECT_TRUE(seen);
}
