/*
 * Builds the frames a link sends and reads the parts that open one. A greeting is made by wrapping
 * greetingPayload in appendFrame; on receipt, frameSize reads the length and greeterOf judges what
 * follows it. No state is kept between calls.
 */
#include "platform/com/remote/Frame.h"

#include "platform/com/remote/Wire.h"

namespace platform::com::remote {
namespace {

constexpr uint32_t kVersion = 1;
constexpr uint64_t kMagic = 0x314D4F434F564B4Bull;  // "KKVOCOM1"

FrameKind greetingOf(Role role) {
    return role == Role::Client ? FrameKind::Hello : FrameKind::Welcome;
}

}  // namespace

void appendFrame(std::string& out, FrameKind kind, std::string_view payload) {
    // Every message of every link comes this way: nothing made on the side.
    const auto size = static_cast<uint32_t>(payload.size() + 1);
    // The length counts the kind byte but not itself, low byte first: a 5-byte payload gives 6, so
    // the head is 06 00 00 00, then the kind.
    const char head[kFrameLengthBytes + 1] = {static_cast<char>(size), static_cast<char>(size >> 8),
                                              static_cast<char>(size >> 16), static_cast<char>(size >> 24),
                                              static_cast<char>(kind)};
    out.append(head, sizeof head);
    out.append(payload);
}

std::string greetingPayload(Role role) {
    WireWriter hello;
    hello.u64(kMagic);
    hello.u32(kVersion);
    hello.u8(static_cast<uint8_t>(role));
    return hello.data();
}

std::string greetingFrame(Role role) {
    std::string frame;
    appendFrame(frame, greetingOf(role), greetingPayload(role));
    return frame;
}

std::optional<Role> greeterOf(std::string_view frame) {
    WireReader r(frame);
    const auto kind = static_cast<FrameKind>(r.u8());
    const uint64_t magic = r.u64();
    const uint32_t version = r.u32();
    const auto role = static_cast<Role>(r.u8());
    // Kind and role must agree: a Hello that claims Role::Server is refused.
    if (!r.ok() || magic != kMagic || version != kVersion || (role != Role::Client && role != Role::Server) ||
        kind != greetingOf(role))
        return std::nullopt;
    return role;
}

std::optional<uint32_t> frameSize(std::string_view bytes) {
    if (bytes.size() < kFrameLengthBytes) return std::nullopt;
    // The four length bytes are not counted, so the whole frame spans kFrameLengthBytes more than
    // this.
    return WireReader(bytes.substr(0, kFrameLengthBytes)).u32();
}

}  // namespace platform::com::remote
