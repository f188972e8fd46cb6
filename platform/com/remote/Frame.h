#pragma once

// The frames of a process link (Connection.h): each is a 32-bit
// little-endian length (of what follows), a kind byte and the kind's
// payload. The first frame each side sends is its greeting, a Hello from
// the client and a Welcome from the server, whose payload names the link's
// protocol and version and the sender's role.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::com::remote {

enum class Role : uint8_t { Client = 1, Server = 2 };

enum class FrameKind : uint8_t {
    Hello = 1,
    Welcome,
    Create,
    Call,
    Post,
    Return,
    Done,
    Query,
    Release,
    Ping,
    Pong,
    PostTidy,    // a Post whose Done may wait for the next message
    WindowCall,  // a Call with its caller's window before the object
    Cancel,      // the caller of a Call asks to give it up
};

// Appends a frame to `out`.
void appendFrame(std::string& out, FrameKind kind, std::string_view payload);

// The payload of the greeting a side of `role` sends (as a Hello, or a Welcome).
std::string greetingPayload(Role role);
// The whole greeting frame a side of `role` sends.
std::string greetingFrame(Role role);
// The role of the side that sent `frame` (its kind and payload), when it is
// a greeting of this protocol and version.
std::optional<Role> greeterOf(std::string_view frame);

// The size of the frame that `bytes` begin with (its kind and payload),
// once its length has come.
std::optional<uint32_t> frameSize(std::string_view bytes);
inline constexpr std::size_t kFrameLengthBytes = 4;

}  // namespace platform::com::remote
