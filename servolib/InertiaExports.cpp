// The off-line inertia identification.

#include <memory>
#include <string>

#include "platform/text/Text.h"
#include "servolib/BlockTransfer.h"
#include "servolib/DriveLink.h"
#include "servolib/DriveRegisters.h"
#include "servolib/Families.h"
#include "servolib/Gates.h"
#include "servolib/InertiaIdentification.h"
#include "servolib/LibraryState.h"
#include "servolib/ModelTables.h"
#include "servolib/StatusStore.h"

using namespace tvz;

namespace {

constexpr int kCycleSetting = 48;
constexpr int kSpeedScaleSetting = 50;
constexpr int32_t kDriveScale = 15000;
constexpr double kQuotientDivisor = 5.818;
constexpr int kRunMs = 700;
constexpr int kBlocksPerChannel = kInertiaSamples / kTransferBlockWords;
constexpr int32_t kTraceSamplingNumerator = 500000;

int32_t inertiaGate(int16_t axis) {
    return FamilyGate(axis, kFlagInertia);
}

// Holds a reference to the state while the body runs, so TvInertiaEnd can drop the current one
// without freeing it underneath. It takes no lock: the body locks s.mutex where it needs to.
template <typename Body>
int32_t withState(Body&& body) {
    const std::shared_ptr<InertiaState> s = CurrentInertia();
    if (!s) return TV_ERR_STATE;
    return body(*s);
}

// The trace of torque reference and motor speed at 0.5 ms per sample.
int32_t setUpTrace(int16_t axis, int32_t cycle) {
    // The cycle is the divisor below.
    if (cycle == 0) return TV_ERR_INTERNAL;
    // A cycle of 125 gives 500000 / 125000 = 4, that is one sample every 4 cycles.
    const auto sampling = static_cast<int32_t>(static_cast<uint32_t>(kTraceSamplingNumerator) /
                                               (static_cast<uint32_t>(cycle) * 1000u));
    for (const auto& [setting, value] : {std::pair{600, 0}, std::pair{601, 1}, std::pair{602, sampling}})
        if (const int32_t code = WriteFixedParameter(axis, setting, value)) return code;
    // A drive without the excitation settings does without them.
    for (const int setting : {700, 701}) {
        const int32_t code = WriteFixedParameter(axis, setting, 0);
        if (code != TV_OK && code != TV_ERR_NOT_AVAILABLE) return code;
    }
    return TV_OK;
}

// Everything is gathered in a state nobody else sees yet. If a drive access fails, that state is
// dropped and the family stays closed; trace settings already written to the drive are not put
// back.
int32_t beginInertia(int16_t axis) {
    if (const int32_t code = ExclusiveBeginGate(axis, kFlagInertia)) return code;
    auto s = std::make_shared<InertiaState>();
    if (const int32_t code = ReadInertiaRatio(axis, &s->inertia)) return code;
    if (const int32_t code = ReadFixedParameter(axis, kCycleSetting, &s->cycle)) return code;
    if (const int32_t code = setUpTrace(axis, s->cycle)) return code;
    double quotient = 0;
    if (const int32_t code = ReadInertiaQuotient(axis, &quotient)) return code;
    s->factor = quotient / kQuotientDivisor;
    // The state is published before the family opens, so a call that passes the gate finds it.
    SetCurrentInertia(std::move(s));
    OpenFamily(kFlagInertia, {kSlotInertiaReference, kSlotInertiaRun, kSlotInertiaData});
    return TV_OK;
}

int32_t endInertia(int16_t axis) {
    if (const int32_t code = inertiaGate(axis)) return code;
    // An upload that goes on would hold the family open for its blocks; a
    // run ends before the drive is told to stop.
    StopMotion(Worker::Inertia, kSlotInertiaRun);
    StopWorker(Worker::Inertia, kFlagStopReferenceTransfer);
    // If the drive does not leave the function, the state and the family stay as they are, so the
    // end can be called again.
    if (const int32_t code = LeaveFunction(axis)) return code;
    SetCurrentInertia(nullptr);
    CloseFamily(kFlagInertia);
    return TV_OK;
}

// Makes the profile of the chosen type and its copy in drive units, each value times 15000 over
// the drive's scale: 3000 at a scale of 5000 becomes 9000. Nothing is sent yet;
// TvInertiaTransferRef uploads the copy.
int32_t makeReference(int16_t axis, int16_t type) {
    if (const int32_t code = inertiaGate(axis)) return code;
    if (type < 0 || type >= kInertiaReferenceTypeCount) return TV_ERR_ARG2;
    return withState([&](InertiaState& s) -> int32_t {
        int32_t scale = 0;
        if (const int32_t code = ReadFixedParameter(axis, kSpeedScaleSetting, &scale)) return code;
        if (scale == 0) return TV_ERR_INTERNAL;
        std::vector<int32_t> profile = InertiaProfile(type);
        std::vector<int32_t> forward(profile.size());
        // The product is formed in 64 bits, as a profile value above 143165 times 15000 would not
        // fit in 32. The division drops the fraction.
        for (std::size_t i = 0; i < profile.size(); ++i)
            forward[i] = static_cast<int32_t>(int64_t{profile[i]} * kDriveScale / scale);
        // Both vectors are finished before the lock is taken and moved in together, so a reader
        // under the lock sees a type, profile and scaled copy that belong together.
        std::lock_guard lock(s.mutex);
        s.referenceType = type;
        s.profile = std::move(profile);
        s.forward = std::move(forward);
        return TV_OK;
    });
}

// Runs on the inertia worker. A requested stop is no error: it ends the slot as aborted, while
// other failures are reported with their code.
void uploadInertiaBody(int16_t axis, std::vector<int32_t> forward) {
    const int32_t result = UploadReference(axis, kSlotInertiaReference, forward, kFlagStopReferenceTransfer);
    if (result == TV_OK)
        SetSlotStatus(kSlotInertiaReference, 100, TV_STATE_DONE);
    else if (result == kTransferStopped)
        SetSlotState(kSlotInertiaReference, TV_STATE_ABORTED);
    else
        ReportResult(kSlotInertiaReference, result);
}

// Gate and busy test of the starters.
int32_t inertiaStarterGate(int16_t axis) {
    if (const int32_t code = inertiaGate(axis)) return code;
    return WorkerBusy(Worker::Inertia) ? TV_ERR_BUSY : TV_OK;
}

// Uploads what TvInertiaMakeRef stored last. The worker gets its own copy, so making another
// reference during the upload does not change the one being sent.
int32_t transferInertiaReference(int16_t axis) {
    if (const int32_t code = inertiaStarterGate(axis)) return code;
    return withState([&](InertiaState& s) -> int32_t {
        std::vector<int32_t> forward;
        {
            std::lock_guard lock(s.mutex);
            forward = s.forward;
        }
        // The finished worker is joined before the stop flag is cleared, else a stop still meant
        // for it could be wiped out.
        FamilyWorker(Worker::Inertia).Join();
        SetStateFlag(kFlagStopReferenceTransfer, false);
        return StartWorker(Worker::Inertia, kSlotInertiaReference,
                           [axis, forward = std::move(forward)] { uploadInertiaBody(axis, forward); });
    });
}

// Takes the mutex itself, so call it without holding the lock.
void setSubStep(InertiaState& s, int32_t subStep) {
    std::lock_guard lock(s.mutex);
    s.subStep = subStep;
}

// Runs the motor once on the inertia worker. Only a completed run moves on to sub-step 4, data
// ready to fetch; after a stop or an error the sub-step stays at the 3 that start() set.
void runBody(int16_t axis, std::shared_ptr<InertiaState> s, int32_t direction) {
    SetSlotState(kSlotInertiaRun, TV_STATE_RUNNING);
    {
        std::lock_guard lock(s->mutex);
        std::fill(s->traces[direction][0].begin(), s->traces[direction][0].end(), 0);
    }
    // Direction 0 is sent as motion 2 and direction 1 as motion 3.
    const int32_t result = RunMotion(Worker::Inertia, axis, direction == 0 ? 2 : 3, kRunMs);
    if (result == kMotionStopped) return SetSlotState(kSlotInertiaRun, TV_STATE_ABORTED);
    if (result == TV_OK) setSubStep(*s, 4);
    ReportResult(kSlotInertiaRun, result);
}

// The drive must already report servo on. The tests come before the state is touched, so a refused
// start leaves direction and sub-step alone.
int32_t start(int16_t axis, int16_t direction) {
    if (const int32_t code = inertiaStarterGate(axis)) return code;
    // The direction later indexes the traces, so other values must not get past here.
    if (direction != 0 && direction != 1) return TV_ERR_ARG2;
    int32_t on = 0;
    if (const int32_t code = ReadServoOnState(axis, &on)) return code;
    if (!on) return TV_ERR_SERVO_OFF;
    const std::shared_ptr<InertiaState> s = CurrentInertia();
    if (!s) return TV_ERR_STATE;
    // A download body sets the direction and sub-step at its end; joining it first keeps it from
    // overwriting the values set next.
    FamilyWorker(Worker::Inertia).Join();
    {
        std::lock_guard lock(s->mutex);
        s->direction = direction;
        s->subStep = 3;
    }
    // The body owns a share of the state, so the state outlives the run even if the current one is
    // replaced.
    return StartWorker(
        Worker::Inertia, kSlotInertiaRun, [axis, s, direction] { runBody(axis, s, direction); }, true);
}

// After a reverse run: the estimate, written in the setting process.
int32_t identify(int16_t axis, InertiaState& s) {
    InertiaOutcome outcome;
    int32_t process = 0, tries = 0;
    {
        std::lock_guard lock(s.mutex);
        outcome = EstimateInertia(s);
        process = s.process;
        tries = s.tries;
    }
    // Result 3 has no value to write, and the detection process only measures. A ratio the drive
    // refuses is turned into result 3, so it counts as an outcome for AdvanceProcess and does not
    // fail the transfer.
    if (outcome.result != 3 && process != kDetectionProcess) {
        const int32_t code = WriteInertiaRatio(axis, outcome.inertia);
        if (code == TV_ERR_REFUSED)
            outcome.result = 3;
        else if (code != TV_OK)
            return code;
    }
    // Works on the local process and tries, so a failure here leaves the stored ones as they were.
    if (const int32_t code = AdvanceProcess(outcome.result, process, tries)) return code;
    std::lock_guard lock(s.mutex);
    s.process = process;
    s.tries = tries;
    s.inertia = outcome.inertia;
    s.previous = outcome.ratio;
    return TV_OK;
}

// Fetches both channels of the last run into the traces of its direction and, after a reverse run,
// evaluates them. Any failure leaves direction and sub-step unchanged, so a repeated transfer
// fills the same traces.
void downloadBody(int16_t axis, std::shared_ptr<InertiaState> s) {
    int32_t direction = 0;
    {
        // Read once at the start, so all blocks of this transfer land in the same direction's
        // traces.
        std::lock_guard lock(s->mutex);
        direction = s->direction;
    }
    DownloadPlan plan;
    // The blocks count through channel 0 and then channel 1: block kBlocksPerChannel + 1 is area 1
    // at offset kTransferBlockWords. The store below uses the same split, and the two must stay in
    // step.
    plan.blocks = 2 * kBlocksPerChannel;
    plan.area = [](int b) { return b / kBlocksPerChannel; };
    plan.offset = [](int b) { return kTransferBlockWords * (b % kBlocksPerChannel); };
    // Locks for one block at a time, so status calls are not held up for the whole download. It
    // refers to locals of this function, so the plan must not be used after it returns.
    plan.store = [&](int b, const std::vector<int32_t>& words) {
        std::lock_guard lock(s->mutex);
        std::copy(words.begin(), words.end(),
                  s->traces[direction][b / kBlocksPerChannel].begin() +
                      kTransferBlockWords * (b % kBlocksPerChannel));
    };
    int32_t result = Download(axis, kSlotInertiaData, plan);
    // The estimate waits for direction 1, the second run of a pair; a forward download just stores
    // its traces.
    if (result == TV_OK && direction == 1) result = identify(axis, *s);
    if (result != TV_OK) return ReportResult(kSlotInertiaData, result);
    {
        // The next run goes the other way: 0 becomes 1, and 1 becomes 0 for a new pair.
        std::lock_guard lock(s->mutex);
        s->direction = 1 - direction;
        s->subStep = 1;
    }
    // Set last, so a caller that sees 100 and done also finds the estimate and the next direction
    // in place.
    SetSlotStatus(kSlotInertiaData, 100, TV_STATE_DONE);
}

// Takes no direction: the body uses the one the last start stored.
int32_t transferData(int16_t axis) {
    if (const int32_t code = inertiaStarterGate(axis)) return code;
    const std::shared_ptr<InertiaState> s = CurrentInertia();
    if (!s) return TV_ERR_STATE;
    setSubStep(*s, 5);
    return StartWorker(Worker::Inertia, kSlotInertiaData, [axis, s] { downloadBody(axis, s); });
}

// The sub-step follows what the drive reports in *on, not what was asked: it becomes 2 once the
// servo is on and 1 once it is off, and otherwise stays.
int32_t servo(int16_t axis, int32_t* on, bool wanted) {
    if (const int32_t code = inertiaGate(axis)) return code;
    if (!on) return TV_ERR_ARG2;
    return withState([&](InertiaState& s) -> int32_t {
        // A run ends here, before the drive is told to stop: its start cannot follow.
        if (!wanted) StopMotion(Worker::Inertia, kSlotInertiaRun);
        if (const int32_t code = wanted ? AnalysisServoOn(axis, on) : AnalysisServoOff(axis, on)) return code;
        if (wanted && *on) setSubStep(s, 2);
        if (!wanted && !*on) setSubStep(s, 1);
        return TV_OK;
    });
}

int32_t status(int16_t axis, TvInertiaStatusRecord* record) {
    if (const int32_t code = inertiaGate(axis)) return code;
    if (!record) return TV_ERR_ARG2;
    return withState([&](InertiaState& s) -> int32_t {
        TvInertiaStatusRecord out{};
        int32_t code = 0;
        {
            // Process, sub-step and direction are read under one lock, so the code describes a
            // single moment. The text lookup comes after the lock is released, and the caller's
            // record is written only when it succeeds.
            std::lock_guard lock(s.mutex);
            out.try_count = s.tries;
            code = InertiaStatusCode(s.process, s.subStep, s.direction);
        }
        out.step = code;
        std::string text;
        if (const int32_t result = InertiaStatusText(GetLanguage(), code, text)) return result;
        platform::text::copyToField(out.text, sizeof out.text, text);
        *record = out;
        return TV_OK;
    });
}

int32_t copySlot(int16_t axis, int slot, TvStatusRecord* record) {
    if (const int32_t code = inertiaGate(axis)) return code;
    if (!record) return TV_ERR_ARG2;
    *record = GetSlotStatus(slot);
    return TV_OK;
}

}  // namespace

