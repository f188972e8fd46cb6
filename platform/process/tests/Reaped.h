#pragma once

// Whether a child of ours has been reaped, for tests that check that none is
// left a zombie.

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace platform::process::testing {

// Whether our child `pid` has been reaped, without reaping it here; waits at
// most 30 s for whoever reaps it (the thread that reaps our children).
inline bool reapedAlready(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 &&
            errno == ECHILD)
            return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace platform::process::testing
