/*
 * Carries long drive operations from opening to closing, using shared state flags, status slots
 * and one thread object per worker. A gate checks the flags, opening resets the slots and raises
 * the flags, and StartWorker then runs a body that reports its end through its slot. Stopping
 * raises a request that the worker's timed waits notice, then joins the thread. An unload sets one
 * flag that ends those waits in every worker until ResetFamilies clears it.
 */
#include "servolib/Families.h"

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "servolib/DriveLink.h"
#include "servolib/DriveRegisters.h"
#include "servolib/Gates.h"
#include "servolib/Resident.h"
#include "servolib/StatusStore.h"

namespace tvz {
namespace {

// Bounds how long a timed wait sleeps before it looks at its stop request again.
constexpr int kPauseStepMs = 10;
constexpr int32_t kAnalysisMode = 100;  // operation type of mode 0x2006
// The command flips the servo rather than setting it, so it may be sent only after the servo was
// read as off.
constexpr int32_t kServoToggle = 4;
constexpr int kServoSettleMs = 100;
constexpr int kStopFlags[] = {kFlagStopInertiaMonitor, kFlagStopReferenceTransfer, kFlagStopAdjustPoller,
                              kFlagStopTrace};

constexpr auto kWorkers = static_cast<std::size_t>(Worker::Count);

// The three arrays are indexed alike by Worker. The stop requests are atomic because a running
// worker reads its own while another thread sets it.
struct Workers {
    std::mutex mutex;  // see Families.h: serialises the families' transitions
    std::array<WorkerThread, kWorkers> threads;
    std::array<std::atomic<int>, kWorkers> slots{};         // of each one's run
    std::array<std::atomic<bool>, kWorkers> motionStops{};  // StopMotion asked of each one's run
};

Workers& workers() {
    return Resident<Workers>();
}

std::atomic<bool> unloading{false};

std::atomic<bool>& motionStop(Worker w) {
    return workers().motionStops[static_cast<std::size_t>(w)];
}

// A worker's timed wait of `ms`, ended early by `stopped` or the unload.
template <typename Stopped>
bool pauseUntil(int ms, Stopped&& stopped) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Tested before the time left, so a stop already asked for ends even a wait of 0 ms as
        // stopped.
        if (unloading || stopped()) return true;
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        // Sleeps one step or the remainder, whichever is shorter: with 4 ms left it sleeps 4, not
        // 10.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(kPauseStepMs)));
    }
}

}  // namespace

// Starters and stoppers join worker threads while their caller holds this mutex, so a worker's
// body must never lock it: both would wait forever.
std::mutex& FamilyMutex() {
    return workers().mutex;
}

WorkerThread& FamilyWorker(Worker w) {
    return workers().threads[static_cast<std::size_t>(w)];
}

int32_t ExclusiveBeginGate(int16_t axis, int familyFlag) {
    if (!TestStateFlag(kFlagServoSelected) || TestStateFlag(kFlagExclusive) || TestStateFlag(familyFlag))
        return TV_ERR_STATE;
    return AxisGate(axis);
}

int32_t FamilyGate(int16_t axis, int familyFlag) {
    if (const int32_t code = RequireFlag(familyFlag)) return code;
    return AxisGate(axis);
}

void OpenFamily(int familyFlag, std::initializer_list<int> slots) {
    // Slots are cleared before the flags go up, so a reader that finds the family open does not
    // meet the state of an earlier run.
    for (const int slot : slots) SetSlotStatus(slot, 0, TV_STATE_STARTED);
    SetStateFlag(kFlagExclusive, true);
    SetStateFlag(familyFlag, true);
}

int32_t BeginExclusive(int16_t axis, int familyFlag, std::initializer_list<int> slots) {
    if (const int32_t code = ExclusiveBeginGate(axis, familyFlag)) return code;
    OpenFamily(familyFlag, slots);
    return TV_OK;
}

// The reverse of OpenFamily's order: the exclusive flag falls last and so covers the whole time
// the family's flag is set.
void CloseFamily(int familyFlag) {
    SetStateFlag(familyFlag, false);
    SetStateFlag(kFlagExclusive, false);
}

int32_t StartWorker(Worker worker, int slot, std::function<void()> body, bool keepValue) {
    if (WorkerBusy(worker)) return TV_ERR_BUSY;
    WorkerThread& thread = FamilyWorker(worker);
    // The previous run may have reported its end without having returned yet; its thread must
    // finish before the object is started again.
    thread.Join();
    if (keepValue)
        SetSlotState(slot, TV_STATE_STARTED);
    else
        SetSlotStatus(slot, 0, TV_STATE_STARTED);
    workers().slots[static_cast<std::size_t>(worker)] = slot;
    // Cleared before the start, or a stop asked of the previous run would end the new one's first
    // motion at once.
    motionStop(worker) = false;
    return thread.Start(std::move(body)) ? TV_OK : TV_ERR_INTERNAL;
}

