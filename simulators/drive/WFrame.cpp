/*
 * Converts register frames between text and fields, all of fixed width. Text leaves out the
 * checksum and carriage return, while parse requires both, so the output of text cannot be parsed
 * until they are added.
 */
#include "simulators/drive/WFrame.h"

#include "simulators/drive/HexText.h"

namespace drivesim {

std::string WFrame::text() const {
    std::string text = "W";
    text += toHex(static_cast<std::uint32_t>(node), 1);
    text += toHex(static_cast<std::uint32_t>(op), 1);
    return text + toHex(address, 4) + toHex(data, 4);
}

std::optional<WFrame> WFrame::parse(std::string_view frame) {
    // The 14 characters are W, node, op, 4 address digits, 4 data digits, 2 checksum digits and
    // the carriage return.
    if (frame.size() != 14 || frame[0] != 'W' || frame[13] != '\r') return std::nullopt;
    const auto node = parseHex(frame.substr(1, 1));
    const auto op = parseHex(frame.substr(2, 1));
    const auto address = parseHex(frame.substr(3, 4));
    const auto data = parseHex(frame.substr(7, 4));
    // The checksum only has to be hexadecimal here; its value is not compared.
    if (!node || !op || !address || !data || !parseHex(frame.substr(11, 2))) return std::nullopt;
    return WFrame{static_cast<int>(*node), static_cast<int>(*op), static_cast<std::uint16_t>(*address),
                  static_cast<std::uint16_t>(*data)};
}

}  // namespace drivesim
