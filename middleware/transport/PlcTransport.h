#pragma once

// How the server reaches one open PLC: a command and its parameter block go
// out, and exactly one answer comes back for each, on the server's main
// thread: the PLC's own, kPlcSilent when it does not answer within the
// PLC's time-out, or kPlcAborted when the transport closes first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "rlyresult.h"

namespace middleware {

class Timers;

class PlcTransport {
public:
    struct Answer {
        RLYRESULT result = 0;
        std::string block;  // the answer's parameter block, or empty
    };
    using Done = std::function<void(Answer answer)>;

    virtual ~PlcTransport() = default;
    virtual void send(uint16_t command, std::string_view block, Done done) = 0;
};

// The transport that a PLC's configuration string names (UTF-8): a virtual
// PLC for a port "VIRTUAL<n>". Null, with `error` set, for one we do not
// have.
std::unique_ptr<PlcTransport> openTransport(const std::string& config, Timers& timers, RLYRESULT& error);

}  // namespace middleware