extern "C" {

// The order of a session: begin, make and transfer the reference, servo on, then start and data
// transfer for direction 0 and again for direction 1, each polled to its end before the next. The
// second transfer yields the estimate.
TVZ_API TvBool TvInertiaBegin(int16_t axis) {
    return exportedInFamily([&] { return beginInertia(axis); });
}

TVZ_API TvBool TvInertiaEnd(int16_t axis) {
    return exportedInFamily([&] { return endInertia(axis); });
}

TVZ_API TvBool TvInertiaGetHelpID(int16_t axis, int16_t page, char* path) {
    return exported([&]() -> int32_t {
        if (const int32_t code = inertiaGate(axis)) return code;
        if (page != 0 && page != 1) return TV_ERR_ARG2;
        if (!path) return TV_ERR_ARG3;
        std::string text;
        if (const int32_t code = InertiaHelpPath(axis, page, text)) return code;
        platform::text::copyToField(path, TV_HELP_PATH_SIZE, text);
        return TV_OK;
    });
}

TVZ_API TvBool TvInertiaGetInertiaPrmID(int16_t axis, int32_t* parameterId) {
    return exported([&]() -> int32_t {
        if (const int32_t code = inertiaGate(axis)) return code;
        if (!parameterId) return TV_ERR_ARG2;
        *parameterId = kInertiaRatioParameter;
        return TV_OK;
    });
}

// On entry *count is the room in entries, on return the full number of types: with room for 1, one
// entry is filled but the full number comes back. A count of 0 asks just for the number, though
// entries still must not be null.
TVZ_API TvBool TvInertiaGetPrmType(int16_t axis, int16_t* count, TvInertiaPrmType entries[]) {
    return exported([&]() -> int32_t {
        if (const int32_t code = inertiaGate(axis)) return code;
        if (!count) return TV_ERR_ARG2;
        if (!entries) return TV_ERR_ARG3;
        for (int i = 0; i < kInertiaParameterTypeCount && i < *count; ++i)
            entries[i] = TvInertiaPrmType{kInertiaParameterTypes[i].parameterId,
                                          kInertiaParameterTypes[i].value, kInertiaParameterTypes[i].flag};
        *count = kInertiaParameterTypeCount;
        return TV_OK;
    });
}

// Uses *count in the same two ways. If a text cannot be found, the entries before it are filled
// but *count keeps the caller's value.
TVZ_API TvBool TvInertiaGetRefType(int16_t axis, int16_t* count, TvSignalEntry entries[]) {
    return exported([&]() -> int32_t {
        if (const int32_t code = inertiaGate(axis)) return code;
        if (!count) return TV_ERR_ARG2;
        if (!entries) return TV_ERR_ARG3;
        for (int i = 0; i < kInertiaReferenceTypeCount && i < *count; ++i) {
            int32_t type = 0;
            std::string text;
            if (const int32_t code = InertiaReferenceType(GetLanguage(), i, &type, text)) return code;
            TvSignalEntry entry{};
            entry.id = static_cast<int16_t>(type);
            platform::text::copyToField(entry.name, sizeof entry.name, text);
            entries[i] = entry;
        }
        *count = kInertiaReferenceTypeCount;
        return TV_OK;
    });
}

TVZ_API TvBool TvInertiaSelectTuningWizard(int16_t axis, int16_t* wizard) {
    return exported([&]() -> int32_t {
        if (const int32_t code = inertiaGate(axis)) return code;
        if (!wizard) return TV_ERR_ARG2;
        int32_t value = 0;
        if (const int32_t code = InertiaTuningWizard(axis, &value)) return code;
        *wizard = static_cast<int16_t>(value);
        return TV_OK;
    });
}

TVZ_API TvBool TvInertiaMakeRef(int16_t axis, int16_t type) {
    return exported([&] { return makeReference(axis, type); });
}

TVZ_API TvBool TvInertiaTransferRef(int16_t axis) {
    return exportedInFamily([&] { return transferInertiaReference(axis); });
}

TVZ_API TvBool TvInertiaTransferRefMonitor(int16_t axis, TvStatusRecord* record) {
    return exported([&] { return copySlot(axis, kSlotInertiaReference, record); });
}

// The upload notices the stop through the flag and ends as aborted, which
// TvInertiaTransferRefMonitor then shows.
TVZ_API TvBool TvInertiaTransferRefAbort(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = inertiaGate(axis)) return code;
        StopWorker(Worker::Inertia, kFlagStopReferenceTransfer);
        return TV_OK;
    });
}

