#pragma once

// Handles the calling thread's messages until `done` holds, for at most
// `limit`: how a test waits for replies and events that arrive through its
// thread's queue. False when the time ran out.

#include <chrono>
#include <functional>

#include "platform/queue/MessageQueue.h"

namespace kivo::testing {

inline bool pumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto& queue = platform::queue::MessageQueue::current();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        queue.waitAny({}, std::chrono::milliseconds(20));
        queue.pumpPending();
    }
    return true;
}

}  // namespace kivo::testing
