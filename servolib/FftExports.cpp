// The mechanical analysis: the swept-sine excitation uploaded into the
// drive, played in both directions, the responses read back and averaged
// into the frequency response with its resonance points.

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "platform/text/Text.h"
#include "servolib/BlockTransfer.h"
#include "servolib/DriveLink.h"
#include "servolib/DriveRegisters.h"
#include "servolib/Families.h"
#include "servolib/Gates.h"
#include "servolib/LibraryState.h"
#include "servolib/MechanicalAnalysis.h"
#include "servolib/ModelTables.h"
#include "servolib/StatusStore.h"

using namespace tvz;

namespace {

// startVibration compares the mode register with this value and refuses to move the axis when the
// two differ.
constexpr int32_t kAnalysisModeCode = 0x2006;
constexpr int kSamplingCycleSetting = 48;
constexpr int kReferenceDivisorSetting = 49;
constexpr int kVibrationStatusSetting = 702;
constexpr int16_t kPeriodMin = 2;
constexpr int32_t kPeriodCycles = 2500;
// Divided by two to the power of the encoder's bits in setCondition, which gives the scale kept in
// the measurement.
constexpr double kScaleNumerator = 240000.0;
constexpr int kVibrationMs = 2000;
constexpr int kResponseArea = 1;
// The flags that mark how far a measurement has come. Begin, End and Reset clear them through
// clearSteps, so the flag of a new step belongs here too, or it would outlive the measurement that
// set it.
constexpr int kStepFlags[] = {kFlagReferenceMade, kFlagConditionSet, kFlagReferenceTransferred,
                              kFlagVibrationDone, kFlagResponseTransferred};

void clearSteps() {
    for (const int flag : kStepFlags) SetStateFlag(flag, false);
}

// The analysis open on a real axis.
int32_t openGate(int16_t axis) {
    if (!TestStateFlag(kFlagAnalysis) || TestStateFlag(kFlagDummyFamily)) return TV_ERR_STATE;
    return AxisGate(axis);
}

// The analysis open on a real axis, or on the dummy for axis -1.
int32_t openOrDummyGate(int16_t axis) {
    if (IsDummyAxis(axis))
        return TestStateFlag(kFlagAnalysis) && TestStateFlag(kFlagDummyFamily) ? TV_OK : TV_ERR_STATE;
    return openGate(axis);
}

// A step that needs `flags` done: then the worker idle and the axis.
int32_t stepGate(int16_t axis, std::initializer_list<int> flags) {
    for (const int flag : flags)
        if (!TestStateFlag(flag)) return TV_ERR_STATE;
    if (TestStateFlag(kFlagDummyFamily)) return TV_ERR_STATE;
    if (WorkerBusy(Worker::Analysis)) return TV_ERR_BUSY;
    return AxisGate(axis);
}

// The measurement a call works on; gone only when End ran meanwhile.
template <typename Body>
int32_t withMeasurement(Body&& body) {
    const std::shared_ptr<Measurement> m = CurrentMeasurement();
    if (!m) return TV_ERR_STATE;
    return body(*m);
}

// Begin needs both session flags clear, so neither a second analysis nor another holder of
// kFlagExclusive can overlap. The dummy axis needs the dummy selected, and a real axis needs the
// servo selected and must pass the axis gate.
int32_t beginGate(int16_t axis) {
    if (TestStateFlag(kFlagAnalysis) || TestStateFlag(kFlagExclusive)) return TV_ERR_STATE;
    if (IsDummyAxis(axis)) return RequireFlag(kFlagDummySelected);
    if (const int32_t code = RequireFlag(kFlagServoSelected)) return code;
    return AxisGate(axis);
}

// Fills a new measurement completely before publishing it, so its fields can be written here
// without the mutex. The session flags are set last: a failed read returns with kFlagAnalysis and
// kFlagExclusive still clear, and Begin can simply be called again.
int32_t beginFft(int16_t axis) {
    if (const int32_t code = beginGate(axis)) return code;
    SetStateFlag(kFlagDummyFamily, IsDummyAxis(axis));
    auto m = std::make_shared<Measurement>();
    if (!IsDummyAxis(axis)) {
        int32_t cycle = 0;
        // The dummy skips this block, having no drive to read from, and keeps the defaults of
        // Measurement for the cycle and the period range.
        if (const int32_t code = ReadFixedParameter(axis, kSamplingCycleSetting, &cycle)) return code;
        // No period range can follow from a cycle of 0.
        if (cycle == 0) return TV_ERR_INTERNAL;
        m->cycle = cycle;
        m->periodMin = kPeriodMin;
        // Integer division rounds down: a cycle of 125 gives 2500 / 125 = 20, and a cycle of 400
        // gives 6, not 6.25. A longer cycle therefore leaves a shorter range above kPeriodMin.
        m->periodMax = static_cast<int16_t>(kPeriodCycles / static_cast<uint16_t>(cycle));
    }
    SetCurrentMeasurement(std::move(m));
    // The slots outlive a session, so the progress and results of the previous one are wiped
    // before the monitor calls can read them.
    for (const int slot : {kSlotAnalysisReference, kSlotVibration, kSlotAnalysisResponse})
        SetSlotStatus(slot, 0, TV_STATE_STARTED);
    clearSteps();
    SetStateFlag(kFlagExclusive, true);
    SetStateFlag(kFlagAnalysis, true);
    return TV_OK;
}

// Ends either kind of session, so it has its own check for the dummy instead of using openGate
// alone. Work in progress is stopped first, then the drive leaves the function, and the shared
// state is given up last.
int32_t endFft(int16_t axis) {
    if (IsDummyAxis(axis)) {
        if (!TestStateFlag(kFlagAnalysis) || !TestStateFlag(kFlagDummyFamily)) return TV_ERR_STATE;
    } else if (const int32_t code = openGate(axis)) {
        return code;
    }
    // An upload that goes on would hold the family open for its blocks; a
    // vibration ends before the drive is told to stop.
    StopMotion(Worker::Analysis, kSlotVibration);
    StopWorker(Worker::Analysis, kFlagStopReferenceTransfer);
    if (!IsDummyAxis(axis))
        if (const int32_t code = LeaveFunction(axis)) return code;
    // This drops the shared reference. A body that still holds its own pointer can finish on the
    // old object, which is freed with the last holder.
    SetCurrentMeasurement(nullptr);
    clearSteps();
    SetStateFlag(kFlagDummyFamily, false);
    // beginGate tests both this flag and kFlagAnalysis, so a new Begin is refused until the last
    // of the two is cleared.
    SetStateFlag(kFlagExclusive, false);
    SetStateFlag(kFlagAnalysis, false);
    return TV_OK;
}

// Writes the measuring condition to the drive and derives the trace count and the scale.
// kFlagConditionSet goes down before the first write and up after the last step, so a failure
// halfway leaves the vibration locked until the condition has been set again in full.
int32_t setCondition(int16_t axis, const TvFftCondition* condition) {
    if (const int32_t code = openGate(axis)) return code;
    if (!condition) return TV_ERR_ARG2;
    // Copied once, so the values written to the drive and those kept in the measurement agree even
    // if the caller changes its struct during the slow writes.
    const TvFftCondition copy = *condition;
    SetStateFlag(kFlagConditionSet, false);
    return withMeasurement([&](Measurement& m) -> int32_t {
        {
            std::lock_guard lock(m.mutex);
            m.condition = copy;
        }
        // The settings are written in the listed order, and the first failure ends the call;
        // settings written before it keep their new values in the drive.
        for (const auto& [setting, value] :
             {std::pair{600, 0}, std::pair{601, 0x84}, std::pair{602, int{copy.sampling}},
              std::pair{700, int{copy.rotations}}})
            if (const int32_t code = WriteFixedParameter(axis, setting, value)) return code;
        int32_t bits = 0;
        if (const int32_t code = ReadEncoderResolution(axis, &bits)) return code;
        // Written after the other settings and after the resolution is known, so any earlier
        // failure leaves it unwritten.
        if (const int32_t code = WriteFixedParameter(axis, 701, 1)) return code;
        {
            std::lock_guard lock(m.mutex);
            // Each execution counts twice, once for each direction: 3 executions make 6 traces.
            m.totalTraces = 2 * copy.executions;
            // With a 17-bit encoder this is 240000 / 131072 = 1.8310546875. Each further bit
            // halves it.
            m.scale = kScaleNumerator / std::ldexp(1.0, bits);
        }
        SetStateFlag(kFlagConditionSet, true);
        return TV_OK;
    });
}

// Builds the sweep in memory and sends nothing to the drive; the upload is a separate call. The
// condition need not be set first, since this gate asks for an open session alone.
int32_t makeReference(int16_t axis, const TvFftReference* reference) {
    if (const int32_t code = openGate(axis)) return code;
    if (!reference) return TV_ERR_ARG2;
    const TvFftReference copy = *reference;
    // Without a time base the sweep would have no frequencies.
    if (copy.time_base == 0) return TV_ERR_ARG2;
    SetStateFlag(kFlagReferenceMade, false);
    return withMeasurement([&](Measurement& m) -> int32_t {
        int32_t divisor = 0;
        if (const int32_t code = ReadFixedParameter(axis, kReferenceDivisorSetting, &divisor)) return code;
        // The divisor is handed on to the sweep calculation, so a 0 read from the drive is turned
        // into an error before it gets there.
        if (divisor == 0) return TV_ERR_INTERNAL;
        // Built outside the lock and moved in below, so readers of the measurement wait for the
        // short exchange and not for the calculation.
        AnalysisReference built = MakeAnalysisReference(copy, kAnalysisSamples, m.sweepPoints, m.bins,
                                                        static_cast<uint32_t>(divisor));
        {
            std::lock_guard lock(m.mutex);
            m.reference = copy;
            m.excitation = std::move(built);
        }
        SetStateFlag(kFlagReferenceMade, true);
        return TV_OK;
    });
}

// Runs on the analysis worker and works on its own copy of the samples, so it needs neither the
// measurement nor its mutex. The outcome reaches the caller through the slot, which
// TvFFTTransferRefDataMonitor reads.
void uploadFftBody(int16_t axis, std::vector<int32_t> forward) {
    const int32_t result = UploadReference(axis, kSlotAnalysisReference, forward, kFlagStopReferenceTransfer);
    if (result == TV_OK)
        SetSlotStatus(kSlotAnalysisReference, 100, TV_STATE_DONE);
    else if (result == kTransferStopped)
        SetSlotState(kSlotAnalysisReference, TV_STATE_ABORTED);
    else
        return ReportResult(kSlotAnalysisReference, result);
    SetStateFlag(kFlagReferenceTransferred, true);
}

int32_t transferFftReference(int16_t axis) {
    if (const int32_t code = stepGate(axis, {kFlagReferenceMade})) return code;
    return withMeasurement([&](Measurement& m) -> int32_t {
        std::vector<int32_t> forward;
        {
            std::lock_guard lock(m.mutex);
            // The worker gets a copy, so a later TvFFTMakeRefData can replace the excitation while
            // the upload is still running.
            forward = m.excitation.forward;
        }
        SetStateFlag(kFlagReferenceTransferred, false);
        // The earlier thread is joined before the stop flag is cleared. In the other order, a
        // thread not yet finished could miss the stop meant for it, while a flag left set would
        // end the new upload at once.
        FamilyWorker(Worker::Analysis).Join();
        SetStateFlag(kFlagStopReferenceTransfer, false);
        return StartWorker(Worker::Analysis, kSlotAnalysisReference,
                           [axis, forward = std::move(forward)] { uploadFftBody(axis, forward); });
    });
}

// Runs on the analysis worker. The pointer is held by value, so the measurement outlives the
// motion even if End lets go of it.
void vibrationBody(int16_t axis, std::shared_ptr<Measurement> m, int direction) {
    SetSlotState(kSlotVibration, TV_STATE_RUNNING);
    {
        std::lock_guard lock(m->mutex);
        // The old response of this direction is zeroed before the motion, so data from an earlier
        // run cannot pass for the new one. The other direction keeps its samples.
        std::fill(m->responses[direction].begin(), m->responses[direction].end(), 0);
    }
    // The index becomes the motion code of the drive: 0 gives 2 and 1 gives 3.
    const int32_t result = RunMotion(Worker::Analysis, axis, direction == 0 ? 2 : 3, kVibrationMs);
    // A stopped motion leaves kFlagVibrationDone clear, so its response cannot be fetched.
    if (result == kMotionStopped) return SetSlotState(kSlotVibration, TV_STATE_ABORTED);
    // Raised before the result is reported, so a caller that polls the slot and sees the end can
    // ask for the trace data at once.
    if (result == TV_OK) SetStateFlag(kFlagVibrationDone, true);
    ReportResult(kSlotVibration, result);
}

// Moves the axis, so everything is checked first: the steps done, the worker idle, the direction,
// the drive's mode and the servo. A refused call leaves kFlagVibrationDone as it was, and the
// response of the last vibration can still be fetched.
int32_t startVibration(int16_t axis, int16_t direction) {
    if (const int32_t code = stepGate(axis, {kFlagConditionSet, kFlagReferenceTransferred})) return code;
    if (direction != 1 && direction != 2) return TV_ERR_ARG2;
    int32_t mode = 0;
    if (const int32_t code = LinkReadRegister(axis, kModeRegister, &mode)) return code;
    if (mode != kAnalysisModeCode) return TV_ERR_MODE_NOT_ENTERED;
    int32_t on = 0;
    if (const int32_t code = ReadServoOnState(axis, &on)) return code;
    if (!on) return TV_ERR_SERVO_OFF;
    const std::shared_ptr<Measurement> m = CurrentMeasurement();
    if (!m) return TV_ERR_STATE;
    SetStateFlag(kFlagVibrationDone, false);
    FamilyWorker(Worker::Analysis).Join();
    // The caller's 1 or 2 becomes the index 0 or 1 into the responses. Direction 2, for example,
    // gives index 1 and motion code 3.
    const int d = direction - 1;
    {
        std::lock_guard lock(m->mutex);
        // Kept in the measurement because downloadBody, started by a later call, needs to know
        // which response the drive is holding.
        m->direction = d;
    }
    return StartWorker(
        Worker::Analysis, kSlotVibration, [axis, m, d] { vibrationBody(axis, m, d); }, true);
}

// Reads the recorded response block by block into the slot of the direction last played, then has
// the measurement process it. A failure in either part is reported on the slot and leaves
// kFlagResponseTransferred clear.
void downloadBody(int16_t axis, std::shared_ptr<Measurement> m) {
    int direction = 0;
    {
        std::lock_guard lock(m->mutex);
        direction = m->direction;
    }
    DownloadPlan plan;
    plan.blocks = kAnalysisBlocks;
    plan.area = [](int) { return kResponseArea; };
    // The blocks lie one after another, so the same product gives the word offset in the drive and
    // the position in the response: block 2 starts at 2 * kTransferBlockWords in both.
    plan.offset = [](int b) { return b * kTransferBlockWords; };
    plan.store = [&](int b, const std::vector<int32_t>& words) {
        // Locked for each block and not for the whole download, so the data calls can run between
        // blocks. The lambda refers to locals of this function, so the plan must not be used after
        // it returns.
        std::lock_guard lock(m->mutex);
        std::copy(words.begin(), words.end(), m->responses[direction].begin() + b * kTransferBlockWords);
    };
    int32_t result = Download(axis, kSlotAnalysisResponse, plan);
    if (result == TV_OK) {
        std::lock_guard lock(m->mutex);
        // Processing runs under the lock, so a reader sees the spectra and the response either
        // before this trace or after it, and not half updated.
        result = m->ProcessTrace();
    }
    if (result != TV_OK) return ReportResult(kSlotAnalysisResponse, result);
    SetSlotStatus(kSlotAnalysisResponse, 100, TV_STATE_DONE);
    SetStateFlag(kFlagResponseTransferred, true);
}

// Needs a completed vibration, since that is what leaves a response to read. The old transfer flag
// is cleared before the worker starts, so it cannot vouch for the new data.
int32_t transferResponse(int16_t axis) {
    if (const int32_t code = stepGate(axis, {kFlagVibrationDone})) return code;
    const std::shared_ptr<Measurement> m = CurrentMeasurement();
    if (!m) return TV_ERR_STATE;
    SetStateFlag(kFlagResponseTransferred, false);
    return StartWorker(Worker::Analysis, kSlotAnalysisResponse, [axis, m] { downloadBody(axis, m); });
}

// Copies one curve into the caller's array, which must hold as many doubles as the count from
// TvFFTGetDataSize. The output starts at the first offered bin: with firstBin 5, values[0] comes
// from bin 5 and values[3] from bin 8.
int32_t fftData(int16_t axis, int16_t kind, double* values) {
    if (const int32_t code = openGate(axis)) return code;
    if (kind < 1 || kind > 7) return TV_ERR_ARG2;
    if (!values) return TV_ERR_ARG3;
    return withMeasurement([&](Measurement& m) -> int32_t {
        std::lock_guard lock(m.mutex);
        const int first = m.excitation.firstBin;
        for (int i = 0; i < m.OfferedCount(); ++i) {
            const auto k = static_cast<std::size_t>(first + i);
            switch (kind) {
                case 1:
                    values[i] = m.response[k].re;
                    break;
                case 2:
                    values[i] = m.response[k].im;
                    break;
                case 3:
                    // A diagonal slot sums products of a spectrum with its own conjugate, whose
                    // imaginary part cancels, so kinds 3 and 4 offer the real part alone.
                    values[i] = m.spectra.slot(0, 0)[k].re;
                    break;
                case 4:
                    values[i] = m.spectra.slot(1, 1)[k].re;
                    break;
                case 5:
                    // The cross-spectrum is taken from row 1, column 0, because AccumulateSpectra
                    // fills just the lower triangle; row 0, column 1 would give nothing useful.
                    values[i] = m.spectra.slot(1, 0)[k].re;
                    break;
                case 6:
                    values[i] = m.spectra.slot(1, 0)[k].im;
                    break;
                default:
                    values[i] = m.coherence[k];
                    break;
            }
        }
        return TV_OK;
    });
}

// Copies what it needs under the lock and searches afterwards, so the search does not hold up the
// worker. The caller provides room for three frequencies.
int32_t resonancePoint(int16_t axis, int16_t* count, int16_t* frequencies, int16_t* antiFound,
                       int16_t* antiFrequency) {
    if (const int32_t code = openGate(axis)) return code;
    if (!count) return TV_ERR_ARG2;
    if (!frequencies) return TV_ERR_ARG3;
    if (!antiFound) return TV_ERR_ARG4;
    if (!antiFrequency) return TV_ERR_ARG5;
    return withMeasurement([&](Measurement& m) -> int32_t {
        std::vector<fft::Complex> response;
        int first = 0, offered = 0;
        float step = 0;
        {
            std::lock_guard lock(m.mutex);
            response = m.response;
            first = m.excitation.firstBin;
            offered = m.OfferedCount();
            step = m.excitation.step;
        }
        const ResonancePoints points = ResonancePointsOf(response, first, offered, step);
        *count = points.count;
        // With no resonance found, all three entries become 0. Otherwise the loop below writes as
        // many as were found: with a count of 2, frequencies[2] keeps the caller's value.
        if (points.count == 0)
            for (int i = 0; i < 3; ++i) frequencies[i] = 0;
        for (int i = 0; i < points.count; ++i) frequencies[i] = points.frequencies[i];
        *antiFound = points.antiFound;
        *antiFrequency = points.antiFrequency;
        return TV_OK;
    });
}

}  // namespace

