#pragma once

// The frames of a process link (platform/com/remote) for test peers that
// play one side of a link themselves: fuzz inputs as its messages
// ([kind][length, 2 bytes][payload] each, the last one cut to what the
// input holds), and the frames a peer reads.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/remote/Frame.h"

namespace kivo::testing {

// Calls take(kind, payload) for each message of the input.
template <typename Take>
void forEachLinkMessage(const uint8_t* data, size_t size, Take&& take) {
    for (size_t at = 0; at + 3 <= size;) {
        const size_t length = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        take(static_cast<platform::com::remote::FrameKind>(data[at]),
             std::string_view(reinterpret_cast<const char*>(data) + at + 3, length));
        at += 3 + length;
    }
}

// The input's messages as the frames of a link.
inline std::string linkFramesOf(const uint8_t* data, size_t size) {
    std::string frames;
    forEachLinkMessage(data, size, [&](platform::com::remote::FrameKind kind, std::string_view payload) {
        platform::com::remote::appendFrame(frames, kind, payload);
    });
    return frames;
}

// Takes the first frame out of `inbox` once it has come whole: its kind
// and payload.
inline std::optional<std::string> takeLinkFrame(std::string& inbox) {
    namespace remote = platform::com::remote;
    const std::optional<uint32_t> size = remote::frameSize(inbox);
    if (!size || inbox.size() - remote::kFrameLengthBytes < *size) return std::nullopt;
    std::string frame = inbox.substr(remote::kFrameLengthBytes, *size);
    inbox.erase(0, remote::kFrameLengthBytes + *size);
    return frame;
}

}  // namespace kivo::testing
