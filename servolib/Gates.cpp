/*
 * Refusals built on one another: the dummy gate falls through to the servo gate, which tests the
 * selection before the axis, so without a servo even an out-of-range axis gives TV_ERR_STATE.
 */
#include "servolib/Gates.h"

#include "servolib/LibraryState.h"
#include "servolib/StatusStore.h"

namespace tvz {

int32_t AxisGate(int16_t axis) {
    if (!IsAxisInRange(axis)) return TV_ERR_ARG1;
    if (!IsSelectedAxis(axis)) return TV_ERR_NOT_SELECTED_AXIS;
    return TV_OK;
}

int32_t ServoGate(int16_t axis) {
    if (const int32_t code = RequireFlag(kFlagServoSelected)) return code;
    return AxisGate(axis);
}

int32_t ServoOrDummyGate(int16_t axis) {
    if (IsDummyAxis(axis)) return RequireFlag(kFlagDummySelected);
    return ServoGate(axis);
}

int32_t RequireFlag(int n) {
    return TestStateFlag(n) ? TV_OK : TV_ERR_STATE;
}

}  // namespace tvz
