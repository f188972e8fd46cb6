#pragma once

// Where one client's replies go: its registered callback and the address at
// which it maps the shared memory (pointers in its reply records are written
// for it). Shared by the communications object and the replies still on
// their way, so that a request made before the client let go of the object
// still gets its reply.
//
// Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "middleware/server/ServerData.h"
#include "platform/com/ComPtr.h"
#include "protocol/IRLYServerCallback.h"

namespace middleware {

class ReplySpace;

// Writes a reply's records into the shared memory: the first allocation is
// the reply's record. False, with nothing left allocated, when there is no
// room (yet).
using RecordWriter = std::function<bool(ReplySpace& space, std::vector<uint32_t>& allocations)>;

// A reply that waits for room in the shared memory.
struct WaitingReply {
    RLYCALLBACKINFO* info;
    RecordWriter write;
    std::function<void()> sent;
};

struct ClientLink {
    // Beyond this many replies waiting for room, the client's requests are
    // refused (kCommsLimit) until it has taken some.
    static constexpr std::size_t kMaxWaiting = 64;

    platform::com::ComPtr<IRLYServerCallback> callback;  // never null once registered
    uint32_t base = 0;
    std::size_t blocksHeld = 0;        // by its replies it has not handled yet
    std::deque<WaitingReply> waiting;  // its replies that wait for room, in order

    bool swamped() const { return waiting.size() >= kMaxWaiting; }
};

// The shared memory as one reply of one client may take it: no more than the
// client's share, so that a client that stops taking its replies cannot
// take the room of the others. A client that holds nothing may take what
// one reply needs, however large.
class ReplySpace {
public:
    static constexpr std::size_t kShareBlocks = ServerData::kBlocks / 8;

    ReplySpace(ServerData& data, const ClientLink& client) : data_(data), client_(client) {}

    // The data offset of a new allocation, or 0 when there is no room now.
    uint32_t allocate(uint32_t size);
    void free(uint32_t offset);
    uint8_t* at(uint32_t offset) const { return data_.at(offset); }
    uint32_t pointerFor(uint32_t dataOffset, uint32_t target) const {
        return data_.pointerFor(dataOffset, target);
    }
    // Whether a record of `size` bytes can be had at all.
    static bool canEverHold(uint32_t size);
    std::size_t blocksTaken() const { return taken_; }

private:
    ServerData& data_;
    const ClientLink& client_;
    std::size_t taken_ = 0;
};

// Writes the reply and posts it to the client, which frees the records once
// it has handled it; while there is no room, the reply waits (after the
// client's others) until some is freed. `sent` (when given) runs once the
// reply is posted.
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
