#pragma once

// What several of the library's entry points share: the dialog results, the
// open modes, the flags of an item record they set, and how trace lines
// name an object and a thread.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/queue/MessageQueue.h"

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

namespace rlyapi {

// How a project or a PLC is opened.
inline constexpr uint16_t kOpenReadWrite = 0x1;
inline constexpr uint16_t kOpenReadOnly = 0x2;

// Flags of an item record: the fields a dialog fills in, and the item's state.
inline constexpr uint32_t kItemNameField = 0x10000;
inline constexpr uint32_t kItemConfigField = 0x20000;  // a point's address
inline constexpr uint32_t kItemCommentField = 0x40000;
inline constexpr uint32_t kItemReadOnly = 0x2;
inline constexpr uint32_t kItemOpen = 0x4;
inline constexpr uint32_t kItemSpecialState = 0x8;

// The kind of information lists asked for by number: device types.
inline constexpr uint32_t kDeviceTypes = 1;

// An object as trace lines show it: the low 32 bits of its address.
inline unsigned TraceAddress(const void* p) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

// The calling thread as trace lines show it.
inline unsigned long TraceThread() {
    return static_cast<unsigned long>(platform::queue::currentThreadId() & 0xFFFFFFFFu);
}

// A fixed text field up to its terminator or its end.
template <std::size_t N>
std::string TextOf(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace rlyapi
