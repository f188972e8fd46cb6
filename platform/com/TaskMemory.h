#pragma once

// Memory handed across a library boundary: what one side allocates here the
// other side frees here, whichever library either lives in.

#include <cstddef>

namespace platform::com {

// A new block, or null when memory is short. A size of 0 still gives a block.
void* taskAlloc(std::size_t size);
// Resizes, keeping the contents; null `block` allocates, size 0 frees and
// gives null. On failure null is returned and `block` stays as it was.
void* taskRealloc(void* block, std::size_t size);
// Null is allowed.
void taskFree(void* block);

}  // namespace platform::com
