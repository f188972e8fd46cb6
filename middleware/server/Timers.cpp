/*
 * Keeps delayed work in a map ordered by due time; one thread sleeps until the earliest entry is
 * due, then posts it to the owner's message queue. Adding work wakes the thread, since the new
 * entry may be due first. Work not yet due when the timers go is dropped.
 */
#include "middleware/server/Timers.h"

#include <algorithm>

namespace middleware {

// current() is called for its effect alone; the id is what post() aims at.
Timers::Timers() : owner_((platform::queue::MessageQueue::current(), platform::queue::currentThreadId())) {
    thread_ = std::thread(&Timers::run, this);
}

Timers::~Timers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

uint64_t Timers::after(std::chrono::milliseconds delay, std::function<void()> work) {
    std::lock_guard lock(mutex_);
    const uint64_t id = nextId_++;
    due_.emplace(Clock::now() + delay, Entry{id, std::move(work)});
    changed_.notify_all();
    return id;
}

bool Timers::cancel(uint64_t id) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(due_.begin(), due_.end(), [id](const auto& e) { return e.second.id == id; });
    if (it == due_.end()) return false;
    due_.erase(it);
    return true;
}

void Timers::post(std::function<void()> work) {
    platform::queue::MessageQueue::postTo(owner_, platform::queue::Message{0, 0, 0, std::move(work)});
}

void Timers::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (due_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const auto next = due_.begin()->first;
        if (Clock::now() < next) {
            changed_.wait_until(lock, next);
            continue;
        }
        Entry entry = std::move(due_.begin()->second);
        due_.erase(due_.begin());
        // Posted with the mutex held, so cancel() finds an entry either still waiting or already
        // handed over.
        post(std::move(entry.work));
    }
}

}  // namespace middleware
