#pragma once

// The one port of the drive link: opened with the link's line settings,
// the driver's results turned into small port codes. Only the comm thread
// calls it.

#include <cstdint>

namespace tvz {

inline constexpr int kPortOk = 0;
inline constexpr int kPortOpenFailed = 17;
inline constexpr int kPortCloseFailed = 18;
inline constexpr int kPortWriteFailed = 19;
inline constexpr int kPortReadFailed = 20;  // also: not all bytes in time
inline constexpr int kPortNotOpen = 257;

inline constexpr int kParityOdd = 1;
inline constexpr int kParityEven = 2;

// Closes a port that is open first. Parity 1 odd, 2 even, other none.
int PortOpen(int comIndex, uint32_t baud, int parity, int dataBits, int stopBits);
int PortClose();
int PortWrite(const char* bytes, int length, int* written);
// Exactly `length` bytes within `limitMs`.
int PortReadTimed(char* buffer, int length, int* read, int limitMs);
int PortFlushInput();
// In a forked child, before anything else: the port its parent opened is
// the parent's (see SerialPortForget), and none is open here.
void PortForget();

}  // namespace tvz
