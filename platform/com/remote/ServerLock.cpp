/*
 * Takes, tests and drops an exclusive flock on a named file. The lock belongs to the open file and
 * not to its name, so claim, keep and release compare the two through sameFile before relying on
 * the name. Closing the descriptor lets go of the lock, so a ServerLock owns its fd_ alone and a
 * moved-from one holds -1.
 */
#include "platform/com/remote/ServerLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace platform::com::remote {
namespace fs = std::filesystem;
namespace {

using Clock = std::chrono::steady_clock;

// A client that looks whether a server lives holds the lock shared for a
// moment: a server that starts meanwhile tries again for this long.
constexpr std::chrono::milliseconds kClaimTime{1000};
constexpr std::chrono::milliseconds kLockRetry{2};

bool sameFile(int fd, const fs::path& file) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::lstat(file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

int lockedAt(const fs::path& file, bool& busy) {
    busy = false;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Read before close, which may set errno anew.
        busy = errno == EWOULDBLOCK;
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

ServerLock::ServerLock(fs::path file, int fd) : file_(std::move(file)), fd_(fd) {}

ServerLock::ServerLock(ServerLock&& other) noexcept
    : file_(std::move(other.file_)), fd_(std::exchange(other.fd_, -1)) {}

ServerLock& ServerLock::operator=(ServerLock&& other) noexcept {
    if (this != &other) {
        release();
        file_ = std::move(other.file_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

ServerLock::~ServerLock() {
    release();
}

void ServerLock::release() {
    if (fd_ < 0) return;
    // Unlinked while the lock is still held: were it closed first, another server could lock this
    // same file and then lose it from the path.
    if (inPlace()) ::unlink(file_.c_str());
    ::close(fd_);
    fd_ = -1;
}

std::optional<ServerLock> ServerLock::claim(const fs::path& file) {
    const auto deadline = Clock::now() + kClaimTime;
    for (;;) {
        bool busy = false;
        const int fd = lockedAt(file, busy);
        // A server that was ending may have removed the file after we
        // opened it: the lock is only worth something on the file named.
        if (fd >= 0 && sameFile(fd, file)) return ServerLock(file, fd);
        if (fd >= 0) ::close(fd);
        // Errors other than a held lock end the claim at once; a lock won on a removed file goes
        // round again whatever the deadline.
        if (fd < 0 && (!busy || Clock::now() >= deadline)) return std::nullopt;
        std::this_thread::sleep_for(kLockRetry);
    }
}

bool ServerLock::isHeld(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    int rc;
    // A shared request is refused only by an exclusive holder, so several lookers do not take each
    // other for a server.
    do rc = ::flock(fd, LOCK_SH | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    const bool held = rc != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool ServerLock::inPlace() const {
    return sameFile(fd_, file_);
}

bool ServerLock::keep() {
    if (inPlace()) return true;
    bool busy = false;
    const int fd = lockedAt(file_, busy);
    // fd_ is still the old descriptor here, so a later call can try again.
    if (fd < 0) return false;
    ::close(fd_);
    fd_ = fd;
    return true;
}

}  // namespace platform::com::remote
