#pragma once

// How the server reaches one open PLC: a command and its parameter block go
// out, and exactly one answer comes back for each, on the server's main
// thread: the PLC's own, kPlcSilent when it does not answer within the
// PLC's time-out, or kPlcAborted when the transport closes first.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "rlyresult.h"

namespace middleware {

class Timers;

// A parameter block that is handed on without being copied.
class Block {
public:
    Block() = default;
    Block(std::shared_ptr<const uint8_t> bytes, std::size_t size) : bytes_(std::move(bytes)), size_(size) {}

    const uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    std::shared_ptr<const uint8_t> bytes_;
    std::size_t size_ = 0;
};

class PlcTransport {
public:
    struct Answer {
        RLYRESULT result = 0;
        Block block;  // the answer's parameter block, or empty
    };
    using Done = std::function<void(Answer answer)>;

    virtual ~PlcTransport() = default;
    virtual void send(uint16_t command, std::string_view block, Done done) = 0;
    // Which PLC it reaches: the same text for every transport to one PLC
    // (what an exclusive open holds), empty when that cannot be told.
    virtual std::string resource() const { return {}; }
};

// The transport that a PLC's configuration string names (UTF-8): a virtual
// PLC for a port "VIRTUAL<n>". Null, with `error` set, for one we do not
// have.
std::unique_ptr<PlcTransport> openTransport(const std::string& config, Timers& timers, RLYRESULT& error);

}  // namespace middleware
