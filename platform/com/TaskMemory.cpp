/*
 * Forwards to the C library's heap, deciding the zero-size cases itself because malloc and realloc
 * leave them to the implementation.
 */
#include "platform/com/TaskMemory.h"

#include <cstdlib>

namespace platform::com {

void* taskAlloc(std::size_t size) {
    return std::malloc(size ? size : 1);
}

void* taskRealloc(void* block, std::size_t size) {
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

void taskFree(void* block) {
    std::free(block);
}

}  // namespace platform::com
