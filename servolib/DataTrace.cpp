/*
 * Converts levels, trace words and trigger settings between register values and engineering units,
 * and holds the state the trace calls share. The conversions work from their arguments alone. The
 * current trace and the resolved channels sit in one resident holder under one mutex; readers get
 * a shared pointer to the trace and a copy of the channels, so neither needs that lock afterwards.
 */
#include "servolib/DataTrace.h"

#include <algorithm>
#include <cmath>

#include "servolib/BlockTransfer.h"
#include "servolib/Resident.h"

namespace tvz {
namespace {

constexpr float kScaleFactor = 1.0f / 15000.0f;
constexpr double kDriveScale = 15000.0;
constexpr float kSampleLimit = 32767.0f;

double pulseFactor(const ConversionInputs& in) {
    return in.cycle == 125 ? 30000000.0 : 60000000.0;
}

struct TraceHolder {
    std::mutex mutex;  // guards current and channels
    std::shared_ptr<Trace> current;
    TraceChannels channels;
};

TraceHolder& traceHolder() {
    return Resident<TraceHolder>();
}

}  // namespace

// Truncates toward zero and leaves value unwritten on an error. Kind 1 with level 5 and v1 3000
// gives 5 * 15000 / 3000 = 25. Kind 3 with level 3000, cycle 250, 20 encoder bits and g1 = g2 = 1
// gives 13107.2, stored as 13107.
int32_t LevelToRegister(int kind, double level, const ConversionInputs& in, int32_t* value) {
    double r = 0;
    switch (kind) {
        case 1:
        case 2: {
            const int32_t v = kind == 1 ? in.v1 : in.v2;
            if (v == 0) return TV_ERR_INTERNAL;
            r = level * kDriveScale / v;
            break;
        }
        case 3: {
            const double divisor = pulseFactor(in) * in.g1;
            if (divisor == 0) return TV_ERR_INTERNAL;
            r = level * static_cast<float>(in.cycle) * std::ldexp(1.0, in.encoderBits) * in.g2 / divisor;
            break;
        }
        case 4:
            r = level;
            break;
        default:
            return TV_ERR_INTERNAL;
    }
    *value = static_cast<int32_t>(std::trunc(r));
    return TV_OK;
}

int32_t RegisterToLevel(int kind, int32_t value, const ConversionInputs& in, float* level) {
    switch (kind) {
        case 1:
        case 2: {
            const int32_t v = kind == 1 ? in.v1 : in.v2;
            *level = static_cast<float>(value) * static_cast<float>(v) * kScaleFactor;
            return TV_OK;
        }
        // The inverse of kind 3 above, limited to +-32767. Kinds 1 and 2 only multiply on the way
        // back, so they need no divisor test.
        case 3: {
            const double divisor = static_cast<float>(in.cycle) * std::ldexp(1.0, in.encoderBits) * in.g2;
            if (divisor == 0) return TV_ERR_INTERNAL;
            const double l = value * pulseFactor(in) * in.g1 / divisor;
            *level = static_cast<float>(std::clamp(l, -double{kSampleLimit}, double{kSampleLimit}));
            return TV_OK;
        }
        case 4:
            *level = static_cast<float>(value);
            return TV_OK;
        default:
            return TV_ERR_INTERNAL;
    }
}

int32_t AnalogValueOf(int32_t word) {
    // 0x7FFF gives 32767 - 32768 = -1, and 0x3FFF stays 16383. Bit 15 is masked off because it
    // carries the IO sample.
    const int32_t v = word & 0x7FFF;
    return (v & 0x4000) ? v - 0x8000 : v;
}

float IoValueOf(int32_t word, int32_t inverted) {
    const bool bit = (word & 0x8000) != 0;
    return bit != (inverted != 0) ? 1.0f : 0.0f;
}

// Trigger index 10 with pre-trigger 100 in a ring of 1000 gives -90, so 910. An empty ring gives 0
// instead of a division by zero.
int RingStart(int32_t triggerIndex, int32_t pretrigger, int samples) {
    int start = static_cast<int16_t>(static_cast<int16_t>(triggerIndex) - static_cast<int16_t>(pretrigger));
    if (start < 0) start += samples;
    // A drive's index beyond its ring still names a place in it.
    return samples > 0 ? ((start % samples) + samples) % samples : 0;
}

// Kinds 3 and 4 share code 3, so kind 4 with edge 2 gives 3 + 8 = 11. The kind indexes the table
// directly and must be 0 to 4.
int32_t TriggerRegister(int kind, int edge) {
    static constexpr int32_t kKinds[] = {0, 1, 2, 3, 3};
    return kKinds[kind] + 4 * edge;
}

TraceChannels ResolvedChannels() {
    std::lock_guard lock(traceHolder().mutex);
    return traceHolder().channels;
}

void SetResolvedChannels(const TraceChannels& channels) {
    std::lock_guard lock(traceHolder().mutex);
    traceHolder().channels = channels;
}

void ClearResolvedChannels() {
    SetResolvedChannels({});
}

Trace::Trace(int samples, int32_t cycle)
    : samples(samples), cycle(cycle), blocks(2 * samples / kTransferBlockWords) {
    for (auto& r : raw) r.assign(static_cast<std::size_t>(samples), 0);
    for (auto& c : converted) c.assign(static_cast<std::size_t>(samples), 0.0f);
}

// The returned pointer keeps the trace alive after SetCurrentTrace replaces it; its fields still
// need the trace's own mutex.
std::shared_ptr<Trace> CurrentTrace() {
    std::lock_guard lock(traceHolder().mutex);
    return traceHolder().current;
}

void SetCurrentTrace(std::shared_ptr<Trace> trace) {
    std::lock_guard lock(traceHolder().mutex);
    traceHolder().current = std::move(trace);
}

}  // namespace tvz