extern "C" {

TVZ_API TvBool TvFFTBegin(int16_t axis) {
    return exportedInFamily([&] { return beginFft(axis); });
}

TVZ_API TvBool TvFFTEnd(int16_t axis) {
    return exportedInFamily([&] { return endFft(axis); });
}

TVZ_API TvBool TvFFTGetRefTypeNumber(int16_t axis, int16_t* count) {
    return exported([&]() -> int32_t {
        if (const int32_t code = openOrDummyGate(axis)) return code;
        if (!count) return TV_ERR_ARG2;
        *count = kExcitationSignalKinds;
        return TV_OK;
    });
}

TVZ_API TvBool TvFFTGetCommandTypeNumber(int16_t axis, int16_t* count) {
    // Shares one answer with the reference types, so the two counts cannot drift apart.
    return TvFFTGetRefTypeNumber(axis, count);
}

TVZ_API TvBool TvFFTGetRefTypeList(int16_t axis, TvFftRefTypeEntry* list) {
    return exported([&]() -> int32_t {
        if (const int32_t code = openOrDummyGate(axis)) return code;
        if (!list) return TV_ERR_ARG2;
        std::string name, unit;
        if (const int32_t code = ExcitationSignalKind(GetLanguage(), 0, name, unit)) return code;
        // Built locally and copied out at the end, so a failed name lookup leaves the caller's
        // entry untouched. Ids count from 1 while the lookup counts from 0.
        TvFftRefTypeEntry entry{};
        entry.id = 1;
        platform::text::copyToField(entry.name, sizeof entry.name, name);
        platform::text::copyToField(entry.unit, sizeof entry.unit, unit);
        *list = entry;
        return TV_OK;
    });
}

TVZ_API TvBool TvFFTGetCommandTypeList(int16_t axis, TvSignalEntry* list) {
    return exported([&]() -> int32_t {
        if (const int32_t code = openOrDummyGate(axis)) return code;
        if (!list) return TV_ERR_ARG2;
        std::string name;
        if (const int32_t code = CommandWaveform(GetLanguage(), 0, name)) return code;
        TvSignalEntry entry{};
        entry.id = 1;
        platform::text::copyToField(entry.name, sizeof entry.name, name);
        *list = entry;
        return TV_OK;
    });
}

TVZ_API TvBool TvFFTGetAmplitudeData(int16_t axis, int16_t kind, int16_t* max) {
    return exported([&]() -> int32_t {
        if (const int32_t code = openOrDummyGate(axis)) return code;
        if (!max) return TV_ERR_ARG3;
        // Kind 1 is the single id that TvFFTGetRefTypeList hands out. The pointer is checked
        // first, so a null max is reported even for an unknown kind.
        if (kind != 1) return TV_ERR_NOT_FOUND;
        *max = kExcitationMaxAmplitude;
        return TV_OK;
    });
}

TVZ_API TvBool TvFFTGetHelpID(int16_t axis, char* path) {
    return exported([&]() -> int32_t {
        if (const int32_t code = openOrDummyGate(axis)) return code;
        if (!path) return TV_ERR_ARG2;
        // The caller's buffer must have at least TV_HELP_PATH_SIZE characters, since its real size
        // cannot be checked here.
        platform::text::copyToField(path, TV_HELP_PATH_SIZE, kMechanicalAnalysisHelpPath);
        return TV_OK;
    });
}

TVZ_API TvBool TvFFTGetSamplingCycle(int16_t axis, int16_t* cycle) {
    return exported([&]() -> int32_t {
        if (const int32_t code = openGate(axis)) return code;
        if (!cycle) return TV_ERR_ARG2;
        return withMeasurement([&](Measurement& m) {
            std::lock_guard lock(m.mutex);
            *cycle = static_cast<int16_t>(m.cycle);
            return TV_OK;
        });
    });
}

TVZ_API TvBool TvFFTGetPeriodRange(int16_t axis, int16_t* min, int16_t* max) {
    return exported([&]() -> int32_t {
        if (const int32_t code = openGate(axis)) return code;
        if (!min) return TV_ERR_ARG2;
        if (!max) return TV_ERR_ARG3;
        return withMeasurement([&](Measurement& m) {
            // Both limits were fixed by Begin from the sampling cycle; no drive access is needed.
            std::lock_guard lock(m.mutex);
            *min = m.periodMin;
            *max = m.periodMax;
            return TV_OK;
        });
    });
}

TVZ_API TvBool TvFFTSetCondition(int16_t axis, const TvFftCondition* condition) {
    return exported([&] { return setCondition(axis, condition); });
}

TVZ_API TvBool TvFFTMakeRefData(int16_t axis, const TvFftReference* reference) {
    return exported([&] { return makeReference(axis, reference); });
}

TVZ_API TvBool TvFFTTransferRefData(int16_t axis) {
    return exportedInFamily([&] { return transferFftReference(axis); });
}

TVZ_API TvBool TvFFTTransferRefDataMonitor(int16_t axis, TvStatusRecord* status) {
    return exported([&]() -> int32_t {
        if (const int32_t code = openGate(axis)) return code;
        if (!status) return TV_ERR_ARG2;
        *status = GetSlotStatus(kSlotAnalysisReference);
        return TV_OK;
    });
}

TVZ_API TvBool TvFFTTransferRefAbort(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = openGate(axis)) return code;
        StopWorker(Worker::Analysis, kFlagStopReferenceTransfer);
        return TV_OK;
    });
}

