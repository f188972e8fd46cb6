#pragma once

// Global memory blocks: how data for the clipboard (and other exchanges
// between libraries and programs) is handed over. A block is made zeroed,
// locked to reach its bytes and unlocked again, and freed by whoever holds
// it last (the clipboard takes the blocks placed on it). A handle that is no
// live block of this process is refused by every function, so a stale or
// foreign handle never reaches memory.
//
// Thread-safe.

#include <cstddef>
#include <cstdint>

namespace platform::clipboard {

using HGLOBAL = void*;

// Flags of globalAlloc, kept for callers that pass them; every block is
// movable in the sense that only its handle is stable, and starts zeroed.
inline constexpr uint32_t GMEM_MOVEABLE = 0x0002;
inline constexpr uint32_t GMEM_ZEROINIT = 0x0040;
inline constexpr uint32_t GMEM_SHARE = 0x2000;

// A new block of `bytes` zero bytes (0 bytes allowed); null when there is no memory.
HGLOBAL globalAlloc(uint32_t flags, std::size_t bytes);
// The block's bytes (counted locks); null for a handle that is no block.
void* globalLock(HGLOBAL block);
// False when the block was not locked or is no block.
bool globalUnlock(HGLOBAL block);
// The block's size; 0 for a handle that is no block.
std::size_t globalSize(HGLOBAL block);
// Null when the block was freed, else the handle (no block of ours).
HGLOBAL globalFree(HGLOBAL block);

}  // namespace platform::clipboard