// Needs both a running thread and a slot still below TV_STATE_DONE, so a thread that has ended
// never counts as busy, whatever its slot says.
bool WorkerBusy(Worker worker) {
    // A worker's last act is to report its end; it may take a moment more to return.
    return FamilyWorker(worker).Running() &&
           GetSlotState(workers().slots[static_cast<std::size_t>(worker)]) < TV_STATE_DONE;
}

// The flag is still set on return, and StartWorker does not clear it either; it must be down
// before a new run that watches it.
void StopWorker(Worker worker, int stopFlag) {
    if (stopFlag >= 0) SetStateFlag(stopFlag, true);
    FamilyWorker(worker).Join();
}

void ReportResult(int slot, int32_t result) {
    SetSlotState(slot, WorkerStateOf(result));
}

int32_t RefuseWhenProtected(int16_t axis) {
    int32_t on = 0;
    // A failed read is returned too, so a motion is also refused when the protection cannot be
    // determined.
    if (const int32_t code = ReadWriteProtectBit(axis, &on)) return code;
    return on ? TV_ERR_WRITE_PROTECTED : TV_OK;
}

int32_t ExecuteFunction(int16_t axis, int32_t modeType) {
    // The mode must be in place first: after a failed write, command 1 would act on whatever was
    // selected before.
    if (const int32_t code = WriteModeRegister(axis, modeType)) return code;
    return WriteCommandRegister(axis, 1);
}

int32_t LeaveFunction(int16_t axis) {
    int32_t mode = 0;
    // Reads the raw word instead of using ReadModeRegister, so a nonzero code missing from the
    // mode table still counts as not left.
    if (WriteModeRegister(axis, 0) != TV_OK || LinkReadRegister(axis, kModeRegister, &mode) != TV_OK)
        return TV_OK;
    return mode == 0 ? TV_OK : TV_ERR_MODE_NOT_ENTERED;
}

int32_t EnterFunction(int16_t axis, int32_t modeType) {
    if (const int32_t code = WriteModeRegister(axis, modeType)) return code;
    int32_t type = -1;
    const int32_t code = ReadModeRegister(axis, &type);
    if (code == TV_ERR_INTERNAL) return TV_ERR_MODE_NOT_ENTERED;  // a code the library does not know
    if (code != TV_OK) return code;
    return type == modeType ? TV_OK : TV_ERR_MODE_NOT_ENTERED;
}

int32_t AnalysisServoOn(int16_t axis, int32_t* on) {
    int32_t state = 0;
    if (const int32_t code = ReadServoOnState(axis, &state)) return code;
    if (state == 0) {
        if (const int32_t code = WriteModeRegister(axis, kAnalysisMode)) return code;
        if (const int32_t code = WriteCommandRegister(axis, kServoToggle)) return code;
    }
    // The wait also applies when the servo was on already, so *on is always a fresh reading taken
    // after the settling time.
    std::this_thread::sleep_for(std::chrono::milliseconds(kServoSettleMs));
    return ReadServoOnState(axis, on);
}

int32_t AnalysisServoOff(int16_t axis, int32_t* on) {
    if (const int32_t code = WriteModeRegister(axis, 0)) return code;
    std::this_thread::sleep_for(std::chrono::milliseconds(kServoSettleMs));
    return ReadServoOnState(axis, on);
}

bool Pause(int ms, int stopFlag) {
    return pauseUntil(ms, [stopFlag] { return stopFlag >= 0 && TestStateFlag(stopFlag); });
}

int32_t RunMotion(Worker worker, int16_t axis, int32_t command, int ms) {
    const std::atomic<bool>& stop = motionStop(worker);
    // A stop that arrives just after this test still works: the start is written, the wait below
    // ends at its first check, and StopMotion returns only then, so its caller's stop command
    // follows the start.
    if (stop) return kMotionStopped;
    if (const int32_t code = WriteCommandRegister(axis, command)) return code;
    return pauseUntil(ms, [&stop] { return stop.load(); }) ? kMotionStopped : TV_OK;
}

void StopMotion(Worker worker, int slot) {
    // The worker's latest run reports through another slot, so it is not the one meant and is
    // neither stopped nor waited for.
    if (workers().slots[static_cast<std::size_t>(worker)] != slot) return;
    motionStop(worker) = true;
    FamilyWorker(worker).Join();
}

void StopFamilyWorkers() {
    unloading = true;
    // All workers are asked before any is joined, so they wind down side by side instead of one
    // after another.
    for (const int flag : kStopFlags) SetStateFlag(flag, true);
    for (WorkerThread& thread : workers().threads) thread.Join();
}

// Lets timed waits run their full length again; the stop flags raised by StopFamilyWorkers are not
// lowered here.
void ResetFamilies() {
    unloading = false;
}

}  // namespace tvz
