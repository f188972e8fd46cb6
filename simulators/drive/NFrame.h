#pragma once

// The coded-command frame ("N") as the host sends it:
//   "N", node digit, mode digit, entry index (2 digits),
//   op-code (2 digits, left out when it is 0),
//   argument mask (2 digits, only in the extended encoding and only with an
//   op-code other than 0), argument data (hexadecimal, any length),
//   checksum (2 digits), carriage return.
// The mode digit is the mode (1 status, 2 immediate, 3 sequential, 4 program,
// 5 program read, 6 service) or, in the extended encoding, the mode plus 8.
// The drive's program-read reply has the same layout.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drivesim {

struct NFrame {
    int node = 0;
    int modeDigit = 1;  // 0 to 15: the mode, or the mode plus 8 in the extended encoding
    std::uint8_t entry = 0;
    std::uint8_t opCode = 0;
    std::uint8_t mask = 0;  // only carried in the extended encoding
    std::string data;       // hexadecimal text, as carried

    bool extended() const { return modeDigit >= 8; }
    int mode() const { return modeDigit & 7; }

    // The frame without checksum and carriage return.
    std::string text() const;

    // A frame of the layout above with hexadecimal digits in either case;
    // nullopt when a field is missing, odd or not hexadecimal. The checksum
    // is only required to be two hexadecimal digits (see hasValidChecksum).
    static std::optional<NFrame> parse(std::string_view frame);

    bool operator==(const NFrame&) const = default;
};

}  // namespace drivesim
