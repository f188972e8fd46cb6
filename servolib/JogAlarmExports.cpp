// Jog, and the alarm reset and traceback.

#include "servolib/DriveRegisters.h"
#include "servolib/Families.h"
#include "servolib/Gates.h"
#include "servolib/ModelTables.h"
#include "servolib/StatusStore.h"

using namespace tvz;

namespace {

constexpr int32_t kJogMode = 1;
constexpr int32_t kTracebackClearMode = 2;
constexpr int32_t kAlarmResetMode = 3;
constexpr int kAlarmResetMs = 200;
constexpr int kTracebackClearMs = 2000;

// The worker's body. The slot turns to running before the drive is asked, and the result is
// reported last. The wait follows only a successful call, so a failure shows in the slot without
// delay.
void alarmFunctionBody(int16_t axis, int slot, int32_t mode, int waitMs) {
    SetSlotState(slot, TV_STATE_RUNNING);
    const int32_t result = ExecuteFunction(axis, mode);
    if (result == TV_OK) Pause(waitMs);
    ReportResult(slot, result);
}

// The returned code covers the gate and the start of the worker only; the outcome of the drive
// function arrives through the slot. The lambda copies its arguments so that it holds no reference
// to this call's locals.
int32_t startAlarmFunction(int16_t axis, int slot, int32_t mode, int waitMs) {
    if (const int32_t code = FamilyGate(axis, kFlagAlarm)) return code;
    return StartWorker(
        Worker::Alarm, slot, [=] { alarmFunctionBody(axis, slot, mode, waitMs); }, true);
}

// The gate comes before the pointer check, so outside the alarm family even a null `state` yields
// the gate's code.
int32_t slotState(int16_t axis, int slot, int32_t* state) {
    if (const int32_t code = FamilyGate(axis, kFlagAlarm)) return code;
    if (!state) return TV_ERR_ARG2;
    *state = GetSlotState(slot);
    return TV_OK;
}

}  // namespace

extern "C" {

TVZ_API TvBool TvJogBegin(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        // The family opens only after the drive has entered jog mode. If any step fails it is not
        // opened here, and the other jog calls keep depending on their gate.
        if (const int32_t code = ExclusiveBeginGate(axis, kFlagJog)) return code;
        if (const int32_t code = RefuseWhenProtected(axis)) return code;
        if (const int32_t code = EnterFunction(axis, kJogMode)) return code;
        OpenFamily(kFlagJog);
        return TV_OK;
    });
}

TVZ_API TvBool TvJogEnd(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagJog)) return code;
        // When the drive does not leave the function, the family stays open, so TvJogEnd can be
        // called again.
        if (const int32_t code = LeaveFunction(axis)) return code;
        CloseFamily(kFlagJog);
        return TV_OK;
    });
}

TVZ_API TvBool TvJogGetJogSpeedPrmID(int16_t axis, int32_t* id) {
    return exported([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagJog)) return code;
        if (!id) return TV_ERR_ARG2;
        *id = kJogSpeedParameter;
        return TV_OK;
    });
}

TVZ_API TvBool TvJogStart(int16_t axis, int16_t direction) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagJog)) return code;
        // Checked before the drive is touched; direction 0 then writes command 2 and direction 1
        // writes command 3.
        if (direction != 0 && direction != 1) return TV_ERR_ARG2;
        return WriteCommandRegister(axis, direction == 0 ? 2 : 3);
    });
}

TVZ_API TvBool TvJogStop(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagJog)) return code;
        // Takes back the command but neither leaves the function nor closes the family, so another
        // TvJogStart may follow without a new TvJogBegin.
        return WriteCommandRegister(axis, 0);
    });
}

TVZ_API TvBool TvAlarmBegin(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        // Names both slots that the family's two functions report through.
        return BeginExclusive(axis, kFlagAlarm, {kSlotAlarmReset, kSlotTracebackClear});
    });
}

TVZ_API TvBool TvAlarmEnd(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagAlarm)) return code;
        // The worker is stopped while the family is still open; closing first would let the family
        // end with its worker not yet told to stop.
        StopWorker(Worker::Alarm);
        CloseFamily(kFlagAlarm);
        return TV_OK;
    });
}

TVZ_API TvBool TvAlarmResetAlarm(int16_t axis) {
    return exportedInFamily(
        [&] { return startAlarmFunction(axis, kSlotAlarmReset, kAlarmResetMode, kAlarmResetMs); });
}

TVZ_API TvBool TvAlarmResetAlarmComplete(int16_t axis, int32_t* state) {
    return exported([&] { return slotState(axis, kSlotAlarmReset, state); });
}

// Uses the same worker as the alarm reset but its own slot, and waits 2000 ms after success
// instead of 200.
TVZ_API TvBool TvAlarmClearATB(int16_t axis) {
    return exportedInFamily([&] {
        return startAlarmFunction(axis, kSlotTracebackClear, kTracebackClearMode, kTracebackClearMs);
    });
}

TVZ_API TvBool TvAlarmClearATBComplete(int16_t axis, int32_t* state) {
    return exported([&] { return slotState(axis, kSlotTracebackClear, state); });
}

TVZ_API TvBool TvAlarmGetATBNumber(int16_t axis, int16_t* count) {
    return exported([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagAlarm)) return code;
        if (!count) return TV_ERR_ARG2;
        *count = kTracebackLength;
        return TV_OK;
    });
}

TVZ_API TvBool TvAlarmGetATBAlarmID(int16_t axis, int16_t index, int32_t* code) {
    return exported([&]() -> int32_t {
        // Called `gate` because `code` is the output pointer here.
        if (const int32_t gate = FamilyGate(axis, kFlagAlarm)) return gate;
        // The bound is the same constant that TvAlarmGetATBNumber hands out, so a loop from 0 to
        // that count minus 1 stays in range. The error codes follow the argument's position: index
        // is the second, code the third.
        if (index < 0 || index >= kTracebackLength) return TV_ERR_ARG2;
        if (!code) return TV_ERR_ARG3;
        return ReadTracebackEntry(axis, index, code);
    });
}

}  // extern "C"
