#pragma once

// Reads and writes on a non-blocking terminal descriptor, bounded by a time
// limit. Shared by the port and the pseudo-terminal's far side.
//
// A negative time limit waits without limit; zero moves only what can move
// at once. Disconnected means the other end hung up or the device is gone;
// Failed leaves the cause in errno.

#include <chrono>
#include <span>
#include <string_view>

#include "platform/serial/SerialStatus.h"

namespace platform::serial {

// Waits until at least one byte is there, then reads what is there, up to
// the buffer's size.
Result readSome(int fd, std::span<char> buffer, std::chrono::milliseconds timeout);

// Writes all of `data`; on Timeout the count says how much went.
Result writeAll(int fd, std::string_view data, std::chrono::milliseconds timeout);

// True for the errno values of a device that went away.
bool isGoneError(int error);

}  // namespace platform::serial
