#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/FileLock.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"

namespace fs = std::filesystem;
using namespace platform::files;

TEST(Files, AtomicWriteReplacesAndKeepsPermissions) {
    const fs::path f = platform::places::tempDir() / "atomic.txt";
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomic(f, "first", ec)) << ec.message();
    ::chmod(f.c_str(), 0600);
    ASSERT_TRUE(writeFileAtomic(f, std::string(100000, 'x'), ec));
    EXPECT_EQ(readFile(f)->size(), 100000u);
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(f.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(Files, AtomicWriteIntoMissingFolderFails) {
    std::error_code ec;
    EXPECT_FALSE(writeFileAtomic(platform::places::tempDir() / "no" / "such" / "f", "x", ec));
    EXPECT_TRUE(ec);
}

TEST(Files, ExistsAndReadOfMissingFiles) {
    EXPECT_FALSE(fileExists(platform::places::tempDir() / "missing"));
    EXPECT_FALSE(fileExists(platform::places::tempDir()));  // a folder is no file
    EXPECT_FALSE(readFile(platform::places::tempDir() / "missing").has_value());
    EXPECT_FALSE(isFileInUse(platform::places::tempDir() / "missing"));
}

TEST(Files, LockedFileIsInUseForOtherProcesses) {
    const fs::path f = platform::places::tempDir() / "locked.bin";
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomic(f, "data", ec));
    EXPECT_FALSE(isFileInUse(f));
    {
        auto lock = FileLock::acquire(f, FileLock::Mode::Exclusive);
        ASSERT_TRUE(lock);
        EXPECT_TRUE(isFileInUse(f));
        const pid_t child = fork();
        if (child == 0) _exit(isFileInUse(f) && !FileLock::tryAcquire(f, FileLock::Mode::Shared) ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_FALSE(isFileInUse(f));
}

TEST(Files, SharedLocksCoexist) {
    const fs::path f = platform::places::tempDir() / "shared.lock";
    auto a = FileLock::acquire(f, FileLock::Mode::Shared);
    auto b = FileLock::tryAcquire(f, FileLock::Mode::Shared);
    EXPECT_TRUE(a && b);
    EXPECT_FALSE(FileLock::tryAcquire(f, FileLock::Mode::Exclusive));
}
