#pragma once

// Delayed work for the server's main thread: a function runs there (through
// its message queue) once its time has come, unless it was cancelled first.
// Times are kept by one thread of its own, joined when the timers go.
//
// Thread-safe; the functions run on the thread that made the Timers.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/queue/MessageQueue.h"

namespace middleware {

class Timers {
public:
    Timers();
    ~Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // An id for cancel() (never 0).
    uint64_t after(std::chrono::milliseconds delay, std::function<void()> work);
    // True when the work had not been handed to the main thread yet.
    bool cancel(uint64_t id);
    // Runs `work` on the main thread at its next turn.
    void post(std::function<void()> work);

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        uint64_t id;
        std::function<void()> work;
    };
    void run();

    const platform::queue::ThreadId owner_;
    std::mutex mutex_;  // guards due_, nextId_ and stopping_
    std::condition_variable changed_;
    std::multimap<Clock::time_point, Entry> due_;
    uint64_t nextId_ = 1;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace middleware
