#include "platform/queue/MessageQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/process/Forked.h"

namespace platform::queue {

struct MessageQueue::State {
    ThreadId owner = currentThreadId();
    int readyFd = -1;
    std::mutex mutex;  // guards pending, closed and the readiness count of readyFd
    std::deque<Message> pending;
    bool closed = false;  // the owner thread has ended; posts are refused
    // Owner thread only.
    std::function<void(const Message&)> dispatcher;
    WaitHook waitHook;
    PaintHook paintHook;
    std::function<uint64_t()> frontWindowHook;

    // Keeps readyFd readable exactly while something is pending.
    void markReady() {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(readyFd, &one, sizeof one);
    }
    void clearReady() {
        uint64_t count = 0;
        [[maybe_unused]] ssize_t n = ::read(readyFd, &count, sizeof count);
    }

    bool enqueue(Message&& message) {
        std::lock_guard lock(mutex);
        if (closed) return false;
        message.order = nextPostOrder();
        pending.push_back(std::move(message));
        if (pending.size() == 1) markReady();
        return true;
    }

    std::optional<Message> front(bool remove) {
        std::lock_guard lock(mutex);
        if (pending.empty()) return std::nullopt;
        if (!remove) return pending.front();
        Message message = std::move(pending.front());
        pending.pop_front();
        if (pending.empty()) clearReady();
        return message;
    }

    // Drops what is still queued; the handlers' captures are released on the
    // ending thread, not on whichever poster happens to drop the last reference.
    void close() {
        std::deque<Message> dropped;
        std::lock_guard lock(mutex);
        closed = true;
        dropped.swap(pending);
        clearReady();
    }
};

namespace {

// The process's queues by thread. Never destroyed: threads may still end
// (and unregister) while static objects are being torn down. A forked
// child's are its own: its parent's threads are not in it, and each queue's
// wake-up is shared with the parent.
struct Table {
    std::mutex mutex;  // guards queues
    std::unordered_map<ThreadId, std::shared_ptr<MessageQueue>> queues;
};

Table& table() {
    static auto* t = new process::PerProcess<Table>;
    return t->get();
}

std::shared_ptr<MessageQueue> find(ThreadId thread) {
    std::lock_guard lock(table().mutex);
    const auto it = table().queues.find(thread);
    return it == table().queues.end() ? nullptr : it->second;
}

bool readable(short revents) {
    return revents & (POLLIN | POLLHUP | POLLERR);
}

}  // namespace

// Ties a queue to its thread's life: when the thread ends its queue leaves the
// table and refuses further posts. The thread that forked has its parent's
// queue in a forked child, in its parent's table, which keeps it.
struct MessageQueue::ThreadOwner {
    std::shared_ptr<MessageQueue> queue;
    uint64_t generation = 0;  // the fork generation of the process it was made in
    ~ThreadOwner() {
        if (!queue || generation != process::forkGeneration()) return;
        {
            std::lock_guard lock(table().mutex);
            table().queues.erase(queue->owner());
        }
        queue->state_->close();
    }
};

ThreadId currentThreadId() {
    static std::atomic<ThreadId> next{1};
    thread_local const ThreadId id = next.fetch_add(1);
    return id;
}

uint64_t nextPostOrder() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

MessageQueue::MessageQueue() : state_(new State) {
    state_->readyFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state_->readyFd < 0) {
        const int error = errno;
        delete state_;
        throw std::system_error(error, std::generic_category(), "eventfd for a message queue");
    }
}

MessageQueue::~MessageQueue() {
    ::close(state_->readyFd);
    delete state_;
}

MessageQueue& MessageQueue::current() {
    thread_local ThreadOwner owner;
    if (!owner.queue || owner.generation != process::forkGeneration()) {
        owner.queue = std::shared_ptr<MessageQueue>(new MessageQueue);
        owner.generation = process::forkGeneration();
        std::lock_guard lock(table().mutex);
        table().queues.emplace(owner.queue->owner(), owner.queue);
    }
    return *owner.queue;
}

bool MessageQueue::postTo(ThreadId thread, Message message) {
    const std::shared_ptr<MessageQueue> queue = find(thread);
    return queue && queue->state_->enqueue(std::move(message));
}

ThreadId MessageQueue::owner() const {
    return state_->owner;
}

void MessageQueue::post(Message message) {
    state_->enqueue(std::move(message));
}

void MessageQueue::postQuit(int exitCode) {
    post(Message{kQuit, static_cast<uintptr_t>(exitCode), 0, {}});
}

std::optional<Message> MessageQueue::peek(bool remove) {
    return state_->front(remove);
}

Message MessageQueue::get() {
    for (;;) {
        if (std::optional<Message> message = peek(true)) return std::move(*message);
        pollfd ready{state_->readyFd, POLLIN, 0};
        ::poll(&ready, 1, -1);
    }
}

void MessageQueue::dispatch(const Message& message) {
    if (message.call)
        message.call();
    else if (state_->dispatcher)
        state_->dispatcher(message);
}

bool MessageQueue::pumpPending() {
    while (std::optional<Message> message = peek(true)) {
        if (message->id == kQuit) return false;
        dispatch(*message);
    }
    return true;
}

void MessageQueue::setDispatcher(std::function<void(const Message&)> dispatcher) {
    state_->dispatcher = std::move(dispatcher);
}

int MessageQueue::readyFd() const {
    return state_->readyFd;
}

WaitResult MessageQueue::waitAny(std::span<const int> fds, std::optional<std::chrono::milliseconds> timeout,
                                 std::size_t* which) {
    std::vector<pollfd> polled;
    polled.reserve(fds.size() + 1);
    for (int fd : fds) polled.push_back({fd, POLLIN, 0});
    polled.push_back({state_->readyFd, POLLIN, 0});

    using Clock = std::chrono::steady_clock;
    const auto deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    for (;;) {
        int wait = -1;
        if (timeout) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            wait = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        const int n = ::poll(polled.data(), polled.size(), wait);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return WaitResult::Failed;
        if (n == 0) return WaitResult::Timeout;
        // The caller's objects come first, so an event that was already set
        // wins over messages that happen to be waiting too.
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (polled[i].revents & POLLNVAL) return WaitResult::Failed;
            if (readable(polled[i].revents)) {
                if (which) *which = i;
                return WaitResult::Signalled;
            }
        }
        return WaitResult::Message;
    }
}

bool MessageQueue::waitPumping(int fd) {
    if (state_->waitHook) return state_->waitHook(fd);
    const int fds[] = {fd};
    for (;;) {
        switch (waitAny(fds, std::nullopt)) {
            case WaitResult::Signalled:
                return true;
            case WaitResult::Message:
                if (!pumpPending()) return false;
                break;
            case WaitResult::Timeout:
            case WaitResult::Failed:
                return false;
        }
    }
}

bool MessageQueue::waitPainting(int fd, const std::function<void()>& cancel) {
    if (state_->paintHook) return state_->paintHook(fd, cancel);
    pollfd polled{fd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&polled, 1, -1);
        if (n < 0 && errno == EINTR) continue;
        return n > 0 && !(polled.revents & POLLNVAL);
    }
}

void MessageQueue::setWaitHook(WaitHook hook) {
    state_->waitHook = std::move(hook);
}

void MessageQueue::setPaintHook(PaintHook hook) {
    state_->paintHook = std::move(hook);
}

uint64_t MessageQueue::frontWindow() const {
    return state_->frontWindowHook ? state_->frontWindowHook() : 0;
}

void MessageQueue::setFrontWindowHook(std::function<uint64_t()> hook) {
    state_->frontWindowHook = std::move(hook);
}

}  // namespace platform::queue
