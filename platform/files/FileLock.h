#pragma once

// Advisory whole-file locks between processes (flock). A lock belongs to the
// open file, so two FileLocks on one file conflict even inside one process,
// as sharing modes do on Windows. A folder can be locked as well. A forked
// child's copy of a lock its parent holds is the parent's: the parent's
// release ends it, and the child's leaves it as it is.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/files/Links.h"

namespace platform::files {

class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    // Waits for the lock. The file is created when it does not exist.
    // Returns nullopt when the file cannot be opened.
    static std::optional<FileLock> acquire(const std::filesystem::path& file, Mode mode,
                                           Links links = Links::Follow);
    // As acquire, but gives nullopt at once when another holder is in the way.
    static std::optional<FileLock> tryAcquire(const std::filesystem::path& file, Mode mode,
                                              Links links = Links::Follow);
    // As acquire, but gives nullopt when the lock has not come within `limit`.
    static std::optional<FileLock> acquire(const std::filesystem::path& file, Mode mode,
                                           std::chrono::milliseconds limit, Links links = Links::Follow);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd);
    void release();

    int fd_ = -1;
    uint64_t generation_ = 0;  // the fork generation of the process that took it
};

}  // namespace platform::files
