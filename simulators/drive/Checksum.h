#pragma once

// The checksum that closes every drive frame: the text after the leading
// letter ("W" or "N") is read two characters at a time as hexadecimal bytes
// (a last single character alone as one digit; a character that is no
// hexadecimal digit counts 0), and the checksum is the two's complement of
// their sum, so that bytes and checksum add up to 0 modulo 256. It travels as
// two upper-case digits before the closing carriage return.

#include <cstdint>
#include <string>
#include <string_view>

namespace drivesim {

// Checksum of `frame`, which starts with its letter and ends before the checksum.
std::uint8_t frameChecksum(std::string_view frame);

// `frame` followed by its checksum and a carriage return.
std::string sealFrame(std::string_view frame);

// True when `frame` ends in two hexadecimal digits and a carriage return and
// those digits are the checksum of what comes before them.
bool hasValidChecksum(std::string_view frame);

}  // namespace drivesim
