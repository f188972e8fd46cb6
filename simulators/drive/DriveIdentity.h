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

    // Identification registers the servo drive library reads. The defaults
    // are the reference drive of the shipped model database: a KD20 (servo
    // id 2) of capacity code 4 (02) and voltage code 1 (A) with motor 1 of
    // capacity code 4 and voltage code 1 and a 17-bit absolute encoder.
    std::uint16_t servoId = 2;               // 8800
    std::uint16_t optionId = 0xFFFD;         // 8801
    std::uint16_t voltageCode = 0x0100;      // 0E11, the code in the high byte
    std::uint16_t capacityCode = 4;          // 0E12
    std::uint16_t motor = 0x0101;            // 8514: voltage code high, motor id low
    std::uint16_t motorCapacity = 4;         // 8515
    std::uint16_t encoder = 0x0111;          // 8516: absolute (high byte 1), 17 bits
    std::uint16_t servoQmod = 0xFFFF;        // 8517: no special variant
    std::uint16_t servoFirmware = 0x0003;    // 8518, the version in the low byte
    std::uint16_t encoderFirmware = 0xFFFF;  // 8519: none of its own
};

}  // namespace drivesim
