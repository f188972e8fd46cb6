// Writes of a thread that must not wait for the disk: the new file is in
// place at once, whole, and its flush follows on the sync thread, once for
// each file however often it was replaced meanwhile. KIVO_SYNC_DELAY_MS
// makes each flush as slow as a busy disk's.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/DeferredSyncs.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"

namespace fs = std::filesystem;
using namespace platform::files;
using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

namespace {

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

fs::path freshFolder(const std::string& name) {
    const fs::path folder = platform::places::tempDir() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// The flushes of the test, each this much slower than the disk's.
class SlowFlushes {
public:
    explicit SlowFlushes(const char* ms) { setenv("KIVO_SYNC_DELAY_MS", ms, 1); }
    ~SlowFlushes() {
        // Nothing of the test's is flushed slowly after it.
        EXPECT_TRUE(finishSyncs(std::chrono::minutes(2)));
        unsetenv("KIVO_SYNC_DELAY_MS");
    }
    SlowFlushes(const SlowFlushes&) = delete;
    SlowFlushes& operator=(const SlowFlushes&) = delete;
};

}  // namespace

TEST(DeferredSyncs, TheFileIsInPlaceBeforeItsFlushWhichTheSyncThreadMakesLater) {
    const SlowFlushes slow("4000");
    const fs::path folder = freshFolder("deferred");
    const fs::path file = folder / "Plant.rly";
    std::error_code ec;
    const auto start = Clock::now();
    {
        const DeferredSyncs deferred;
        ASSERT_TRUE(writeFileAtomic(file, "first", ec)) << ec.message();
    }
    EXPECT_LT(Clock::now() - start, seconds(4)) << "the write waited for its flush";
    EXPECT_EQ(readFile(file), "first");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Plant.rly"});
    EXPECT_FALSE(finishSyncs(std::chrono::milliseconds(0))) << "its flush is still under way";
    EXPECT_TRUE(finishSyncs(std::chrono::minutes(1)));
    EXPECT_GE(Clock::now() - start, seconds(4)) << "the end waited for the flush";
}

// Twenty replacements while the first one's flush takes a second are
// flushed as one, at the newest: some two seconds, not twenty.
TEST(DeferredSyncs, AFileReplacedWhileItsFlushWaitsIsFlushedOnceAtItsNewest) {
    const SlowFlushes slow("1000");
    const fs::path folder = freshFolder("coalesced");
    const fs::path file = folder / "Plant.rly";
    std::error_code ec;
    const auto start = Clock::now();
    {
        const DeferredSyncs deferred;
        for (int i = 0; i <= 20; ++i) ASSERT_TRUE(writeFileAtomic(file, "version " + std::to_string(i), ec));
    }
    EXPECT_TRUE(finishSyncs(std::chrono::minutes(1)));
    EXPECT_LT(Clock::now() - start, seconds(10)) << "flushed one by one";
    EXPECT_EQ(readFile(file), "version 20");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Plant.rly"});
}

// A writer killed after its write, before the flush (here ten minutes
// away), leaves the new file in place, whole, and nothing beside it.
TEST(DeferredSyncs, AWriterKilledBeforeTheFlushLeavesTheNewFileWhole) {
    const fs::path folder = freshFolder("killed");
    const fs::path file = folder / "big.bin";
    std::error_code ec;
    ASSERT_TRUE(writeFileAtomic(file, std::string(1 << 20, 'o'), ec));
    const std::string bytes(8 << 20, 'n');
    int written[2];
    ASSERT_EQ(::pipe(written), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        setenv("KIVO_SYNC_DELAY_MS", "600000", 1);
        const DeferredSyncs deferred;
        std::error_code error;
        const char done = writeFileAtomic(file, bytes, error) ? 'y' : 'n';
        [[maybe_unused]] const ssize_t n = ::write(written[1], &done, 1);
        for (;;) ::pause();
    }
    ::close(written[1]);
    char done = 0;
    pollfd p{written[0], POLLIN, 0};
    if (::poll(&p, 1, 60000) == 1 && ::read(written[0], &done, 1) != 1) done = 0;
    ::close(written[0]);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ASSERT_EQ(done, 'y');
    EXPECT_EQ(readFile(file), bytes);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"big.bin"});
}

// Thousands of replacements of one file while its flushes wait (a disk
// stalled under a client's changes), over several flushes, hold some
// hundreds of descriptors at most, those of the flush under way included:
// a server's limit of them is not reached.
TEST(DeferredSyncs, ManyReplacementsWhileAFlushWaitsHoldFewDescriptors) {
    const auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    const fs::path folder = freshFolder("held");
    const fs::path file = folder / "Plant.rly";
    std::error_code ec;
    const auto before = openDescriptors();
    auto most = before;
    int written = 0;
    {
        const SlowFlushes slow("300");
        const DeferredSyncs deferred;
        const auto start = Clock::now();
        for (; written < 2000 || Clock::now() - start < std::chrono::milliseconds(1500); ++written) {
            ASSERT_TRUE(writeFileAtomic(file, "version " + std::to_string(written), ec))
                << written << ": " << ec.message();
            most = std::max(most, openDescriptors());
        }
    }
    EXPECT_LT(most - before, 300) << "a descriptor held for each replacement";
    EXPECT_EQ(readFile(file), "version " + std::to_string(written - 1));
    EXPECT_EQ(openDescriptors(), before);
}