TVZ_API TvBool TvInertiaServoOn(int16_t axis, int32_t* on) {
    return exportedInFamily([&] { return servo(axis, on, true); });
}

TVZ_API TvBool TvInertiaServoOff(int16_t axis, int32_t* on) {
    return exportedInFamily([&] { return servo(axis, on, false); });
}

TVZ_API TvBool TvInertiaStart(int16_t axis, int16_t direction) {
    return exportedInFamily([&] { return start(axis, direction); });
}

TVZ_API TvBool TvInertiaStartComplete(int16_t axis, int32_t* state) {
    return exported([&]() -> int32_t {
        if (const int32_t code = inertiaGate(axis)) return code;
        if (!state) return TV_ERR_ARG2;
        *state = GetSlotState(kSlotInertiaRun);
        return TV_OK;
    });
}

TVZ_API TvBool TvInertiaTransferData(int16_t axis) {
    return exportedInFamily([&] { return transferData(axis); });
}

TVZ_API TvBool TvInertiaTransferDataMonitor(int16_t axis, TvStatusRecord* record) {
    return exported([&] { return copySlot(axis, kSlotInertiaData, record); });
}

TVZ_API TvBool TvInertiaStatus(int16_t axis, TvInertiaStatusRecord* record) {
    return exported([&] { return status(axis, record); });
}

// Until a reverse run has been evaluated, this is the ratio TvInertiaBegin read from the drive.
TVZ_API TvBool TvInertiaIdentifiedInertia(int16_t axis, int32_t* ratio) {
    return exported([&]() -> int32_t {
        if (const int32_t code = inertiaGate(axis)) return code;
        if (!ratio) return TV_ERR_ARG2;
        return withState([&](InertiaState& s) {
            std::lock_guard lock(s.mutex);
            *ratio = s.inertia;
            return TV_OK;
        });
    });
}

}  // extern "C"
