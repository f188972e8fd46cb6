#pragma once

// A client of a local server's socket that speaks the process link's
// frames itself (platform/com/remote/Frame.h), for tests and tools that do
// what the COM layer's own client never does: stay silent, never read,
// send frames the layer would not send, or go at any moment. Every wait is
// bounded.
//
// One thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/remote/Frame.h"
#include "platform/com/remote/Wire.h"

namespace kivo::testing {

class WireClient {
public:
    // Connects to the socket `endpoint` (see connected()).
    explicit WireClient(const std::filesystem::path& endpoint);
    ~WireClient();
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;

    bool connected() const { return fd_ >= 0; }

    // Greets as a client of the link does and waits for the server's
    // welcome; false when none comes within a few seconds.
    bool greet();
    // Sends all of `bytes` within a few seconds; false when the link broke
    // or the server took too little of them.
    bool send(std::string_view bytes);
    bool send(platform::com::remote::FrameKind kind, const platform::com::remote::WireWriter& payload);
    // Answers what the server sends, for `time`, as a client that owns no
    // objects would: pings, posted calls, and (with `answerQueries`) the
    // server's questions about its objects. With a `callId`, it ends with
    // the outputs of the answer to that call as soon as it comes.
    std::optional<std::string> serve(std::chrono::milliseconds time, uint64_t callId = 0,
                                     bool answerQueries = true);
    // Whether the server broke the link within `limit` (what it sent
    // meanwhile is dropped).
    bool closedWithin(std::chrono::milliseconds limit);

private:
    // The next frame within `time`: its kind and payload.
    std::optional<std::string> frame(std::chrono::milliseconds time);

    int fd_;
    std::string inbox_;
};

}  // namespace kivo::testing
