#pragma once

// The off-line inertia identification: a speed profile run forward and in
// reverse while the drive traces torque and speed, the ratio of total to
// motor inertia estimated from the torque integrated over the motion, and
// the tries until two estimates agree. One identification lives from
// TvInertiaBegin to TvInertiaEnd; its state is read and written under its
// mutex.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tvz {

inline constexpr int kInertiaSamples = 1000;

enum InertiaProcess : int32_t {
    kSettingProcess = 0,
    kDetectionProcess = 1,
    kIdentified = 2,
    kIdentificationFailed = 99,
};

// The profile (r/min) of reference type 0 (+-1000), 1 (+-500), 2 (+-250).
std::vector<int32_t> InertiaProfile(int type);

struct InertiaState {
    std::mutex mutex;  // guards every field below
    int32_t referenceType = 0;
    int32_t process = kSettingProcess;
    int32_t tries = 1;
    int32_t inertia = 0;  // percent
    int32_t cycle = 0;
    double factor = 0;      // C: the inertia quotient / 5.818
    double previous = 0;    // the last total-to-motor ratio
    int32_t direction = 0;  // 0 forward, 1 reverse
    int32_t subStep = 1;
    std::vector<int32_t> profile = std::vector<int32_t>(kInertiaSamples, 0);
    std::vector<int32_t> forward = std::vector<int32_t>(kInertiaSamples, 0);
    // traces[direction][channel]: channel 0 torque reference, 1 motor speed.
    std::vector<int32_t> traces[2][2];

    InertiaState();
};

std::shared_ptr<InertiaState> CurrentInertia();
void SetCurrentInertia(std::shared_ptr<InertiaState> state);

// What a reverse run's traces give: the next process, try, inertia and ratio.
struct InertiaOutcome {
    int32_t result = 0;  // 1 converged, 2 not yet, 3 the motion never came back
    int32_t inertia = 0;
    double ratio = 0;
};
// The estimate of both directions' traces (state's fields as they stand).
InertiaOutcome EstimateInertia(const InertiaState& state);
// The next process and try after `result` (process 2 or 99 give TV_ERR_INTERNAL).
int32_t AdvanceProcess(int32_t result, int32_t& process, int32_t& tries);

// The status code of a process, sub-step and direction, and its text in a
// language (1 Japanese, 2 English; other TV_ERR_LANGUAGE); codes without a
// text give an empty one.
int32_t InertiaStatusCode(int32_t process, int32_t subStep, int32_t direction);
int32_t InertiaStatusText(int16_t language, int32_t code, std::string& text);

}  // namespace tvz
