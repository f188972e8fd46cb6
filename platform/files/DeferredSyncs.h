#pragma once

// Flushes to the disk that a thread which must not wait for the disk (a
// server's serving thread) leaves to a thread of the process's own.
//
// A file replaced by writeFileAtomic on such a thread takes its place by its
// rename at once, before the flush: whole in the system's cache, which a
// killed process cannot take back, so that a reader (and a process that
// follows a killed one) finds the new bytes whole. Until its flush is done a
// cut of the power may cost the change, and on a file system that does not
// flush a file replaced by a rename with it (ext4's default does) may leave
// the file empty: the flush follows within moments. The sync thread flushes
// the files in the order they were first handed to it, each once at its
// newest (a file replaced again before its flush began is flushed as it is
// now: its older bytes are gone from it), and then their folders, which
// makes the renames last. A thread outside such a scope flushes before
// the rename.

#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>

namespace platform::files {

// While it lasts, the calling thread's durable writes (writeFileAtomic) leave
// their flush to the sync thread.
class DeferredSyncs {
public:
    DeferredSyncs();
    ~DeferredSyncs();
    DeferredSyncs(const DeferredSyncs&) = delete;
    DeferredSyncs& operator=(const DeferredSyncs&) = delete;

    // Whether the calling thread is in such a scope.
    static bool active();

private:
    bool outer_;
};

// Flushes the open file `fd` to the disk: 0, or the error. KIVO_SYNC_DELAY_MS
// (whole milliseconds) makes each flush take that much longer, as a slow or
// busy disk would (tests).
int flushToDisk(int fd);

// Takes over `fd`, the open file that now lies at `path`, and `replaced`
// (-1: none), a descriptor of the file it took the place of: the sync thread
// flushes the one and its folder, and closes both (a file that goes frees
// its room on the disk, which is work for the disk too).
void syncLater(const std::filesystem::path& path, int fd, int replaced);

// Waits until every flush handed over so far is done, at most `bound`, and
// then lets the sync thread go; whether all were done. A process that ends
// without them leaves its files whole all the same: the system writes its
// cache out on its own.
bool finishSyncs(std::chrono::milliseconds bound);

// Told, on the sync thread, of a flush that failed (its change was answered
// long before: the program can only say so).
void setSyncFailureReport(std::function<void(const std::filesystem::path& path, std::error_code ec)> report);

}  // namespace platform::files
