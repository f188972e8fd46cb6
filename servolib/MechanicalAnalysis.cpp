/*
 * Builds a swept-sine excitation, accumulates the drive's responses into spectra and derives
 * resonance frequencies from the averaged result. A trace goes through ProcessTrace once its
 * samples are in `responses` for the current direction; the trace that completes the total also
 * computes the response, which ResonancePointsOf can then search. Measurement's methods do not
 * lock its mutex, so the caller must hold it. The holder's own mutex covers only the pointer to
 * the current measurement.
 */
#include "servolib/MechanicalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "servolib/Resident.h"

namespace tvz {
namespace {

constexpr float kOfferedShare = 0.8f;
constexpr float kSweepShare = 0.999f;
constexpr int32_t kDriveScale = 15000;
constexpr int kReferenceChannel = 1;
constexpr int kResponseChannel = 2;

}  // namespace

// The first decimal of what truncation left decides.
int32_t RoundReferenceSample(float v) {
    // Clamped first, since converting a float outside the range of int16_t is undefined.
    v = std::clamp(v, -32768.0f, 32767.0f);
    const auto s = static_cast<int16_t>(std::trunc(v));
    // 2.5 leaves 5 and becomes 3; 2.46 leaves 4 and stays 2; -2.7 leaves -7 and stays -2.
    return std::trunc((v - static_cast<float>(s)) * 10) >= 5 ? s + 1 : s;
}

namespace {

struct MeasurementHolder {
    std::mutex mutex;  // guards current
    std::shared_ptr<Measurement> current;
};

MeasurementHolder& measurementHolder() {
    return Resident<MeasurementHolder>();
}

}  // namespace

AnalysisReference MakeAnalysisReference(const TvFftReference& record, int samples, int points, int bins,
                                        uint32_t divisor) {
    AnalysisReference out;
    const float t = static_cast<float>(record.time_base) * 1e-6f;
    const float f0 = record.start_frequency, f1 = record.end_frequency;
    // Half the slope, because the phase multiplies fi by i again: the momentary frequency is f0 +
    // 2ki, which reaches f1 at i = points, while fi itself only gets halfway.
    const float k = (f1 - f0) / (2.0f * static_cast<float>(points));
    const float amplitude = record.amplitude;
    std::vector<float> sweep(static_cast<std::size_t>(points), 0.0f);
    for (int i = 0; i < points; ++i) {
        const float fi = f0 + static_cast<float>(i) * k;
        if (f0 <= fi && fi <= f1)
            sweep[i] =
                amplitude * std::sin(2.0f * std::numbers::pi_v<float> * fi * static_cast<float>(i) * t);
    }
    // Ends the sweep on the plain offset, which the samples after it also hold.
    if (points > 0) sweep[points - 1] = 0;
    out.samples.resize(static_cast<std::size_t>(samples));
    out.forward.resize(out.samples.size());
    out.reverse.resize(out.samples.size());
    for (int i = 0; i < samples; ++i) {
        out.samples[i] =
            i < points ? RoundReferenceSample(static_cast<float>(record.offset) + sweep[i]) : record.offset;
        // The 64-bit product keeps the division signed; a 32-bit one would turn unsigned against
        // `divisor` and spoil negative samples. A sample of -10 with divisor 100 gives -1500.
        out.forward[i] = static_cast<int32_t>(static_cast<int64_t>(out.samples[i]) * kDriveScale / divisor);
        out.reverse[i] = -out.forward[i];
    }
    // Half the sampling rate spread over bins - 1 steps: 250 µs and 513 bins give 2000 / 512 =
    // 3.90625 Hz.
    out.step = 1.0f / (2.0f * t) / static_cast<float>(bins - 1);
    // Starts at 1 to leave out the bin at 0 Hz. A step of 0.4 Hz gives bin 3, at 1.2 Hz.
    int i = 1;
    while (i < bins - 1 && static_cast<float>(i) * out.step < 1.0f) ++i;
    out.firstBin = i;
    out.firstFrequency = static_cast<float>(i) * out.step;
    return out;
}

ResonancePoints ResonancePointsOf(const std::vector<fft::Complex>& response, int firstBin, int offered,
                                  float step) {
    ResonancePoints points;
    const fft::ResonanceBins found = fft::FindResonance(response.data(), response.size());
    // The last offered bin, inclusive. The loop stops at the first bin above it, so bins listed
    // later are dropped as well.
    const int last = firstBin + offered - 1;
    for (int i = 0; i < found.count && found.bins[i] <= last; ++i)
        points.frequencies[points.count++] =
            static_cast<int16_t>(std::trunc(static_cast<float>(found.bins[i]) * step));
    if (found.antiFound && found.antiBin <= last) {
        points.antiFound = 1;
        points.antiFrequency = static_cast<int16_t>(std::trunc(static_cast<float>(found.antiBin) * step));
    }
    return points;
}

// Members are initialised in the order the struct declares them, and the later sizes and buffers
// are computed from the earlier ones, so that order must be kept.
Measurement::Measurement()
    : transformSize(static_cast<int>(fft::NextPowerOfTwo(kAnalysisSamples))),
      bins(transformSize / 2 + 1),
      offeredBins(static_cast<int>(static_cast<float>(bins) * kOfferedShare)),
      sweepPoints(static_cast<int>(static_cast<float>(kAnalysisSamples) * kSweepShare)),
      spectra(2, static_cast<std::size_t>(bins)),
      response(static_cast<std::size_t>(bins)),
      coherence(static_cast<std::size_t>(bins)) {
    for (auto& r : responses) r.assign(kAnalysisSamples, 0);
    excitation.samples.assign(kAnalysisSamples, 0);
    excitation.forward.assign(kAnalysisSamples, 0);
    excitation.reverse.assign(kAnalysisSamples, 0);
}

void Measurement::ClearResults() {
    direction = 0;
    tracesProcessed = 0;
    // Must be set again before the next trace: against 0 the counter, already 1 after one trace,
    // does not match and no response is computed.
    totalTraces = 0;
    excitation.step = 0;
    excitation.firstFrequency = 0;
    excitation.firstBin = 0;
    scale = 0;
    spectra.Clear();
    for (auto& r : responses) std::fill(r.begin(), r.end(), 0);
    std::fill(response.begin(), response.end(), fft::Complex{});
    std::fill(coherence.begin(), coherence.end(), 0.0);
}

int32_t Measurement::ProcessTrace() {
    try {
        std::vector<double> reference(kAnalysisSamples), measured(kAnalysisSamples);
        // `excitation.samples` holds the forward sweep only, so the reverse direction negates it.
        const double sign = direction == 0 ? 1.0 : -1.0;
        for (int i = 0; i < kAnalysisSamples; ++i) {
            reference[i] = sign * excitation.samples[i];
            // The low 16 bits are a signed number: 0xFFFF becomes -1.
            measured[i] = static_cast<int16_t>(responses[direction][i] & 0xFFFF);
        }
        const double* channels[] = {reference.data(), measured.data()};
        // A failure here, like a failed allocation, returns before the counter moves, so the trace
        // is not counted.
        if (const int32_t code = fft::AccumulateSpectra(
                kAnalysisSamples, static_cast<std::size_t>(transformSize), channels, spectra))
            return code;
    } catch (const std::bad_alloc&) {
        return TV_ERR_INTERNAL;
    }
    if (++tracesProcessed != totalTraces) return TV_OK;
    const int traces = tracesProcessed;
    // Reset before the computation, so the next series counts from 0 even if this one fails.
    tracesProcessed = 0;
    return fft::ComputeFrequencyResponse(kReferenceChannel, kResponseChannel, traces, spectra,
                                         response.data(), coherence.data(), scale);
}

int Measurement::OfferedCount() const {
    // The smaller of the fixed share and what remains from the first bin: with 513 bins the share
    // is 410, but a first bin of 200 leaves 313.
    return std::max(0, std::min(offeredBins, bins - excitation.firstBin));
}

std::shared_ptr<Measurement> CurrentMeasurement() {
    std::lock_guard lock(measurementHolder().mutex);
    return measurementHolder().current;
}

void SetCurrentMeasurement(std::shared_ptr<Measurement> measurement) {
    std::lock_guard lock(measurementHolder().mutex);
    measurementHolder().current = std::move(measurement);
}

}  // namespace tvz
