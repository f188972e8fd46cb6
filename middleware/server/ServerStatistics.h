#pragma once

// The server's counters since it started, shown by the middleware's
// statistics program.
//
// Main thread only.

#include <cstdint>

#include "rlyresult.h"

namespace middleware {

struct ServerStatistics {
    uint64_t commands = 0;       // sent to PLCs (transfers' pieces among them)
    uint64_t commandErrors = 0;  // answered with an error (time-outs among them)
    uint64_t timeouts = 0;       // not answered in time
    uint64_t transfersDone = 0;
    uint64_t transfersFailed = 0;
    uint64_t bytesTransferred = 0;

    // Counts a PLC's answer to a command.
    void answered(RLYRESULT result);
};

}  // namespace middleware
