#pragma once

// Where broadcast messages go: each listener binds a datagram socket in the
// abstract namespace under a name that carries the user's named-object
// prefix, so that the kernel removes it with its process and a broadcast
// finds the listeners of this user (and KIVO_ROOT) by that prefix.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::message::detail {

// What one datagram carries.
struct Packet {
    uint32_t magic;
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
};
static_assert(sizeof(Packet) == 24);

constexpr uint32_t kMagic = 0x4B4D5347;  // "KMSG"

// The name (without the leading NUL) of a new endpoint of this process.
std::string newEndpointName();
// The names of every bound endpoint of this user.
std::vector<std::string> listeningEndpoints();

}  // namespace platform::message::detail
