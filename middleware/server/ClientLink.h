#pragma once

// Where one client's replies go: its registered callback and the address at
// which it maps the shared memory (pointers in its reply records are written
// for it). Shared by the communications object and the replies still on
// their way, so that a request made before the client let go of the object
// still gets its reply.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "middleware/server/ServerData.h"
#include "platform/com/ComPtr.h"
#include "protocol/IRLYServerCallback.h"

namespace middleware {

struct ClientLink {
    platform::com::ComPtr<IRLYServerCallback> callback;
    uint32_t base = 0;
};

// Writes a reply's records into the shared memory: the first allocation is
// the reply's record. False, with nothing left allocated, when there is no
// room.
using RecordWriter = std::function<bool(ServerData& data, uint32_t base, std::vector<uint32_t>& allocations)>;

// Writes the reply and posts it to the client, which frees the records once
// it has handled it; tries again shortly while the memory is full. `sent`
// (when given) runs once the reply is posted.
void deliverReply(std::shared_ptr<ClientLink> client, RLYCALLBACKINFO* info, RecordWriter write,
                  std::function<void()> sent = {});

// One value of a data reply (an RLYDATA record).
struct PointValue {
    std::string name;
    uint16_t elements = 0;
    uint16_t type = 0;
    uint32_t result = 0;  // the RLYRESULT of reading or writing it
    std::vector<uint8_t> bytes;
};

// A list of RLYDATA records, one allocation each, chained.
RecordWriter dataListWriter(std::vector<PointValue> values);
// An operating-mode report: the PLC's handle and its mode.
RecordWriter modeReportWriter(uint16_t handle, uint32_t mode);

}  // namespace middleware
