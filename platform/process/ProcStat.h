#pragma once

// What the kernel says about a process; used by this folder to tell ended and
// reused process ids apart.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform::process {

struct ProcStat {
    char state = '?';        // 'Z' and 'X': ended, not yet or no longer reaped; 'T': stopped
    uint64_t startTime = 0;  // clock ticks after boot; with the pid, names one process
    // The processor time its threads have used, in user and system mode.
    std::chrono::milliseconds processorTime{0};
};

// Nullopt when there is no such process.
std::optional<ProcStat> readProcStat(pid_t pid);

}  // namespace platform::process
