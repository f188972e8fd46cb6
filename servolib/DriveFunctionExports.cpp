// Drive functions run in a worker each: the parameter initialisation (with
// the control modes of the user parameters), the absolute encoder reset and
// NCT; and the reserved NCT gain tuning, which always refuses.

#include <string>

#include "platform/text/Text.h"
#include "servolib/DriveLink.h"
#include "servolib/DriveRegisters.h"
#include "servolib/Families.h"
#include "servolib/Gates.h"
#include "servolib/LibraryState.h"
#include "servolib/ModelTables.h"
#include "servolib/StatusStore.h"

using namespace tvz;

namespace {

constexpr int32_t kAbsoluteResetMode = 5;
constexpr int32_t kParameterInitMode = 8;
constexpr int32_t kNctMode = 9;
// 100 steps of 100 ms make a nominal 10 seconds of reported progress.
constexpr int kProgressSteps = 100;
constexpr int kProgressStepMs = 100;
constexpr int kAbsoluteResetMs = 2000;

// ---- user parameters ----

// The family open on the axis: the dummy (-1) when it was begun there.
int32_t userPrmGate(int16_t axis) {
    // The axis must match the way the family was begun: a family begun on the dummy refuses a real
    // axis and the other way round, both with TV_ERR_STATE.
    if (const int32_t code = RequireFlag(kFlagUserPrm)) return code;
    if (IsDummyAxis(axis)) return TestStateFlag(kFlagDummyFamily) ? TV_OK : TV_ERR_STATE;
    if (TestStateFlag(kFlagDummyFamily)) return TV_ERR_STATE;
    return AxisGate(axis);
}

// The real axis only.
int32_t userPrmRealGate(int16_t axis) {
    // Used where a call concerns the drive itself, so a family begun on the dummy is refused
    // before the axis is looked at.
    if (!TestStateFlag(kFlagUserPrm) || TestStateFlag(kFlagDummyFamily)) return TV_ERR_STATE;
    return AxisGate(axis);
}

int32_t userPrmBegin(int16_t axis) {
    if (IsDummyAxis(axis)) {
        // Exclusive on the dummy too: its end clears flag 10, which another
        // family may hold.
        if (!TestStateFlag(kFlagDummySelected) || TestStateFlag(kFlagUserPrm) ||
            TestStateFlag(kFlagExclusive))
            return TV_ERR_STATE;
    } else if (const int32_t code = ExclusiveBeginGate(axis, kFlagUserPrm)) {
        return code;
    }
    // The dummy flag is set before the family opens, because both gates read it to decide which
    // axis belongs to the family. It is written for a real axis too, so no earlier value survives.
    SetStateFlag(kFlagDummyFamily, IsDummyAxis(axis));
    OpenFamily(kFlagUserPrm, {kSlotParameterInit});
    return TV_OK;
}

// A progress of 0 ... 99 over the drive function's fixed time, then done.
void reportProgress(int slot) {
    // The percentage follows the clock alone; nothing is read from the drive. It is called once
    // ExecuteFunction has succeeded, so the slot moves through 0 to 99 as running and ends at 100
    // as done.
    for (int p = 0; p < kProgressSteps; ++p) {
        SetSlotStatus(slot, p, TV_STATE_RUNNING);
        Pause(kProgressStepMs);
    }
    SetSlotStatus(slot, 100, TV_STATE_DONE);
}

// Runs on the worker. Success hands over to the timed progress. A refusal gets its own state, so a
// monitoring caller can tell it from the other failures, which WorkerStateOf maps.
void parameterInitBody(int16_t axis) {
    SetSlotState(kSlotParameterInit, TV_STATE_STARTED);
    const int32_t result = ExecuteFunction(axis, kParameterInitMode);
    if (result == TV_OK) return reportProgress(kSlotParameterInit);
    SetSlotState(kSlotParameterInit,
                 result == TV_ERR_REFUSED ? TV_STATE_REFUSED_AT_START : WorkerStateOf(result));
}

// ---- absolute encoder ----

int32_t resetAbsolute(int16_t axis) {
    // The order is the sequence itself: select the mode, write command 2, then command 1, then
    // wait two seconds before looking at the mode register. The first step that fails ends it, and
    // its code becomes the result.
    if (const int32_t code = WriteModeRegister(axis, kAbsoluteResetMode)) return code;
    if (const int32_t code = WriteCommandRegister(axis, 2)) return code;
    if (const int32_t code = WriteCommandRegister(axis, 1)) return code;
    Pause(kAbsoluteResetMs);
    int32_t mode = 0;
    if (const int32_t code = LinkReadRegister(axis, kModeRegister, &mode)) return code;
    // A mode register that already reads 0 is left alone; otherwise 0 is written, and the result
    // of that write is the result of the reset.
    return mode != 0 ? WriteModeRegister(axis, 0) : TV_OK;
}

void absoluteBody(int16_t axis) {
    SetSlotState(kSlotAbsoluteReset, TV_STATE_RUNNING);
    ReportResult(kSlotAbsoluteReset, resetAbsolute(axis));
}

// ---- NCT ----

void nctBody(int16_t axis) {
    // The same course as the parameter initialisation, except that every failure, a refusal
    // included, goes through ReportResult.
    SetSlotState(kSlotNct, TV_STATE_STARTED);
    const int32_t result = ExecuteFunction(axis, kNctMode);
    if (result == TV_OK) return reportProgress(kSlotNct);
    ReportResult(kSlotNct, result);
}

int32_t nctGate(int16_t axis) {
    return FamilyGate(axis, kFlagNct);
}

// Starts a family's only worker with its slot at {0, 0}.
int32_t startFunction(int16_t axis, int flag, Worker worker, int slot, void (*body)(int16_t),
                      int32_t (*gate)(int16_t)) {
    // A null gate means the plain family gate for the flag; the parameter initialisation passes
    // its own gate to keep the dummy out. The lambda holds axis and body by value, since the
    // worker runs on after this call has returned.
    if (const int32_t code = gate ? gate(axis) : FamilyGate(axis, flag)) return code;
    return StartWorker(worker, slot, [axis, body] { body(axis); });
}

// The caller evaluates its gate while passing the arguments, so a closed family is reported ahead
// of a null status pointer, and the record is written only when both tests pass.
int32_t copySlot(int32_t gateResult, int slot, TvStatusRecord* status) {
    if (gateResult) return gateResult;
    if (!status) return TV_ERR_ARG2;
    *status = GetSlotStatus(slot);
    return TV_OK;
}

// The reserved NCT gain tuning.
TvBool reserved() {
    return exported([] { return TV_ERR_STATE; });
}

}  // namespace

