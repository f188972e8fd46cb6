// Online autotuning (the identified inertia and the rigidity), product
// reservation and the origin search.

#include <string>

#include "platform/text/Text.h"
#include "servolib/DriveLink.h"
#include "servolib/DriveRegisters.h"
#include "servolib/Families.h"
#include "servolib/Gates.h"
#include "servolib/LibraryState.h"
#include "servolib/ModelTables.h"
#include "servolib/Pollers.h"
#include "servolib/StatusStore.h"

using namespace tvz;

namespace {

constexpr int32_t kStoreInertiaMode = 6;
constexpr int32_t kOriginSearchMode = 4;
constexpr int kRigiditySettleMs = 1000;

// The gate's refusal comes before the pointer check, so a caller with both faults sees the gate's
// code. The status is written only when both pass.
int32_t copySlot(int16_t axis, int flag, int slot, TvStatusRecord* status) {
    if (const int32_t code = FamilyGate(axis, flag)) return code;
    if (!status) return TV_ERR_ARG2;
    *status = GetSlotStatus(slot);
    return TV_OK;
}

// Hands out a constant known to the library, with the same order of checks as copySlot.
int32_t giveValue(int16_t axis, int flag, int32_t value, int32_t* out) {
    if (const int32_t code = FamilyGate(axis, flag)) return code;
    if (!out) return TV_ERR_ARG2;
    *out = value;
    return TV_OK;
}

// Clears the monitor flag only after StopWorker returns, so until then a new start is still
// refused. Shared by TvOnlineATInertiaStopMonitor and TvOnlineATInertiaEnd.
void stopInertiaMonitor() {
    StopWorker(Worker::InertiaMonitor, kFlagStopInertiaMonitor);
    SetStateFlag(kFlagInertiaMonitor, false);
}

// Runs on the rigidity worker and leaves its outcome in the slot that
// TvOnlineATRigiditySetComplete reads. The result of a successful write is held back until the
// settling pause of 1000 ms is over; a failed write is reported at once.
void rigidityBody(int16_t axis, int16_t level) {
    SetSlotState(kSlotRigidity, TV_STATE_RUNNING);
    const int32_t result = WriteRigidity(axis, level);
    if (result == TV_OK) Pause(kRigiditySettleMs);
    ReportResult(kSlotRigidity, result);
}

}  // namespace

extern "C" {

// ---- identified inertia ----

TVZ_API TvBool TvOnlineATInertiaBegin(int16_t axis) {
    return exportedInFamily([&] { return BeginExclusive(axis, kFlagOnlineInertia, {kSlotInertiaMonitor}); });
}

TVZ_API TvBool TvOnlineATInertiaEnd(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagOnlineInertia)) return code;
        // The monitor belongs to this family, so it has to be stopped before the family closes.
        if (TestStateFlag(kFlagInertiaMonitor)) stopInertiaMonitor();
        CloseFamily(kFlagOnlineInertia);
        return TV_OK;
    });
}

TVZ_API TvBool TvOnlineATInertiaGetSource(int16_t axis, int32_t* address) {
    // This is the same register that the monitor started below polls.
    return exported([&] { return giveValue(axis, kFlagOnlineInertia, kOnlineInertiaRegister, address); });
}

TVZ_API TvBool TvOnlineATInertiaGetDestination(int16_t axis, int32_t* parameterId) {
    return exported([&] { return giveValue(axis, kFlagOnlineInertia, kInertiaRatioParameter, parameterId); });
}

TVZ_API TvBool TvOnlineATInertiaGetMonitorInfo(int16_t axis, TvMonitorInfo* info) {
    return exported([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagOnlineInertia)) return code;
        if (!info) return TV_ERR_ARG2;
        // Filled locally first, so the caller's record stays unchanged if the lookup fails.
        TvMonitorInfo record{};
        if (const int32_t code = OnlineInertiaMonitor(GetLanguage(), &record)) return code;
        *info = record;
        return TV_OK;
    });
}

