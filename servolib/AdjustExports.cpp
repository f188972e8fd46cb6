// The drive's offset and gain adjustments: automatic ones run by the drive
// in a worker, manual ones stepped by the caller, with a poller that shows
// the speed or torque while a reference offset is stepped.

#include <atomic>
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

// How long the worker keeps showing the running state after the drive has accepted an automatic
// adjustment.
constexpr int kAutoWaitMs = 2000;
// Command register values of a manual step.
constexpr int32_t kStepUp = 2;
constexpr int32_t kStepDown = 3;
// Indexed by channel - 1: channel 1 is selected with command 5, channel 2 with 6.
constexpr int32_t kSelectChannel[2] = {5, 6};

// What sets one automatic adjustment apart: the family flag its calls are gated by, the drive
// function to execute, the slot its worker reports into and the reader of its pair of offsets. The
// worker keeps a reference to the entry, so entries must outlive it, as the constants below do.
struct AutoAdjustment {
    int flag;
    int32_t mode;
    int slot;
    int32_t (*offsets)(int16_t, int32_t*, int32_t*);
};
constexpr AutoAdjustment kAnalogRefAuto{kFlagAnalogRefAuto, 11, kSlotAnalogRefAuto, ReadReferenceOffsets};
constexpr AutoAdjustment kCurrentDetectAuto{kFlagCurrentDetectAuto, 16, kSlotCurrentDetectAuto,
                                            ReadCurrentOffsets};

// What sets one manual reference offset apart. The slot and the monitor register belong to its
// poller; the mode and the offset reader belong to its steps.
struct ReferenceAdjustment {
    int flag;
    int32_t mode;
    int slot;
    uint16_t monitor;
    int32_t (*offset)(int16_t, int32_t*);
};
constexpr ReferenceAdjustment kSpeedRefManual{kFlagSpeedRefManual, 12, kSlotSpeedPoller,
                                              kSpeedMonitorRegister, ReadSpeedReferenceOffset};
constexpr ReferenceAdjustment kTorqueRefManual{kFlagTorqueRefManual, 13, kSlotTorquePoller,
                                               kTorqueMonitorRegister, ReadTorqueReferenceOffset};

// What sets one two-channel adjustment apart. It has no slot, because nothing of it runs in a
// worker.
struct ChannelAdjustment {
    int flag;
    int32_t mode;
    int32_t (*read)(int16_t, int, int32_t*);
};
constexpr ChannelAdjustment kAnalogMonZero{kFlagAnalogMonZero, 14, ReadMonitorZero};
constexpr ChannelAdjustment kAnalogMonGain{kFlagAnalogMonGain, 15, ReadMonitorGain};
constexpr ChannelAdjustment kCurrentDetectManual{kFlagCurrentDetectManual, 17, ReadCurrentOffset};

// The channel the last SelectCh of any channel family chose.
std::atomic<int> selectedChannel{0};

// These two flags are shared by the families, so they are lowered at each Begin and End; otherwise
// a channel chosen in one family would count as chosen in the next.
void clearShared() {
    SetStateFlag(kFlagAdjustPoller, false);
    SetStateFlag(kFlagAdjustChannel, false);
}

// The gate comes first, so a refused Begin leaves the shared flags as they were. The automatic
// families pass their status slot on to OpenFamily; the manual ones pass none.
int32_t beginAdjust(int16_t axis, int flag, std::initializer_list<int> slots = {}) {
    if (const int32_t code = ExclusiveBeginGate(axis, flag)) return code;
    clearShared();
    OpenFamily(flag, slots);
    return TV_OK;
}

int32_t endAdjust(int16_t axis, int flag) {
    if (const int32_t code = FamilyGate(axis, flag)) return code;
    // Must come before clearShared, which lowers the poller flag read here. Only a started poller
    // has a stop flag to name; otherwise -1 is passed.
    StopWorker(Worker::Adjust, TestStateFlag(kFlagAdjustPoller) ? kFlagStopAdjustPoller : -1);
    clearShared();
    CloseFamily(flag);
    return TV_OK;
}

