#pragma once

// The library's read-only view of the middleware server's shared memory
// "RLY_SERVER_DATA" (layout: middleware/server/ServerData.h), opened by the
// first client instance that finds it and closed when the library unloads.
//
// Nothing the memory holds is trusted: an offset is used only when it is the
// data of a live allocation that lies within the mapping, and a pointer
// stored inside an allocation only when, rebased, it points into the same
// allocation.
//
// Thread-safe: the view's state is guarded by one lock.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>

bool OpenServerData();
void CloseServerData();
// Closes the view and frees it: the application object's last act as the
// library unloads, after which nothing uses the view.
void FreeServerData();
// The view's base address, or 0 while it is not open.
uintptr_t GetServerDataBase();
// The size of the data of the allocation whose data begins at `data`; 0 and
// an error line for anything else.
uint32_t GetBlockSize(const void* data);

namespace rlyapi {

// The data of the allocation at `offset` (from the start of the memory);
// empty, with an error line, when `offset` is not one.
std::span<const uint8_t> ServerBlock(uint32_t offset);
// The process of the server that writes the memory, or wrote it last (0:
// none, or the view is not open). Each server takes the memory over as it
// starts, before it writes a byte: asked after a reply was read, it tells
// whether the bytes read were still those of the server that announced it.
pid_t ServerDataWriter();
// Where the pointer `stored`, read from the allocation `block`, points in
// this process, as an offset into that block; nullopt when outside it. A
// stored pointer is an address in the process whose base the allocation's
// header names: less that base, plus ours.
std::optional<uint32_t> RebaseInBlock(std::span<const uint8_t> block, uint32_t stored);

}  // namespace rlyapi
