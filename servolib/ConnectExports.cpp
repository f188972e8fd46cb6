// The connection exports: the port, servo identification and the
// selection of a servo, a dummy or a monitor-only connection.

#include <cstring>

#include "servolib/ConnectExports.h"

#include "servolib/AxisCaches.h"
#include "servolib/DriveLink.h"
#include "servolib/DriveRegisters.h"
#include "servolib/Exported.h"
#include "servolib/Gates.h"
#include "servolib/Identification.h"
#include "servolib/LibraryState.h"
#include "servolib/Pollers.h"
#include "servolib/Resident.h"
#include "servolib/WorkerThread.h"

namespace tvz {
namespace {

constexpr int16_t kLowestPort = 1;
constexpr int16_t kHighestPort = 9;
constexpr uint32_t kDefaultBaud = 9600;
constexpr uint32_t kBaudRates[] = {110,  150,  300,  600,   1200,  1800,  2400,  3600,
                                   4800, 7200, 9600, 14400, 19200, 38400, 57600, 115200};

WorkerThread& autoDetect() {
    return Resident<WorkerThread>();
}

// An unlisted rate is replaced, not refused: 19200 stays as it is, 12345 becomes 9600.
uint32_t supportedBaud(uint32_t baud) {
    for (const uint32_t rate : kBaudRates)
        if (rate == baud) return baud;
    return kDefaultBaud;
}

// Callers number ports from 1, while the link and the stored index count from 0, hence the port -
// 1 in the exports.
bool validPort(int16_t port) {
    return port >= kLowestPort && port <= kHighestPort;
}

// A scan is busy until it reports itself done: what is left of it then is
// its return, which a caller may wait for.
bool autoDetectBusy() {
    return autoDetect().Running() && GetSlotState(kSlotAutoDetect) != TV_STATE_DONE;
}

// Runs in the scan thread after the export has returned. The caller's array needs room for maxAxis
// + 1 records, and both pointers must stay valid until the state is done.
void autoDetectBody(int16_t maxAxis, TvServoRecord* records, int16_t* found) {
    *found = 0;
    SetSlotState(kSlotAutoDetect, TV_STATE_STARTED);
    for (int16_t axis = 0; axis <= maxAxis; ++axis) {
        // The status value carries the axis being tried, so the caller can show how far the scan
        // has come.
        SetSlotStatus(kSlotAutoDetect, axis, TV_STATE_RUNNING);
        TvServoRecord record{};
        // A drive that answers but has no servo at the axis is no find.
        if (IdentifyServo(axis, &record) != TV_OK || record.servo_id == TV_SERVO_ABSENT) continue;
        // Finds are packed from the front: servos at axes 0 and 3 fill records[0] and records[1]
        // and give a count of 2.
        records[*found] = record;
        ++*found;
    }
    // Comes after the last write to the caller's memory, since from here on the scan no longer
    // counts as busy.
    SetSlotState(kSlotAutoDetect, TV_STATE_DONE);
}

}  // namespace

void StopConnectionThreads() {
    // Waits for a running scan to come to its end.
    autoDetect().Join();
}

}  // namespace tvz

using namespace tvz;

