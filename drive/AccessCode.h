#pragma once

// The drive's access code: the one value that lifts the write protection of
// the drive's protected parameters when it is written to the write-protect
// register (2004). KivoStudio's password dialog asks the user for it and its
// parameter download sends it, the drive library sends it on request, and the
// drive simulator accepts it, so all of them must agree on it: it is defined
// here once. On the line and in the password dialog it is the four upper-case
// hexadecimal digits of the value.
//
// It is a secret of the drive: never write it to a log, a trace line or the
// screen in clear.

#include <cstdint>

namespace drive {

inline constexpr std::uint16_t kDefaultAccessCode = 0x2A5C;

}  // namespace drive
