/*
 * Keeps a process-wide table of live memory blocks, where a handle is the address of the Block
 * itself. Locking, unlocking, measuring and freeing first look the handle up under one mutex, so
 * an unknown handle is refused.
 */
#include "platform/clipboard/GlobalMemory.h"

#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/process/Forked.h"

namespace platform::clipboard {
namespace {

struct Block {
    std::vector<uint8_t> bytes;
    int locks = 0;
};

struct Blocks {
    process::ForkSafeMutex mutex;  // guards live
    std::unordered_map<const void*, Block*> live;
};

Blocks& blocks() {
    static Blocks* b = new Blocks;  // outlives every static that frees a block
    return *b;
}

// The caller must hold the mutex. The handle is only compared with the table's keys, never
// followed.
Block* find(HGLOBAL handle) {
    const auto it = blocks().live.find(handle);
    return it == blocks().live.end() ? nullptr : it->second;
}

}  // namespace

HGLOBAL globalAlloc(uint32_t, std::size_t bytes) {
    auto* block = new (std::nothrow) Block;
    if (!block) return nullptr;
    try {
        block->bytes.resize(bytes);
        std::lock_guard lock(blocks().mutex);
        // Entering the block can also run out of memory; the handler then deletes a block that no
        // table entry refers to.
        blocks().live.emplace(block, block);
    } catch (const std::bad_alloc&) {
        delete block;
        return nullptr;
    }
    return block;
}

void* globalLock(HGLOBAL handle) {
    std::lock_guard lock(blocks().mutex);
    Block* block = find(handle);
    if (!block) return nullptr;
    // The count does not hold the mutex: the address stays good after the return because the
    // vector is never resized while live.
    ++block->locks;
    // A block of no bytes still has an address to give.
    return block->bytes.empty() ? static_cast<void*>(block) : block->bytes.data();
}

bool globalUnlock(HGLOBAL handle) {
    std::lock_guard lock(blocks().mutex);
    Block* block = find(handle);
    if (!block || block->locks == 0) return false;
    --block->locks;
    return true;
}

std::size_t globalSize(HGLOBAL handle) {
    std::lock_guard lock(blocks().mutex);
    const Block* block = find(handle);
    return block ? block->bytes.size() : 0;
}

HGLOBAL globalFree(HGLOBAL handle) {
    Block* block = nullptr;
    {
        std::lock_guard lock(blocks().mutex);
        block = find(handle);
        if (!block) return handle;
        // Erased under the mutex, so of two threads freeing the same handle only one finds it.
        blocks().live.erase(handle);
    }
    delete block;
    return nullptr;
}

}  // namespace platform::clipboard
