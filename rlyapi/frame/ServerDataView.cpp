/*
 * Maps the server's shared memory read-only and hands out only allocations whose header and bitmap
 * bits check out. One View, made at first use, holds the mapping and its lock. GetBlockSize and
 * ServerBlock fetch the base through it and leave the checking to checkedSize. RebaseInBlock needs
 * a block that ServerBlock returned, as it reads the header in front of the data. FreeServerData
 * must come last.
 */
#include "frame/ServerDataView.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "common/trace/Trace.h"
#include "platform/ipc/SharedMemory.h"
#include "platform/process/Forked.h"

namespace {

constexpr const char* kName = "RLY_SERVER_DATA";
// One bit for each block: 5001 bytes hold 40008 bits, so this and kBlocks change together.
constexpr std::size_t kBitmapBytes = 5001;
constexpr std::size_t kBlockBytes = 64;
constexpr std::size_t kBlocks = 40008;
constexpr std::size_t kSize = kBitmapBytes + kBlocks * kBlockBytes;
// The header holds the magic at byte 0, the data size at 4 and the writer's base address at 8.
constexpr std::size_t kHeaderBytes = 12;
constexpr uint16_t kMagic = 0xABCD;

struct View {
    platform::process::ForkSafeMutex lock;  // guards memory
    platform::ipc::SharedMemory memory;
};

// Made at the first use and freed by the application object as the library
// unloads (FreeServerData): neither the pointer nor the flag has a
// destructor, so they are there whichever static object goes first.
View* g_view = nullptr;
std::once_flag g_viewMade;

View& view() {
    std::call_once(g_viewMade, [] { g_view = new View; });
    return *g_view;
}

template <typename T>
T read(const uint8_t* p) {
    // Blocks start at the odd offset 5001, so header fields are unaligned and must be copied out.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The data size of the allocation whose data lies at `offset`, or 0.
uint32_t checkedSize(const uint8_t* base, std::size_t offset) {
    if (offset < kBitmapBytes + kHeaderBytes || offset >= kSize) return 0;
    const std::size_t start = offset - kHeaderBytes - kBitmapBytes;
    // Data can begin only a header's length into a block: at 5013, 5077 and so on.
    if (start % kBlockBytes) return 0;
    const uint8_t* header = base + offset - kHeaderBytes;
    if (read<uint16_t>(header) != kMagic) return 0;
    const uint32_t size = read<uint32_t>(header + 4);
    const std::size_t first = start / kBlockBytes;
    // Header and data together fill whole blocks: a size of 52 takes one, 116 takes two. A stored
    // size of 0 fails here too, which leaves 0 free to mean failure.
    if ((size + kHeaderBytes) % kBlockBytes || size + kHeaderBytes > (kBlocks - first) * kBlockBytes)
        return 0;
    // Each block of the allocation must be marked in the bitmap, lowest bit first: block 10 is bit
    // 2 of byte 1.
    for (std::size_t b = first; b < first + (size + kHeaderBytes) / kBlockBytes; ++b)
        if (!(base[b / 8] & (1u << (b % 8)))) return 0;
    return size;
}

}  // namespace

bool OpenServerData() {
    View& v = view();
    std::lock_guard lock(v.lock);
    if (v.memory.isOpen()) return true;
    if (const auto ec = v.memory.open(kName, platform::ipc::SharedMemory::Access::ReadOnly)) {
        rly::TraceError("OpenFileMapping : %s\n", ec.message().c_str());
        return false;
    }
    // checkedSize bounds offsets by kSize, so a mapping of another size is refused; closing it
    // lets a later call try again.
    if (v.memory.size() != kSize) {
        rly::TraceError("MapViewOfFile : %s\n", "the shared memory has the wrong size");
        v.memory.close();
        return false;
    }
    return true;
}

void CloseServerData() {
    View& v = view();
    std::lock_guard lock(v.lock);
    v.memory.close();
}

void FreeServerData() {
    CloseServerData();
    // The once flag stays set, so view() cannot make another View after this.
    delete std::exchange(g_view, nullptr);
}

uintptr_t GetServerDataBase() {
    View& v = view();
    std::lock_guard lock(v.lock);
    return reinterpret_cast<uintptr_t>(v.memory.data());
}

uint32_t GetBlockSize(const void* data) {
    const auto base = reinterpret_cast<const uint8_t*>(GetServerDataBase());
    const auto at = static_cast<const uint8_t*>(data);
    const uint32_t size = base && at > base && at < base + kSize ? checkedSize(base, at - base) : 0;
    if (!size) rly::TraceError("Attempt to get size of invalid data block\n");
    return size;
}

namespace rlyapi {

std::span<const uint8_t> ServerBlock(uint32_t offset) {
    const auto base = reinterpret_cast<const uint8_t*>(GetServerDataBase());
    const uint32_t size = base ? checkedSize(base, offset) : 0;
    if (!size) {
        rly::TraceError("Attempt to get size of invalid data block\n");
        return {};
    }
    return {base + offset, size};
}

pid_t ServerDataWriter() {
    View& v = view();
    std::lock_guard lock(v.lock);
    return v.memory.holder();
}

std::optional<uint32_t> RebaseInBlock(std::span<const uint8_t> block, uint32_t stored) {
    if (block.empty()) return std::nullopt;
    const uint32_t serverBase = read<uint32_t>(block.data() - kHeaderBytes + 8);
    const auto ours = static_cast<uint32_t>(GetServerDataBase());
    const auto blockAt = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block.data()));
    // In 32-bit arithmetic, as the addresses were written.
    const uint32_t within = stored - serverBase + ours - blockAt;
    // The subtraction wraps for a pointer before the block, so one comparison covers both ends.
    // With stored 0x50001400, server base 0x50000000, ours 0x70000000 and the block at 0x70001395,
    // the result is 0x6B.
    if (within >= block.size()) return std::nullopt;
    return within;
}

}  // namespace rlyapi
