#pragma once

// Starting other programs and following them by process id.
//
// Children are started without a shell: arguments reach the program exactly as
// given. A child of ours is reaped as soon as it ends, whether anyone asks
// about it or not, so that none is left a zombie; its exit code stays
// available through exitCode(). A process id names the process that has it
// now: once a child of ours has ended, its number may go to another program,
// which is then seen, and signalled, as that program.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace platform::process {

struct Command {
    // A relative path is taken under places::installDir(), never looked up on PATH.
    std::filesystem::path program;
    // After the program's name.
    std::vector<std::string> arguments;
    // Empty: the caller's.
    std::filesystem::path workingDir;
    // Set on top of the caller's environment (same name: replaced).
    std::vector<std::pair<std::string, std::string>> environment;
    // Taken out of the caller's environment.
    std::vector<std::string> removed = {};
};

// Starts `command`; the new process id, or 0 with `ec` telling why (a missing
// program or working folder is reported here, not by the child). The child
// inherits no descriptors beyond stdin, stdout and stderr, and starts with no
// signals blocked, SIGTERM at its default, so that requestClose() reaches it,
// and SIGPIPE at its default, whatever the caller does with them.
pid_t start(const Command& command, std::error_code& ec);

// True while the process exists and has not ended. Our own child that has
// ended (a zombie) counts as ended and is reaped here; so does any other zombie.
bool isRunning(pid_t pid);

// True while the process is stopped by a signal (kill -STOP, or Ctrl+Z in
// its terminal): it runs nothing, and answers nothing, until it is continued.
bool isStopped(pid_t pid);

// The environment the process was started with, as "NAME=value" entries
// (what it changed later is not seen); nullopt when it cannot be read (it
// has ended, or is another user's).
std::optional<std::vector<std::string>> startEnvironment(pid_t pid);

// Waits until the process ends or the time-out passes (none: for ever); true
// when it has ended.
bool waitForExit(pid_t pid, std::optional<std::chrono::milliseconds> timeout);

// Asks the process to close as if its user had closed its main window
// (SIGTERM); it may ask its own questions first. False when no signal could be sent.
bool requestClose(pid_t pid);

// Ends the process at once (SIGKILL).
bool terminate(pid_t pid);

// The exit code of our child that has ended: its exit status, or 128 + the
// signal that killed it; kept until a new child of ours is given its pid.
// Nullopt while it runs or for a process that was never our child.
std::optional<int> exitCode(pid_t pid);

}  // namespace platform::process