TVZ_API TvBool TvOnlineATInertiaStartMonitor(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        // The family must be open and the monitor not yet started. This is tested before the axis,
        // so a wrong state is reported even for a bad axis.
        if (!TestStateFlag(kFlagOnlineInertia) || TestStateFlag(kFlagInertiaMonitor)) return TV_ERR_STATE;
        if (const int32_t code = AxisGate(axis)) return code;
        // An earlier run must have ended before the stop flag is cleared; otherwise a poller still
        // winding down could miss its stop request and carry on.
        FamilyWorker(Worker::InertiaMonitor).Join();
        SetStateFlag(kFlagStopInertiaMonitor, false);
        // The axis is captured by value because the poller outlives this call.
        if (const int32_t code = StartWorker(Worker::InertiaMonitor, kSlotInertiaMonitor, [axis] {
                PollIntoSlot(axis, kOnlineInertiaRegister, kSlotInertiaMonitor, kFlagStopInertiaMonitor);
            }))
            return code;
        // Set only after a successful start, so a failed one leaves the flag clear and can be
        // tried again.
        SetStateFlag(kFlagInertiaMonitor, true);
        return TV_OK;
    });
}

TVZ_API TvBool TvOnlineATInertiaGetMonitor(int16_t axis, TvStatusRecord* status) {
    // Gated on the monitor's own flag instead of the family's, and stopping the monitor clears
    // that flag.
    return exported([&] { return copySlot(axis, kFlagInertiaMonitor, kSlotInertiaMonitor, status); });
}

TVZ_API TvBool TvOnlineATInertiaStopMonitor(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagInertiaMonitor)) return code;
        // Only the monitor ends here; the family stays open, so the monitor can be started again.
        stopInertiaMonitor();
        return TV_OK;
    });
}

// The value is output only: the drive function is executed first, then the inertia ratio is read
// back into it. If that read fails, the function has already been carried out, so an error here
// does not mean that nothing changed.
TVZ_API TvBool TvOnlineATInertiaSetInertia(int16_t axis, int32_t* value) {
    return exported([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagOnlineInertia)) return code;
        if (!value) return TV_ERR_ARG2;
        if (const int32_t code = ExecuteFunction(axis, kStoreInertiaMode)) return code;
        return ReadInertiaRatio(axis, value);
    });
}

// ---- rigidity ----

TVZ_API TvBool TvOnlineATRigidityBegin(int16_t axis) {
    return exportedInFamily([&] { return BeginExclusive(axis, kFlagRigidity, {kSlotRigidity}); });
}

TVZ_API TvBool TvOnlineATRigidityEnd(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagRigidity)) return code;
        // No flag records a running rigidity worker, so the stop is requested each time, and
        // before the family closes.
        StopWorker(Worker::Rigidity);
        CloseFamily(kFlagRigidity);
        return TV_OK;
    });
}

TVZ_API TvBool TvOnlineATRigidityGetHelpID(int16_t axis, char* path) {
    return exported([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagRigidity)) return code;
        if (!path) return TV_ERR_ARG2;
        // The caller's buffer must have room for TV_HELP_PATH_SIZE bytes.
        platform::text::copyToField(path, TV_HELP_PATH_SIZE, kRigidityHelpPath);
        return TV_OK;
    });
}

TVZ_API TvBool TvOnlineATRigidityGetPrmNumber(int16_t axis, int16_t* count) {
    return exported([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagRigidity)) return code;
        if (!count) return TV_ERR_ARG2;
        *count = kRigidityParameterCount;
        return TV_OK;
    });
}

TVZ_API TvBool TvOnlineATRigidityGetPrmIdList(int16_t axis, int16_t count, int32_t ids[]) {
    return exported([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagRigidity)) return code;
        // The count is the number of entries the caller wants: a smaller one yields the first ids
        // of the list, and one above the list's length is refused, not clamped.
        if (count < 1 || count > kRigidityParameterCount) return TV_ERR_ARG2;
        if (!ids) return TV_ERR_ARG3;
        for (int i = 0; i < count; ++i) ids[i] = kRigidityParameters[i];
        return TV_OK;
    });
}

TVZ_API TvBool TvOnlineATRigidityGetSettingInfoNumber(int16_t axis, int16_t* count) {
    return exported([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagRigidity)) return code;
        if (!count) return TV_ERR_ARG2;
        *count = kRigidityLevelCount;
        return TV_OK;
    });
}