TVZ_API TvBool TvFFTServoOn(int16_t axis, int32_t* on) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = openGate(axis)) return code;
        if (!on) return TV_ERR_ARG2;
        return AnalysisServoOn(axis, on);
    });
}

TVZ_API TvBool TvFFTServoOff(int16_t axis, int32_t* on) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = openGate(axis)) return code;
        // Checked before the motion is stopped, so a call with a null pointer does not interrupt a
        // running vibration.
        if (!on) return TV_ERR_ARG2;
        // A vibration ends here, before the drive is told to stop: its start cannot follow.
        StopMotion(Worker::Analysis, kSlotVibration);
        return AnalysisServoOff(axis, on);
    });
}

TVZ_API TvBool TvFFTStartVibration(int16_t axis, int16_t direction) {
    return exportedInFamily([&] { return startVibration(axis, direction); });
}

TVZ_API TvBool TvFFTStartVibrationComplete(int16_t axis, int16_t* state) {
    return exported([&]() -> int32_t {
        if (const int32_t code = openGate(axis)) return code;
        if (!state) return TV_ERR_ARG2;
        *state = static_cast<int16_t>(GetSlotState(kSlotVibration));
        return TV_OK;
    });
}

TVZ_API TvBool TvFFTGetVibrationStatus(int16_t axis, int16_t* status) {
    return exported([&]() -> int32_t {
        // Tests the vibration flag in place of openGate. End and Reset clear that flag, so the
        // status cannot be read after either until another vibration has completed.
        if (!TestStateFlag(kFlagVibrationDone) || TestStateFlag(kFlagDummyFamily)) return TV_ERR_STATE;
        if (const int32_t code = AxisGate(axis)) return code;
        if (!status) return TV_ERR_ARG2;
        int32_t value = 0;
        if (const int32_t code = ReadFixedParameter(axis, kVibrationStatusSetting, &value)) return code;
        *status = static_cast<int16_t>(value);
        return TV_OK;
    });
}

