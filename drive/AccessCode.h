#pragma once

// The drive's access code: the four hexadecimal digits that unlock writes of
// protected parameters. The user types it into KivoStudio's password dialog;
// the program writes it to the drive's write-protect register (2004), and
// the drive answers with the same value when it accepts it. KivoStudio, the
// drive library and the drive simulator must agree on it, so each keeps it
// as a setting whose default is this one value.
//
// The code is a secret of the drive: it is never written to a log, a trace
// line or the screen in clear, and no settings file is written with it
// unless the user has put it there.
//
// Header only; include it as "drive/AccessCode.h".

#include <string_view>

namespace drive {

inline constexpr std::string_view kDefaultAccessCode = "3A7C";
inline constexpr int kAccessCodeLength = 4;

// What the program writes to the write-protect register to lock protected
// parameters again after a download; any value but the access code (and 0,
// which the drive library's unlock uses) locks. Not a secret.
inline constexpr std::string_view kRelockValue = "0001";

static_assert(kDefaultAccessCode.size() == kAccessCodeLength);

}  // namespace drive