// A refusal of the drive to start its function gets a state of its own.
int32_t autoState(int32_t result) {
    return result == TV_ERR_REFUSED ? TV_STATE_REFUSED_AT_START : WorkerStateOf(result);
}

// Runs in the worker. Its only output is the slot, which goes from running to the final state.
void autoBody(int16_t axis, const AutoAdjustment& a) {
    SetSlotState(a.slot, TV_STATE_RUNNING);
    const int32_t result = ExecuteFunction(axis, a.mode);
    // Only an accepted function is waited for; a refusal or a failed exchange is published at
    // once.
    if (result == TV_OK) Pause(kAutoWaitMs);
    SetSlotState(a.slot, autoState(result));
}

// Returns once the worker is started; the outcome is fetched later through the state call. The
// lambda copies the axis, but refers to the entry, which has static storage.
int32_t autoStart(int16_t axis, const AutoAdjustment& a) {
    if (const int32_t code = FamilyGate(axis, a.flag)) return code;
    return StartWorker(
        Worker::Adjust, a.slot, [axis, &a] { autoBody(axis, a); }, true);
}

// This overload answers the caller from the slot, while the one above turns a result into a state.
// The argument codes here follow the exports' parameter order, with the axis as the first.
int32_t autoState(int16_t axis, const AutoAdjustment& a, int32_t* state) {
    if (const int32_t code = FamilyGate(axis, a.flag)) return code;
    if (!state) return TV_ERR_ARG2;
    *state = GetSlotState(a.slot);
    return TV_OK;
}

// Both pointers are checked before the reader is called, so a null one costs no exchange with the
// drive.
int32_t autoOffsets(int16_t axis, const AutoAdjustment& a, int32_t* first, int32_t* second) {
    if (const int32_t code = FamilyGate(axis, a.flag)) return code;
    if (!first) return TV_ERR_ARG2;
    if (!second) return TV_ERR_ARG3;
    return a.offsets(axis, first, second);
}

// Needs the family open and no poller started since its Begin; a second start gives TV_ERR_STATE.
int32_t startPoller(int16_t axis, const ReferenceAdjustment& r) {
    if (!TestStateFlag(r.flag) || TestStateFlag(kFlagAdjustPoller)) return TV_ERR_STATE;
    if (const int32_t code = AxisGate(axis)) return code;
    // The earlier worker has to be out before the stop flag is lowered, or a poller that had not
    // yet seen its stop request would miss it.
    FamilyWorker(Worker::Adjust).Join();
    SetStateFlag(kFlagStopAdjustPoller, false);
    if (const int32_t code = StartWorker(
            Worker::Adjust, r.slot,
            [axis, &r] { PollIntoSlot(axis, r.monitor, r.slot, kFlagStopAdjustPoller); }, true))
        return code;
    // Raised only once the worker is started, so after a failed start the call can be made again.
    // endAdjust relies on this flag to know that there is a poller to stop.
    SetStateFlag(kFlagAdjustPoller, true);
    return TV_OK;
}

// Hands out what the slot holds at the moment; it neither starts the poller nor waits for a new
// reading.
int32_t pollerStatus(int16_t axis, const ReferenceAdjustment& r, TvStatusRecord* status) {
    if (const int32_t code = FamilyGate(axis, r.flag)) return code;
    if (!status) return TV_ERR_ARG2;
    *status = GetSlotStatus(r.slot);
    return TV_OK;
}

// Shared by both kinds of step: op 0 only reads, 1 steps up and 2 steps down. The codes fit the
// SetData exports, where op is the second argument and the output the third.
int32_t checkStep(int16_t op, const void* out) {
    if (op < 0 || op > 2) return TV_ERR_ARG2;
    return out ? TV_OK : TV_ERR_ARG3;
}

