/*
 * Moves bytes between the pseudo-terminal and the drive. One thread polls the line, passes what it
 * reads to the drive under driveMutex_ and sends the outputs in order once that lock is dropped,
 * so withDrive() gets through while a reply is delayed or held. The stop event ends the poll and
 * the delays, stopping_ with holdChanged_ ends a hold; the destructor sets both before it joins.
 */
#include "simulators/drive/DriveServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace drivesim {
namespace {

constexpr auto kWriteLimit = std::chrono::milliseconds(2000);
constexpr auto kHoldLimit = std::chrono::seconds(10);

}  // namespace

DriveServer::DriveServer(const DriveOptions& options) : drive_(options) {
    if (!pty_.isOpen() || pty_.portName().empty()) {
        error_ = pty_.error();
        return;
    }
    stopEvent_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopEvent_ < 0) {
        error_ = std::string("cannot make the stop event: ") + std::strerror(errno);
        return;
    }
    thread_ = std::thread([this] { serve(); });
}

DriveServer::~DriveServer() {
    {
        // Set under the mutex, or hold() could test its condition, miss the notification and sleep
        // on to its limit.
        std::lock_guard lock(holdMutex_);
        stopping_ = true;
    }
    holdChanged_.notify_all();
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        // Nobody reads the event, so it stays readable and each later poll sees the stop too.
        [[maybe_unused]] const auto written = ::write(stopEvent_, &one, sizeof one);
        thread_.join();
    }
    if (stopEvent_ >= 0) ::close(stopEvent_);
}

void DriveServer::serve() {
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{stopEvent_, POLLIN, 0}, {pty_.masterFd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[0].revents != 0) return;
        if (fds[1].revents == 0) continue;
        const auto result = pty_.read(buffer, std::chrono::milliseconds(0));
        if (result.status != platform::serial::Status::Ok &&
            result.status != platform::serial::Status::Timeout)
            return;
        std::vector<Drive::Output> outputs;
        {
            std::lock_guard lock(driveMutex_);
            outputs = drive_.receive(std::string_view(buffer, result.count));
        }
        for (const Drive::Output& output : outputs) {
            if (waitForStop(static_cast<int>(output.delay.count()))) return;
            if (output.held && hold()) return;
            send(output);
        }
    }
}

bool DriveServer::waitForStop(int timeoutMs) const {
    // A negative timeout would make poll wait without end.
    if (timeoutMs <= 0) return false;
    pollfd stop{stopEvent_, POLLIN, 0};
    return ::poll(&stop, 1, timeoutMs) > 0;
}

bool DriveServer::hold() {
    std::unique_lock lock(holdMutex_);
    // Forgets a release() made before this hold: call waitUntilHolding() first, then release().
    released_ = false;
    holding_ = true;
    holdChanged_.notify_all();
    holdChanged_.wait_for(lock, kHoldLimit, [this] { return released_ || stopping_; });
    holding_ = false;
    // False after the time limit as well, so the reply is then sent.
    return stopping_;
}

bool DriveServer::waitUntilHolding(std::chrono::milliseconds limit) {
    std::unique_lock lock(holdMutex_);
    return holdChanged_.wait_for(lock, limit, [this] { return holding_; });
}

void DriveServer::release() {
    {
        std::lock_guard lock(holdMutex_);
        released_ = true;
    }
    holdChanged_.notify_all();
}

void DriveServer::send(const Drive::Output& output) {
    pty_.write(output.bytes, kWriteLimit);
}

}  // namespace drivesim