TVZ_API TvBool TvOnlineATRigidityGetSettingInfo(int16_t axis, int16_t index, TvRigiditySetting* setting) {
    return exported([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagRigidity)) return code;
        // The index is 0-based, unlike the level passed to TvOnlineATRigiditySetRigidity, which
        // starts at 1. Callers should pass on the level from the returned record, not the index.
        if (index < 0 || index >= kRigidityLevelCount) return TV_ERR_ARG2;
        if (!setting) return TV_ERR_ARG3;
        int32_t level = 0;
        std::string text;
        if (const int32_t code = RigidityLevel(GetLanguage(), index, &level, text)) return code;
        // Assembled locally and copied out in one assignment, so a failed lookup leaves the
        // caller's setting as it was.
        TvRigiditySetting record{};
        record.level = static_cast<int16_t>(level);
        platform::text::copyToField(record.text, sizeof record.text, text);
        *setting = record;
        return TV_OK;
    });
}

TVZ_API TvBool TvOnlineATRigiditySetRigidity(int16_t axis, int16_t level) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagRigidity)) return code;
        // A request during a running write is refused, not queued. This comes before the level
        // check, so a bad level also reports busy in the meantime.
        if (WorkerBusy(Worker::Rigidity)) return TV_ERR_BUSY;
        if (level < 1 || level > kRigidityLevelCount) return TV_ERR_ARG2;
        // TV_OK means only that the worker has started; the outcome of the write has to be fetched
        // with TvOnlineATRigiditySetComplete.
        return StartWorker(
            Worker::Rigidity, kSlotRigidity, [axis, level] { rigidityBody(axis, level); }, true);
    });
}

// Returns the slot's state without waiting, so it is meant to be called repeatedly. TV_OK says
// that the state was read, not that the write succeeded; a failure of the write is seen in the
// state itself.
TVZ_API TvBool TvOnlineATRigiditySetComplete(int16_t axis, int32_t* state) {
    return exported([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagRigidity)) return code;
        if (!state) return TV_ERR_ARG2;
        *state = GetSlotState(kSlotRigidity);
        return TV_OK;
    });
}

// ---- product reservation ----

TVZ_API TvBool TvProductBegin(int16_t axis) {
    // This reservation starts no worker and names no status slot, so ending it only has to close
    // the family.
    return exportedInFamily([&] { return BeginExclusive(axis, kFlagProduct); });
}

TVZ_API TvBool TvProductEnd(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagProduct)) return code;
        CloseFamily(kFlagProduct);
        return TV_OK;
    });
}

// ---- origin search ----

TVZ_API TvBool TvOriginSearchBegin(int16_t axis) {
    // The family is opened last, after the drive has entered the function, so a refusal at any
    // step leaves it closed.
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = ExclusiveBeginGate(axis, kFlagOriginSearch)) return code;
        if (const int32_t code = RefuseWhenProtected(axis)) return code;
        if (const int32_t code = EnterFunction(axis, kOriginSearchMode)) return code;
        OpenFamily(kFlagOriginSearch);
        return TV_OK;
    });
}

TVZ_API TvBool TvOriginSearchStart(int16_t axis, int16_t direction) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagOriginSearch)) return code;
        if (direction != 0 && direction != 1) return TV_ERR_ARG2;
        // Direction 0 writes command 2 and direction 1 writes command 3. The call does not wait
        // for the search; TvOriginSearchCompleteCheck tells when it is done.
        return WriteCommandRegister(axis, direction == 0 ? 2 : 3);
    });
}

TVZ_API TvBool TvOriginSearchAbort(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagOriginSearch)) return code;
        // Command 0 leaves both the function and the family open, so TvOriginSearchEnd is still
        // needed afterwards.
        return WriteCommandRegister(axis, 0);
    });
}

TVZ_API TvBool TvOriginSearchCompleteCheck(int16_t axis, int32_t* done) {
    return exported([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagOriginSearch)) return code;
        if (!done) return TV_ERR_ARG2;
        return ReadOriginDone(axis, done);
    });
}

TVZ_API TvBool TvOriginSearchEnd(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = FamilyGate(axis, kFlagOriginSearch)) return code;
        // The drive leaves the function first. If that fails, the family stays open and the end
        // can be requested again.
        if (const int32_t code = LeaveFunction(axis)) return code;
        CloseFamily(kFlagOriginSearch);
        return TV_OK;
    });
}

}  // extern "C"
