// Watching the drive: the alarm monitor, the monitor records of the
// selected servo, the IO monitor tables and the ten monitor groups.

#include <vector>

#include "servolib/AxisCaches.h"
#include "servolib/Exported.h"
#include "servolib/Gates.h"
#include "servolib/IoMonitorTables.h"
#include "servolib/MonitorGroups.h"
#include "servolib/Pollers.h"

using namespace tvz;

namespace {

// The two kinds must stay consecutive, since tableOf derives the table number by subtraction: 3
// gives 0 and 4 gives 1.
constexpr int16_t kInputKind = 3;
constexpr int16_t kOutputKind = 4;

bool validKind(int16_t kind) {
    return kind == kInputKind || kind == kOutputKind;
}

int tableOf(int16_t kind) {
    return kind - kInputKind;
}

int tableFlag(int16_t kind) {
    // Any kind other than input maps to the output flag, so callers must have passed validKind
    // first.
    return kind == kInputKind ? kFlagInputTable : kFlagOutputTable;
}

bool validGroup(int16_t group) {
    // Callers number groups from 1. The exports subtract 1 after this test to get the zero-based
    // number used for storage and flags.
    return group >= 1 && group <= kGroupCount;
}

// A selected servo or a monitor connection.
int32_t groupGate(int16_t group) {
    // The state is tested before the argument, so a wrong group number is reported only once a
    // servo is selected or a monitor connection exists.
    if (!TestStateFlag(kFlagServoSelected) && !TestStateFlag(kFlagMonitorConnection)) return TV_ERR_STATE;
    return validGroup(group) ? TV_OK : TV_ERR_ARG1;
}

// The table gates of the name look-ups, in their order.
int32_t tableGate(int16_t axis, int16_t kind, bool outputNull, int32_t nullCode) {
    // The flag comes last because tableFlag needs a valid kind. `nullCode` lets each caller report
    // the position of its own output argument.
    if (const int32_t code = AxisGate(axis)) return code;
    if (!validKind(kind)) return TV_ERR_ARG2;
    if (outputNull) return nullCode;
    return RequireFlag(tableFlag(kind));
}

}  // namespace

extern "C" {

TVZ_API TvBool TvGetAlarmMonitor(int16_t axis, TvStatusRecord* status) {
    return exported([&]() -> int32_t {
        if (const int32_t code = RequireFlag(kFlagAlarmMonitor)) return code;
        if (const int32_t code = AxisGate(axis)) return code;
        if (!status) return TV_ERR_ARG2;
        *status = GetSlotStatus(kSlotAlarmMonitor);
        return TV_OK;
    });
}

TVZ_API TvBool TvStartAlarmMonitor(int16_t axis) {
    return exported([&]() -> int32_t {
        // Starting a monitor that already runs is refused with the same code as having no servo
        // selected.
        if (!TestStateFlag(kFlagServoSelected) || TestStateFlag(kFlagAlarmMonitor)) return TV_ERR_STATE;
        if (const int32_t code = AxisGate(axis)) return code;
        if (!StartAlarmMonitor(axis)) return TV_ERR_INTERNAL;
        // Set only after the start succeeded, so a failed start leaves the monitor marked as
        // stopped and it can be tried again.
        SetStateFlag(kFlagAlarmMonitor, true);
        return TV_OK;
    });
}

TVZ_API TvBool TvStopAlarmMonitor(int16_t axis) {
    return exported([&]() -> int32_t {
        if (const int32_t code = RequireFlag(kFlagAlarmMonitor)) return code;
        if (const int32_t code = AxisGate(axis)) return code;
        // The monitor is stopped before its flag is cleared, so the flag does not report it as
        // stopped too early.
        StopAlarmMonitor();
        SetStateFlag(kFlagAlarmMonitor, false);
        return TV_OK;
    });
}

TVZ_API TvBool TvGetMonitorNumber(int16_t axis, int16_t category, int16_t* count) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoGate(axis)) return code;
        if (category < 1 || category > 4) return TV_ERR_ARG2;
        if (!count) return TV_ERR_ARG3;
        *count = MonitorCountOf(axis, category);
        return TV_OK;
    });
}

TVZ_API TvBool TvGetMonitorID(int16_t axis, int16_t category, int16_t index, int32_t* id) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoGate(axis)) return code;
        if (category < 1 || category > 4) return TV_ERR_ARG2;
        // The pointer is tested before the index, so a call with both wrong gets TV_ERR_ARG4. The
        // index is zero-based and bounded by the count TvGetMonitorNumber reports.
        if (!id) return TV_ERR_ARG4;
        if (index < 0 || index >= MonitorCountOf(axis, category)) return TV_ERR_ARG3;
        return MonitorIdAt(axis, category, index, id);
    });
}

TVZ_API TvBool TvGetMonitorInfo(int16_t axis, int32_t monitorId, TvMonitorInfo* info) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoGate(axis)) return code;
        if (!info) return TV_ERR_ARG3;
        // The search fills a local record, so the caller's one is unchanged when nothing is found.
        TvMonitorInfo found{};
        if (const int32_t code = FindMonitorRecord(axis, monitorId, &found)) return code;
        *info = found;
        return TV_OK;
    });
}

TVZ_API TvBool TvMakeIOMonitorTable(int16_t axis, int16_t kind) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoGate(axis)) return code;
        if (!validKind(kind)) return TV_ERR_ARG2;
        if (const int32_t code = BuildIOMonitorTable(axis, tableOf(kind))) return code;
        // This flag is what tableGate asks for. Until a build has succeeded, the name lookups and
        // TvClearIOMonitorTable are refused.
        SetStateFlag(tableFlag(kind), true);
        return TV_OK;
    });
}