extern "C" {

TVZ_API TvBool TvConnectRSOpenComm(int16_t port, uint32_t baud) {
    return exported([&]() -> int32_t {
        if (TestStateFlag(kFlagPortOpen)) return TV_ERR_PORT_ALREADY_OPEN;
        if (!validPort(port)) return TV_ERR_ARG1;
        if (const int32_t code = LinkOpenPort(static_cast<int16_t>(port - 1), supportedBaud(baud)))
            return code;
        // The state is set only after the link has opened, so a failed open changes none of it and
        // can be repeated.
        SetAxisLimit(TV_MAX_AXIS);
        SetOpenPortIndex(static_cast<int16_t>(port - 1));
        SetStateFlag(kFlagPortOpen, true);
        return TV_OK;
    });
}

TVZ_API TvBool TvConnectRSCloseComm(int16_t port) {
    return exported([&]() -> int32_t {
        if (const int32_t code = RequireFlag(kFlagPortOpen)) return code;
        if (autoDetectBusy()) return TV_ERR_BUSY;
        if (!validPort(port)) return TV_ERR_ARG1;
        // A port opened as 3 is stored as 2, so closing it as 4 is refused.
        if (port - 1 != GetOpenPortIndex()) return TV_ERR_NOT_OPEN_PORT;
        // The scan has reported itself done or is not running, so at most its return is waited
        // for.
        autoDetect().Join();
        // Nothing may wait on a link that is going away.
        StopAllPollers();
        // If closing fails, the flag stays up and the port still counts as open.
        if (const int32_t code = LinkClosePort()) return code;
        SetStateFlag(kFlagPortOpen, false);
        return TV_OK;
    });
}

TVZ_API TvBool TvConnectDetectServo(int16_t axis, TvServoRecord* record) {
    return exported([&]() -> int32_t {
        if (const int32_t code = RequireFlag(kFlagPortOpen)) return code;
        if (!IsAxisInRange(axis)) return TV_ERR_ARG1;
        if (!record) return TV_ERR_ARG2;
        // Identified into a local, so the caller's record is written only on success.
        TvServoRecord found{};
        if (const int32_t code = IdentifyServo(axis, &found)) return code;
        *record = found;
        return TV_OK;
    });
}

TVZ_API TvBool TvConnectAutoDetectServo(int16_t maxAxis, TvServoRecord records[], int16_t* found) {
    return exported([&]() -> int32_t {
        if (const int32_t code = RequireFlag(kFlagPortOpen)) return code;
        if (autoDetectBusy()) return TV_ERR_BUSY;
        if (!IsAxisInRange(maxAxis)) return TV_ERR_ARG1;
        if (!records) return TV_ERR_ARG2;
        if (!found) return TV_ERR_ARG3;
        // Set before the thread starts, so that the done state of an earlier scan is not taken for
        // this one's by a caller that polls at once.
        SetSlotStatus(kSlotAutoDetect, 0, TV_STATE_STARTED);
        // Captured by value, because the export's parameters are gone while the scan still runs.
        if (!autoDetect().Start([=] { autoDetectBody(maxAxis, records, found); })) return TV_ERR_INTERNAL;
        return TV_OK;
    });
}

TVZ_API TvBool TvConnectAutoDetectServoMonitor(TvStatusRecord* status) {
    return exported([&]() -> int32_t {
        if (!status) return TV_ERR_ARG1;
        *status = GetSlotStatus(kSlotAutoDetect);
        return TV_OK;
    });
}

// Needs an open port and no servo selected yet. The selected flag is raised last, so a failure on
// the way leaves the servo unselected.
TVZ_API TvBool TvConnectSelectServo(const TvServoRecord* record) {
    return exported([&]() -> int32_t {
        if (!TestStateFlag(kFlagPortOpen) || TestStateFlag(kFlagServoSelected)) return TV_ERR_STATE;
        if (!record || !IsAxisInRange(record->axis)) return TV_ERR_ARG1;
        const TvServoRecord servo = *record;
        // The tables have to be built first, as the caches are loaded from them.
        if (const int32_t code = DbBuildAxisTables(GetLanguage(), servo)) return code;
        if (const int32_t code = DbLoadAxisCaches(servo.axis)) return code;
        SetSelectedServo(servo);
        if (!StartKeepAlive(servo.axis)) return TV_ERR_INTERNAL;
        // The result is not looked at, so a failed write does not undo the selection.
        WriteModeRegister(servo.axis, 0);
        SetStateFlag(kFlagServoSelected, true);
        return TV_OK;
    });
}

// Needs neither a port nor a keep-alive, since it works from the model database alone. It can be
// selected beside a real servo, as it has its own flag, record and cache.
TVZ_API TvBool TvConnectSelectDummy(const TvServoRecord* record) {
    return exported([&]() -> int32_t {
        if (TestStateFlag(kFlagDummySelected)) return TV_ERR_STATE;
        if (!record || record->axis != TV_DUMMY_AXIS) return TV_ERR_ARG1;
        const TvServoRecord servo = *record;
        if (const int32_t code = DbBuildAxisTables(GetLanguage(), servo)) return code;
        if (const int32_t code = DbLoadAxisCaches(TV_DUMMY_AXIS)) return code;
        SetDummyServo(servo);
        SetStateFlag(kFlagDummySelected, true);
        return TV_OK;
    });
}

TVZ_API TvBool TvConnectSelectMonitor(int16_t count, const TvServoRecord records[]) {
    return exported([&]() -> int32_t {
        if (!TestStateFlag(kFlagPortOpen) || TestStateFlag(kFlagMonitorConnection)) return TV_ERR_STATE;
        // A count of 0 is accepted, but the array pointer must still not be null.
        if (count < 0 || count > static_cast<int16_t>(GetAxisLimit())) return TV_ERR_ARG1;
        if (!records) return TV_ERR_ARG2;
        // The records are only checked, not kept; one axis out of range refuses the whole call.
        for (int16_t i = 0; i < count; ++i)
            if (!IsAxisInRange(records[i].axis)) return TV_ERR_ARG1;
        SetStateFlag(kFlagMonitorConnection, true);
        return TV_OK;
    });
}

TVZ_API TvBool TvConnectReleaseServo(void) {
    return exported([&]() -> int32_t {
        if (const int32_t code = RequireFlag(kFlagServoSelected)) return code;
        // The keep-alive stops first, so that it does not go on addressing an axis already
        // released.
        StopKeepAlive();
        WriteRelease(GetSelectedServo().axis);
        SetStateFlag(kFlagServoSelected, false);
        return TV_OK;
    });
}

TVZ_API TvBool TvConnectReleaseDummy(void) {
    return exported([&]() -> int32_t {
        if (const int32_t code = RequireFlag(kFlagDummySelected)) return code;
        // Only the flag changes; the cached records stay until the next load or clear.
        SetStateFlag(kFlagDummySelected, false);
        return TV_OK;
    });
}

TVZ_API TvBool TvConnectReleaseMonitor(void) {
    return exported([&]() -> int32_t {
        if (const int32_t code = RequireFlag(kFlagMonitorConnection)) return code;
        SetStateFlag(kFlagMonitorConnection, false);
        return TV_OK;
    });
}

}  // extern "C"
