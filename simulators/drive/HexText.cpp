/*
 * Converts between numbers and hexadecimal text, digit by digit.
 */
#include "simulators/drive/HexText.h"

namespace drivesim {

std::string toHex(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    // Fills from the right: 0x1A with 4 digits gives 001A, and 0x1A2B with 2 gives 2B, the higher
    // digits being dropped.
    for (int i = digits - 1; i >= 0 && value != 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return text;
}

std::optional<std::uint32_t> parseHex(std::string_view text) {
    // Eight digits fill 32 bits, so the shift below loses none.
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace drivesim
