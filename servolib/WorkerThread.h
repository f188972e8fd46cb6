#pragma once

// One of the library's threads: started with a body, asked whether it still
// runs, joined. Any thread may start, ask or join: a join waits until the
// body has returned, also when another thread is joining at the same time,
// and a start first waits for the previous run.

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace tvz {

class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread() { Join(); }

    // Joins a previous run first. False when no thread could be made.
    bool Start(std::function<void()> body) {
        std::lock_guard lock(mutex_);
        joinLocked();
        finished_ = false;
        try {
            thread_ = std::thread([this, body = std::move(body)] {
                body();
                finished_ = true;
            });
        } catch (...) {
            finished_ = true;
            return false;
        }
        return true;
    }
    // Started and its body has not returned yet.
    bool Running() const { return !finished_; }
    void Join() {
        std::lock_guard lock(mutex_);
        joinLocked();
    }

private:
    void joinLocked() {
        if (thread_.joinable()) thread_.join();
    }

    std::mutex mutex_;  // guards thread_: held through a join, so a second joiner waits for the first
    std::thread thread_;
    std::atomic<bool> finished_{true};
};

}  // namespace tvz
