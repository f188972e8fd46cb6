#pragma once

// The frames of the COM layer's process links (platform/com/remote), as
// fuzz programs that play one side of a link write them: the greeting, and
// messages made from an input of [kind][length, 2 bytes][payload] each, the
// last one cut to what the input holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kivo::testing {

inline void putLittleEndian(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// A frame: its length (the kind and the payload), the kind, the payload.
inline void appendLinkFrame(std::string& out, char kind, std::string_view payload) {
    putLittleEndian(out, payload.size() + 1, 4);
    out.push_back(kind);
    out.append(payload);
}

// The greeting of version 1: a client's Hello, or a server's Welcome.
inline std::string linkGreeting(bool server) {
    std::string payload;
    putLittleEndian(payload, 0x314D4F434F564B4Bull, 8);
    putLittleEndian(payload, 1, 4);
    putLittleEndian(payload, server ? 2 : 1, 1);
    std::string frame;
    appendLinkFrame(frame, server ? 2 : 1, payload);
    return frame;
}

// Calls take(kind, payload) for each message of the input.
template <typename Take>
void forEachLinkMessage(const uint8_t* data, size_t size, Take&& take) {
    for (size_t at = 0; at + 3 <= size;) {
        const size_t length = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        take(static_cast<char>(data[at]),
             std::string_view(reinterpret_cast<const char*>(data) + at + 3, length));
        at += 3 + length;
    }
}

}  // namespace kivo::testing
