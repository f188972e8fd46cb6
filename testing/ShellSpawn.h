#pragma once

// posix_spawn attributes that start a program as a terminal's shell does:
// SIGPIPE at its default, whatever the test's runner does with it (a runner
// that ignores it would hide a program that a pipe whose reader has gone
// ends).

#include <signal.h>
#include <spawn.h>

namespace kivo::testing {

class ShellSpawnAttributes {
public:
    ShellSpawnAttributes() {
        posix_spawnattr_init(&m_attributes);
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        posix_spawnattr_setsigdefault(&m_attributes, &pipeSignal);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF);
    }
    ~ShellSpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    ShellSpawnAttributes(const ShellSpawnAttributes&) = delete;
    ShellSpawnAttributes& operator=(const ShellSpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

}  // namespace kivo::testing
