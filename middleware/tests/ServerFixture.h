#pragma once

// A middleware server in the test's own process: its objects are called
// directly, and the test's thread is the server's main thread.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "middleware/server/Server.h"
#include "platform/queue/MessageQueue.h"
#include "testing/PumpUntil.h"

namespace mwtest {

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.emplace().start()); }
    void TearDown() override {
        pump();
        server.reset();
    }

    static bool pumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return kivo::testing::pumpUntil(done, limit);
    }
    void pump() { platform::queue::MessageQueue::current().pumpPending(); }

    std::optional<middleware::Server> server;
};

}  // namespace mwtest
