#pragma once

// The library's frame in the test's process against the recording fake of
// the server's objects.

#include <gtest/gtest.h>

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

    std::optional<rlyfake::RecordingServer> fake;
};

}  // namespace rlytest
