#pragma once

// Where local servers and their clients meet: Unix-domain sockets in a
// folder of the runtime folder that only the user can enter.
//
// The folders are checked before anything is made or reached in them: a
// folder that another user owns, that is not a folder, or that other users
// may write (the runtime folder) or enter (the socket folder) is refused,
// with a line on the standard error that says which and why (the result
// codes of the callers cannot). A folder of the user's own that is open to
// others is closed first.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace platform::com::remote {

// The folder of the sockets (made 0700 when missing); nullopt when it, or
// the runtime folder holding it, is refused.
std::optional<std::filesystem::path> socketFolder();
// The socket of `program`'s one shared server for this user.
std::optional<std::filesystem::path> sharedEndpoint(const std::filesystem::path& program);
// Guards starting and ending the shared server of `endpoint`.
std::filesystem::path startLockOf(const std::filesystem::path& endpoint);
// Held by the shared server of `endpoint` for as long as it runs.
std::filesystem::path serverLockOf(const std::filesystem::path& endpoint);

// A listening socket at `path` (0600), or -1 with errno set. An existing
// file at `path` is not replaced: EADDRINUSE. The path may be longer than a
// socket address holds, as may connectTo's.
int listenAt(const std::filesystem::path& path);
// A socket connected to `path`, or -1.
int connectTo(const std::filesystem::path& path);
// The process that listened at the other end of a connected socket; 0 when
// it cannot be told.
pid_t peerOf(int fd);

}  // namespace platform::com::remote