extern "C" {

TVZ_API TvBool TvUserPrmBegin(int16_t axis) {
    return exportedInFamily([&] { return userPrmBegin(axis); });
}

TVZ_API TvBool TvUserPrmEnd(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = userPrmGate(axis)) return code;
        // The worker is stopped while the family is still open, and only then are the flags
        // dropped. Dropping them first would let a new begin pass its gate while the old worker
        // still uses the slot.
        StopWorker(Worker::UserPrm);
        SetStateFlag(kFlagDummyFamily, false);
        CloseFamily(kFlagUserPrm);
        return TV_OK;
    });
}

TVZ_API TvBool TvUserPrmGetCtrlNumber(int16_t axis, int16_t* count) {
    return exported([&]() -> int32_t {
        if (const int32_t code = userPrmGate(axis)) return code;
        if (!count) return TV_ERR_ARG2;
        *count = kControlModeCount;
        return TV_OK;
    });
}

// The caller's array must have room for the count that TvUserPrmGetCtrlNumber gives; no size is
// passed to check it. If a lookup fails, its code is returned and the entries before it stay
// written.
TVZ_API TvBool TvUserPrmGetCtrlInfo(int16_t axis, TvControlModeEntry entries[]) {
    return exported([&]() -> int32_t {
        if (const int32_t code = userPrmGate(axis)) return code;
        if (!entries) return TV_ERR_ARG2;
        for (int i = 0; i < kControlModeCount; ++i) {
            std::string text;
            int32_t code = 0;
            if (const int32_t result = ControlMode(GetLanguage(), i, text, &code)) return result;
            // Each entry is built from zero and then copied whole, so an entry is never left half
            // filled.
            TvControlModeEntry entry{};
            entry.code = static_cast<int16_t>(code);
            platform::text::copyToField(entry.text, sizeof entry.text, text);
            entries[i] = entry;
        }
        return TV_OK;
    });
}

TVZ_API TvBool TvUserPrmGetInitialSupport(int16_t axis, int32_t* supported) {
    return exported([&]() -> int32_t {
        if (const int32_t code = userPrmRealGate(axis)) return code;
        return supported ? TV_OK : TV_ERR_ARG2;
    });
}

TVZ_API TvBool TvUserPrmInitialPrm(int16_t axis) {
    return exportedInFamily([&] {
        return startFunction(axis, kFlagUserPrm, Worker::UserPrm, kSlotParameterInit, parameterInitBody,
                             userPrmRealGate);
    });
}

TVZ_API TvBool TvUserPrmInitialPrmMonitor(int16_t axis, TvStatusRecord* status) {
    return exported([&] { return copySlot(userPrmRealGate(axis), kSlotParameterInit, status); });
}

TVZ_API TvBool TvAbsoluteBegin(int16_t axis) {
    return exportedInFamily([&] { return BeginExclusive(axis, kFlagAbsolute, {kSlotAbsoluteReset}); });
}

// Needs the family open on this axis, and stops a running reset before closing the family.
TVZ_API TvBool TvAbsoluteEnd(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagAbsolute)) return code;
        StopWorker(Worker::Absolute);
        CloseFamily(kFlagAbsolute);
        return TV_OK;
    });
}

TVZ_API TvBool TvAbsoluteReset(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagAbsolute)) return code;
        return StartWorker(
            Worker::Absolute, kSlotAbsoluteReset, [axis] { absoluteBody(axis); }, true);
    });
}