// One step of the drive's function: selected, stepped and left again.
int32_t stepFunction(int16_t axis, int32_t mode, std::initializer_list<int32_t> commands) {
    // The mode goes first because it chooses the function that the commands act on, and the
    // commands are sent in list order. The final mode 0 leaves the function again.
    if (const int32_t code = WriteModeRegister(axis, mode)) return code;
    for (const int32_t command : commands)
        if (const int32_t code = WriteCommandRegister(axis, command)) return code;
    return WriteModeRegister(axis, 0);
}

// With op 1 the speed reference gets mode 12, command 2 and mode 0, and then the offset is read.
// With op 0 nothing is written to the drive.
int32_t referenceStep(int16_t axis, const ReferenceAdjustment& r, int16_t op, int32_t* offset) {
    if (const int32_t code = FamilyGate(axis, r.flag)) return code;
    if (const int32_t code = checkStep(op, offset)) return code;
    if (op != 0)
        if (const int32_t code = stepFunction(axis, r.mode, {op == 1 ? kStepUp : kStepDown})) return code;
    // Read from the drive after the step, so the caller gets the offset now in force rather than a
    // computed one.
    return r.offset(axis, offset);
}

// Only remembers the choice; the drive is told the channel anew with each step.
int32_t selectChannel(int16_t axis, const ChannelAdjustment& c, int16_t channel) {
    if (const int32_t code = FamilyGate(axis, c.flag)) return code;
    if (channel != 1 && channel != 2) return TV_ERR_ARG2;
    // Stored before the flag is raised, so a step that finds the flag set also finds 1 or 2 here
    // and not the initial 0, which would index kSelectChannel at -1.
    selectedChannel = channel;
    SetStateFlag(kFlagAdjustChannel, true);
    return TV_OK;
}

// Needs a channel selected since the last successful Begin or End, as both lower the flag.
int32_t channelStep(int16_t axis, const ChannelAdjustment& c, int16_t op, int32_t* value) {
    if (const int32_t code = RequireFlag(kFlagAdjustChannel)) return code;
    if (const int32_t code = AxisGate(axis)) return code;
    if (const int32_t code = checkStep(op, value)) return code;
    // Taken once, so that the step and the read that follows concern the same channel even if
    // another call selects a different one meanwhile.
    const int channel = selectedChannel;
    // For the monitor gain, op 2 on channel 2 writes mode 15, commands 6 and 3, then mode 0. The
    // channel command has to precede the step command.
    if (op != 0)
        if (const int32_t code =
                stepFunction(axis, c.mode, {kSelectChannel[channel - 1], op == 1 ? kStepUp : kStepDown}))
            return code;
    return c.read(axis, channel, value);
}

// Works in two stages: the drive tells which signal is assigned to the monitor channel, and that
// number is turned into a text in the current language.
int32_t monitorName(int16_t axis, const ChannelAdjustment& c, int16_t channel, char* text) {
    if (const int32_t code = FamilyGate(axis, c.flag)) return code;
    if (channel != 1 && channel != 2) return TV_ERR_ARG2;
    if (!text) return TV_ERR_ARG3;
    int32_t signal = 0;
    if (const int32_t code = ReadAnalogMonitorSignal(axis, channel, &signal)) return code;
    std::string name;
    if (const int32_t code = AnalogMonitorSignalText(GetLanguage(), signal, name)) return code;
    // The caller's buffer must have room for TV_SIGNAL_NAME_SIZE characters, as its size cannot be
    // checked here. It is written only when both lookups succeeded.
    platform::text::copyToField(text, TV_SIGNAL_NAME_SIZE, name);
    return TV_OK;
}

}  // namespace

