#pragma once

// The lock a shared server holds on a file beside its socket for as long as
// it runs. Whoever finds it held knows that the user's server lives, even
// when its socket file has gone, and starts no second one; the kernel lets
// go of it when the server dies.
//
// Used by one thread at a time.

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace platform::com::remote {

class ServerLock {
public:
    // The lock at `file` (made 0600 when missing); nullopt when a live
    // server holds it, or it cannot be made.
    static std::optional<ServerLock> claim(const std::filesystem::path& file);
    // Whether a live server holds the lock at `file`.
    static bool isHeld(const std::filesystem::path& file);

    ServerLock(ServerLock&& other) noexcept;
    ServerLock& operator=(ServerLock&& other) noexcept;
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;
    // Removes the file (when it is still the one held) and lets go.
    ~ServerLock();

    // Whether the file at the path is still the one held; when it was
    // removed, takes the lock again at the path (false when another server
    // was quicker).
    bool keep();

private:
    ServerLock(std::filesystem::path file, int fd);
    bool inPlace() const;
    void release();

    std::filesystem::path file_;
    int fd_ = -1;
};

}  // namespace platform::com::remote
