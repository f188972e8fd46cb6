#pragma once

// The server's counters, for the middleware's statistics program.
//
// Slots: 0-2 those of IUnknown, then 3.

#include <cstdint>

#include "platform/com/IUnknown.h"

namespace middleware {

using platform::com::HRESULT;

// What the server counts, since it started (the first five: now).
struct ServerCounters {
    uint32_t clients;          // client instances
    uint32_t projects;         // open projects
    uint32_t plcs;             // open PLCs
    uint32_t blocksInUse;      // of the shared memory's blocks ...
    uint32_t blocks;           // ... of these
    uint64_t commands;         // sent to PLCs
    uint64_t commandErrors;    // answered with an error
    uint64_t timeouts;         // not answered in time
    uint64_t transfersDone;    // memory and program transfers finished ...
    uint64_t transfersFailed;  // ... and failed or stopped
    uint64_t bytesTransferred;
};

class IRLYStatistics : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::Guid::literal("{3C1F6A92-5E04-4B7D-8D2A-61F0B8E4C735}");

    // 3
    virtual HRESULT GetCounters(ServerCounters* counters) = 0;

protected:
    ~IRLYStatistics() = default;
};

}  // namespace middleware
