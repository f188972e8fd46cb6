#pragma once

// The numeric core of the mechanical analysis: the discrete Fourier
// transform, complex arithmetic on pairs of doubles, spectra accumulated over traces, the
// averaged frequency response with its coherence, and the search for
// resonance and anti-resonance bins. No state and no drive traffic: every
// operation works on its caller's arrays and frees its temporaries before
// it returns. Operations give 0 or TV_ERR_INTERNAL (no memory, a signal
// longer than the transform, an averaging count of 0).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvz::fft {

struct Complex {
    double re = 0;
    double im = 0;
};

Complex Product(Complex a, Complex b);
// a * conj(b)
Complex ConjugateProduct(Complex a, Complex b);
Complex Sum(Complex a, Complex b);
// (0, 0) when |b|^2 is exactly 0.
Complex Quotient(Complex a, Complex b);
Complex Conjugate(Complex a);
// |z|: the square root of the real part of z * conj(z).
double Magnitude(Complex z);
// 0 magnitude, 1 phase (atan2 of imaginary over real), 2 real, 3 imaginary part.
double Component(Complex z, int kind);

// The smallest power of two not below n (1 for 0).
uint32_t NextPowerOfTwo(uint32_t n);

// In place over n = 2^p real and imaginary parts: direction +1 gives
// sum x[t] e^(-i 2 pi k t / n), -1 the inverse with the factor 1/n; the
// result in natural order. n must be a power of two. Radix-4 passes that
// sort themselves (no bit-reversal pass) over a scratch copy and a table of
// twiddles, both made for the call.
int32_t Transform(double* re, double* im, std::size_t n, int direction);

// The first `bins` values of the spectrum of `count` samples zero-filled to
// n points, (2/n) sum x[t] e^(-i 2 pi k t / n): the samples start
// (n - count) / 2 points into the frame and fill it up to point `count` (its
// last point when count is n); the samples beyond that are left out.
int32_t ChannelSpectrum(const double* samples, std::size_t count, std::size_t n, std::size_t bins,
                        Complex* out);

// The accumulators of `channels` channels: slot [r][c] for c <= r holds the
// sum of X_r * conj(X_c) over the traces; slots above the diagonal stay 0.
// With two channels: [0][0] Sxx, [1][0] Syx, [1][1] Syy.
class SpectrumTable {
public:
    SpectrumTable(std::size_t channels, std::size_t bins);
    std::size_t channels() const { return channels_; }
    std::size_t bins() const { return bins_; }
    Complex* slot(std::size_t row, std::size_t column) { return &data_[(row * channels_ + column) * bins_]; }
    const Complex* slot(std::size_t row, std::size_t column) const {
        return &data_[(row * channels_ + column) * bins_];
    }
    void Clear();

private:
    std::size_t channels_;
    std::size_t bins_;
    std::vector<Complex> data_;
};

// Transforms each of the table's channels (`count` samples each, frame of n
// points) and adds the products to the table.
int32_t AccumulateSpectra(std::size_t count, std::size_t n, const double* const* signals,
                          SpectrumTable& table);

// Scales the cross-spectrum of the response over the reference channel
// (1-based numbers) by `scale` and the response's auto-spectrum by scale^2,
// then H = cross / reference auto-spectrum and coherence = |cross|^2 /
// (response auto * reference auto) (0 where that is 0), and divides every
// slot of the lower triangle by `traces`.
int32_t ComputeFrequencyResponse(int referenceChannel, int responseChannel, int traces, SpectrumTable& table,
                                 Complex* response, double* coherence, double scale);

struct ResonanceBins {
    bool antiFound = false;
    int antiBin = 0;
    int count = 0;     // 0 ... 3
    int bins[3] = {};  // ascending; once one is found, the rest hold bins - 1
};

// Up to three resonance bins and one anti-resonance bin of |H| over all of
// its bins.
ResonanceBins FindResonance(const Complex* response, std::size_t bins);

}  // namespace tvz::fft
