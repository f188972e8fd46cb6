#include "platform/ipc/Event.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <new>

#include "platform/ipc/Error.h"
#include "platform/ipc/ObjectName.h"
#include "platform/ipc/SharedObject.h"
#include "platform/places/Places.h"

namespace platform::ipc {

// The truth about the event is the flag. The descriptor (an eventfd, or a
// FIFO for a named event) only wakes pollers, and the rule that keeps wake-ups
// from being lost is: whoever empties the descriptor looks at the flag
// afterwards and refills the descriptor when the flag is set; whoever sets the
// flag fills the descriptor afterwards. So a set flag always leaves the
// descriptor readable, while a readable descriptor with a clear flag is put
// right by the next tryWait().
struct EventFlag {
    std::atomic<uint32_t> set;
    uint32_t manual;
};
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the flag is shared between processes");

namespace {

// Empty when the runtime folder is refused.
std::filesystem::path fifoPath(std::string_view name) {
    const std::filesystem::path folder = places::runtimeDir();
    return folder.empty() ? folder : folder / ("event." + safeObjectName(name));
}

SharedObject::Spec eventSpec(std::string_view name, const std::filesystem::path& fifo) {
    return {SharedObject::Kind::Event, name, fifo};
}

}  // namespace

struct Event::State {
    SharedObject object;  // named events only
    EventFlag local{};    // unnamed events only
    EventFlag* flag = &local;
    int fd = -1;

    ~State() {
        if (fd >= 0) ::close(fd);
    }

    void fill() const {
        const uint64_t one = 1;
        // A full pipe is readable already, so a failed write loses nothing.
        [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
    }

    void settle() const {
        char buffer[64];  // an eventfd read needs 8 bytes and takes its whole count
        // One read empties an eventfd; a FIFO may hold more than a buffer.
        const bool fifo = flag != &local;
        while (::read(fd, buffer, sizeof buffer) > 0 && fifo) {
        }
        if (flag->set.load()) fill();
    }

    bool claim() const {
        if (flag->manual) return flag->set.load() != 0;
        uint32_t expected = 1;
        return flag->set.compare_exchange_strong(expected, 0);
    }

    // Named events: the flag lies in the object, the FIFO beside it. Bytes in
    // a FIFO die with its last descriptor, so each opener refills it.
    // The FIFO itself, never what a link in its place points to.
    std::error_code attachFifo(const std::filesystem::path& path) {
        flag = static_cast<EventFlag*>(object.data());
        fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return lastError();
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) return Error::BadObject;
        settle();
        return {};
    }
};

Event::Event() = default;
Event::Event(Event&&) noexcept = default;
Event& Event::operator=(Event&&) noexcept = default;
Event::~Event() = default;

std::error_code Event::create(Reset reset, bool initiallySet) {
    close();
    auto state = std::make_unique<State>();
    state->fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->fd < 0) return lastError();
    state->local.set = initiallySet ? 1 : 0;
    state->local.manual = reset == Reset::Manual ? 1 : 0;
    if (initiallySet) state->fill();  // a new eventfd is empty
    state_ = std::move(state);
    return {};
}

std::error_code Event::create(std::string_view name, Reset reset, bool initiallySet, bool* existed) {
    close();
    const std::filesystem::path fifo = fifoPath(name);
    if (fifo.empty()) return Error::NotOwned;
    const SharedObject::Init init = [&](void* data) -> std::error_code {
        auto* flag = new (data) EventFlag{};
        flag->set = initiallySet ? 1 : 0;
        flag->manual = reset == Reset::Manual ? 1 : 0;
        // A FIFO of a replaced object may still be there.
        ::unlink(fifo.c_str());
        return ::mkfifo(fifo.c_str(), 0600) == 0 ? std::error_code() : lastError();
    };
    auto state = std::make_unique<State>();
    std::error_code ec = state->object.create(eventSpec(name, fifo), sizeof(EventFlag), init, existed);
    if (!ec) ec = state->attachFifo(fifo);
    if (!ec) state_ = std::move(state);
    return ec;
}

std::error_code Event::open(std::string_view name) {
    close();
    const std::filesystem::path fifo = fifoPath(name);
    if (fifo.empty()) return Error::NotOwned;
    auto state = std::make_unique<State>();
    std::error_code ec = state->object.open(eventSpec(name, fifo), true);
    if (!ec) ec = state->attachFifo(fifo);
    if (!ec) state_ = std::move(state);
    return ec;
}

void Event::close() {
    state_.reset();
}
bool Event::isOpen() const {
    return state_ != nullptr;
}
int Event::pollFd() const {
    return state_ ? state_->fd : -1;
}

bool Event::set() {
    if (!state_) return false;
    if (state_->flag->set.exchange(1) == 0) state_->fill();
    return true;
}

bool Event::reset() {
    if (!state_) return false;
    state_->flag->set.store(0);
    state_->settle();
    return true;
}

WaitResult Event::tryWait() {
    if (!state_) return WaitResult::Failed;
    const bool claimed = state_->claim();
    // A manual-reset event stays set for the other waiters: leave its byte.
    if (!claimed || !state_->flag->manual) state_->settle();
    return claimed ? WaitResult::Signalled : WaitResult::Timeout;
}

WaitResult Event::wait(std::optional<std::chrono::milliseconds> timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout.value_or(std::chrono::milliseconds(0));
    for (;;) {
        const WaitResult result = tryWait();
        if (result != WaitResult::Timeout) return result;
        int waitMs = -1;
        if (timeout) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return WaitResult::Timeout;
            waitMs = static_cast<int>(std::min<int64_t>(left.count(), INT_MAX));
        }
        pollfd p{state_->fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) < 0 && errno != EINTR) return WaitResult::Failed;
    }
}

}  // namespace platform::ipc
