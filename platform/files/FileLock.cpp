#include "platform/files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform::files {
namespace {

std::optional<int> lockedFd(const std::filesystem::path& file, FileLock::Mode mode, bool wait) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int rfd = fd >= 0 ? fd : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (rfd < 0) return std::nullopt;
    const int op = (mode == FileLock::Mode::Shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
    int rc;
    do rc = ::flock(rfd, op);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(rfd);
        return std::nullopt;
    }
    return rfd;
}

}  // namespace

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& file, Mode mode) {
    if (auto fd = lockedFd(file, mode, true)) return FileLock(*fd);
    return std::nullopt;
}

std::optional<FileLock> FileLock::tryAcquire(const std::filesystem::path& file, Mode mode) {
    if (auto fd = lockedFd(file, mode, false)) return FileLock(*fd);
    return std::nullopt;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

}  // namespace platform::files
