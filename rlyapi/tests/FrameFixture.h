#pragma once

// The library's frame in the test's process against the recording fake of
// the server's objects.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "frame/RlyapiApp.h"
#include "platform/queue/MessageQueue.h"
#include "rlyapi.h"
#include "rlyapi/tests/fake/RecordingServer.h"

namespace rlytest {

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override { fake.emplace(); }
    void TearDown() override {
        while (RLYUninitialize() == 0) {
        }
        platform::queue::MessageQueue::current().pumpPending();
        fake.reset();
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

    std::optional<rlyfake::RecordingServer> fake;
};

}  // namespace rlytest
