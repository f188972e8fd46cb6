#pragma once

// The register frame ("W"), request and reply alike, 14 characters:
//   "W", node digit, op digit, address (4 digits), data (4 digits),
//   checksum (2 digits), carriage return.
// Ops: 0 read, 1 write, 2 block read (data = word count), 3 block write
// (data = word count; the words follow in a block of their own). A reply
// echoes the request with the op kept, or with op + 4 when the drive refuses
// the request and op + 8 when the register is not available.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drivesim {

struct WFrame {
    enum Op : int { Read = 0, Write = 1, BlockRead = 2, BlockWrite = 3 };
    static constexpr int kRefused = 4;
    static constexpr int kNotAvailable = 8;

    int node = 0;   // 0 to 15
    int op = Read;  // 0 to 15
    std::uint16_t address = 0;
    std::uint16_t data = 0;

    // The first 11 characters: letter, node, op, address and data, without
    // checksum and carriage return.
    std::string text() const;

    // A frame of exactly 14 characters in the layout above, hexadecimal
    // digits in either case; nullopt for anything else. The checksum is only
    // required to be two hexadecimal digits (see hasValidChecksum).
    static std::optional<WFrame> parse(std::string_view frame);

    bool operator==(const WFrame&) const = default;
};

}  // namespace drivesim
