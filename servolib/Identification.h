#pragma once

// Who answers at an axis: the identification registers combined with the
// names of the model database into a servo record.

#include <cstdint>
#include <string>
#include <string_view>

#include "servolib/include/tvzelta.h"

namespace tvz {

// Fails only when the option id, servo id or encoder resolution cannot be
// read; missing names (no database library, unknown ids) stay empty.
int32_t IdentifyServo(int16_t axis, TvServoRecord* out);

// Overwrites, within the first `limit` bytes of `name`, the run of
// `placeholder` that starts at its first occurrence with `symbol`,
// character by character; a shorter symbol ends the name after itself, a
// longer one is cut to the run.
void SubstituteRun(std::string& name, char placeholder, std::string_view symbol, std::size_t limit);

}  // namespace tvz
