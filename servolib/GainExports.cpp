// The one-parameter gain tuning: the present gains read, then the gains of
// each level the caller chooses computed and written.

#include <string>

#include "platform/text/Text.h"
#include "servolib/DriveRegisters.h"
#include "servolib/Families.h"
#include "servolib/GainTuning.h"
#include "servolib/Gates.h"
#include "servolib/LibraryState.h"
#include "servolib/ModelTables.h"
#include "servolib/Resident.h"
#include "servolib/StatusStore.h"

using namespace tvz;

namespace {

// Level 40 is the top because GainWrites turns a level into ten times its number, 400 here, and
// OnePrmLevel reads anything above 400 back as 40.
constexpr int32_t kMaxLevel = 40;

// One instance is shared by the exports and the gain worker's bodies. The mutex is held just long
// enough to copy or assign fields, not across drive traffic, so a getter does not wait for a
// parameter read or write to finish.
struct Tuning {
    std::mutex mutex;  // guards state
    GainState state;
};

Tuning& tuning() {
    return Resident<Tuning>();
}

// Hands out a copy, so the caller can compute or talk to the drive with the mutex free. Two calls
// may see different states; take one snapshot where values have to match.
GainState snapshot() {
    std::lock_guard lock(tuning().mutex);
    return tuning().state;
}

int32_t gainGate(int16_t axis) {
    return FamilyGate(axis, kFlagGain);
}

// Runs on the gain worker. The values are collected in a local array and go into the shared state
// only after the last read has passed, so a failed read leaves the earlier values, and the earlier
// choice of known or unknown, in force.
void readBody(int16_t axis, int slot, bool known) {
    SetSlotState(slot, TV_STATE_RUNNING);
    const int32_t model = snapshot().model;
    double values[kGainSlots] = {};
    for (const int kind : GainReadOrder(model))
        if (const int32_t code = ReadParameterAsDouble(axis, kind, &values[kind]))
            return ReportResult(slot, code);
    {
        std::lock_guard lock(tuning().mutex);
        GainState& s = tuning().state;
        // Copies just the slots that were read. Model 2 has no kinds 3 and 4, and those slots keep
        // their 0.
        for (const int kind : GainReadOrder(model)) s.stored[kind] = values[kind];
        s.known = known;
        // k1 and k2 are what the caller asked for; k1Value and k2Value are what the formulas use.
        // The hand-over waits for this point so that the resonance values and the stored gains
        // change together. After an unknown read the old values remain but are ignored, since
        // known is false.
        if (known) {
            s.k1Value = s.k1;
            s.k2Value = s.k2;
        }
    }
    ReportResult(slot, TV_OK);
}

// Computes the whole list first, then writes it in order and stops at the first failure. In that
// case the parameters already written stay in the drive, while the stored values keep their state
// from before the call.
void tuneBody(int16_t axis, int32_t level) {
    SetSlotState(kSlotGainTuning, TV_STATE_RUNNING);
    std::vector<GainWrite> writes = GainWrites(snapshot(), level);
    // The loop goes by reference because WriteParameterClamped gets the address of the value: what
    // TakeWrites stores afterwards is the clamped value, not the computed one.
    for (GainWrite& w : writes)
        if (const int32_t code = WriteParameterClamped(axis, w.kind, &w.value))
            return ReportResult(kSlotGainTuning, code);
    {
        std::lock_guard lock(tuning().mutex);
        TakeWrites(tuning().state, writes);
    }
    ReportResult(kSlotGainTuning, TV_OK);
}

// Gate and busy test of the three starters.
int32_t gainStarterGate(int16_t axis) {
    // The gate is asked first, so a wrong axis or a closed family is reported as such even while
    // the worker is busy.
    if (const int32_t code = gainGate(axis)) return code;
    return WorkerBusy(Worker::Gain) ? TV_ERR_BUSY : TV_OK;
}

int32_t startWorker(int slot, std::function<void()> body) {
    return StartWorker(Worker::Gain, slot, std::move(body), true);
}

int32_t slotState(int16_t axis, int slot, int32_t* state) {
    if (const int32_t code = gainGate(axis)) return code;
    if (!state) return TV_ERR_ARG2;
    *state = GetSlotState(slot);
    return TV_OK;
}

}  // namespace

extern "C" {

TVZ_API TvBool TvGainBegin(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = ExclusiveBeginGate(axis, kFlagGain)) return code;
        // The model is settled before anything is changed: a family without one, such as 4, is
        // refused here and the previous state stays.
        const int32_t model = TuningModelOf(GetModelFamily(axis));
        if (model == 0) return TV_ERR_INTERNAL;
        {
            // The state starts from zeros with just the model set, and it is in place before
            // OpenFamily lets other gain calls through.
            std::lock_guard lock(tuning().mutex);
            tuning().state = GainState{};
            tuning().state.model = model;
        }
        OpenFamily(kFlagGain, {kSlotGainKnown, kSlotGainUnknown, kSlotGainTuning});
        return TV_OK;
    });
}

TVZ_API TvBool TvGainEnd(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        // The test is on the flags directly, as the end must also be refused while any of the
        // other three flags is set.
        if (!TestStateFlag(kFlagGain) || TestStateFlag(kFlagNct) || TestStateFlag(kFlagTrace) ||
            TestStateFlag(kFlagDummyTrace))
            return TV_ERR_STATE;
        if (const int32_t code = AxisGate(axis)) return code;
        // The worker is stopped before the family closes, so its body does not go on tuning after
        // the end.
        StopWorker(Worker::Gain);
        CloseFamily(kFlagGain);
        return TV_OK;
    });
}

