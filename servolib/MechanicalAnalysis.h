#pragma once

// The measurement of the mechanical analysis: its fixed sizes, the swept
// sine that excites the drive, the responses read back, the spectra averaged
// over the traces and the resonance points. One measurement lives from
// TvFFTBegin to TvFFTEnd; the exports and the worker each hold it by a
// shared pointer, so a result read or a worker still running never meets
// freed buffers, and every field is read and written under its mutex.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "servolib/FftMath.h"
#include "servolib/include/tvzelta.h"

namespace tvz {

inline constexpr int kAnalysisSamples = 1000;
inline constexpr int kAnalysisBlock = 125;
inline constexpr int kAnalysisBlocks = kAnalysisSamples / kAnalysisBlock;

// The excitation built from a reference record: the rounded sweep in
// percent (the transform's input), the drive's forward reference and its
// negation, and the frequencies of the spectrum bins.
struct AnalysisReference {
    std::vector<int32_t> samples;
    std::vector<int32_t> forward;
    std::vector<int32_t> reverse;
    float step = 0;            // Hz per bin: sampling rate / transform size
    int firstBin = 0;          // the first bin at 1 Hz or above
    float firstFrequency = 0;  // its frequency
};

// A sample of the excitation in percent as the drive takes it: positive
// halves rounded up, negative values truncated toward zero.
int32_t RoundReferenceSample(float v);

// The sweep from f0 to f1 over `points` samples of `samples`, each rounded
// as the drive takes it (positive halves up, negative values toward zero),
// scaled for the drive by 15000 / divisor (divisor > 0).
AnalysisReference MakeAnalysisReference(const TvFftReference& record, int samples, int points, int bins,
                                        uint32_t divisor);

struct ResonancePoints {
    int16_t count = 0;
    int16_t frequencies[3] = {};  // only the first `count` are meaningful (all 0 when none)
    int16_t antiFound = 0;
    int16_t antiFrequency = 0;
};

// The resonance search over all bins of `response`, kept to the `offered`
// bins from `firstBin` and converted to Hz.
ResonancePoints ResonancePointsOf(const std::vector<fft::Complex>& response, int firstBin, int offered,
                                  float step);

struct Measurement {
    Measurement();

    std::mutex mutex;  // guards every field below
    // Sizes.
    int transformSize;
    int bins;
    int offeredBins;
    int sweepPoints;
    // Drive state read at begin.
    int32_t cycle = 0;
    int16_t periodMin = 0;
    int16_t periodMax = 0;
    // What the caller set.
    TvFftCondition condition{};
    TvFftReference reference{};
    AnalysisReference excitation;
    double scale = 0;
    int totalTraces = 0;
    int tracesProcessed = 0;
    int direction = 0;  // 0 forward, 1 reverse
    // Results.
    std::vector<int32_t> responses[2];
    fft::SpectrumTable spectra;
    std::vector<fft::Complex> response;
    std::vector<double> coherence;

    // Back to no results: counts, frequencies, spectra, responses cleared.
    void ClearResults();
    // Adds the response of the current direction to the spectra and, once
    // every trace is in, computes the averaged response.
    int32_t ProcessTrace();
    // The number of result values offered from the first bin (never beyond the last bin).
    int OfferedCount() const;
};

std::shared_ptr<Measurement> CurrentMeasurement();
void SetCurrentMeasurement(std::shared_ptr<Measurement> measurement);

}  // namespace tvz
