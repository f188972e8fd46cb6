#pragma once

// The gates by which per-axis exports refuse a call. Each gives 0 when the
// call may go on, else the code to report.

#include <cstdint>

namespace tvz {

// Axis in range (TV_ERR_ARG1), then the selected servo's axis
// (TV_ERR_NOT_SELECTED_AXIS).
int32_t AxisGate(int16_t axis);
// A selected servo (TV_ERR_STATE), then AxisGate.
int32_t ServoGate(int16_t axis);
// Axis -1 while a dummy is selected (else TV_ERR_STATE); other axes ServoGate.
int32_t ServoOrDummyGate(int16_t axis);
// Flag `n` set, else TV_ERR_STATE.
int32_t RequireFlag(int n);

}  // namespace tvz
