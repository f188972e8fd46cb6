#pragma once

// Numbers as fixed-width text, as the drive's frames carry them. A 16-bit
// flags word chooses the format:
//   bits 0-3   field width (1 ... 15)
//   bits 4-7   decimal places
//   bits 8-10  type: 0 u8, 1 s8, 2 u16, 3 s16, 4 u32, 5 s32
//   bit 11     left-aligned (unless bit 15)
//   bits 12-14 base: 0 decimal, 1 decimal with '+', 2 binary, 3 octal
//              (bit 12 asks for the '+', so octal shows it too), 4 hexadecimal
//   bit 15     pad with '0' instead of spaces
// Pure functions on bytes.

#include <cstdint>

namespace tvz {

inline constexpr uint16_t kHex1 = 0xC201;  // one hexadecimal digit of a u16, zero-filled
inline constexpr uint16_t kHex4 = 0xC204;  // four such digits
inline constexpr uint16_t kHex2 = 0xC002;  // two hexadecimal digits of a u8

// Parse errors.
inline constexpr int kParsePointNotAllowed = 3;
inline constexpr int kParseBadDigit = 4;
inline constexpr int kParseOutOfRange = 5;
inline constexpr int kParseSecondSign = 6;
inline constexpr int kParseSecondPoint = 7;
inline constexpr int kParseBadFlags = 8;

// Writes exactly `width` characters (no terminator) of the value, read with
// the type's width and signedness. 0, or nonzero when it does not fit (the
// field is then all '*') or the flags name no type or base.
int FormatNumber(uint16_t flags, const void* value, char* field);

// Reads `width` characters; spaces and NULs are skipped. 0, or a parse
// error; the result (stored with the type's width) is written only on 0.
int ParseNumber(uint16_t flags, const char* field, void* result);

// The index of the first `c` within the first `n` characters, or -1.
int FindChar(const char* text, char c, int n);

}  // namespace tvz
