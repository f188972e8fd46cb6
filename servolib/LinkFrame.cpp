/*
 * Encodes register requests as text frames and judges the drive's replies, without state or any
 * transfer of its own. BuildFrame and CheckReply share pairSum: one derives the checksum from it,
 * the other expects the sum including the checksum to be 0 modulo 256.
 */
#include "servolib/LinkFrame.h"

#include "servolib/NumericCodec.h"
#include "servolib/include/tvzelta.h"

namespace tvz {
namespace {

// FormatNumber takes an untyped view of the number, so kHex2 gets a real byte and the other
// formats 16 bits. `width` must match the digits the format writes.
std::string hex(uint16_t flags, uint16_t value, int width) {
    std::string text(static_cast<std::size_t>(width), ' ');
    if (flags == kHex2) {
        const auto byte = static_cast<uint8_t>(value);
        FormatNumber(flags, &byte, text.data());
    } else {
        FormatNumber(flags, &value, text.data());
    }
    return text;
}

// The sum of the bytes the hexadecimal pairs of `digits` encode; false
// when a pair does not parse.
bool pairSum(std::string_view digits, unsigned& sum) {
    if (digits.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        uint8_t byte = 0;
        if (ParseNumber(kHex2, digits.data() + i, &byte) != 0) return false;
        sum += byte;
    }
    return true;
}

}  // namespace

std::string BuildFrame(int axis, int kind, uint16_t address, uint16_t data) {
    std::string frame = "W" + hex(kHex1, static_cast<uint16_t>(axis), 1) +
                        hex(kHex1, static_cast<uint16_t>(kind), 1) + hex(kHex4, address, 4) +
                        hex(kHex4, data, 4);
    unsigned sum = 0;
    // Skips the 'W'. Axis 1 with kind, address and data 0 gives the digits 1000000000, a sum of
    // 0x10 and the checksum F0. The outer mask turns 0x100 into 00 when the sum is 0.
    pairSum(std::string_view(frame).substr(1, 10), sum);
    frame += hex(kHex2, static_cast<uint16_t>((0x100 - (sum & 0xFF)) & 0xFF), 2);
    frame += '\r';
    return frame;
}

std::string BuildBlockData(std::span<const int32_t> words) {
    std::string block;
    for (const int32_t word : words) block += hex(kHex4, static_cast<uint16_t>(word), 4);
    block += '\r';
    return block;
}

int32_t CheckReply(int kind, std::string_view reply) {
    uint16_t replyKind = 0;
    // The kind digit is the third character, hence the minimum of three.
    if (reply.size() < 3 || ParseNumber(kHex1, reply.data() + 2, &replyKind) != 0) return TV_ERR_LINK;
    if (replyKind == kind) {
        const std::size_t end = reply.find('\r');
        unsigned sum = 0;
        if (end == std::string_view::npos || !pairSum(reply.substr(1, end - 1), sum) || (sum & 0xFF) != 0)
            return TV_ERR_LINK;
        return TV_OK;
    }
    switch (kind) {
        case kReadOne:
        case kWriteOne:
            // A refusal adds 4 to the kind and not-available adds 8: a write (1) is answered by 5
            // or 9. These replies are judged by the kind digit alone, without the checksum.
            if (replyKind == kind + 4) return TV_ERR_REFUSED;
            if (replyKind == kind + 8) return TV_ERR_NOT_AVAILABLE;
            break;
        case kReadBlock:
            if (replyKind == 6) return TV_ERR_BLOCK_READ_REFUSED;
            if (replyKind == 10) return TV_ERR_NOT_AVAILABLE;
            break;
        case kWriteBlock:
            if (replyKind == 7) return TV_ERR_BLOCK_WRITE_REFUSED;
            if (replyKind == 11) return TV_ERR_NOT_AVAILABLE;
            break;
        default:
            break;
    }
    return TV_ERR_LINK;
}

bool ParseWord(std::string_view text, std::size_t offset, int32_t& word) {
    uint16_t value = 0;
    // The length is checked first because the parser gets a bare pointer. The word is unsigned:
    // FFFF gives 65535, not -1.
    if (offset + 4 > text.size() || ParseNumber(kHex4, text.data() + offset, &value) != 0) return false;
    word = value;
    return true;
}

}  // namespace tvz
