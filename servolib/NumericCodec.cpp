/*
 * Converts integers to and from fixed-width text. Both directions first unpack the flags word with
 * decode and refuse it if the type or base is unknown. FormatNumber then widens the value to 64
 * bits, builds its digits and pads them to the width, while ParseNumber gathers digits into a
 * 64-bit value, applies the sign, checks the range and stores the result in the requested type.
 */
#include "servolib/NumericCodec.h"

#include <cstring>
#include <string>

namespace tvz {
namespace {

struct Format {
    int width;
    int decimals;
    int type;
    bool leftAligned;
    bool plus;
    int base;
    bool zeroPad;
};

// Fills every field of f even when it returns false, because FormatNumber still needs the width to
// fill the field with '*'. For example, 0xC204 gives width 4, no decimals, type 2, base code 4
// (base 16) and zero padding.
bool decode(uint16_t flags, Format& f) {
    f.width = flags & 0xF;
    f.decimals = (flags >> 4) & 0xF;
    f.type = (flags >> 8) & 0x7;
    f.leftAligned = (flags >> 11) & 1;
    const int baseCode = (flags >> 12) & 0x7;
    // The low bit of the base code doubles as the plus flag, so codes 1 and 3 both set it.
    f.plus = baseCode & 1;
    f.zeroPad = (flags >> 15) & 1;
    // Base codes 5 to 7 map to 0, which the return below turns into a refusal.
    static constexpr int kBases[] = {10, 10, 2, 8, 16, 0, 0, 0};
    f.base = kBases[baseCode];
    return f.base != 0 && f.type <= 5;
}

// The pointer must refer to an object of the type's own width. Each type fits in int64_t, so the
// sign and the full range survive.
int64_t readValue(int type, const void* value) {
    switch (type) {
        case 0:
            return *static_cast<const uint8_t*>(value);
        case 1:
            return *static_cast<const int8_t*>(value);
        case 2:
            return *static_cast<const uint16_t*>(value);
        case 3:
            return *static_cast<const int16_t*>(value);
        case 4:
            return *static_cast<const uint32_t*>(value);
        default:
            return *static_cast<const int32_t*>(value);
    }
}

void storeValue(int type, int64_t value, void* result) {
    switch (type) {
        case 0:
            *static_cast<uint8_t*>(result) = static_cast<uint8_t>(value);
            break;
        case 1:
            *static_cast<int8_t*>(result) = static_cast<int8_t>(value);
            break;
        case 2:
            *static_cast<uint16_t*>(result) = static_cast<uint16_t>(value);
            break;
        case 3:
            *static_cast<int16_t*>(result) = static_cast<int16_t>(value);
            break;
        case 4:
            *static_cast<uint32_t*>(result) = static_cast<uint32_t>(value);
            break;
        default:
            *static_cast<int32_t*>(result) = static_cast<int32_t>(value);
            break;
    }
}

bool inRange(int type, int64_t value) {
    switch (type) {
        case 0:
            return value >= 0 && value <= 255;
        case 1:
            return value >= -128 && value <= 127;
        case 2:
            return value >= 0 && value <= 65535;
        case 3:
            return value >= -32768 && value <= 32767;
        default:
            return true;  // 32-bit types are not checked
    }
}

// The 99 for an unknown character is above every base, so the caller's single test against the
// base rejects both stray characters and digits too large for it, such as '8' in octal.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 99;
}

}  // namespace