extern "C" {

// ---- analog reference automatic offset ----
TVZ_API TvBool TvAdjAnalogRefAutoBegin(int16_t axis) {
    // In these exports, the calls that open or close a family or start its worker go through
    // exportedInFamily; those that read, select or step go through exported.
    return exportedInFamily([&] { return beginAdjust(axis, kAnalogRefAuto.flag, {kAnalogRefAuto.slot}); });
}
TVZ_API TvBool TvAdjAnalogRefAutoEnd(int16_t axis) {
    return exportedInFamily([&] { return endAdjust(axis, kAnalogRefAuto.flag); });
}
TVZ_API TvBool TvAdjAnalogRefAutoGetOffset(int16_t axis, int32_t* speed, int32_t* torque) {
    return exported([&] { return autoOffsets(axis, kAnalogRefAuto, speed, torque); });
}
TVZ_API TvBool TvAdjAnalogRefAutoStart(int16_t axis) {
    return exportedInFamily([&] { return autoStart(axis, kAnalogRefAuto); });
}
// Does not wait for completion: the caller repeats it until the state is no longer the running
// one.
TVZ_API TvBool TvAdjAnalogRefAutoStartComplete(int16_t axis, int32_t* state) {
    return exported([&] { return autoState(axis, kAnalogRefAuto, state); });
}

// ---- current detection automatic offset ----
TVZ_API TvBool TvAdjCurrentDetectAutoBegin(int16_t axis) {
    return exportedInFamily(
        [&] { return beginAdjust(axis, kCurrentDetectAuto.flag, {kCurrentDetectAuto.slot}); });
}
TVZ_API TvBool TvAdjCurrentDetectAutoEnd(int16_t axis) {
    return exportedInFamily([&] { return endAdjust(axis, kCurrentDetectAuto.flag); });
}
TVZ_API TvBool TvAdjCurrentDetectAutoGetOffset(int16_t axis, int32_t* u, int32_t* v) {
    return exported([&] { return autoOffsets(axis, kCurrentDetectAuto, u, v); });
}
TVZ_API TvBool TvAdjCurrentDetectAutoStart(int16_t axis) {
    return exportedInFamily([&] { return autoStart(axis, kCurrentDetectAuto); });
}
TVZ_API TvBool TvAdjCurrentDetectAutoStartComplete(int16_t axis, int32_t* state) {
    return exported([&] { return autoState(axis, kCurrentDetectAuto, state); });
}

// ---- speed reference manual offset ----
TVZ_API TvBool TvAdjSpeedRefManualBegin(int16_t axis) {
    return exportedInFamily([&] { return beginAdjust(axis, kSpeedRefManual.flag); });
}
TVZ_API TvBool TvAdjSpeedRefManualEnd(int16_t axis) {
    return exportedInFamily([&] { return endAdjust(axis, kSpeedRefManual.flag); });
}
// Gives no speed itself: it starts the poller, and the readings are then fetched with the monitor
// call below.
TVZ_API TvBool TvAdjSpeedRefManualGetSpeed(int16_t axis) {
    return exportedInFamily([&] { return startPoller(axis, kSpeedRefManual); });
}
TVZ_API TvBool TvAdjSpeedRefManualGetSpeedMonitor(int16_t axis, TvStatusRecord* status) {
    return exported([&] { return pollerStatus(axis, kSpeedRefManual, status); });
}
TVZ_API TvBool TvAdjSpeedRefManualSetData(int16_t axis, int16_t op, int32_t* offset) {
    return exported([&] { return referenceStep(axis, kSpeedRefManual, op, offset); });
}

// ---- torque reference manual offset ----
TVZ_API TvBool TvAdjTorqueRefManualBegin(int16_t axis) {
    return exportedInFamily([&] { return beginAdjust(axis, kTorqueRefManual.flag); });
}
TVZ_API TvBool TvAdjTorqueRefManualEnd(int16_t axis) {
    return exportedInFamily([&] { return endAdjust(axis, kTorqueRefManual.flag); });
}
// Uses the same worker and poller flag as the speed reference, but its own slot and monitor
// register.
TVZ_API TvBool TvAdjTorqueRefManualGetTorque(int16_t axis) {
    return exportedInFamily([&] { return startPoller(axis, kTorqueRefManual); });
}
TVZ_API TvBool TvAdjTorqueRefManualGetTorqueMonitor(int16_t axis, TvStatusRecord* status) {
    return exported([&] { return pollerStatus(axis, kTorqueRefManual, status); });
}
TVZ_API TvBool TvAdjTorqueRefManualSetData(int16_t axis, int16_t op, int32_t* offset) {
    return exported([&] { return referenceStep(axis, kTorqueRefManual, op, offset); });
}

// ---- analog monitor zero ----
TVZ_API TvBool TvAdjAnalogMonZeroManualBegin(int16_t axis) {
    return exportedInFamily([&] { return beginAdjust(axis, kAnalogMonZero.flag); });
}
TVZ_API TvBool TvAdjAnalogMonZeroManualEnd(int16_t axis) {
    return exportedInFamily([&] { return endAdjust(axis, kAnalogMonZero.flag); });
}
// Takes the channel as an argument, so it can be called before any channel is selected.
TVZ_API TvBool TvAdjAnalogMonZeroManualGetName(int16_t axis, int16_t channel, char* text) {
    return exported([&] { return monitorName(axis, kAnalogMonZero, channel, text); });
}
// May be repeated within a Begin and End to switch channels; the latest choice counts.
TVZ_API TvBool TvAdjAnalogMonZeroManualSelectCh(int16_t axis, int16_t channel) {
    return exported([&] { return selectChannel(axis, kAnalogMonZero, channel); });
}
TVZ_API TvBool TvAdjAnalogMonZeroManualSetData(int16_t axis, int16_t op, int32_t* value) {
    return exported([&] { return channelStep(axis, kAnalogMonZero, op, value); });
}

// ---- analog monitor gain ----
TVZ_API TvBool TvAdjAnalogMonGainManualBegin(int16_t axis) {
    return exportedInFamily([&] { return beginAdjust(axis, kAnalogMonGain.flag); });
}
TVZ_API TvBool TvAdjAnalogMonGainManualEnd(int16_t axis) {
    return exportedInFamily([&] { return endAdjust(axis, kAnalogMonGain.flag); });
}
TVZ_API TvBool TvAdjAnalogMonGainManualGetName(int16_t axis, int16_t channel, char* text) {
    return exported([&] { return monitorName(axis, kAnalogMonGain, channel, text); });
}
TVZ_API TvBool TvAdjAnalogMonGainManualSelectCh(int16_t axis, int16_t channel) {
    return exported([&] { return selectChannel(axis, kAnalogMonGain, channel); });
}
TVZ_API TvBool TvAdjAnalogMonGainManualSetData(int16_t axis, int16_t op, int32_t* value) {
    return exported([&] { return channelStep(axis, kAnalogMonGain, op, value); });
}

// ---- current detection manual offset ----
TVZ_API TvBool TvAdjCurrentDetectManualBegin(int16_t axis) {
    return exportedInFamily([&] { return beginAdjust(axis, kCurrentDetectManual.flag); });
}
TVZ_API TvBool TvAdjCurrentDetectManualEnd(int16_t axis) {
    return exportedInFamily([&] { return endAdjust(axis, kCurrentDetectManual.flag); });
}
TVZ_API TvBool TvAdjCurrentDetectManualSelectCh(int16_t axis, int16_t channel) {
    return exported([&] { return selectChannel(axis, kCurrentDetectManual, channel); });
}
// Op 1 on channel 1 writes mode 17, commands 5 and 2, then mode 0, and reads channel 1 back.
TVZ_API TvBool TvAdjCurrentDetectManualSetData(int16_t axis, int16_t op, int32_t* value) {
    return exported([&] { return channelStep(axis, kCurrentDetectManual, op, value); });
}

}  // extern "C"
