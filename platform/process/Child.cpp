/*
 * Holds one started child by a process descriptor or, failing that, by its pid and a mark checked
 * against the table of held children. start() takes all three from spawn(), and a move leaves its
 * source empty, so letGo() runs once per child. Waiting and signalling prefer the descriptor and
 * fall back to pid and mark.
 */
#include "platform/process/Child.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "platform/process/Descriptors.h"
#include "platform/process/Spawn.h"

namespace platform::process {

Child Child::start(const Command& command, std::error_code& ec) {
    detail::Hold hold;
    const pid_t pid = detail::spawn(command, ec, &hold);
    return pid > 0 ? Child(pid, hold.descriptor, hold.mark) : Child();
}

Child::~Child() {
    release();
}

Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)),
      fd_(std::exchange(other.fd_, -1)),
      mark_(std::exchange(other.mark_, 0)) {}

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        release();
        pid_ = std::exchange(other.pid_, 0);
        fd_ = std::exchange(other.fd_, -1);
        mark_ = std::exchange(other.mark_, 0);
    }
    return *this;
}

void Child::release() {
    // Forgets the mark and reaps the child if it has already ended; a running one goes on running.
    if (pid_ > 0) detail::letGo(pid_, mark_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pid_ = 0;
    mark_ = 0;
}

bool Child::hasEnded() const {
    if (!*this) return true;
    if (fd_ < 0) return detail::hasEnded(pid_, mark_);
    pollfd ended{fd_, POLLIN, 0};
    return ::poll(&ended, 1, 0) != 0;
}

Child::Waited Child::waitForExit(std::optional<std::chrono::milliseconds> timeout, int wake) const {
    if (!*this) return Waited::Ended;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (timeout) deadline = std::chrono::steady_clock::now() + *timeout;
    // Negative descriptors are left out by poll.
    pollfd waits[] = {{fd_, POLLIN, 0}, {wake, POLLIN, 0}};
    const int lookAgain = static_cast<int>(kLookAgain.count());
    for (;;) {
        if (fd_ < 0 && detail::hasEnded(pid_, mark_)) return Waited::Ended;
        const int left = detail::millisecondsLeft(deadline);
        // With a descriptor, poll may sleep for all the time left; without one, for 20 ms at most,
        // so that hasEnded() is asked again. From 50 ms the steps are about 20, 20 and 10.
        const int step = fd_ >= 0 ? left : left < 0 ? lookAgain : std::min(left, lookAgain);
        const int n = ::poll(waits, 2, step);
        if (n < 0 && errno != EINTR) return Waited::TimedOut;  // not seen to end
        if (n > 0 && waits[0].revents) return Waited::Ended;
        if (n > 0 && waits[1].revents) return Waited::Woken;
        // A step shorter than the time left just loops. The last look catches a child that ended
        // during the final step.
        if (n == 0 && step == left) return hasEnded() ? Waited::Ended : Waited::TimedOut;
    }
}

bool Child::waitForExit(std::chrono::milliseconds timeout) const {
    return waitForExit(timeout, -1) == Waited::Ended;
}

bool Child::requestClose() const {
    return send(SIGTERM);
}

bool Child::terminate() const {
    return send(SIGKILL);
}

bool Child::send(int number) const {
    if (!*this) return false;
    if (fd_ >= 0) {
        if (detail::signalThrough(fd_, number)) return true;
        // Any other error, such as EPERM, goes on to the pid, signalled only while its mark still
        // matches.
        if (errno == ESRCH) return false;  // it has ended
    }
    return detail::signalHeld(pid_, mark_, number);
}

}  // namespace platform::process
