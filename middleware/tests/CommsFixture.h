#pragma once

// A communications object of the server in the test's process, with a
// callback that reads each reply record while it is called, as a client does.

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "middleware/server/CommsObject.h"
#include "middleware/server/Results.h"
#include "middleware/tests/ServerFixture.h"
#include "platform/com/Implements.h"
#include "platform/com/TaskMemory.h"
#include "platform/text/Text.h"

namespace mwtest {

namespace com = platform::com;
using middleware::IRLYComms;

struct Reply {
    RLYCALLBACKINFO* info;
    uint16_t hPLC, command, result;
    std::vector<uint8_t> block;
};

// A client's callback in the server's process: reads each reply record
// while it is called, as a client does.
class ReplySink final : public com::Implements<middleware::IRLYServerCallback> {
public:
    explicit ReplySink(middleware::ServerData& data) : data_(data) {}
    int32_t Reply(RLYCALLBACKINFO* info, uint32_t offset) override {
        if (transfers.count(info)) {
            progress.push_back(offset);  // a progress word, not an offset
            return 0;
        }
        const uint8_t* r = data_.at(offset);
        uint32_t size;
        std::memcpy(&size, r - 8, 4);
        mwtest::Reply reply{info, word(r), word(r + 2), word(r + 4), std::vector<uint8_t>(r + 6, r + size)};
        replies.push_back(reply);
        return 0;
    }
    int32_t ReplyList(std::span<RLYCALLBACKINFO* const>, std::span<const uint32_t>,
                      std::span<int32_t>) override {
        return 0;
    }
    std::vector<mwtest::Reply> replies;
    // Requests whose replies are a transfer's progress words, and those words.
    std::set<RLYCALLBACKINFO*> transfers;
    std::vector<uint32_t> progress;

private:
    static uint16_t word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
    middleware::ServerData& data_;
};

inline RLYCALLBACKINFO* tag(uintptr_t n) {
    return reinterpret_cast<RLYCALLBACKINFO*>(n);
}

class CommsFixture : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        comms = com::ComPtr<IRLYComms>::adopt(new middleware::CommsObject);
        sink = new ReplySink(server->data());
        ASSERT_EQ(com::codeOf(comms->RegisterCallback(sink, 0x1000)), 0x0800);
    }
    void TearDown() override {
        comms.reset();
        pump();
        sink->Release();
        ServerFixture::TearDown();
    }
    uint16_t openPlc(const std::string& config, uint16_t mode = 5) {
        uint16_t h = 0;
        uint32_t scratch = 0;
        EXPECT_EQ(com::codeOf(comms->OpenPLC(platform::text::toUtf16(config).c_str(), mode, &h, &scratch)),
                  0x0800);
        return h;
    }

    com::ComPtr<IRLYComms> comms;
    ReplySink* sink = nullptr;
};

}  // namespace mwtest
