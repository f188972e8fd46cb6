#pragma once

// Where local servers and their clients meet: Unix-domain sockets in a
// folder of the runtime folder that only the user can enter.

#include <filesystem>
#include <string>

namespace platform::com::remote {

// The folder of the sockets (made 0700 when missing).
std::filesystem::path socketFolder();
// The socket of `program`'s one shared server for this user.
std::filesystem::path sharedEndpoint(const std::filesystem::path& program);
// Guards starting and ending the shared server of `endpoint`.
std::filesystem::path startLockOf(const std::filesystem::path& endpoint);

// A listening socket at `path` (0600), or -1 with errno set. An existing
// file at `path` is not replaced: EADDRINUSE.
int listenAt(const std::filesystem::path& path);
// A socket connected to `path`, or -1.
int connectTo(const std::filesystem::path& path);

}  // namespace platform::com::remote
