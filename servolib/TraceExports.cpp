// The data trace: two analog quantities and two IO signals recorded by the
// drive, transferred and converted to engineering units.

#include <cmath>
#include <string>

#include "platform/text/Text.h"
#include "servolib/BlockTransfer.h"
#include "servolib/DataTrace.h"
#include "servolib/DriveLink.h"
#include "servolib/DriveRegisters.h"
#include "servolib/Families.h"
#include "servolib/Gates.h"
#include "servolib/LibraryState.h"
#include "servolib/ModelTables.h"
#include "servolib/StatusStore.h"

using namespace tvz;

namespace {

constexpr int32_t kTraceMode = 10;  // operation type of mode 0x2000
// What the mode register reads while the trace runs. runTrace accepts this value or 0 and takes
// anything else as an error.
constexpr int32_t kTraceModeCode = 0x2000;
// Samples per channel: beginTrace makes the Trace with 500 for model family 0 and with 1000 for
// the others.
constexpr int kSamplesFamily0 = 500;
constexpr int kSamples = 1000;
constexpr uint16_t kPeriodMin = 2;
constexpr uint16_t kPeriodMax = 0xFFFF;
constexpr int kFirstPollMs = 50;
constexpr int kTriggerKinds = 4;
// Fixed settings of the trace registers.
constexpr int kChannelSetting[2] = {600, 601};
constexpr int kSamplingSetting = 602;
constexpr int kPretriggerSetting = 603;
constexpr int kTriggerIndexSetting = 604;
constexpr int kTriggerSetting = 605;
constexpr int kLevelSetting = 606;
constexpr int kCycleSetting = 48;
// Indexed by conversion kind less one: kind 1 reads setting 49 into v1, kind 2 reads setting 50
// into v2.
constexpr int kScaleSettings[2] = {49, 50};
constexpr int kGearSettings[2] = {12, 11};
// Cleared together when a trace begins or ends, so that steps done in an earlier session cannot
// open the gates of transfer and traceData.
constexpr int kStepFlags[] = {kFlagTraceSetUp, kFlagTraceTaken, kFlagTraceTransferred};

void clearSteps() {
    for (const int flag : kStepFlags) SetStateFlag(flag, false);
}

int32_t traceGate(int16_t axis) {
    return FamilyGate(axis, kFlagTrace);
}

// The lists also serve a dummy trace.
int32_t listGate(int16_t axis) {
    if (IsDummyAxis(axis)) return RequireFlag(kFlagDummyTrace);
    return traceGate(axis);
}

// What the conversion of `kind` needs, read from the drive.
int32_t readConversionInputs(int16_t axis, int kind, int32_t cycle, ConversionInputs& in) {
    // The caller supplies the cycle; the drive is asked only for what the kind needs. Kinds 1 and
    // 2 take one scale setting, kind 3 takes two gear settings and the encoder resolution, and
    // other kinds need no read.
    in.cycle = cycle;
    if (kind == 1 || kind == 2)
        return ReadFixedParameter(axis, kScaleSettings[kind - 1], kind == 1 ? &in.v1 : &in.v2);
    if (kind != 3) return TV_OK;
    if (const int32_t code = ReadFixedParameter(axis, kGearSettings[0], &in.g1)) return code;
    if (const int32_t code = ReadFixedParameter(axis, kGearSettings[1], &in.g2)) return code;
    return ReadEncoderResolution(axis, &in.encoderBits);
}

// Opens the family on a dummy or a real axis. The trace, the dummy trace and the gain family may
// share kFlagExclusive, so a begin is refused when that flag is set and neither of the other two
// is open: something else then holds it. Only a real axis gets a Trace object, fresh slots and
// cleared steps; a dummy trace needs just its flags, which the list exports test.
int32_t beginTrace(int16_t axis) {
    if (IsDummyAxis(axis)) {
        if (!TestStateFlag(kFlagDummySelected) || TestStateFlag(kFlagDummyTrace)) return TV_ERR_STATE;
        if (TestStateFlag(kFlagExclusive) && !TestStateFlag(kFlagTrace) && !TestStateFlag(kFlagGain))
            return TV_ERR_STATE;
        SetStateFlag(kFlagExclusive, true);
        SetStateFlag(kFlagDummyTrace, true);
        return TV_OK;
    }
    if (!TestStateFlag(kFlagServoSelected) || TestStateFlag(kFlagTrace)) return TV_ERR_STATE;
    // With the gain family open the exclusive flag may already be set and the begin passes; with
    // the flag set and both partners closed it ends in TV_ERR_STATE.
    if (TestStateFlag(kFlagExclusive) && !TestStateFlag(kFlagDummyTrace) && !TestStateFlag(kFlagGain))
        return TV_ERR_STATE;
    if (const int32_t code = AxisGate(axis)) return code;
    // The cycle is read before any state is changed, so a failed read leaves the family closed and
    // the begin can be repeated.
    int32_t cycle = 0;
    if (const int32_t code = ReadFixedParameter(axis, kCycleSetting, &cycle)) return code;
    // Installed before kFlagTrace is raised, so that a call which sees the flag also finds the
    // object.
    SetCurrentTrace(std::make_shared<Trace>(GetModelFamily(axis) == 0 ? kSamplesFamily0 : kSamples, cycle));
    SetSlotStatus(kSlotTraceRun, 0, TV_STATE_STARTED);
    SetSlotStatus(kSlotTraceData, 0, TV_STATE_STARTED);
    clearSteps();
    SetStateFlag(kFlagExclusive, true);
    SetStateFlag(kFlagTrace, true);
    return TV_OK;
}

int32_t endTrace(int16_t axis) {
    if (IsDummyAxis(axis)) {
        if (const int32_t code = RequireFlag(kFlagDummyTrace)) return code;
        // The exclusive flag is dropped only when neither partner family is open; otherwise it
        // stays set on their behalf.
        if (!TestStateFlag(kFlagTrace) && !TestStateFlag(kFlagGain)) SetStateFlag(kFlagExclusive, false);
        SetStateFlag(kFlagDummyTrace, false);
        return TV_OK;
    }
    if (const int32_t code = traceGate(axis)) return code;
    // A trace the drive never finishes would hold the end for ever.
    StopWorker(Worker::Trace, kFlagStopTrace);
    // Follows the stop of the worker, since a body still running could raise a step flag again
    // after clearSteps.
    SetCurrentTrace(nullptr);
    clearSteps();
    if (!TestStateFlag(kFlagDummyTrace) && !TestStateFlag(kFlagGain)) SetStateFlag(kFlagExclusive, false);
    SetStateFlag(kFlagTrace, false);
    return TV_OK;
}

// Runs body on the current trace, or gives TV_ERR_STATE when there is none. The local shared_ptr
// keeps the object alive for the whole call, even if an end on another thread clears the current
// trace meanwhile. The mutex is not taken here: each body locks it for just the fields it touches.
template <typename Body>
int32_t withTrace(Body&& body) {
    const std::shared_ptr<Trace> trace = CurrentTrace();
    if (!trace) return TV_ERR_STATE;
    return body(*trace);
}

// Looks up the quantity and the IO signal of both channels by id. The first id that fails ends the
// search with the code of that lookup and may leave channels half filled, so use the result only
// after TV_OK.
int32_t resolveChannels(int16_t axis, const TvTraceSetup& setup, TraceChannels& channels) {
    int32_t count = 0;
    if (const int32_t code = TraceTypeCount(axis, &count)) return code;
    for (int i = 0; i < 2; ++i) {
        if (const int32_t code = TraceObjectById(axis, setup.type[i], &channels.objects[i])) return code;
        if (const int32_t code = TraceSignalById(axis, setup.io[i], &channels.signals[i])) return code;
    }
    return TV_OK;
}

// Sends a setup to the drive: channels first, then trigger, level, sampling and pretrigger.
// kFlagTraceSetUp is cleared before the first write and raised after the last, so a failure on the
// way leaves it clear even though some settings have already changed.
int32_t setSetup(int16_t axis, const TvTraceSetup* record) {
    if (const int32_t code = traceGate(axis)) return code;
    if (!record) return TV_ERR_ARG2;
    // Copied once, so that the values checked are also the values written, even if the host alters
    // its record during the call.
    const TvTraceSetup setup = *record;
    // Checked before anything is written, so that a refusal changes nothing.
    if (setup.trigger_kind > 4 || setup.trigger_edge > 3) return TV_ERR_ARG2;
    SetStateFlag(kFlagTraceSetUp, false);
    return withTrace([&](Trace& trace) -> int32_t {
        {
            // The stored record serves twice later: getSetup starts from it, and convert takes the
            // pretrigger from it.
            std::lock_guard lock(trace.mutex);
            trace.setup = setup;
        }
        TraceChannels channels;
        if (const int32_t code = resolveChannels(axis, setup, channels)) return code;
        // Kept for convert, which needs the conversion kind and the inversion of each channel long
        // after this call has returned.
        SetResolvedChannels(channels);
        // One word per channel, with the IO signal's code in the high byte and the quantity's in
        // the low byte. Signal code 3 and quantity code 18 give 3 * 256 + 18 = 786.
        for (int i = 0; i < 2; ++i)
            if (const int32_t code = WriteFixedParameter(
                    axis, kChannelSetting[i],
                    channels.signals[i].registerCode * 256 + channels.objects[i].registerCode))
                return code;
        if (const int32_t code = WriteFixedParameter(axis, kTriggerSetting,
                                                     TriggerRegister(setup.trigger_kind, setup.trigger_edge)))
            return code;
        int32_t level = 0;
        // The level tells kind 4 from kind 3, for which it stays 0; readTrigger separates the two
        // by the same rule.
        if (setup.trigger_kind == 4) level = 1;
        // Kinds 1 and 2 trigger on the analog quantity of the first or second channel, hence the
        // index kind - 1. Their level is given in that quantity's units and must be converted to
        // the register's; for kind 0 the level written is 0.
        if (setup.trigger_kind == 1 || setup.trigger_kind == 2) {
            const int kind = channels.objects[setup.trigger_kind - 1].conversion;
            ConversionInputs in;
            if (const int32_t code = readConversionInputs(axis, kind, trace.cycle, in)) return code;
            if (const int32_t code = LevelToRegister(kind, setup.trigger_level, in, &level)) return code;
        }
        if (const int32_t code = WriteFixedParameter(axis, kLevelSetting, level)) return code;
        {
            // Remembered so that readTrigger can tell a level this trace wrote from one changed at
            // the drive since.
            std::lock_guard lock(trace.mutex);
            trace.lastWrittenLevel = level;
        }
        if (const int32_t code = WriteFixedParameter(axis, kSamplingSetting, setup.sampling)) return code;
        if (const int32_t code = WriteFixedParameter(axis, kPretriggerSetting, setup.pretrigger)) return code;
        SetStateFlag(kFlagTraceSetUp, true);
        return TV_OK;
    });
}

// The trigger kind and level of registers 0x5004 / 0x5005 as read.
int32_t readTrigger(int16_t axis, Trace& trace, const TraceChannels& channels, TvTraceSetup& setup) {
    int32_t trigger = 0;
    if (const int32_t code = ReadFixedParameter(axis, kTriggerSetting, &trigger)) return code;
    static constexpr int kEdges[] = {0, 1, 2, 3};
    // Bits 0 and 1 hold the kind and bits 2 and 3 the edge. A reading of 9, binary 1001, gives
    // edge 9 >> 2 = 2 and kind 9 & 3 = 1.
    setup.trigger_edge = static_cast<uint16_t>(kEdges[(trigger >> 2) & 3]);
    const int bits = trigger & 3;
    if (bits == 3) {
        int32_t level = 0;
        if (const int32_t code = ReadFixedParameter(axis, kLevelSetting, &level)) return code;
        setup.trigger_kind = level != 0 ? 4 : 3;
    } else {
        setup.trigger_kind = static_cast<uint16_t>(bits);
    }
    int32_t level = 0;
    if (const int32_t code = ReadFixedParameter(axis, kLevelSetting, &level)) return code;
    std::optional<int32_t> written;
    {
        std::lock_guard lock(trace.mutex);
        written = trace.lastWrittenLevel;
    }
    // While the drive still holds the level written by setSetup, the stored trigger_level is kept.
    // The host then gets back the number it set, not one that has lost digits by converting to
    // register units and back.
    if (written && *written == level) return TV_OK;
    switch (setup.trigger_kind) {
        case 0:
            return TV_OK;
        case 1:
        case 2: {
            const int kind = channels.objects[setup.trigger_kind - 1].conversion;
            ConversionInputs in;
            if (const int32_t code = readConversionInputs(axis, kind, trace.cycle, in)) return code;
            float converted = 0;
            // The register value is taken as signed 16 bits: a reading of 65535 is converted as
            // -1.
            if (const int32_t code = RegisterToLevel(kind, static_cast<int16_t>(level), in, &converted))
                return code;
            // The fraction is cut off towards zero, so 12.9 becomes 12 and -12.9 becomes -12.
            setup.trigger_level = static_cast<int16_t>(std::trunc(converted));
            return TV_OK;
        }
        case 3:
        case 4:
            // Decided again because the level has been read a second time and may differ from the
            // first reading.
            setup.trigger_kind = level != 0 ? 4 : 3;
            return TV_OK;
        default:
            return TV_ERR_ARG2;
    }
}

// Builds the setup from what the drive holds now and makes it the current one, as if the host had
// set it. The stored setup is only the starting point, which matters for trigger_level when
// readTrigger does not convert it. The host's record is written after the last read has succeeded,
// so an error leaves it untouched.
int32_t getSetup(int16_t axis, TvTraceSetup* record) {
    if (const int32_t code = traceGate(axis)) return code;
    if (!record) return TV_ERR_ARG2;
    SetStateFlag(kFlagTraceSetUp, false);
    return withTrace([&](Trace& trace) -> int32_t {
        TvTraceSetup setup;
        {
            std::lock_guard lock(trace.mutex);
            setup = trace.setup;
        }
        TraceChannels channels;
        for (int i = 0; i < 2; ++i) {
            int32_t word = 0;
            if (const int32_t code = ReadFixedParameter(axis, kChannelSetting[i], &word)) return code;
            // Undoes the packing of setSetup: a word of 786 gives quantity code 786 & 0xFF = 18
            // and signal code 786 >> 8 = 3.
            if (const int32_t code = TraceObjectByCode(axis, word & 0xFF, &channels.objects[i])) return code;
            if (const int32_t code = TraceSignalByCode(axis, (word >> 8) & 0xFF, &channels.signals[i]))
                return code;
            setup.type[i] = static_cast<int16_t>(channels.objects[i].id);
            setup.io[i] = static_cast<int16_t>(channels.signals[i].id);
        }
        // Later conversions must follow the channels found at the drive, which need not be those
        // last set by this host.
        SetResolvedChannels(channels);
        if (const int32_t code = readTrigger(axis, trace, channels, setup)) return code;
        int32_t sampling = 0, pretrigger = 0;
        if (const int32_t code = ReadFixedParameter(axis, kSamplingSetting, &sampling)) return code;
        if (const int32_t code = ReadFixedParameter(axis, kPretriggerSetting, &pretrigger)) return code;
        setup.sampling = static_cast<uint16_t>(sampling);
        setup.pretrigger = static_cast<uint16_t>(pretrigger);
        {
            std::lock_guard lock(trace.mutex);
            trace.setup = setup;
        }
        *record = setup;
        SetStateFlag(kFlagTraceSetUp, true);
        return TV_OK;
    });
}

// Runs the trace function until the drive reports it done (mode 0).
int32_t runTrace(int16_t axis) {
    if (const int32_t code = ExecuteFunction(axis, kTraceMode)) return code;
    Pause(kFirstPollMs);
    for (;;) {
        // Tested on each round before the drive is read. Writing mode 0 ends the function at the
        // drive, not just the waiting here.
        if (TestStateFlag(kFlagStopTrace)) return WriteModeRegister(axis, 0);
        int32_t mode = 0;
        // The wait has no time limit of its own, as the trigger may be long in coming. It ends
        // with mode 0, an unexpected mode, a failed read or a stop request.
        if (const int32_t code = LinkReadRegister(axis, kModeRegister, &mode)) return code;
        if (mode == 0) return TV_OK;
        if (mode != kTraceModeCode) return TV_ERR_MODE_UNEXPECTED;
    }
}

void traceBody(int16_t axis) {
    SetSlotState(kSlotTraceRun, TV_STATE_RUNNING);
    const int32_t result = runTrace(axis);
    // Raised before the result is reported, so a host that sees the slot finish and asks for the
    // transfer at once finds the gate open.
    if (result == TV_OK) SetStateFlag(kFlagTraceTaken, true);
    ReportResult(kSlotTraceRun, result);
}

int32_t startTrace(int16_t axis) {
    if (const int32_t code = traceGate(axis)) return code;
    // The trace run and the transfer share one worker, so a start is also refused while samples
    // are being fetched.
    if (WorkerBusy(Worker::Trace)) return TV_ERR_BUSY;
    // From here the samples of the previous trace no longer count as taken, and transfer refuses
    // until a new run has finished.
    SetStateFlag(kFlagTraceTaken, false);
    // The old run is joined before the stop flag is cleared; in the other order it could miss a
    // stop request meant for it.
    FamilyWorker(Worker::Trace).Join();
    SetStateFlag(kFlagStopTrace, false);
    return StartWorker(
        Worker::Trace, kSlotTraceRun, [axis] { traceBody(axis); }, true);
}

// The converted samples of the raw words, in ring order from the trigger.
int32_t convert(int16_t axis, Trace& trace) {
    // The kinds and inversions are those last resolved by setSetup or getSetup.
    const TraceChannels channels = ResolvedChannels();
    int32_t pretrigger = 0;
    int samples = 0;
    {
        // Pretrigger and size are copied out under the lock, which is then released so that the
        // link read below does not hold up other users of the trace.
        std::lock_guard lock(trace.mutex);
        pretrigger = trace.setup.pretrigger;
        samples = trace.samples;
    }
    int32_t triggerIndex = 0;
    if (const int32_t code = ReadFixedParameter(axis, kTriggerIndexSetting, &triggerIndex)) return code;
    // raw is a ring, and start is the position of the first sample to put out. With 1000 samples
    // and start 990, output 15 comes from (990 + 15) % 1000 = 5.
    int start = RingStart(triggerIndex, pretrigger, samples);
    for (int c = 0; c < 2; ++c) {
        const int kind = channels.objects[c].conversion;
        ConversionInputs in;
        // Read from the drive before the lock is taken, so that the mutex is held for the
        // arithmetic only.
        if (const int32_t code = readConversionInputs(axis, kind, trace.cycle, in)) return code;
        std::lock_guard lock(trace.mutex);
        for (int i = 0; i < samples; ++i)
            if (const int32_t code = RegisterToLevel(kind, AnalogValueOf(trace.raw[c][(start + i) % samples]),
                                                     in, &trace.converted[c][i]))
                return code;
    }
    if (const int32_t code = ReadFixedParameter(axis, kTriggerIndexSetting, &triggerIndex)) return code;
    start = RingStart(triggerIndex, pretrigger, samples);
    // Each raw word carries an analog sample and an IO sample, so the same words are walked a
    // second time. Rows 0 and 1 of converted hold the analog quantities, rows 2 and 3 the IO
    // signals of the same two channels.
    std::lock_guard lock(trace.mutex);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            trace.converted[2 + c][i] =
                IoValueOf(trace.raw[c][(start + i) % samples], channels.signals[c].inverted);
    return TV_OK;
}

// Worker body of the transfer: fetches the raw blocks, then converts them. It owns a reference to
// the trace, so the arrays outlive an end that clears the current trace.
void downloadBody(int16_t axis, std::shared_ptr<Trace> trace) {
    // The first half of the blocks belongs to channel 1, the second half to channel 2. With 8
    // blocks half is 4, so block 5 goes to area 5 / 4 = 1 at 5 % 4 = 1 block from its beginning.
    const int half = trace->blocks / 2;
    DownloadPlan plan;
    plan.blocks = trace->blocks;
    plan.area = [half](int b) { return b / half; };
    plan.offset = [half](int b) { return kTransferBlockWords * (b % half); };
    plan.store = [&](int b, const std::vector<int32_t>& words) {
        // Locked for one block at a time, so other calls can reach the trace between blocks.
        std::lock_guard lock(trace->mutex);
        std::copy(words.begin(), words.end(),
                  trace->raw[b / half].begin() + kTransferBlockWords * (b % half));
    };
    int32_t result = Download(axis, kSlotTraceData, plan);
    // Conversion is part of the transfer: a slot that reports done stands for converted samples,
    // and a failed conversion is reported through the same slot as a failed download.
    if (result == TV_OK) result = convert(axis, *trace);
    if (result != TV_OK) return ReportResult(kSlotTraceData, result);
    SetSlotStatus(kSlotTraceData, 100, TV_STATE_DONE);
    SetStateFlag(kFlagTraceTransferred, true);
}

// Starts the download of a finished trace. The gate is kFlagTraceTaken, which a begin, an end and
// a new start all clear, so it refers to a run of the present session.
int32_t transfer(int16_t axis) {
    if (const int32_t code = RequireFlag(kFlagTraceTaken)) return code;
    if (const int32_t code = AxisGate(axis)) return code;
    if (WorkerBusy(Worker::Trace)) return TV_ERR_BUSY;
    const std::shared_ptr<Trace> trace = CurrentTrace();
    if (!trace) return TV_ERR_STATE;
    // Cleared before the worker starts, so that traceData refuses while the arrays are being
    // overwritten.
    SetStateFlag(kFlagTraceTransferred, false);
    return StartWorker(Worker::Trace, kSlotTraceData, [axis, trace] { downloadBody(axis, trace); });
}

int32_t traceData(int16_t axis, int16_t kind, float* samples) {
    if (const int32_t code = RequireFlag(kFlagTraceTransferred)) return code;
    if (const int32_t code = AxisGate(axis)) return code;
    // Kinds 1 and 2 are the analog quantities, 3 and 4 the IO signals; less one, the kind is the
    // row that convert filled.
    if (kind < 1 || kind > 4) return TV_ERR_ARG2;
    if (!samples) return TV_ERR_ARG3;
    return withTrace([&](Trace& trace) {
        std::lock_guard lock(trace.mutex);
        // The whole row is copied, so the host's buffer must have room for all of it; no size is
        // passed in to limit the copy.
        std::copy(trace.converted[kind - 1].begin(), trace.converted[kind - 1].end(), samples);
        return TV_OK;
    });
}

int32_t channelCheck(int16_t channel) {
    // Channels count from 1, so 0 is refused just like 3, and with TV_ERR_NOT_FOUND, not an
    // argument error.
    return channel == 1 || channel == 2 ? TV_OK : TV_ERR_NOT_FOUND;
}

// The gates and the size every model-table list of a channel starts with.
int32_t channelListSize(int16_t axis, int16_t channel, int32_t (*size)(int16_t, int32_t*), int32_t& n) {
    // size is the count function of the table, TraceTypeCount or IoTraceSignalCount. The callers
    // test their own pointer after this, so a closed family or a wrong channel is reported ahead
    // of a null pointer.
    if (const int32_t code = listGate(axis)) return code;
    if (const int32_t code = channelCheck(channel)) return code;
    return size(axis, &n);
}

}  // namespace

