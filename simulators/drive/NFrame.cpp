/*
 * Converts coded-command frames between text and fields. The op-code and mask are optional, so
 * writing and parsing must agree on when they appear: a mask needs both the extended encoding and
 * an op-code other than 0.
 */
#include "simulators/drive/NFrame.h"

#include "simulators/drive/HexText.h"

namespace drivesim {
namespace {

// Checks pieces of up to 8 digits, as many as 32 bits hold, because the data may be of any length.
// Empty text passes.
bool isHexText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += 8)
        if (!parseHex(text.substr(i, 8))) return false;
    return true;
}

}  // namespace

std::string NFrame::text() const {
    std::string text = "N";
    text += toHex(static_cast<std::uint32_t>(node), 1);
    text += toHex(static_cast<std::uint32_t>(modeDigit), 1);
    text += toHex(entry, 2);
    if (opCode != 0) {
        text += toHex(opCode, 2);
        if (extended()) text += toHex(mask, 2);
    }
    return text + data;
}

std::optional<NFrame> NFrame::parse(std::string_view frame) {
    // "N", node, mode, entry (2), checksum (2), carriage return at the least.
    if (frame.size() < 8 || frame[0] != 'N' || frame.back() != '\r') return std::nullopt;
    const auto node = parseHex(frame.substr(1, 1));
    const auto mode = parseHex(frame.substr(2, 1));
    const auto entry = parseHex(frame.substr(3, 2));
    if (!node || !mode || !entry || !parseHex(frame.substr(frame.size() - 3, 2))) return std::nullopt;
    NFrame parsed;
    parsed.node = static_cast<int>(*node);
    parsed.modeDigit = static_cast<int>(*mode);
    parsed.entry = static_cast<std::uint8_t>(*entry);

    // Five characters in front and three behind are fixed: an 8-character frame leaves nothing and
    // keeps op-code 0, a 10-character one leaves just the op-code.
    std::string_view rest = frame.substr(5, frame.size() - 8);
    if (!rest.empty()) {
        const auto opCode = parseHex(rest.substr(0, 2));
        // The length is tested too, because substr returns a single digit when only one is left.
        if (rest.size() < 2 || !opCode) return std::nullopt;
        parsed.opCode = static_cast<std::uint8_t>(*opCode);
        rest.remove_prefix(2);
        if (parsed.extended() && parsed.opCode != 0) {
            const auto mask = parseHex(rest.substr(0, 2));
            if (rest.size() < 2 || !mask) return std::nullopt;
            parsed.mask = static_cast<std::uint8_t>(*mask);
            rest.remove_prefix(2);
        }
    }
    if (!isHexText(rest)) return std::nullopt;
    parsed.data = rest;
    return parsed;
}

}  // namespace drivesim
