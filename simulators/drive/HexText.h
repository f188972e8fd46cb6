#pragma once

// Hexadecimal text as the drive's frames carry it: fixed-width fields of
// upper-case digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drivesim {

// The low `digits` hexadecimal digits of `value`, upper case, zero-filled.
std::string toHex(std::uint32_t value, int digits);

// The value of a text of 1 to 8 hexadecimal digits in either case; nullopt
// for an empty or longer text or any other character.
std::optional<std::uint32_t> parseHex(std::string_view text);

}  // namespace drivesim
