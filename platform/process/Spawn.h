#pragma once

// What start() and Child share: the start itself.

#include <sys/types.h>

#include <system_error>

#include "platform/process/Process.h"

namespace platform::process::detail {

// Starts `command` as start() does; with `descriptor`, also opens the new
// child's process descriptor into it before anyone can reap the child, so
// that it names the child and no later holder of its number. When that
// fails, the child is killed and 0 returned.
pid_t spawn(const Command& command, std::error_code& ec, int* descriptor);

}  // namespace platform::process::detail
