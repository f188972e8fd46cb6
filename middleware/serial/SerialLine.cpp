/*
 * Shares one serial line per port among its users and carries out their exchanges one after
 * another. acquire finds or opens the line, exchange queues a request, and the line's thread takes
 * it through carryOut and awaitFrame before calling its `done`. The queue and the stop flag are
 * shared under mutex_; the port belongs to the thread once that has started. Destruction stops the
 * thread first and only then answers what is still queued.
 */
#include "middleware/serial/SerialLine.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "common/util/StringRoutines.h"
#include "middleware/serial/CompoWayFFrame.h"
#include "platform/text/Text.h"

namespace middleware::serial {
namespace {

namespace ps = platform::serial;
using Clock = std::chrono::steady_clock;

constexpr auto kWriteLimit = std::chrono::milliseconds(1000);

std::optional<int> number(std::string_view text) {
    // Digits only, since atoi would accept a sign, leading blanks or trailing text.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return std::atoi(std::string(text).c_str());
}

std::optional<ps::StopBits> stopBits(std::string_view text) {
    if (text == "1") return ps::StopBits::One;
    if (text == "1.5") return ps::StopBits::OneAndHalf;
    if (text == "2") return ps::StopBits::Two;
    return std::nullopt;
}

// The lines in use in this process, by port name in upper case.
std::mutex g_linesMutex;  // guards g_lines
// Weak pointers, so that the map does not keep a line open after its last user has gone.
std::map<std::string, std::weak_ptr<SerialLine>> g_lines;

}  // namespace

std::optional<PortSetting> parsePortSetting(std::string_view text) {
    const std::vector<std::string> f = rly::SplitList(text, ',');
    if (f.size() != 5 || f[0].empty()) return std::nullopt;
    const auto baud = number(f[1]);
    // Only the first letter counts; the empty field is caught first because it has none.
    const auto parity = f[2].empty() ? std::nullopt : ps::parityFromLetter(f[2][0]);
    const auto data = number(f[3]);
    const auto stop = stopBits(f[4]);
    if (!baud || *baud == 0 || !parity || !data || !stop) return std::nullopt;
    PortSetting setting{std::string(f[0]), {}};
    setting.line.baudRate = static_cast<uint32_t>(*baud);
    setting.line.parity = *parity;
    setting.line.dataBits = *data;
    setting.line.stopBits = *stop;
    if (!ps::settingsProblem(setting.line).empty()) return std::nullopt;
    return setting;
}

std::shared_ptr<SerialLine> SerialLine::acquire(const std::string& port, const ps::LineSettings& settings,
                                                std::string& error) {
    // Held while the port is opened too, so that two first users cannot both open it.
    std::lock_guard lock(g_linesMutex);
    std::weak_ptr<SerialLine>& entry = g_lines[platform::text::foldCase(port)];
    // A line already in use keeps its present settings here; carryOut applies those of each
    // exchange.
    if (auto line = entry.lock()) return line;
    std::shared_ptr<SerialLine> line(new SerialLine);
    if (!line->start(port, settings, error)) return nullptr;
    entry = line;
    return line;
}

bool SerialLine::start(const std::string& port, const ps::LineSettings& settings, std::string& error) {
    if (port_.open(port, settings) != ps::Status::Ok) {
        error = port_.errorText();
        return false;
    }
    // Non-blocking, and polled together with the port, so that the destructor can interrupt a wait
    // for an answer.
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
        error = std::string("cannot make the line's wake event: ") + std::strerror(errno);
        return false;
    }
    thread_ = std::thread(&SerialLine::run, this);
    return true;
}

SerialLine::~SerialLine() {
    {
        // Set under the mutex, or run could test the flag, miss the notification and then sleep
        // for good.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    // The condition variable reaches a thread waiting for work, the eventfd one that waits in
    // poll.
    if (wake_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    }
    if (thread_.joinable()) thread_.join();
    // The thread has been joined, so the queue needs no lock any more.
    for (Pending& pending : queue_) pending.done(Outcome::Aborted, {});
    if (wake_ >= 0) ::close(wake_);
}

void SerialLine::exchange(Exchange exchange, Done done) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(exchange), std::move(done)});
    }
    changed_.notify_all();
}

bool SerialLine::stopping() {
    std::lock_guard lock(mutex_);
    return stop_;
}

void SerialLine::run() {
    for (;;) {
        Pending pending;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            pending = std::move(queue_.front());
            queue_.pop_front();
        }
        std::string response;
        const Outcome outcome = carryOut(pending.exchange, response);
        // Called without the mutex held, so `done` may queue a further exchange.
        pending.done(outcome, std::move(response));
    }
}

SerialLine::Outcome SerialLine::carryOut(const Exchange& exchange, std::string& response) {
    // awaitFrame closes the port when it finds it disconnected; exchanges still queued then end
    // here at once.
    if (!port_.isOpen()) return Outcome::Gone;
    if (port_.settings() != exchange.settings && port_.configure(exchange.settings) != ps::Status::Ok)
        return Outcome::Gone;
    // The first try is not a retry: retries = 2 allows three requests, each with the full
    // time-out.
    for (int attempt = 0; attempt <= exchange.retries; ++attempt) {
        // What is left of an earlier answer is not this one's. (It is read
        // away: a pseudo-terminal's purge would drop what went the other way.)
        dropInput();
        const auto written = port_.write(exchange.request, kWriteLimit);
        if (written.status == ps::Status::Disconnected) return Outcome::Gone;
        const Outcome outcome = awaitFrame(Clock::now() + exchange.timeout, response);
        // Only silence is worth another try; an answer, a lost port or a stop ends the exchange.
        if (outcome != Outcome::Silent) return outcome;
    }
    return Outcome::Silent;
}

void SerialLine::dropInput() {
    char buffer[512];
    while (port_.read(buffer, std::chrono::milliseconds(0)).count > 0) {
    }
}

SerialLine::Outcome SerialLine::awaitFrame(Clock::time_point deadline, std::string& response) {
    std::string received;
    char buffer[512];
    for (;;) {
        // Checked each round, since a stop shows itself only as a wake-up of poll.
        if (stopping()) return Outcome::Aborted;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return Outcome::Silent;
        pollfd fds[2] = {{port_.readableFd(), POLLIN, 0}, {wake_, POLLIN, 0}};
        // The cast cuts 5.7 ms to 5, and the added 1 makes poll wait 6, past the deadline rather
        // than just short of it. A signal (EINTR) leaves both revents at 0, so the loop goes round
        // with the time that remains.
        if (::poll(fds, 2, static_cast<int>(left.count()) + 1) < 0 && errno != EINTR) return Outcome::Gone;
        // The event is not read away: the next round sees the stop flag and ends.
        if (fds[1].revents != 0) continue;
        if (fds[0].revents == 0) continue;
        const auto got = port_.read(buffer, std::chrono::milliseconds(0));
        if (got.status == ps::Status::Disconnected) {
            port_.close();
            return Outcome::Gone;
        }
        // An answer may come in several reads; takeFrame leaves an unfinished one in `received`
        // for the next.
        received.append(buffer, got.count);
        if (auto frame = compowayf::takeFrame(received)) {
            response = std::move(*frame);
            return Outcome::Answered;
        }
    }
}

}  // namespace middleware::serial
