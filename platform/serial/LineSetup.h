#pragma once

// Puts line settings on a terminal in one step through the kernel's
// termios2 interface, which also takes the rates the termios speed table
// lacks (3600, 14400, 56000 ...). Its header clashes with <termios.h>, so
// it lives in a source of its own behind these calls.
//
// One step also keeps the C library out of it: some builds of tcsetattr()
// read the settings back and call a pseudo-terminal's normal behaviour of
// forcing 8 data bits without parity an error.

#include <cstdint>
#include <optional>

#include "platform/serial/LineSettings.h"

namespace platform::serial {

// Makes the terminal raw (non-blocking reads see VMIN 1) and applies
// `settings`, which must be sound (settingsProblem() empty). Returns 0, the
// errno of a refusal, or ERANGE when the device put in a baud rate far from
// the one asked for (the previous settings are then back).
int applyLineSettings(int fd, const LineSettings& settings);

// The output rate the device reports, or nullopt when it cannot tell.
std::optional<uint32_t> reportedBaud(int fd);

}  // namespace platform::serial
