#pragma once

// The frame of the long operations: each family opens with Begin (which
// holds the exclusive-operation flag), runs its drive functions in one
// worker thread at a time that reports through status slots, and closes
// with End. Begin, End, the starters and the aborts of every family, and
// every call that switches the servo or starts or stops a motion, run one at
// a time under one mutex, so that a family is never opened twice, closed
// while a starter starts its worker, or closed by two threads at once, and
// so that another thread's End or servo off never comes between what a
// servo switch or a start writes: such a call runs wholly before it or
// wholly after it (after End its family is closed and it is refused).
// The readers (monitors, completes, results) never take it.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>

#include "servolib/Exported.h"
#include "servolib/WorkerThread.h"

namespace tvz {

enum class Worker {
    Alarm,
    Adjust,
    InertiaMonitor,
    Rigidity,
    Inertia,
    UserPrm,
    Absolute,
    Nct,
    Trace,
    Analysis,
    Gain,
    Count
};

WorkerThread& FamilyWorker(Worker w);

std::mutex& FamilyMutex();

// An export whose body opens, closes, starts or stops something of a family,
// or switches the servo.
template <typename Body>
TvBool exportedInFamily(Body&& body) noexcept {
    return exported([&]() -> int32_t {
        std::lock_guard lock(FamilyMutex());
        return body();
    });
}

// Begin of an exclusive family: a selected servo, flag 10 and the family's
// flag clear (else TV_ERR_STATE), then the axis.
int32_t ExclusiveBeginGate(int16_t axis, int familyFlag);
// A family's exports between Begin and End: its flag, then the axis.
int32_t FamilyGate(int16_t axis, int familyFlag);
// Slots to {0, 0}; flags 10 and the family's set.
void OpenFamily(int familyFlag, std::initializer_list<int> slots = {});
// ExclusiveBeginGate, then OpenFamily.
int32_t BeginExclusive(int16_t axis, int familyFlag, std::initializer_list<int> slots = {});
// Flags 10 and the family's cleared.
void CloseFamily(int familyFlag);

// Starts `body` on `worker`, which reports through `slot`: TV_ERR_BUSY while
// the previous run has not reported its end (a state of 2 or more);
// otherwise waits for it, sets the slot to {0, 0} (its state alone to 0
// with keepValue) and starts; TV_ERR_INTERNAL when no thread can be made.
// A host that saw the end of one step may start the next at once.
int32_t StartWorker(Worker worker, int slot, std::function<void()> body, bool keepValue = false);
bool WorkerBusy(Worker worker);
// Sets `stopFlag` (when not negative) and waits for the worker.
void StopWorker(Worker worker, int stopFlag = -1);

// The state a worker's final result gives its slot.
void ReportResult(int slot, int32_t result);
// TV_ERR_WRITE_PROTECTED while the drive reports its parameters protected:
// a motion begun from here refuses then.
int32_t RefuseWhenProtected(int16_t axis);
// A drive function selected (mode type) and executed (command 1).
int32_t ExecuteFunction(int16_t axis, int32_t modeType);
// Mode register := 0 and read back: TV_ERR_MODE_NOT_ENTERED while the drive
// still reports a function; a failed write or read counts as left.
int32_t LeaveFunction(int16_t axis);
// Mode register := the type's code and read back: TV_ERR_MODE_NOT_ENTERED
// when the drive reports another; link failures as they are.
int32_t EnterFunction(int16_t axis, int32_t modeType);

// The servo on in the drive's analysis mode (mode 0x2006 and the servo
// toggle, unless it is on already) or off (mode 0); *on as the drive reports
// it 100 ms later.
int32_t AnalysisServoOn(int16_t axis, int32_t* on);
int32_t AnalysisServoOff(int16_t axis, int32_t* on);

// A worker's timed wait of `ms`; ends early when `stopFlag` (if not
// negative) is set or the library is being unloaded. True when it ended early.
bool Pause(int ms, int stopFlag = -1);

// The runs that set the motor moving (the analysis's vibration, the inertia
// identification's run) start from their worker, so the caller's stop could
// otherwise reach the drive before the start. RunMotion, in such a worker,
// writes the start command `command` unless the run's stop was asked, then
// waits `ms` or until the stop: TV_OK after the whole wait, kMotionStopped,
// or the start's link code. StopMotion asks the run of `worker` that
// reports through `slot` (if that is what the worker runs) to stop and waits
// for it, so that the stop its caller writes next is the drive's last
// command. Called under FamilyMutex, as the starters are; a start of the
// worker forgets the request.
inline constexpr int32_t kMotionStopped = 1;
int32_t RunMotion(Worker worker, int16_t axis, int32_t command, int ms);
void StopMotion(Worker worker, int slot);

// Asks every worker to end and waits for them (the library is unloaded,
// or the tests start afresh); ResetFamilies makes them startable again.
void StopFamilyWorkers();
void ResetFamilies();

}  // namespace tvz
