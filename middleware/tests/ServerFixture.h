#pragma once

// A middleware server in the test's own process: its objects are called
// directly, and the test's thread is the server's main thread.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "middleware/server/Server.h"
#include "platform/queue/MessageQueue.h"

namespace mwtest {

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.emplace().start()); }
    void TearDown() override {
        pump();
        server.reset();
    }

    // Handles this thread's messages until `done` holds (at most 10 s).
    template <typename Done>
    bool pumpUntil(Done done) {
        auto& q = platform::queue::MessageQueue::current();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            q.waitAny({}, std::chrono::milliseconds(20));
            q.pumpPending();
        }
        return true;
    }
    void pump() { platform::queue::MessageQueue::current().pumpPending(); }

    std::optional<middleware::Server> server;
};

}  // namespace mwtest
