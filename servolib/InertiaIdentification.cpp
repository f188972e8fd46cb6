/*
 * Estimates an inertia ratio from traced torque and speed and steers the tries that refine it.
 * InertiaProfile gives the speed curve, the traces gathered in an InertiaState go through
 * EstimateInertia, and its result drives AdvanceProcess, which picks the next process and try. The
 * two status functions turn that position into a code and then a text. The current state sits
 * behind its own mutex and is handed out as a shared pointer. EstimateInertia takes no lock and
 * leaves the state unchanged, so locking and storing the outcome fall to the caller.
 */
#include "servolib/InertiaIdentification.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "servolib/DataTrace.h"
#include "servolib/Resident.h"
#include "servolib/include/tvzelta.h"

namespace tvz {
namespace {

struct ReferenceType {
    int32_t peak;
    int32_t reverse;
    double divisors[2];  // forward, reverse
};
constexpr ReferenceType kReferenceTypes[] = {
    {1000, -1000, {-41500, 41500}},
    {500, -500, {-20250, 20250}},
    {250, -250, {-10200, 10200}},
};

constexpr int kSpeedStep = 10;
constexpr int kHoldEnd = 440;
constexpr int kReverseEnd = 880;
constexpr int kSumFrom = 221;
constexpr int kWindowFirst = 600;
constexpr int kWindowLast = 780;
constexpr int kLastTry = 7;
constexpr double kApproach = 0.6;

struct Bounds {
    double upper;
    double lower;
};
// By try 0 ... 7; tries 0 and 1 never converge.
constexpr Bounds kBounds[] = {{0, 1},     {0, 1},       {1.05, 0.95}, {1.05, 0.95},
                              {1.1, 0.9}, {1.15, 0.85}, {1.2, 0.8},   {1.25, 0.75}};

// The ratio is the previous estimate over the new one, and the accepted band widens with the
// tries. With 2.0 before and 1.85 now it is about 1.08: refused at try 2 (up to 1.05), accepted at
// try 4 (up to 1.1). Tries beyond 7 keep the last band.
bool converges(int32_t tries, double ratio) {
    if (tries < 2) return false;
    const Bounds& b = kBounds[std::min(tries, kLastTry)];
    return b.lower <= ratio && ratio <= b.upper;
}

// The torque summed from sample 221 until the speed sum comes back through
// zero within samples 600 ... 780; false when it never does.
bool torqueIntegral(const std::vector<int32_t>& torque, const std::vector<int32_t>& speed, bool forward,
                    double* integral) {
    double a = 0, b = 0;
    for (int i = kSumFrom; i < kInertiaSamples; ++i) {
        a += AnalogValueOf(torque[i]);
        b += AnalogValueOf(speed[i]);
        // Ending where the speed sum is back at zero makes torque proportional to speed cancel out
        // of the integral. For the ideal curve of type 0, summed in r/min, that is index 657. The
        // window counts samples from one, so it covers indices 599 to 779.
        const bool inWindow = i + 1 >= kWindowFirst && i + 1 <= kWindowLast;
        if (inWindow && (forward ? b <= 0 : b >= 0)) {
            *integral = a;
            return true;
        }
    }
    return false;
}

int32_t percentOf(double h) {
    // Clamped before the cast, because a double outside the int32_t range has no defined
    // conversion. A ratio of 2.5 gives 150.
    return static_cast<int32_t>(std::trunc(std::clamp((h - 1) * 100, -2.0e9, 2.0e9)));
}

struct StepText {
    const char* english;
    const char* japanese;
};
constexpr StepText kPhases[] = {
    {"Setting Process/Forward Measurement...", "同定処理/正転計測..."},
    {"Setting Process/Reverse Measurement...", "同定処理/逆転計測..."},
    {"Detection Process/Forward Measurement...", "検証処理/正転計測..."},
    {"Detection Process/Reverse Measurement...", "検証処理/逆転計測..."},
};
constexpr StepText kSubSteps[] = {
    {"Run preparation", "運転準備"}, {"Run preparation complete", "運転準備完了"}, {"Running", "運転中"},
    {"Run complete", "運転完了"},    {"Data transmission", "データ転送中"},
};

struct InertiaHolder {
    std::mutex mutex;  // guards current
    std::shared_ptr<InertiaState> current;
};

InertiaHolder& inertiaHolder() {
    return Resident<InertiaHolder>();
}

}  // namespace

std::shared_ptr<InertiaState> CurrentInertia() {
    std::lock_guard lock(inertiaHolder().mutex);
    return inertiaHolder().current;
}

void SetCurrentInertia(std::shared_ptr<InertiaState> state) {
    std::lock_guard lock(inertiaHolder().mutex);
    inertiaHolder().current = std::move(state);
}

std::vector<int32_t> InertiaProfile(int type) {
    const ReferenceType& t = kReferenceTypes[type];
    // Type 0 has a ramp of 100 samples: up in 0 to 99, peak to 339, down to reverse at 539, held
    // to 779, back at zero at 879, then zeros. Taking the ramp off kHoldEnd puts the zero crossing
    // at index 439 for every type.
    const int ramp = t.peak / kSpeedStep;
    std::vector<int32_t> p(kInertiaSamples, 0);
    int i = 0;
    for (int32_t v = 0; v < t.peak; v += kSpeedStep) p[i++] = v;
    while (i < kHoldEnd - ramp) p[i++] = t.peak;
    for (int32_t v = t.peak - kSpeedStep; v >= t.reverse; v -= kSpeedStep) p[i++] = v;
    while (i < kReverseEnd - ramp) p[i++] = t.reverse;
    for (int32_t v = t.reverse + kSpeedStep; v <= 0; v += kSpeedStep) p[i++] = v;
    return p;
}

InertiaState::InertiaState() {
    for (auto& direction : traces)
        for (auto& channel : direction) channel.assign(kInertiaSamples, 0);
}

InertiaOutcome EstimateInertia(const InertiaState& s) {
    InertiaOutcome out;
    double integrals[2] = {};
    for (int d = 0; d < 2; ++d)
        if (!torqueIntegral(s.traces[d][0], s.traces[d][1], d == 0, &integrals[d])) {
            out.result = 3;
            out.inertia = s.inertia;
            out.ratio = s.previous;
            return out;
        }
    const ReferenceType& t = kReferenceTypes[s.referenceType];
    // Between the start of the sum and its end a forward run goes from peak to reverse speed, so
    // its torque sum is negative; the negative divisor turns it positive, and both directions can
    // be averaged.
    const double h = (integrals[1] * s.factor / t.divisors[1] + integrals[0] * s.factor / t.divisors[0]) / 2;
    const double ratio = s.previous / h;
    if (converges(s.tries, ratio)) {
        out.result = 1;
        out.inertia = std::max(0, percentOf(h));
    } else {
        out.result = 2;
        // Moves 60% of the way to the new estimate: from 100 with h at 2.5 the step is (150 - 100)
        // * 0.6 = 30, giving 130.
        const double step = std::trunc(std::clamp(((h - 1) * 100 - s.inertia) * kApproach, -2.0e9, 2.0e9));
        out.inertia = static_cast<int32_t>(std::clamp(s.inertia + step, 0.0, 2.0e9));
    }
    out.ratio = h;
    return out;
}

int32_t AdvanceProcess(int32_t result, int32_t& process, int32_t& tries) {
    // A failed measurement ends the identification whatever the process was, so it is handled
    // before the process check.
    if (result == 3) {
        process = kIdentificationFailed;
        ++tries;
        return TV_OK;
    }
    if (process != kSettingProcess && process != kDetectionProcess) return TV_ERR_INTERNAL;
    if (result == 1) {
        // Tested before process is overwritten below; a converged setting process keeps its try
        // count for the detection.
        if (process == kDetectionProcess) tries = 0;
        process = process == kSettingProcess ? kDetectionProcess : kIdentified;
        return TV_OK;
    }
    if (tries >= kLastTry) {
        process = kIdentificationFailed;
    } else {
        process = kSettingProcess;
        ++tries;
    }
    return TV_OK;
}

int32_t InertiaStatusCode(int32_t process, int32_t subStep, int32_t direction) {
    const int32_t step = subStep + (direction == 1 ? 5 : 0);
    switch (process) {
        case kSettingProcess:
            return step;
        case kDetectionProcess:
            return 100 + step;
        case kIdentified:
            return 200;
        case kIdentificationFailed:
            return 201;
        default:
            return 0;
    }
}

int32_t InertiaStatusText(int16_t language, int32_t code, std::string& text) {
    if (language != TV_LANGUAGE_JAPANESE && language != TV_LANGUAGE_ENGLISH) return TV_ERR_LANGUAGE;
    const bool english = language == TV_LANGUAGE_ENGLISH;
    text.clear();
    if (code == 200)
        text = english ? "Inertia Identification.........Complete" : "イナーシャ同定.........完了";
    if (code == 201) text = english ? "Inertia Identification.........Failed" : "イナーシャ同定.........失敗";
    // Code 108 has base 8: phase 3 (detection, reverse) and sub-step index 2, "Running". Codes 0
    // and 100 fall outside 1 to 10 and leave the text empty.
    const int32_t base = code > 100 ? code - 100 : code;
    if (code == 200 || code == 201 || base < 1 || base > 10 || (code > 10 && code < 101) || code > 110)
        return TV_OK;
    const StepText& phase = kPhases[(code > 100 ? 2 : 0) + (base > 5 ? 1 : 0)];
    const StepText& step = kSubSteps[(base - 1) % 5];
    text = std::string(english ? phase.english : phase.japanese) + (english ? step.english : step.japanese);
    // The detection's "run complete" has one dot more in Japanese.
    if (!english && (code == 104 || code == 109))
        text.insert(text.size() - std::string("運転完了").size(), ".");
    return TV_OK;
}

}  // namespace tvz
