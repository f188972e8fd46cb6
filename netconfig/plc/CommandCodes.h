#pragma once

// The command, parameter and structure numbers the PLC tools share.

#include <cstdint>

constexpr uint16_t kCmdIdentify = 20;  // identification (with kIdentifyPlc: the PLC's own)
constexpr uint16_t kCmdTest = 156;     // echo, broadcast and ping tests
constexpr uint16_t kIdentifyPlc = 16;
constexpr uint16_t kStructParameter = 1;  // a command's 16-bit parameter
constexpr uint16_t kStructConfig = 14;    // a configuration string
constexpr uint16_t kStructIdentity = 221;
// The bit of a reply's status word that marks a failed command.
constexpr uint16_t kErrorBit = 0x8000;
