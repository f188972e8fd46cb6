#include "platform/serial/DeadlineIo.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform::serial {
namespace {

using Clock = std::chrono::steady_clock;

class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds timeout)
        : unlimited_(timeout.count() < 0), end_(Clock::now() + (unlimited_ ? timeout.zero() : timeout)) {}

    // Milliseconds for poll(), rounded up so that a wait never ends early.
    int pollTimeout() const {
        if (unlimited_) return -1;
        const auto left = end_ - Clock::now();
        if (left <= Clock::duration::zero()) return 0;
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }

private:
    bool unlimited_;
    Clock::time_point end_;
};

// Waits for `events` on fd. Ok when they came, Timeout, Disconnected when
// the far end hung up, Failed (errno set) otherwise.
Status waitFor(int fd, short events, const Deadline& deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, deadline.pollTimeout());
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0) return Status::Failed;
        if (rc == 0) return Status::Timeout;
        // A hung-up terminal also reports itself readable and writable; the
        // next read or write tells which, so let the caller try it.
        if (p.revents & events) return Status::Ok;
        if (p.revents & POLLNVAL) {
            errno = EBADF;
            return Status::Failed;
        }
        return Status::Disconnected;
    }
}

}  // namespace

bool isGoneError(int error) {
    return error == EIO || error == ENXIO || error == ENODEV;
}

Result readSome(int fd, std::span<char> buffer, std::chrono::milliseconds timeout) {
    if (buffer.empty()) return {};
    const Deadline deadline(timeout);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) return {Status::Ok, static_cast<std::size_t>(n)};
        // The port reads with VMIN 1, so an empty read is the end of the line.
        if (n == 0 || isGoneError(errno)) return {Status::Disconnected, 0};
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return {Status::Failed, 0};
        if (const Status s = waitFor(fd, POLLIN, deadline); s != Status::Ok) return {s, 0};
    }
}

Result writeAll(int fd, std::string_view data, std::chrono::milliseconds timeout) {
    const Deadline deadline(timeout);
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && isGoneError(errno)) return {Status::Disconnected, done};
        if (n < 0 && errno != EAGAIN) return {Status::Failed, done};
        if (const Status s = waitFor(fd, POLLOUT, deadline); s != Status::Ok) return {s, done};
    }
    return {Status::Ok, done};
}

}  // namespace platform::serial
