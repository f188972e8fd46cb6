#pragma once

// The answers a transport still owes its commands. The transport shares the
// table with what gives the answers later (timers, a line's completions), so
// that an answer that comes after the transport closed finds nothing.

#include <cstdint>
#include <map>

#include "middleware/transport/PlcTransport.h"

namespace middleware {

class OwedAnswers {
public:
    // Keeps `done` until its answer is given; the id to give it by.
    uint64_t add(PlcTransport::Done done);
    // Gives the answer of `id`, unless it has been given already.
    void give(uint64_t id, PlcTransport::Answer answer);
    // Gives kPlcAborted to every command still waiting.
    void abortAll();

private:
    std::map<uint64_t, PlcTransport::Done> waiting_;
    uint64_t nextId_ = 1;
};

}  // namespace middleware
