#pragma once

// The command, parameter, structure and device numbers the PLC tools share,
// and the byte order of their blocks.

#include <cstddef>
#include <cstdint>

constexpr uint16_t kCmdIdentify = 20;       // identification (with kIdentifyPlc: the PLC's own)
constexpr uint16_t kCmdTest = 156;          // echo, broadcast and ping tests
constexpr uint16_t kCmdNodeTable = 84;      // an Ethernet unit's table of node addresses
constexpr uint16_t kStructBroadcast = 327;  // a broadcast test's result
constexpr uint16_t kIdentifyPlc = 16;
constexpr uint16_t kStructParameter = 1;  // a command's 16-bit parameter
constexpr uint16_t kStructConfig = 14;    // a configuration string
constexpr uint16_t kStructIdentity = 221;
// The bit of a reply's status word that marks a failed command.
constexpr uint16_t kErrorBit = 0x8000;
constexpr uint16_t kCmdUnitList = 93;      // the PLC's CPU bus units
constexpr uint16_t kEveryUnit = 16;        // a unit list's parameter: all units
constexpr uint16_t kCmdReadSwitches = 95;  // a unit's software switches
constexpr uint16_t kCmdWriteSwitches = 96;

// A 16-bit value into a block, low byte first.
inline void PutWord(uint8_t* data, std::size_t at, int value) {
    data[at] = static_cast<uint8_t>(value & 0xFF);
    data[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
