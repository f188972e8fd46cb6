#pragma once

// What start() and Child share: the start itself, the books of the
// children a Child holds, and their waits' time.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <system_error>

#include "platform/process/Process.h"

namespace platform::process::detail {

// What a Child holds of its child besides its number: its process
// descriptor (-1 where the system gives none) and its mark in the books of
// our unreaped children. The mark goes as the child is reaped, by whoever
// reaps it; while it is there, the number names the child and no later
// holder of it.
struct Hold {
    int descriptor = -1;
    uint64_t mark = 0;
};

// Starts `command` as start() does; with `hold`, also opens the new child's
// process descriptor and marks it held before anyone can reap it.
pid_t spawn(const Command& command, std::error_code& ec, Hold* hold);

// Whether the held child has ended; one that has is reaped here.
bool hasEnded(pid_t pid, uint64_t mark);
// Sends `signal` to the held child by its number while it runs, under the
// reaper's lock, so that it cannot be reaped (and its number given to
// another program) meanwhile. False when it has ended.
bool signalHeld(pid_t pid, uint64_t mark, int signal);
// Takes the child out of the books; one that has ended is reaped.
void letGo(pid_t pid, uint64_t mark);

// What is left until `deadline` as poll(2) takes it: -1 (for ever) without one.
int millisecondsLeft(std::optional<std::chrono::steady_clock::time_point> deadline);

}  // namespace platform::process::detail