TVZ_API TvBool TvFFTTransferTraceData(int16_t axis) {
    return exportedInFamily([&] { return transferResponse(axis); });
}

TVZ_API TvBool TvFFTTransferTraceDataMonitor(int16_t axis, TvStatusRecord* status) {
    return exported([&]() -> int32_t {
        if (const int32_t code = openGate(axis)) return code;
        if (!status) return TV_ERR_ARG2;
        *status = GetSlotStatus(kSlotAnalysisResponse);
        return TV_OK;
    });
}

// Describes the axis of the curves from TvFFTGetFFTData: entry i belongs to first + i * step. With
// first 10 and step 2, entry 3 lies at 16.
TVZ_API TvBool TvFFTGetDataSize(int16_t axis, float* first, float* step, int16_t* count) {
    return exported([&]() -> int32_t {
        if (const int32_t code = openGate(axis)) return code;
        if (!first) return TV_ERR_ARG2;
        if (!step) return TV_ERR_ARG3;
        if (!count) return TV_ERR_ARG4;
        return withMeasurement([&](Measurement& m) {
            std::lock_guard lock(m.mutex);
            *first = m.excitation.firstFrequency;
            *step = m.excitation.step;
            *count = static_cast<int16_t>(m.OfferedCount());
            return TV_OK;
        });
    });
}

TVZ_API TvBool TvFFTGetFFTData(int16_t axis, int16_t kind, double values[]) {
    return exported([&] { return fftData(axis, kind, values); });
}

TVZ_API TvBool TvFFTGetResonancePoint(int16_t axis, int16_t* count, int16_t frequencies[3],
                                      int16_t* antiFound, int16_t* antiFrequency) {
    return exported([&] { return resonancePoint(axis, count, frequencies, antiFound, antiFrequency); });
}

// Starts the measurement over without closing the session: results, slots and step flags are
// cleared, while kFlagAnalysis and kFlagExclusive stay set. Condition, reference, upload and
// vibration must then be done again in order.
TVZ_API TvBool TvFFTReset(int16_t axis) {
    return exported([&]() -> int32_t {
        if (const int32_t code = openGate(axis)) return code;
        return withMeasurement([&](Measurement& m) {
            {
                std::lock_guard lock(m.mutex);
                m.ClearResults();
            }
            for (const int slot : {kSlotAnalysisReference, kSlotVibration, kSlotAnalysisResponse})
                SetSlotStatus(slot, 0, TV_STATE_STARTED);
            clearSteps();
            return TV_OK;
        });
    });
}

}  // extern "C"
