/*
 * Writes reply records into the shared memory and queues replies for a client. A RecordWriter owns
 * its values, so it can run after the request is over and run again when it found no room. It
 * allocates through a ReplySpace, which counts the blocks this one reply takes against the
 * client's share.
 */
#include "middleware/server/ClientLink.h"

#include <cstring>

#include "middleware/server/Server.h"

namespace middleware {
namespace {

// Name pointer at 0, elements at 4, type at 6, result at 8, bytes pointer at 12, a zero at 16,
// next pointer at 20; the name and the bytes follow.
constexpr uint32_t kDataHeader = 24;

// Copies bytes because a field may lie unaligned, like the 32-bit mode at offset 2 of a mode
// report.
template <typename T>
void put(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace

uint32_t ReplySpace::allocate(uint32_t size) {
    const std::size_t blocks = ServerData::blocksFor(size);
    // With a share of 100 blocks, a client holding 90 whose reply has taken 5 gets 5 more but not
    // 6.
    if (client_.blocksHeld != 0 && client_.blocksHeld + taken_ + blocks > kShareBlocks) return 0;
    const uint32_t offset = data_.allocate(size, client_.base);
    if (offset) taken_ += blocks;
    return offset;
}

void ReplySpace::free(uint32_t offset) {
    taken_ -= data_.free(offset);
}

bool ReplySpace::canEverHold(uint32_t size) {
    return ServerData::blocksFor(size) <= ServerData::kBlocks;
}

void deliverReply(std::shared_ptr<ClientLink> client, RLYCALLBACKINFO* info, RecordWriter write,
                  std::function<void()> sent) {
    Server::current().replies().deliver(client, WaitingReply{info, std::move(write), std::move(sent)});
}

RecordWriter dataListWriter(std::vector<PointValue> values) {
    return [values = std::move(values)](ReplySpace& space, std::vector<uint32_t>& allocations) {
        // All records are allocated before one is written: each needs the next one's offset, and a
        // list that does not fit must leave nothing behind.
        for (const PointValue& v : values) {
            const auto size = static_cast<uint32_t>(kDataHeader + v.name.size() + 1 + v.bytes.size());
            const uint32_t offset = space.allocate(size);
            if (!offset) {
                for (const uint32_t taken : allocations) space.free(taken);
                allocations.clear();
                return false;
            }
            allocations.push_back(offset);
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            const PointValue& v = values[i];
            const uint32_t offset = allocations[i];
            uint8_t* r = space.at(offset);
            const uint32_t name = offset + kDataHeader;
            // A record at 100 named "N7:0" has its name at 124 and its bytes at 129, after the
            // terminating zero.
            const auto bytes = static_cast<uint32_t>(name + v.name.size() + 1);
            put<uint32_t>(r, space.pointerFor(offset, name));
            put<uint16_t>(r + 4, v.elements);
            put<uint16_t>(r + 6, v.type);
            put<uint32_t>(r + 8, v.result);
            put<uint32_t>(r + 12, v.bytes.empty() ? 0 : space.pointerFor(offset, bytes));
            put<uint32_t>(r + 16, 0);
            put<uint32_t>(r + 20, i + 1 < values.size() ? space.pointerFor(offset, allocations[i + 1]) : 0);
            std::memcpy(r + kDataHeader, v.name.c_str(), v.name.size() + 1);
            if (!v.bytes.empty()) std::memcpy(space.at(bytes), v.bytes.data(), v.bytes.size());
        }
        return true;
    };
}

RecordWriter modeReportWriter(uint16_t handle, uint32_t mode) {
    return [handle, mode](ReplySpace& space, std::vector<uint32_t>& allocations) {
        // Two bytes of handle and four of mode, without padding.
        const uint32_t offset = space.allocate(6);
        if (!offset) return false;
        put(space.at(offset), handle);
        put(space.at(offset) + 2, mode);
        allocations.push_back(offset);
        return true;
    };
}

}  // namespace middleware
