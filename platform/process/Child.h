#pragma once

// A child of ours held by its process descriptor. A process id names
// whichever process has it now; the descriptor names this child for as long
// as it is held: a signal sent through it reaches the child, or nobody once
// the child has ended (and been reaped, and its number given to another
// program). The child is reaped as any other (see Process.h).
//
// Not thread-safe; a const Child may be used by several threads at once.

#include <sys/types.h>

#include <chrono>
#include <system_error>

#include "platform/process/Process.h"

namespace platform::process {

class Child {
public:
    // Starts `command` as start() does; an empty Child, with `ec` telling
    // why, when it cannot be started or held.
    static Child start(const Command& command, std::error_code& ec);

    Child() = default;
    ~Child();
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    pid_t pid() const { return pid_; }
    // Readable once the child has ended (for poll); -1 for an empty Child.
    int fd() const { return fd_; }

    bool hasEnded() const;
    // Waits until the child ends or `timeout` passes; true when it has ended.
    bool waitForExit(std::chrono::milliseconds timeout) const;
    // Asks it to close as its user would (SIGTERM); ends it at once
    // (SIGKILL). False when no signal was sent (it has ended).
    bool requestClose() const;
    bool terminate() const;

private:
    Child(pid_t pid, int fd) : pid_(pid), fd_(fd) {}
    bool send(int number) const;
    void release();

    pid_t pid_ = 0;
    int fd_ = -1;
};

}  // namespace platform::process
