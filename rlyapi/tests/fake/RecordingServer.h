#pragma once

// A recording fake of the middleware server's objects, in the test's own
// process: the library creates its server objects by class id and finds
// these first (the process's class table). Each object writes down every
// call it gets ("Dbms.OpenFile(/path, 0005)") and answers it as the real
// server's objects would (it delegates to them), unless the test scripted
// an answer for that method.
//
//     rlyfake::RecordingServer fake;
//     fake.script("Dbms.GetSystemConfig", platform::com::S_OK);  // the next call answers S_OK
//     ... library calls ...
//     EXPECT_EQ(fake.calls(), ...);
//
// The in-process server's main thread is the test's thread.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "middleware/server/Server.h"
#include "platform/com/Result.h"
#include "protocol/IRLYServerCallback.h"

namespace rlyfake {

class RecordingServer {
public:
    RecordingServer();
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    // The next call of `method` ("Object.Method") answers `result` without
    // reaching the server's object.
    void script(const std::string& method, platform::com::HRESULT result);
    // The next call of `method` runs `handler` before it is answered, as a
    // call made while a remote call waits would run (another thread's, or a
    // handler's that a wait runs).
    void interrupt(const std::string& method, std::function<void()> handler) {
        interrupts_[method] = std::move(handler);
    }
    // Refuses, at a project's opening, PLC definitions whose configuration
    // holds `text` (the item factory's check).
    void refuseDefinitionsWith(const std::string& text) { refused_ = text; }

    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The calls of one object ("Dbms") or method ("Dbms.OpenFile").
    std::vector<std::string> callsOf(const std::string& prefix) const;

    // The parameter block of the last transfer the library started.
    const std::vector<uint8_t>& lastBlock() const { return lastBlock_; }
    void setLastBlock(std::span<const uint8_t> block) { lastBlock_.assign(block.begin(), block.end()); }

    // The callback object the library last registered.
    middleware::IRLYServerCallback* callback() const { return callback_; }
    middleware::Server& server() { return server_; }

    // Used by the recording objects.
    void record(std::string call) { calls_.push_back(std::move(call)); }
    std::optional<platform::com::HRESULT> scripted(const std::string& method);
    void runInterrupt(const std::string& method);
    void setCallback(middleware::IRLYServerCallback* callback) { callback_ = callback; }
    const std::string& refused() const { return refused_; }

private:
    middleware::Server server_;
    std::vector<std::string> calls_;
    std::map<std::string, std::deque<platform::com::HRESULT>> scripted_;
    std::map<std::string, std::function<void()>> interrupts_;
    middleware::IRLYServerCallback* callback_ = nullptr;
    std::string refused_;
    std::vector<uint8_t> lastBlock_;
};

}  // namespace rlyfake
