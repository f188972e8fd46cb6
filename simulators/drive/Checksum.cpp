/*
 * Computes, appends and checks the closing checksum; sealing and checking both go through
 * frameChecksum(), so they read the text the same way.
 */
#include "simulators/drive/Checksum.h"

#include "simulators/drive/HexText.h"

namespace drivesim {
namespace {

unsigned digitValue(char c) {
    return parseHex(std::string_view(&c, 1)).value_or(0);
}

}  // namespace

std::uint8_t frameChecksum(std::string_view frame) {
    unsigned sum = 0;
    for (std::size_t i = 1; i < frame.size(); i += 2) {
        const bool pair = i + 1 < frame.size();
        sum += pair ? digitValue(frame[i]) * 16 + digitValue(frame[i + 1]) : digitValue(frame[i]);
    }
    // "N0102" sums to 3 and gives FD; a sum of 0 gives 0x100, which the cast turns into 0.
    return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

std::string sealFrame(std::string_view frame) {
    std::string sealed(frame);
    sealed += toHex(frameChecksum(frame), 2);
    sealed += '\r';
    return sealed;
}

bool hasValidChecksum(std::string_view frame) {
    // The shortest frame is a letter, two digits and the carriage return.
    if (frame.size() < 4 || frame.back() != '\r') return false;
    const auto received = parseHex(frame.substr(frame.size() - 3, 2));
    return received && *received == frameChecksum(frame.substr(0, frame.size() - 3));
}

}  // namespace drivesim
