#pragma once

// Who the drive says it is, as its identification replies carry it. The
// defaults describe a drive that the shipped catalog (build 326) accepts.

#include <cstdint>
#include <string>

namespace drivesim {

struct DriveIdentity {
    // Reply to the name request (106): the text, sent as two hexadecimal
    // digits per character.
    std::string name = "KivoDrive SIM";
    // Reply to the version request (63): the version in hundredths (3
    // digits) and one more digit, "F" there marking a drive the program does
    // not support; a longer text is the extended form of the reply.
    std::string version = "3260";
    // Reply to the build request (120): the build in hundredths.
    std::string build = "326";
    // Reply to the configuration request (72 "3B"), eight hexadecimal digits:
    // bit 0 linear motor; bits 21-23 history capacity (0: 100 lines, 1: 180,
    // 2: 1024); bits 24-26 cam table (0: none, 1: 256 points, 2: 4096).
    // Here: rotary, 1024 history lines, 256 cam points.
    std::uint32_t configuration = 0x01400000;
};

}  // namespace drivesim
