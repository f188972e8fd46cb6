#pragma once

// A process as the named objects record their users: its id and its start
// time, so that a recycled process id is not taken for the old process.

#include <sys/types.h>

#include <cstdint>

namespace platform::ipc {

struct ProcessIdentity {
    int32_t pid = 0;
    uint64_t startTime = 0;  // clock ticks after boot, from /proc/<pid>/stat

    // The calling process (asked afresh each time, so a forked child is itself).
    static ProcessIdentity current();

    // False once the process has ended, even while it waits as a zombie to be
    // reaped, and when its id now belongs to another process.
    bool isRunning() const;
};

}  // namespace platform::ipc
