#pragma once

// The server's shared memory "RLY_SERVER_DATA", in which replies lie for
// the clients to read: an allocation bitmap of 5001 bytes (bit k of byte j
// for block 8j+k), then 40008 blocks of 64 bytes. An allocation is a run of
// blocks that starts with a 12-byte header:
//
//   0  u16  0xABCD while the allocation lives, 0 once freed
//   2  u16  not used
//   4  u32  size of the data: the run's bytes less 12
//   8  u32  base for pointers: the address (its low 32 bits) at which the
//           client the data is written for maps the memory
//
// Offsets handed to clients count from the start of the memory and point at
// an allocation's data. A pointer stored in an allocation is the client's
// address of what it points at (low 32 bits): the data's offset plus the
// header's base; a reader in another process subtracts the base and adds
// its own.
//
// Written by the server's main thread only; clients map it read-only.

#include <cstddef>
#include <cstdint>

#include "platform/ipc/SharedMemory.h"

namespace middleware {

class ServerData {
public:
    static constexpr const char* kName = "RLY_SERVER_DATA";
    static constexpr std::size_t kBitmapBytes = 5001;
    static constexpr std::size_t kBlockBytes = 64;
    static constexpr std::size_t kBlocks = 40008;
    static constexpr std::size_t kSize = kBitmapBytes + kBlocks * kBlockBytes;  // 2,565,513
    static constexpr std::size_t kHeaderBytes = 12;
    static constexpr uint16_t kMagic = 0xABCD;

    // Creates the memory (or takes over one that clients of a previous
    // server still hold, emptying it), and holds it as its only writer.
    // False when it cannot be had, or another server that lives writes it
    // (which is then left as it is).
    bool create();

    // The data offset of a new allocation of `size` bytes written for a
    // client whose mapping lies at `base`; 0 when there is no room. The
    // caller writes all `size` bytes; the rest of the last block is zero.
    uint32_t allocate(uint32_t size, uint32_t base);
    // The blocks it freed (0 for anything that is not a live allocation).
    std::size_t free(uint32_t offset);
    // The blocks an allocation of `size` bytes takes.
    static constexpr std::size_t blocksFor(uint32_t size) {
        return (size + kHeaderBytes + kBlockBytes - 1) / kBlockBytes;
    }
    // The bytes of an allocation's data (null for 0).
    uint8_t* at(uint32_t offset) const;
    // A pointer into the allocation at `offset`, as its client reads it.
    uint32_t pointerFor(uint32_t dataOffset, uint32_t target) const;

    std::size_t blocksInUse() const { return used_; }

private:
    bool isUsed(std::size_t block) const { return base_[block / 8] & (1u << (block % 8)); }
    // The free blocks from `block` on, up to `wanted`.
    std::size_t freeRun(std::size_t block, std::size_t wanted) const;
    void mark(std::size_t first, std::size_t count, bool used);
    uint8_t* bytes() const { return base_; }

    platform::ipc::SharedMemory memory_;
    uint8_t* base_ = nullptr;
    std::size_t used_ = 0;
};

}  // namespace middleware