TVZ_API TvBool TvGainGetTuningModel(int16_t axis, int32_t* model) {
    return exported([&]() -> int32_t {
        if (const int32_t code = gainGate(axis)) return code;
        if (!model) return TV_ERR_ARG2;
        *model = snapshot().model;
        return TV_OK;
    });
}

TVZ_API TvBool TvGainGetControlType(int16_t axis, TvGainControlType* type) {
    return exported([&]() -> int32_t {
        if (const int32_t code = gainGate(axis)) return code;
        if (!type) return TV_ERR_ARG2;
        *type =
            TvGainControlType{kGainControlType.parameterId, kGainControlType.digit, kGainControlType.value};
        return TV_OK;
    });
}

TVZ_API TvBool TvGainGetParameterNumber(int16_t axis, int16_t* count) {
    return exported([&]() -> int32_t {
        if (const int32_t code = gainGate(axis)) return code;
        if (!count) return TV_ERR_ARG2;
        int32_t n = 0;
        if (const int32_t code = GainParameterCount(axis, &n)) return code;
        *count = static_cast<int16_t>(n);
        return TV_OK;
    });
}

// No size is passed: ids must have room for the count TvGainGetParameterNumber gives. If one id
// fails, those before it are already filled in.
TVZ_API TvBool TvGainGetParameter(int16_t axis, int32_t ids[]) {
    return exported([&]() -> int32_t {
        if (const int32_t code = gainGate(axis)) return code;
        if (!ids) return TV_ERR_ARG2;
        int32_t n = 0;
        if (const int32_t code = GainParameterCount(axis, &n)) return code;
        for (int i = 0; i < n; ++i)
            if (const int32_t code = GainParameterId(axis, i, &ids[i])) return code;
        return TV_OK;
    });
}

// The buffer must hold TV_HELP_PATH_SIZE bytes.
TVZ_API TvBool TvGainGetHelpID(int16_t axis, char* path) {
    return exported([&]() -> int32_t {
        if (const int32_t code = gainGate(axis)) return code;
        if (!path) return TV_ERR_ARG2;
        std::string text;
        if (const int32_t code = GainHelpPath(axis, text)) return code;
        platform::text::copyToField(path, TV_HELP_PATH_SIZE, text);
        return TV_OK;
    });
}

// Answers from the stored values without asking the drive. Before the first read the stored level
// is 0, which comes out as level 1.
TVZ_API TvBool TvGainGetOnePrmTuning(int16_t axis, int32_t* level) {
    return exported([&]() -> int32_t {
        if (const int32_t code = gainGate(axis)) return code;
        if (!level) return TV_ERR_ARG2;
        *level = OnePrmLevel(snapshot());
        return TV_OK;
    });
}

// Takes the two resonance values and starts reading the present gains. In model 2 the gains scale
// with sqrt(k1 / k2): 400 and 100 give a factor of 2.
TVZ_API TvBool TvGainSetKnownRes(int16_t axis, int32_t k1, int32_t k2) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = gainStarterGate(axis)) return code;
        // The known-resonance gains take the square root of K1 / K2.
        if (k1 < 0) return TV_ERR_ARG2;
        // k2 is the divisor of that quotient, so 0 is refused here although k1 may be 0.
        if (k2 <= 0) return TV_ERR_ARG3;
        // The previous body must be over before k1 and k2 change, since a known read copies them
        // at its end.
        FamilyWorker(Worker::Gain).Join();
        {
            std::lock_guard lock(tuning().mutex);
            tuning().state.k1 = k1;
            tuning().state.k2 = k2;
        }
        return startWorker(kSlotGainKnown, [axis] { readBody(axis, kSlotGainKnown, true); });
    });
}

// With known false, model 2 derives its factor from the stored Pn103 and model 1 leaves Pn80B at
// its stored value.
TVZ_API TvBool TvGainSetUnknownRes(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = gainStarterGate(axis)) return code;
        return startWorker(kSlotGainUnknown, [axis] { readBody(axis, kSlotGainUnknown, false); });
    });
}

// Needs a completed TvGainSetKnownRes or TvGainSetUnknownRes first, because the gains are computed
// from the values those store.
TVZ_API TvBool TvGainSetOnePrmTuning(int16_t axis, int32_t level) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = gainStarterGate(axis)) return code;
        // Level 0 has to be refused: model 1 divides by ten times the level.
        if (level < 1 || level > kMaxLevel) return TV_ERR_ARG2;
        return startWorker(kSlotGainTuning, [axis, level] { tuneBody(axis, level); });
    });
}

TVZ_API TvBool TvGainSetKnownResComplete(int16_t axis, int32_t* state) {
    return exported([&] { return slotState(axis, kSlotGainKnown, state); });
}

TVZ_API TvBool TvGainSetUnknownResComplete(int16_t axis, int32_t* state) {
    return exported([&] { return slotState(axis, kSlotGainUnknown, state); });
}

TVZ_API TvBool TvGainSetOnePrmTuningComplete(int16_t axis, int32_t* state) {
    return exported([&] { return slotState(axis, kSlotGainTuning, state); });
}

}  // extern "C"
