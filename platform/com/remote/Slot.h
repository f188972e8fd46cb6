#pragma once

// The table index of an interface's virtual member function, the number by
// which a call crosses a process boundary. Itanium C++ ABI: a pointer to a
// virtual member function holds 1 plus the function's byte offset in the
// virtual table, then a this-adjustment.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::com::remote {

template <typename Member>
uint32_t slotOf(Member member) {
    static_assert(sizeof(Member) == 2 * sizeof(void*));
    struct {
        uintptr_t pointer;
        ptrdiff_t adjustment;
    } raw;
    std::memcpy(&raw, &member, sizeof raw);
    return (raw.pointer & 1) ? static_cast<uint32_t>((raw.pointer - 1) / sizeof(void*)) : UINT32_MAX;
}

}  // namespace platform::com::remote