int FormatNumber(uint16_t flags, const void* value, char* field) {
    Format f{};
    const bool known = decode(flags, f);
    std::memset(field, ' ', static_cast<std::size_t>(f.width));
    if (!known) {
        std::memset(field, '*', static_cast<std::size_t>(f.width));
        return 1;
    }
    const int64_t v = readValue(f.type, value);
    // Negating in 64 bits keeps the lowest 32-bit value, -2147483648, from overflowing.
    uint64_t magnitude = static_cast<uint64_t>(v < 0 ? -v : v);
    char sign = 0;
    if (v < 0)
        sign = '-';
    else if (f.plus && v > 0)
        sign = '+';

    std::string digits;  // most significant first
    int placed = 0;
    // Runs at least once, so zero still gives a digit, and goes on until all decimal places are
    // filled. With two decimals, 5 becomes "5", then "05", then ".05", and finally "0.05" because
    // nothing is left for the whole part; 1234 becomes "12.34".
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[magnitude % static_cast<uint64_t>(f.base)]);
        magnitude /= static_cast<uint64_t>(f.base);
        ++placed;
        if (f.decimals > 0 && placed == f.decimals) {
            digits.insert(digits.begin(), '.');
            if (magnitude == 0) digits.insert(digits.begin(), '0');
        }
    } while (magnitude != 0 || placed < f.decimals);

    // The point is already in digits, so -1234 with two decimals needs six characters, and a width
    // of 5 gives "*****".
    const int length = static_cast<int>(digits.size()) + (sign ? 1 : 0);
    if (length > f.width) {
        std::memset(field, '*', static_cast<std::size_t>(f.width));
        return 1;
    }
    std::string text;
    // The sign goes ahead of the zeros: -5 in width 4 is "-005", where right alignment with spaces
    // gives "  -5".
    if (f.zeroPad) {
        if (sign) text += sign;
        text.append(static_cast<std::size_t>(f.width - length), '0');
        text += digits;
    } else if (f.leftAligned) {
        if (sign) text += sign;
        text += digits;
        text.append(static_cast<std::size_t>(f.width - length), ' ');
    } else {
        text.append(static_cast<std::size_t>(f.width - length), ' ');
        if (sign) text += sign;
        text += digits;
    }
    std::memcpy(field, text.data(), static_cast<std::size_t>(f.width));
    return 0;
}

int ParseNumber(uint16_t flags, const char* field, void* result) {
    Format f{};
    if (!decode(flags, f)) return kParseBadFlags;
    uint64_t value = 0;  // wraps as the 32-bit types do; `huge` remembers it
    bool huge = false;
    bool negative = false;
    bool signSeen = false;
    bool pointSeen = false;
    int decimalsLeft = f.decimals;
    for (int i = 0; i < f.width; ++i) {
        const char c = field[i];
        // Blanks are skipped wherever they stand, so "1 2" reads as 12 and an entirely blank field
        // as 0.
        if (c == ' ' || c == '\0') continue;
        // A sign is accepted at any position, so "5-" reads as -5; only a second one is refused.
        if (c == '+' || c == '-') {
            if (signSeen) return kParseSecondSign;
            signSeen = true;
            negative = c == '-';
            continue;
        }
        if (c == '.') {
            if (f.decimals == 0) return kParsePointNotAllowed;
            if (pointSeen) return kParseSecondPoint;
            pointSeen = true;
            continue;
        }
        const int digit = digitValue(c);
        if (digit >= f.base) return kParseBadDigit;
        value = value * static_cast<uint64_t>(f.base) + static_cast<uint64_t>(digit);
        // Once set, the flag stays set and makes the 8-bit and 16-bit types fail below; the 32-bit
        // types ignore it and keep the low 32 bits.
        huge = huge || value > (uint64_t{1} << 40);
        if (pointSeen) --decimalsLeft;
    }
    // Scales up for decimal places the text did not supply: with two decimals, "1.5" gathers 15
    // and becomes 150, and "7" becomes 700.
    for (; decimalsLeft > 0; --decimalsLeft) value *= static_cast<uint64_t>(f.base);
    int64_t signedValue = static_cast<int64_t>(value);
    if (negative) signedValue = static_cast<int64_t>(0 - value);
    // The range is tested after the sign is applied, so an s8 takes "-128" but not "128", and a u8
    // refuses "-1".
    if ((huge && f.type < 4) || !inRange(f.type, signedValue)) return kParseOutOfRange;
    storeValue(f.type, signedValue, result);
    return 0;
}

// A NUL does not end the search, so n must not run past the readable text unless a match comes
// first. An n of 0 or less gives -1.
int FindChar(const char* text, char c, int n) {
    for (int i = 0; i < n; ++i)
        if (text[i] == c) return i;
    return -1;
}

}  // namespace tvz
