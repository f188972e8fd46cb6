#pragma once

// One of the library's threads: started with a body, asked whether it still
// runs, joined. Not thread-safe itself: each is owned by the exports of
// one family, which the state flags keep apart.

#include <atomic>
#include <functional>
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
        Join();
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
    bool Running() const { return thread_.joinable() && !finished_; }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
    std::atomic<bool> finished_{true};
};

}  // namespace tvz
