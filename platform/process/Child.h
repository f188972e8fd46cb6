#pragma once

// A child of ours that we hold, so that a signal reaches it and nobody else:
// a process id names whichever process has it now. The child is held by its
// process descriptor, which names it for as long as it is held; where the
// system gives none (a kernel before 5.3, a strict sandbox) or refuses to
// signal through it, by its number, which is signalled only while the child
// is known unreaped (its number cannot have gone to another program yet).
// Either way a signal sent once the child has ended reaches nobody. The
// child is reaped as any other (see Process.h); without a process
// descriptor, when it is asked about: waitForExit() and hasEnded() reap it
// once it has ended, so that it is no zombie.
//
// Not thread-safe; a const Child may be used by several threads at once.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <system_error>

#include "platform/process/Process.h"

namespace platform::process {

class Child {
public:
    // Starts `command` as start() does; an empty Child, with `ec` telling
    // why, when it cannot be started.
    static Child start(const Command& command, std::error_code& ec);

    Child() = default;
    ~Child();
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    explicit operator bool() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    bool hasEnded() const;
    // How long a child held by its number alone may have ended before a
    // wait sees it: it is looked at this often.
    static constexpr std::chrono::milliseconds kLookAgain{20};
    enum class Waited { Ended, Woken, TimedOut };
    // Waits until the child ends, `wake` (a descriptor; -1 for none) is
    // readable, or `timeout` passes (none: for ever). An empty Child has ended.
    Waited waitForExit(std::optional<std::chrono::milliseconds> timeout, int wake) const;
    // True when it has ended within `timeout`.
    bool waitForExit(std::chrono::milliseconds timeout) const;
    // Asks it to close as its user would (SIGTERM); ends it at once
    // (SIGKILL). False when no signal was sent (it has ended).
    bool requestClose() const;
    bool terminate() const;

private:
    Child(pid_t pid, int fd, uint64_t mark) : pid_(pid), fd_(fd), mark_(mark) {}
    bool send(int number) const;
    void release();

    pid_t pid_ = 0;
    int fd_ = -1;        // its process descriptor; -1 where the system gives none
    uint64_t mark_ = 0;  // its mark in the books of our unreaped children
};

}  // namespace platform::process