// Gives the state of the slot alone, not the whole record that the other two monitors return.
TVZ_API TvBool TvAbsoluteResetComplete(int16_t axis, int32_t* state) {
    return exported([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagAbsolute)) return code;
        if (!state) return TV_ERR_ARG2;
        *state = GetSlotState(kSlotAbsoluteReset);
        return TV_OK;
    });
}

// NCT may open while the exclusive flag is held, provided the gain family is open; with another
// holder the begin fails. It does not go through BeginExclusive, as the absolute reset does,
// because of this exception.
TVZ_API TvBool TvNCTBegin(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (!TestStateFlag(kFlagServoSelected) || TestStateFlag(kFlagNct)) return TV_ERR_STATE;
        if (TestStateFlag(kFlagExclusive) && !TestStateFlag(kFlagGain)) return TV_ERR_STATE;
        if (const int32_t code = AxisGate(axis)) return code;
        OpenFamily(kFlagNct, {kSlotNct});
        return TV_OK;
    });
}

TVZ_API TvBool TvNCTEnd(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = nctGate(axis)) return code;
        StopWorker(Worker::Nct);
        SetStateFlag(kFlagNct, false);
        // The exclusive flag stays set while the gain family is open, which still relies on it.
        // That is why the flags are cleared one by one here and not by CloseFamily.
        if (!TestStateFlag(kFlagGain)) SetStateFlag(kFlagExclusive, false);
        return TV_OK;
    });
}

TVZ_API TvBool TvNCTExecute(int16_t axis) {
    return exportedInFamily(
        [&] { return startFunction(axis, kFlagNct, Worker::Nct, kSlotNct, nctBody, nullptr); });
}

TVZ_API TvBool TvNCTExecuteMonitor(int16_t axis, TvStatusRecord* status) {
    return exported([&] { return copySlot(nctGate(axis), kSlotNct, status); });
}

// The path buffer must hold TV_HELP_PATH_SIZE bytes, the size the copy is bounded by.
TVZ_API TvBool TvNCTGetHelpID(int16_t axis, char* path) {
    return exported([&]() -> int32_t {
        if (const int32_t code = nctGate(axis)) return code;
        if (!path) return TV_ERR_ARG2;
        std::string text;
        if (const int32_t code = NctHelpPath(axis, text)) return code;
        platform::text::copyToField(path, TV_HELP_PATH_SIZE, text);
        return TV_OK;
    });
}

// Gives the id of the inertia ratio parameter, a constant; its value is not read from the drive.
TVZ_API TvBool TvNCTGetInertia(int16_t axis, int32_t* parameterId) {
    return exported([&]() -> int32_t {
        if (const int32_t code = nctGate(axis)) return code;
        if (!parameterId) return TV_ERR_ARG2;
        *parameterId = kInertiaRatioParameter;
        return TV_OK;
    });
}

// On entry count is the room in ids, on return the full number of parameters. With 12 parameters
// and a count of 5, five ids are written and count becomes 12, which tells the caller to ask again
// with more room. A count of 0 asks for the number alone, though ids must still not be null.
TVZ_API TvBool TvNCTGetParameter(int16_t axis, int16_t* count, int32_t ids[]) {
    return exported([&]() -> int32_t {
        if (const int32_t code = nctGate(axis)) return code;
        if (!count) return TV_ERR_ARG2;
        if (!ids) return TV_ERR_ARG3;
        int32_t n = 0;
        if (const int32_t code = NctParameterCount(axis, &n)) return code;
        const int room = *count;
        for (int i = 0; i < n && i < room; ++i) NctParameterId(axis, i, &ids[i]);
        *count = static_cast<int16_t>(n);
        return TV_OK;
    });
}

// This and the calls below leave their arguments unnamed and unread, so the axis is not checked
// and no output is written; each reports TV_ERR_STATE.
TVZ_API TvBool TvNCTGainBegin(int16_t) {
    return reserved();
}
TVZ_API TvBool TvNCTGainEnd(int16_t) {
    return reserved();
}
TVZ_API TvBool TvNCTGainSetUnknownRes(int16_t) {
    return reserved();
}
TVZ_API TvBool TvNCTGainGetControlType(int16_t, TvGainControlType*) {
    return reserved();
}
TVZ_API TvBool TvNCTGainGetHelpID(int16_t, char*) {
    return reserved();
}
TVZ_API TvBool TvNCTGainGetOnePrmTuning(int16_t, int32_t*) {
    return reserved();
}
TVZ_API TvBool TvNCTGainSetKnownResComplete(int16_t, int32_t*) {
    return reserved();
}
TVZ_API TvBool TvNCTGainSetOnePrmTuning(int16_t, int32_t) {
    return reserved();
}
TVZ_API TvBool TvNCTGainSetOnePrmTuningComplete(int16_t, int32_t*) {
    return reserved();
}
TVZ_API TvBool TvNCTGainSetUnknownResComplete(int16_t, int32_t*) {
    return reserved();
}
TVZ_API TvBool TvNCTGainGetParameter(int16_t, int16_t*, int32_t[]) {
    return reserved();
}
TVZ_API TvBool TvNCTGainSetKnownRes(int16_t, int32_t, int32_t) {
    return reserved();
}

}  // extern "C"