extern "C" {

TVZ_API TvBool TvTraceBegin(int16_t axis) {
    return exportedInFamily([&] { return beginTrace(axis); });
}

TVZ_API TvBool TvTraceEnd(int16_t axis) {
    return exportedInFamily([&] { return endTrace(axis); });
}

TVZ_API TvBool TvTraceGetTraceSize(int16_t axis, int16_t* samples) {
    return exported([&]() -> int32_t {
        if (const int32_t code = traceGate(axis)) return code;
        if (!samples) return TV_ERR_ARG2;
        return withTrace([&](Trace& trace) {
            *samples = static_cast<int16_t>(trace.samples);
            return TV_OK;
        });
    });
}

TVZ_API TvBool TvTraceGetCycle(int16_t axis, int16_t* cycle) {
    return exported([&]() -> int32_t {
        if (const int32_t code = traceGate(axis)) return code;
        if (!cycle) return TV_ERR_ARG2;
        return withTrace([&](Trace& trace) {
            *cycle = static_cast<int16_t>(trace.cycle);
            return TV_OK;
        });
    });
}

TVZ_API TvBool TvTraceGetPeriodRange(int16_t axis, uint16_t* min, uint16_t* max) {
    return exported([&]() -> int32_t {
        if (const int32_t code = traceGate(axis)) return code;
        if (!min) return TV_ERR_ARG2;
        if (!max) return TV_ERR_ARG3;
        *min = kPeriodMin;
        *max = kPeriodMax;
        return TV_OK;
    });
}

TVZ_API TvBool TvTraceGetTraceTypeNumber(int16_t axis, int16_t channel, int16_t* count) {
    return exported([&]() -> int32_t {
        int32_t n = 0;
        if (const int32_t code = channelListSize(axis, channel, TraceTypeCount, n)) return code;
        if (!count) return TV_ERR_ARG3;
        *count = static_cast<int16_t>(n);
        return TV_OK;
    });
}

TVZ_API TvBool TvTraceGetTraceTypeList(int16_t axis, int16_t channel, TvTraceTypeEntry list[]) {
    return exported([&]() -> int32_t {
        int32_t n = 0;
        if (const int32_t code = channelListSize(axis, channel, TraceTypeCount, n)) return code;
        if (!list) return TV_ERR_ARG3;
        // The host's array must hold as many entries as TvTraceGetTraceTypeNumber gives. An entry
        // is built locally and stored whole, so a failed lookup leaves its element alone while the
        // earlier ones stay filled.
        for (int i = 0; i < n; ++i) {
            TraceQuantity q{};
            if (const int32_t code = TraceType(axis, channel, i, &q)) return code;
            TvTraceTypeEntry entry{};
            entry.id = static_cast<int16_t>(q.id);
            platform::text::copyToField(entry.name, sizeof entry.name, q.name);
            platform::text::copyToField(entry.unit, sizeof entry.unit, q.unit);
            entry.full_scale = q.fullScale;
            list[i] = entry;
        }
        return TV_OK;
    });
}

TVZ_API TvBool TvTraceGetIOTraceTypeNumber(int16_t axis, int16_t channel, int16_t* count) {
    return exported([&]() -> int32_t {
        int32_t n = 0;
        if (const int32_t code = channelListSize(axis, channel, IoTraceSignalCount, n)) return code;
        if (!count) return TV_ERR_ARG3;
        *count = static_cast<int16_t>(n);
        return TV_OK;
    });
}

TVZ_API TvBool TvTraceGetIOTraceTypeList(int16_t axis, int16_t channel, TvSignalEntry list[]) {
    return exported([&]() -> int32_t {
        int32_t n = 0;
        if (const int32_t code = channelListSize(axis, channel, IoTraceSignalCount, n)) return code;
        if (!list) return TV_ERR_ARG3;
        for (int i = 0; i < n; ++i) {
            TraceSignal signal{};
            // The lookup takes no channel: both channels offer the same signals, and the channel
            // number is only checked.
            if (const int32_t code = IoTraceSignal(axis, i, &signal)) return code;
            TvSignalEntry entry{};
            entry.id = static_cast<int16_t>(signal.id);
            platform::text::copyToField(entry.name, sizeof entry.name, signal.name);
            list[i] = entry;
        }
        return TV_OK;
    });
}

TVZ_API TvBool TvTraceGetTriggerTypeNumber(int16_t axis, int16_t channel, int16_t* count) {
    return exported([&]() -> int32_t {
        if (const int32_t code = traceGate(axis)) return code;
        if (const int32_t code = channelCheck(channel)) return code;
        if (!count) return TV_ERR_ARG3;
        *count = kTriggerKinds;
        return TV_OK;
    });
}

TVZ_API TvBool TvTraceGetTriggerTypeList(int16_t axis, int16_t channel, TvSignalEntry list[]) {
    return exported([&]() -> int32_t {
        if (const int32_t code = traceGate(axis)) return code;
        if (const int32_t code = channelCheck(channel)) return code;
        if (!list) return TV_ERR_ARG3;
        for (int i = 0; i < kTriggerKinds; ++i) {
            std::string text;
            TriggerKindText(i, text);
            TvSignalEntry entry{};
            // The id is the position in the list, 0 to 3, and the text is looked up by the same
            // number.
            entry.id = static_cast<int16_t>(i);
            platform::text::copyToField(entry.name, sizeof entry.name, text);
            list[i] = entry;
        }
        return TV_OK;
    });
}

TVZ_API TvBool TvTraceSetTraceSetup(int16_t axis, const TvTraceSetup* setup) {
    return exported([&] { return setSetup(axis, setup); });
}

TVZ_API TvBool TvTraceGetTraceSetup(int16_t axis, TvTraceSetup* setup) {
    return exported([&] { return getSetup(axis, setup); });
}

TVZ_API TvBool TvTraceStartTrace(int16_t axis) {
    return exportedInFamily([&] { return startTrace(axis); });
}

TVZ_API TvBool TvTraceStartTraceComplete(int16_t axis, int32_t* state) {
    return exported([&]() -> int32_t {
        if (const int32_t code = traceGate(axis)) return code;
        if (!state) return TV_ERR_ARG2;
        *state = GetSlotState(kSlotTraceRun);
        return TV_OK;
    });
}

TVZ_API TvBool TvTraceAbortTrace(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = traceGate(axis)) return code;
        // Only the worker is stopped. The family stays open with its Trace object, so another
        // trace can be started without a new begin.
        StopWorker(Worker::Trace, kFlagStopTrace);
        return TV_OK;
    });
}

TVZ_API TvBool TvTraceTransferTraceData(int16_t axis) {
    return exportedInFamily([&] { return transfer(axis); });
}

TVZ_API TvBool TvTraceTransferTraceDataMonitor(int16_t axis, TvStatusRecord* status) {
    return exported([&]() -> int32_t {
        // Polled by the host after a transfer is started. Completion shows as value 100 with
        // TV_STATE_DONE, which downloadBody stores after the conversion.
        if (const int32_t code = traceGate(axis)) return code;
        if (!status) return TV_ERR_ARG2;
        *status = GetSlotStatus(kSlotTraceData);
        return TV_OK;
    });
}

TVZ_API TvBool TvTraceGetTraceData(int16_t axis, int16_t kind, float samples[]) {
    return exported([&] { return traceData(axis, kind, samples); });
}

}  // extern "C"
