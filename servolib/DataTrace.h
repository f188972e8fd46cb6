#pragma once

// The data trace: what it records (two analog quantities and two IO signals
// resolved from the model's tables), the conversions between the drive's
// register values and engineering units, and the samples of a trace. One
// trace lives from TvTraceBegin to TvTraceEnd, held by shared pointers like
// the mechanical analysis's measurement; the resolved channels outlive it
// (a trace can be transferred with what the last set-up resolved).

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "servolib/ModelTables.h"
#include "servolib/include/tvzelta.h"

namespace tvz {

// What the conversions of a channel need of the drive: the scale registers
// (8701, 8702), the sampling cycle, the encoder bits and the gear (0202, 0203).
struct ConversionInputs {
    int32_t v1 = 0;
    int32_t v2 = 0;
    int32_t cycle = 0;
    int32_t encoderBits = 0;
    int32_t g1 = 0;
    int32_t g2 = 0;
};

// Level (engineering unit) to register value and back by conversion kind
// 1 ... 4; another kind, or a divisor of 0, gives TV_ERR_INTERNAL.
int32_t LevelToRegister(int kind, double level, const ConversionInputs& in, int32_t* value);
int32_t RegisterToLevel(int kind, int32_t value, const ConversionInputs& in, float* level);
// The analog value of a raw trace word: its low 15 bits, bit 14 the sign.
int32_t AnalogValueOf(int32_t word);
// The IO sample of a raw word: bit 15, inverted when the signal is.
float IoValueOf(int32_t word, int32_t inverted);
// Where a trace starts in the drive's ring of `samples` words: the trigger
// index less the pre-trigger, as a signed 16-bit difference, wrapped.
int RingStart(int32_t triggerIndex, int32_t pretrigger, int samples);

// Register 0x5004 of a trigger kind 0 ... 4 and edge 0 ... 3.
int32_t TriggerRegister(int kind, int edge);

struct TraceChannels {
    TraceObject objects[2]{};  // conversion kind 0 until a set-up resolved them
    TraceSignal signals[2]{};
};
TraceChannels ResolvedChannels();
void SetResolvedChannels(const TraceChannels& channels);
void ClearResolvedChannels();

struct Trace {
    Trace(int samples, int32_t cycle);

    std::mutex mutex;  // guards every field below
    int samples;
    int32_t cycle;
    int blocks;
    std::optional<int32_t> lastWrittenLevel;
    TvTraceSetup setup{};
    std::vector<int32_t> raw[2];
    std::vector<float> converted[4];  // analog 1, analog 2, IO 1, IO 2
};

std::shared_ptr<Trace> CurrentTrace();
void SetCurrentTrace(std::shared_ptr<Trace> trace);

}  // namespace tvz
