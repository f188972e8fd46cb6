#pragma once

// Parameter blocks: a marker word 0xFFFF, a length word (the bytes after
// these four), then sub-blocks {struct type word, data length word n, n data
// bytes}, all little-endian, in one piece of the C heap (malloc/free), so that
// blocks made here and blocks returned by commands are freed alike.
//
// Results are RLYRESULT values: 0 done, 0x8006 no memory, 0x800D refused
// (a bad pointer, a missing marker, a negative length, or a block that the
// 16-bit length word could not describe). A refused call changes nothing.
//
// Plain functions without state; a block is used by one thread at a time.

#include <cstdint>

#include "rlyresult.h"

namespace rly {

inline constexpr uint16_t kParameterBlockMarker = 0xFFFF;
inline constexpr int32_t kParameterBlockMaxLength = 0xFFFF;

// A zeroed block with one sub-block of `length` data bytes; `*data` (when
// `data` is given) points at that data.
RLYRESULT CreateParameterBlock(int32_t structType, int32_t length, void** block, void** data);

// Appends a zeroed sub-block, or with `current` lengthens the last one by
// `length` zero bytes. The block moves; `*data` points at the last
// sub-block's data.
RLYRESULT ExtendParameterBlock(int32_t structType, int32_t length, bool current, void** block, void** data);

RLYRESULT DeleteParameterBlock(void* block);

}  // namespace rly
