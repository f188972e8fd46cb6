#include "frame/EventHandle.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

#include "common/trace/Trace.h"
#include "platform/queue/MessageQueue.h"

namespace {

// What a limited wait waits on: the event or a timer, whichever comes first,
// behind one descriptor (the message pump waits on one).
class Limit {
public:
    Limit(int eventFd, std::chrono::milliseconds limit) {
        timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        either_ = ::epoll_create1(EPOLL_CLOEXEC);
        itimerspec due{};
        const auto ms = std::max<int64_t>(limit.count(), 1);
        due.it_value.tv_sec = ms / 1000;
        due.it_value.tv_nsec = (ms % 1000) * 1000000;
        ok_ = timer_ >= 0 && either_ >= 0 && ::timerfd_settime(timer_, 0, &due, nullptr) == 0 &&
              add(eventFd) && add(timer_);
    }
    ~Limit() {
        if (timer_ >= 0) ::close(timer_);
        if (either_ >= 0) ::close(either_);
    }
    Limit(const Limit&) = delete;
    Limit& operator=(const Limit&) = delete;

    bool ok() const { return ok_; }
    int fd() const { return either_; }
    bool passed() const {
        uint64_t expirations = 0;
        return ::read(timer_, &expirations, sizeof expirations) == static_cast<ssize_t>(sizeof expirations);
    }

private:
    bool add(int fd) const {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = fd;
        return ::epoll_ctl(either_, EPOLL_CTL_ADD, fd, &e) == 0;
    }

    int timer_ = -1;
    int either_ = -1;
    bool ok_ = false;
};

}  // namespace

CEventHandle::CEventHandle(bool bInitialState, bool bManualReset, const char* lpszName, bool bCreate) {
    using platform::ipc::Event;
    const Event::Reset reset = bManualReset ? Event::Reset::Manual : Event::Reset::Auto;
    if (!bCreate && lpszName)
        m_event.open(lpszName);
    else if (lpszName)
        m_event.create(lpszName, reset, bInitialState);
    else
        m_event.create(reset, bInitialState);
}

CCoreThread::WaitEnd CCoreThread::WaitForEvent(CEventHandle& event,
                                               std::optional<std::chrono::milliseconds> limit) {
    using platform::ipc::WaitResult;
    rly::TraceSystem("CCoreThread::WaitForEvent\n");
    platform::queue::MessageQueue& queue = platform::queue::MessageQueue::current();
    std::optional<Limit> bounded;
    if (limit) {
        bounded.emplace(event.Event().pollFd(), *limit);
        if (!bounded->ok()) {
            rly::TraceError("%s : %s\n", "MsgWaitForMultipleObjects", "the wait cannot be limited");
            return WaitEnd::Quit;
        }
    }
    const int fd = bounded ? bounded->fd() : event.Event().pollFd();
    for (;;) {
        // A readable descriptor may have nothing to claim; the claim decides.
        const WaitResult claimed = event.Event().tryWait();
        if (claimed == WaitResult::Signalled || claimed == WaitResult::Abandoned) return WaitEnd::Set;
        if (bounded && bounded->passed()) return WaitEnd::TimedOut;
        if (claimed == WaitResult::Failed || !queue.waitPumping(fd)) {
            if (claimed == WaitResult::Failed)
                rly::TraceError("%s : %s\n", "MsgWaitForMultipleObjects", "the wait failed");
            return WaitEnd::Quit;
        }
    }
}
