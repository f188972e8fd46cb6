#include "platform/files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include "platform/process/Forked.h"

namespace platform::files {
namespace {

std::optional<int> lockedFd(const std::filesystem::path& file, FileLock::Mode mode, bool wait, Links links) {
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | noFollow, 0644);
    const int rfd = fd >= 0 ? fd : ::open(file.c_str(), O_RDONLY | O_CLOEXEC | noFollow);
    if (rfd < 0) return std::nullopt;
    const int op = (mode == FileLock::Mode::Shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
    int rc;
    do rc = ::flock(rfd, op);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;  // the caller tells a busy lock from a failure by it
        ::close(rfd);
        errno = error;
        return std::nullopt;
    }
    return rfd;
}

}  // namespace

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& file, Mode mode, Links links) {
    if (auto fd = lockedFd(file, mode, true, links)) return FileLock(*fd);
    return std::nullopt;
}

std::optional<FileLock> FileLock::tryAcquire(const std::filesystem::path& file, Mode mode, Links links) {
    if (auto fd = lockedFd(file, mode, false, links)) return FileLock(*fd);
    return std::nullopt;
}

// flock cannot wait with a time-out: the lock is tried again, a little less
// often the longer it takes.
std::optional<FileLock> FileLock::acquire(const std::filesystem::path& file, Mode mode,
                                          std::chrono::milliseconds limit, Links links) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::chrono::microseconds pause(100);
    for (;;) {
        if (auto lock = tryAcquire(file, mode, links)) return lock;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
}

FileLock::FileLock(int fd) : fd_(fd), generation_(process::forkGeneration()) {}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), generation_(other.generation_) {
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        generation_ = other.generation_;
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

// The lock belongs to the open file, which a forked child shares: closing
// the descriptor would leave it held while the child keeps its copy, and the
// child's end would end the parent's lock. So the process that took it lets
// go of it, and a child closes its copy alone.
void FileLock::release() {
    if (fd_ < 0) return;
    if (generation_ == process::forkGeneration()) ::flock(fd_, LOCK_UN);
    ::close(std::exchange(fd_, -1));
}

}  // namespace platform::files
