/*
 * Runs the background threads that read drive registers and leave the results in status slots or
 * the monitor data table. Each thread has a stop flag: its start function clears the flag before
 * launching the body, and its stop function sets the flag and then joins. The bodies test the flag
 * between reads, so a stop waits for the read in progress and at most one short sleep.
 */
#include "servolib/Pollers.h"

#include <array>
#include <chrono>
#include <thread>

#include "servolib/AxisCaches.h"
#include "servolib/DriveLink.h"
#include "servolib/DriveRegisters.h"
#include "servolib/ModelTables.h"
#include "servolib/MonitorGroups.h"
#include "servolib/Resident.h"
#include "servolib/StatusStore.h"
#include "servolib/WorkerThread.h"

namespace tvz {
namespace {

using std::chrono::milliseconds;

constexpr int kStepMs = 100;
constexpr int kKeepAliveSteps = 1201;  // about 120 s
constexpr int kPollSteps = 11;         // about 1.1 s
constexpr int kItemVisitMs = 10;

struct Threads {
    WorkerThread keepAlive;
    WorkerThread alarmMonitor;
    std::array<WorkerThread, kGroupCount> groupPollers;
};

Threads& threads() {
    return Resident<Threads>();
}

// Sleeps `steps` times `stepMs`, testing the stop flag before each; true
// when it was set.
bool sleepUnlessStopped(int stopFlag, int steps, int stepMs) {
    // The pause is cut into steps so that a stop is noticed early: the keep-alive's 1201 steps of
    // 100 ms make 120.1 s, yet a stop waits for about one step.
    for (int i = 0; i < steps; ++i) {
        if (TestStateFlag(stopFlag)) return true;
        std::this_thread::sleep_for(milliseconds(stepMs));
    }
    // Catches a flag set during the last sleep, which saves the caller one more read.
    return TestStateFlag(stopFlag);
}

void keepAliveBody(int16_t axis) {
    do {
        ReadKeepAlive(axis);
    } while (!sleepUnlessStopped(kFlagStopKeepAlive, kKeepAliveSteps, kStepMs));
}

struct PolledItem {
    int16_t axis;
    int32_t lookup;  // 0 or the monitor look-up's failure
    uint16_t address;
};

// Looks up the address of each item once, before polling, so a later change of an item's axis or
// monitor id is not seen until the poller is started again. The action is read afresh at each
// visit and can switch an item on or off while the thread runs. An empty group just waits for its
// stop flag.
void groupPollerBody(int g) {
    const int count = GetMonitorGroupCount(g);
    std::array<PolledItem, kGroupItems> items{};
    for (int i = 0; i < count; ++i) {
        SetMonitorItemState(g, i, kItemNotPolled);
        const TvMonitorItem item = GetMonitorItem(g, i);
        TvMonitorInfo info{};
        items[i].axis = item.axis;
        items[i].lookup = FindMonitorRecord(item.axis, item.monitor_id, &info);
        items[i].address = static_cast<uint16_t>(info.address);
    }
    const int stopFlag = kFlagGroupStop + g;
    // Testing count first keeps the body and the remainder by zero from being reached in an empty
    // group. Three items are visited as 0, 1, 2, 0, so each comes round after 30 ms plus the time
    // of the reads.
    for (int i = 0; count > 0 && !TestStateFlag(stopFlag); i = (i + 1) % count) {
        if (GetMonitorItem(g, i).action == 0) {
            SetMonitorItemState(g, i, kItemNotPolled);
        } else {
            int32_t value = 0;
            // A failed look-up takes the place of a read result: no register is read, and the item
            // shows that failure at each visit.
            const int32_t code = items[i].lookup
                                     ? items[i].lookup
                                     : LinkReadRegisterAsync(items[i].axis, items[i].address, &value);
            if (code == TV_OK)
                SetMonitorItemData(g, i, value, kItemValid);
            else
                SetMonitorItemState(g, i, WorkerStateOf(code));
        }
        std::this_thread::sleep_for(milliseconds(kItemVisitMs));
    }
    while (count == 0 && !TestStateFlag(stopFlag)) std::this_thread::sleep_for(milliseconds(kItemVisitMs));
    // Comes after the loop, so no late reading can replace the stopped state.
    for (int i = 0; i < count; ++i) SetMonitorItemState(g, i, kItemStopped);
}

}  // namespace

// Reads at least once, even when the stop flag is already set on entry, because the flag is first
// tested after the read.
void PollIntoSlot(int16_t axis, uint16_t address, int slot, int stopFlag) {
    SetSlotState(slot, TV_STATE_STARTED);
    do {
        int32_t value = 0;
        const int32_t code = LinkReadRegisterAsync(axis, address, &value);
        if (code == TV_OK)
            SetSlotStatus(slot, value, TV_STATE_RUNNING);
        else
            SetSlotState(slot, WorkerStateOf(code));
    } while (!sleepUnlessStopped(stopFlag, kPollSteps, kStepMs));
    SetSlotState(slot, TV_STATE_DONE);
}

bool StartKeepAlive(int16_t axis) {
    // Must come before Start: a flag left over from an earlier stop would end the new thread after
    // its first read.
    SetStateFlag(kFlagStopKeepAlive, false);
    return threads().keepAlive.Start([axis] { keepAliveBody(axis); });
}

void StopKeepAlive() {
    SetStateFlag(kFlagStopKeepAlive, true);
    threads().keepAlive.Join();
}

bool StartAlarmMonitor(int16_t axis) {
    // Set here as well as in the thread, so that a caller looking at the slot straight after the
    // start does not find the previous run's result.
    SetSlotStatus(kSlotAlarmMonitor, 0, TV_STATE_STARTED);
    SetStateFlag(kFlagStopAlarmMonitor, false);
    return threads().alarmMonitor.Start(
        [axis] { PollIntoSlot(axis, kAlarmRegister, kSlotAlarmMonitor, kFlagStopAlarmMonitor); });
}

void StopAlarmMonitor() {
    SetStateFlag(kFlagStopAlarmMonitor, true);
    threads().alarmMonitor.Join();
}

bool StartGroupPoller(int g) {
    SetStateFlag(kFlagGroupStop + g, false);
    // The group number is captured by value because the thread outlives this call. It indexes the
    // array unchecked, so it must be from 0 to kGroupCount - 1.
    return threads().groupPollers[static_cast<std::size_t>(g)].Start([g] { groupPollerBody(g); });
}

void StopGroupPoller(int g) {
    SetStateFlag(kFlagGroupStop + g, true);
    threads().groupPollers[static_cast<std::size_t>(g)].Join();
}

// Stops the threads one after another, so the waits add up. The flag that says a poller runs is
// cleared only after its thread has been joined.
void StopAllPollers() {
    StopKeepAlive();
    StopAlarmMonitor();
    SetStateFlag(kFlagAlarmMonitor, false);
    for (int g = 0; g < kGroupCount; ++g) {
        StopGroupPoller(g);
        SetStateFlag(kFlagGroupPolling + g, false);
    }
}

}  // namespace tvz