TVZ_API TvBool TvClearIOMonitorTable(int16_t axis, int16_t kind) {
    return exported([&]() -> int32_t {
        // There is no output pointer to test, so false skips that step and the TV_OK beside it is
        // never returned.
        if (const int32_t code = tableGate(axis, kind, false, TV_OK)) return code;
        ClearIOMonitorTable(tableOf(kind));
        SetStateFlag(tableFlag(kind), false);
        return TV_OK;
    });
}

TVZ_API TvBool TvGetMonitorLogicalNameNumber(int16_t axis, int16_t kind, int32_t monitorId, int16_t* count) {
    return exported([&]() -> int32_t {
        if (const int32_t code = tableGate(axis, kind, !count, TV_ERR_ARG4)) return code;
        return MonitorSignalCount(axis, tableOf(kind), monitorId, count);
    });
}

TVZ_API TvBool TvGetMonitorLogicalName(int16_t axis, int16_t kind, int32_t monitorId, int16_t index,
                                       TvIOEntry* entry) {
    return exported([&]() -> int32_t {
        if (const int32_t code = tableGate(axis, kind, !entry, TV_ERR_ARG5)) return code;
        return MonitorSignal(axis, tableOf(kind), monitorId, index, entry);
    });
}

TVZ_API TvBool TvAddMonitorGroup(int16_t group, int16_t count, const TvMonitorItem items[]) {
    return exported([&]() -> int32_t {
        if (const int32_t code = groupGate(group)) return code;
        // A count of 0 empties the group: the items may then be null, and the defined flag below
        // goes to false.
        if (count != 0) {
            if (count < 0 || count > kGroupItems) return TV_ERR_ARG2;
            if (!items) return TV_ERR_ARG3;
        }
        const int g = group - 1;
        // A group cannot be redefined while it is polled; TvStopMonitor has to come first. Each
        // group has its own flag at a consecutive number, so group 3 uses kFlagGroupPolling + 2.
        if (TestStateFlag(kFlagGroupPolling + g)) return TV_ERR_BUSY;
        SetMonitorGroup(g, count, items);
        SetStateFlag(kFlagGroupDefined + g, count != 0);
        return TV_OK;
    });
}

TVZ_API TvBool TvModifyMonitorAction(int16_t group, int16_t item, int16_t action) {
    return exported([&]() -> int32_t {
        if (const int32_t code = groupGate(group)) return code;
        if (item < 1 || item > kGroupItems) return TV_ERR_ARG2;
        if (action != 0 && action != 1) return TV_ERR_ARG3;
        const int g = group - 1;
        // Without this flag the group has no items to change. Polling is not tested, so an action
        // may also be changed while the group is being polled.
        if (const int32_t code = RequireFlag(kFlagGroupDefined + g)) return code;
        // The earlier test used the fixed capacity; this one uses the items the group really has.
        // With three items defined, item 4 passes the first and fails here.
        if (item > GetMonitorGroupCount(g)) return TV_ERR_ARG2;
        SetMonitorItemAction(g, item - 1, action);
        return TV_OK;
    });
}

TVZ_API TvBool TvStartMonitor(int16_t group) {
    return exported([&]() -> int32_t {
        if (const int32_t code = groupGate(group)) return code;
        const int g = group - 1;
        if (const int32_t code = RequireFlag(kFlagGroupDefined + g)) return code;
        if (TestStateFlag(kFlagGroupPolling + g)) return TV_ERR_BUSY;
        // All slots are reset, including those past the defined count, before the poller starts.
        // Doing it afterwards could wipe out fresh readings.
        for (int i = 0; i < kGroupItems; ++i) SetMonitorItemData(g, i, 0, 0);
        if (!StartGroupPoller(g)) return TV_ERR_INTERNAL;
        // The flag follows a successful start, so a failure leaves the group free to be started
        // again or redefined.
        SetStateFlag(kFlagGroupPolling + g, true);
        return TV_OK;
    });
}

TVZ_API TvBool TvStopMonitor(int16_t group) {
    return exported([&]() -> int32_t {
        if (const int32_t code = groupGate(group)) return code;
        const int g = group - 1;
        if (!TestStateFlag(kFlagGroupPolling + g)) return TV_ERR_BUSY;
        // The flag is cleared after the poller has been told to stop, because it is what keeps
        // TvAddMonitorGroup and TvStartMonitor away from the group.
        StopGroupPoller(g);
        SetStateFlag(kFlagGroupPolling + g, false);
        return TV_OK;
    });
}

TVZ_API TvBool TvGetMonitorData(int16_t group, TvStatusRecord data[]) {
    return exported([&]() -> int32_t {
        if (const int32_t code = groupGate(group)) return code;
        const int g = group - 1;
        // The group must be defined but need not be polling, so data can still be read after
        // TvStopMonitor.
        if (const int32_t code = RequireFlag(kFlagGroupDefined + g)) return code;
        if (!data) return TV_ERR_ARG2;
        const std::vector<TvStatusRecord> records = GetMonitorGroupData(g, GetMonitorGroupCount(g));
        // No array size is passed in, so the caller must provide room for every record returned,
        // which follows from the item count given to TvAddMonitorGroup.
        for (std::size_t i = 0; i < records.size(); ++i) data[i] = records[i];
        return TV_OK;
    });
}

}  // extern "C"
