#include "platform/process/Child.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/process/Spawn.h"

namespace platform::process {

Child Child::start(const Command& command, std::error_code& ec) {
    int fd = -1;
    const pid_t pid = detail::spawn(command, ec, &fd);
    return pid > 0 ? Child(pid, fd) : Child();
}

Child::~Child() {
    release();
}

Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)), fd_(std::exchange(other.fd_, -1)) {}

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        release();
        pid_ = std::exchange(other.pid_, 0);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void Child::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pid_ = 0;
}

bool Child::hasEnded() const {
    return waitForExit(std::chrono::milliseconds(0));
}

bool Child::waitForExit(std::chrono::milliseconds timeout) const {
    if (fd_ < 0) return true;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    pollfd ended{fd_, POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        const int n =
            ::poll(&ended, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (n < 0 && errno == EINTR) continue;
        return n != 0;
    }
}

bool Child::requestClose() const {
    return send(SIGTERM);
}

bool Child::terminate() const {
    return send(SIGKILL);
}

bool Child::send(int number) const {
    return fd_ >= 0 && ::syscall(SYS_pidfd_send_signal, fd_, number, nullptr, 0) == 0;
}

}  // namespace platform::process
