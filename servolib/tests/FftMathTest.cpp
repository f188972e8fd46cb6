// The frequency-analysis mathematics against known spectra: the expected
// values are those of the formulas evaluated independently, written out.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "servolib/FftMath.h"
#include "servolib/MechanicalAnalysis.h"

namespace tvz::fft {
namespace {

constexpr double kPi = std::numbers::pi;

// A power of two comes back unchanged, 1 included, and anything else is rounded up: 1025 becomes
// 2048, not 1024.
TEST(FftMath, NextPowerOfTwo) {
    EXPECT_EQ(NextPowerOfTwo(1024), 1024u);
    EXPECT_EQ(NextPowerOfTwo(1000), 1024u);
    EXPECT_EQ(NextPowerOfTwo(1025), 2048u);
    EXPECT_EQ(NextPowerOfTwo(1), 1u);
}

// The transform against a plain evaluation of its sums, both directions,
// and a round trip at the largest size the benchmark uses.
TEST(FftMath, TransformIsTheDiscreteFourierTransform) {
    constexpr std::size_t n = 1024;
    std::vector<double> re(n), im(n);
    // Real and imaginary parts differ and neither is symmetric, so swapped parts or a wrong sign
    // in the exponent would show.
    for (std::size_t t = 0; t < n; ++t) {
        re[t] = std::sin(0.37 * t) + 0.5 * std::cos(1.3 * t * t / n);
        im[t] = std::cos(0.11 * t);
    }
    // Direction 1 uses e^(-i...) and leaves the sum unscaled; -1 uses e^(+i...) and divides by n.
    // One call each way therefore gives the input back.
    for (const int direction : {1, -1}) {
        std::vector<double> r = re, i = im;
        ASSERT_EQ(Transform(r.data(), i.data(), n, direction), 0);
        // Summing directly costs n terms a bin, so only every 37th is compared: 0, 37 and so on up
        // to 999, 28 bins in all. An odd step reaches odd and even bins alike.
        for (std::size_t k = 0; k < n; k += 37) {
            std::complex<double> sum;
            // The product k t is reduced modulo n before it becomes an angle. Whole turns change
            // nothing, and the smaller angle keeps more of its digits.
            for (std::size_t t = 0; t < n; ++t)
                sum += std::complex<double>(re[t], im[t]) *
                       std::polar(1.0, -direction * 2 * kPi * static_cast<double>(k * t % n) / n);
            if (direction < 0) sum /= static_cast<double>(n);
            EXPECT_NEAR(r[k], sum.real(), 1e-9) << direction << " " << k;
            EXPECT_NEAR(i[k], sum.imag(), 1e-9) << direction << " " << k;
        }
    }
    constexpr std::size_t big = 16384;
    std::vector<double> r(big), i(big, 0.0);
    for (std::size_t t = 0; t < big; ++t) r[t] = std::sin(0.001 * t * t);
    // The transform overwrites its input, so a copy is needed to compare the round trip with.
    const std::vector<double> original = r;
    ASSERT_EQ(Transform(r.data(), i.data(), big, 1), 0);
    ASSERT_EQ(Transform(r.data(), i.data(), big, -1), 0);
    for (std::size_t t = 0; t < big; t += 97) EXPECT_NEAR(r[t], original[t], 1e-12);
    EXPECT_NE(Transform(r.data(), i.data(), 1000, 1), 0) << "not a power of two";
}

// One row of the table: count samples are generated, n is the size of the transform, and only the
// bins listed are compared.
struct KnownSpectrum {
    const char* what;
    std::size_t count, n;
    std::vector<double> (*signal)();
    std::vector<std::pair<std::size_t, Complex>> bins;  // expected values
};

std::vector<double> impulse() {
    std::vector<double> x(16, 0.0);
    // The sum is 1 in each bin, so the scale 2/n alone remains: 2/16 is 0.125.
    x[0] = 1;
    return x;
}
std::vector<double> sumOfSines() {
    std::vector<double> x(64);
    // With the scale 2/n a cosine of amplitude 3 gives 3 in its bin and a sine of amplitude 2
    // gives -2i. The constant 1.5 is doubled as well and reads 3 in bin 0.
    for (std::size_t t = 0; t < x.size(); ++t)
        x[t] = 1.5 + 3 * std::cos(2 * kPi * 4 * t / 64) + 2 * std::sin(2 * kPi * 5 * t / 64);
    return x;
}
std::vector<double> alternating() {
    // The signs match those of bin 4, so the sum is 8, and 8 times 2/8 gives 2. The amplitude is
    // only 1: like bin 0, the highest bin gets the factor 2.
    return {1, -1, 1, -1, 1, -1, 1, -1};
}
// A cosine of 100 cycles per 1024 points, 1000 samples of it in a frame of
// 1024: 12 zeros before, samples 0 to 988 at points 12 to 1000, zeros after.
std::vector<double> zeroFilled() {
    std::vector<double> x(1000);
    // Samples 989 to 999 find no place in the frame and do not enter the spectrum. Cutting the
    // cosine off like this is what spreads it into bins 0, 99 and 101.
    for (std::size_t t = 0; t < x.size(); ++t) x[t] = std::cos(2 * kPi * 100 * t / 1024);
    return x;
}
// The last sample that fits, 988, alone: an impulse at point 1000, 2/n in
// every bin turned by e^(-i 2 pi k 1000 / 1024).
std::vector<double> lastPlaced() {
    std::vector<double> x(1000, 0.0);
    // A delay of 1000 points in 1024 equals an advance of 24, so bin 1 is turned forwards by 2 pi
    // 24 / 1024, about 0.147, and has a small positive imaginary part. At bin 512 the turn is 500
    // whole circles, which leaves 2/1024 real.
    x[988] = 1;
    return x;
}

TEST(FftMath, SpectraOfKnownSignals) {
    const KnownSpectrum table[] = {
        {"an impulse: 2/n everywhere", 16, 16, impulse, {{0, {0.125, 0}}, {3, {0.125, 0}}, {8, {0.125, 0}}}},
        {"offset, cosine and sine",
         64,
         64,
         sumOfSines,
         {{0, {3, 0}}, {1, {0, 0}}, {4, {3, 0}}, {5, {0, -2}}, {6, {0, 0}}}},
        {"the highest bin doubled too", 8, 8, alternating, {{4, {2, 0}}, {1, {0, 0}}}},
        {"zero-filled and shifted",
         1000,
         1024,
         zeroFilled,
         {{0, {0.00030684985437610165, 0}},
          {99, {-0.014441755616529023, 0.02981154659287229}},
          {100, {0.45574897167627093, -0.8524725367597143}},
          {101, {-0.016785232129168635, 0.028930591181458333}}}},
        {"the last sample of the frame",
         1000,
         1024,
         lastPlaced,
         {{0, {0.001953125, 0}},
          {1, {0.0019319853710249627, 0.00028658295792062966}},
          {512, {0.001953125, 0}}}},
    };
    for (const KnownSpectrum& s : table) {
        const std::vector<double> x = s.signal();
        // Bins 0 to n/2, both ends included: 9 for 16 points and 513 for 1024.
        std::vector<Complex> out(s.n / 2 + 1);
        ASSERT_EQ(ChannelSpectrum(x.data(), s.count, s.n, out.size(), out.data()), 0) << s.what;
        for (const auto& [k, expected] : s.bins) {
            EXPECT_NEAR(out[k].re, expected.re, 1e-12) << s.what << " bin " << k;
            EXPECT_NEAR(out[k].im, expected.im, 1e-12) << s.what << " bin " << k;
        }
    }
    std::vector<Complex> out(9);
    // 1000 samples do not fit 16 points, and the call has to report that with a non-zero result
    // instead of cutting them short.
    EXPECT_NE(ChannelSpectrum(zeroFilled().data(), 1000, 16, 9, out.data()), 0)
        << "longer than the transform";
}

TEST(FftMath, ComplexArithmetic) {
    const Complex a{3, 4}, b{1, -2};
    EXPECT_DOUBLE_EQ(Product(a, b).re, 11);
    EXPECT_DOUBLE_EQ(Product(a, b).im, -2);
    // The second factor is the one conjugated: (3 + 4i)(1 + 2i) is -5 + 10i. Conjugating the first
    // would give -5 - 10i.
    EXPECT_DOUBLE_EQ(ConjugateProduct(a, b).re, -5);
    EXPECT_DOUBLE_EQ(ConjugateProduct(a, b).im, 10);
    // The conjugate product divided by the square of the divisor: (-5 + 10i) / 5. A zero divisor
    // yields 0, not an infinity, so a bin without any reference does not spoil the result.
    EXPECT_DOUBLE_EQ(Quotient(a, b).re, -1);
    EXPECT_DOUBLE_EQ(Quotient(a, b).im, 2);
    EXPECT_DOUBLE_EQ(Quotient(a, {0, 0}).re, 0) << "no quotient of a zero divisor";
    // The selector picks the magnitude with 0, the phase in radians with 1, the real part with 2
    // and the imaginary part with 3.
    EXPECT_DOUBLE_EQ(Component(a, 0), 5);
    EXPECT_DOUBLE_EQ(Component(a, 1), std::atan2(4.0, 3.0));
    EXPECT_DOUBLE_EQ(Component(a, 2), 3);
    EXPECT_DOUBLE_EQ(Component(a, 3), 4);
}

// Response y[t] = 0.5 x[t] + 0.25 x[t - 1] to an impulse, scale 2: H is
// 2 (0.5 + 0.25 e^(-i 2 pi k / n)).
TEST(FftMath, FrequencyResponseOfAKnownFilter) {
    constexpr std::size_t n = 32;
    std::vector<double> x(n, 0.0), y(n, 0.0);
    x[0] = 1;
    y[0] = 0.5;
    y[1] = 0.25;
    SpectrumTable table(2, n / 2 + 1);
    // The reference comes first and the response second; the slots below follow that order.
    const double* signals[] = {x.data(), y.data()};
    ASSERT_EQ(AccumulateSpectra(n, n, signals, table), 0);
    std::vector<Complex> h(table.bins());
    std::vector<double> coherence(table.bins());
    ASSERT_EQ(ComputeFrequencyResponse(1, 2, 1, table, h.data(), coherence.data(), 2.0), 0);
    // At bin 8 of 32 the delayed part is turned by a quarter, so H is 2 (0.5 - 0.25i). At bin 16
    // its sign flips, and 2 (0.5 - 0.25) is 0.5.
    const std::pair<std::size_t, Complex> expected[] = {{0, {1.5, 0}}, {8, {1, -0.5}}, {16, {0.5, 0}}};
    for (const auto& [k, value] : expected) {
        EXPECT_NEAR(h[k].re, value.re, 1e-12) << k;
        EXPECT_NEAR(h[k].im, value.im, 1e-12) << k;
        // With a single trace the coherence is 1 whatever the filter; the averaging test below
        // gives it a value that means something.
        EXPECT_NEAR(coherence[k], 1, 1e-12) << k;
    }
    // The published spectra: the reference's (2/n)^2, the cross-spectrum
    // scaled once, the response's twice.
    EXPECT_NEAR(table.slot(0, 0)[8].re, 1.0 / 256, 1e-15);
    EXPECT_NEAR(table.slot(1, 0)[8].re, 2 * 0.5 / 256, 1e-15);
    // The squared magnitude of 0.5 - 0.25i is 0.3125, and the scale 2 enters as 4.
    EXPECT_NEAR(table.slot(1, 1)[8].re, 4 * 0.3125 / 256, 1e-15);
    EXPECT_EQ(table.slot(0, 1)[8].re, 0) << "above the diagonal nothing is kept";
}

// Two traces, the second without any response: H halves and the coherence
// is 1/2; no traces at all cannot be averaged.
TEST(FftMath, AveragingOverTraces) {
    constexpr std::size_t n = 16;
    std::vector<double> x(n, 0.0), y(n, 0.0), silent(n, 0.0);
    x[0] = 1;
    y[0] = 1;
    SpectrumTable table(2, n / 2 + 1);
    const double* first[] = {x.data(), y.data()};
    const double* second[] = {x.data(), silent.data()};
    ASSERT_EQ(AccumulateSpectra(n, n, first, table), 0);
    // The spectra add up in the table, one call for each trace. The number of traces is not taken
    // from the table but passed to ComputeFrequencyResponse as its third argument.
    ASSERT_EQ(AccumulateSpectra(n, n, second, table), 0);
    std::vector<Complex> h(table.bins());
    std::vector<double> coherence(table.bins());
    ASSERT_EQ(ComputeFrequencyResponse(1, 2, 2, table, h.data(), coherence.data(), 1.0), 0);
    // The reference's power is summed over two traces and the cross-spectrum over one, so H is
    // 1/2. The coherence is 1 squared over 2 times 1, again 1/2.
    EXPECT_NEAR(h[3].re, 0.5, 1e-12);
    EXPECT_NEAR(coherence[3], 0.5, 1e-12);
    // Each trace adds (2/16)^2, which is 4/256. The division takes place in the table itself, so
    // after this call it holds averages and no longer sums.
    EXPECT_NEAR(table.slot(0, 0)[3].re, 4.0 / 256, 1e-15) << "divided by the two traces";
    EXPECT_NE(ComputeFrequencyResponse(1, 2, 0, table, h.data(), coherence.data(), 1.0), 0);
}

// Curves of 513 bins and what the search finds in them, as the search's
// steps give it (evaluated apart from this code).
double gauss(double k, double centre, double width) {
    return std::exp(-std::pow((k - centre) / width, 2));
}
// The magnitude of a two-mass machine with w counted in bins: a dip near 60, a peak near 120, and
// a first-order fall from 5 upwards. The leading factor makes the value at 0 exactly 1.
double twoMass(double w) {
    const double wa = 60, wr = 120, z = 0.05;
    const std::complex<double> body = 1.0 / std::complex<double>(1, w / 5);
    const std::complex<double> mech = (wr * wr / (wa * wa)) *
                                      std::complex<double>(wa * wa - w * w, 2 * z * wa * w) /
                                      std::complex<double>(wr * wr - w * w, 2 * z * wr * w);
    return std::abs(body * mech);
}

// The magnitude is a plain function pointer, so the lambdas in the table cannot capture anything.
// The antiBin of a row counts only where antiFound is true.
struct ResonanceCase {
    const char* what;
    double (*magnitude)(double k);
    bool antiFound;
    int antiBin;
    std::vector<int> resonances;
};

TEST(FftMath, ResonanceSearch) {
    const ResonanceCase table[] = {
        {"flat: no slope, no candidate", [](double) { return 1.0; }, false, 0, {}},
        {"a two-mass machine", twoMass, true, 60, {121}},
        {"three candidates: all reported, above the mean or not",
         [](double k) {
             return 100 / (5 + k) + 3 * gauss(k, 100, 4) + gauss(k, 200, 4) + 4 * gauss(k, 300, 4);
         },
         true,
         89,
         {100, 200, 300}},
        {"four candidates: the further ones reach the mean",
         [](double k) {
             // The curve above with a fourth bump at 400. The four peaks stand at about 3.95,
             // 1.49, 4.33 and 3.247, their mean is about 3.254, and so 400 falls just short of it
             // and 200 far short. Only 100 and 300 are expected.
             return 100 / (5 + k) + 3 * gauss(k, 100, 4) + gauss(k, 200, 4) + 4 * gauss(k, 300, 4) +
                    3 * gauss(k, 400, 4);
         },
         true,
         89,
         {100, 300}},
        {"an anti-resonance above the resonance without a further one",
         [](double k) { return 1 + k / 200 + 3 * gauss(k, 100, 8) - 1.5 * gauss(k, 300, 8); },
         true,
         121,
         {}},
        {"a peak within the margin",
         [](double k) { return 100 / (5 + k) + 30 * gauss(k, 3, 2); },
         false,
         0,
         {}},
        // A hundredth of so small a spread does not move a level at all.
        {"flat but for one bin one unit of the last place higher",
         [](double k) { return k == 256 ? std::nextafter(1.0, 2.0) : 1.0; },
         false,
         0,
         {}},
        {"flat but for one bin one unit of the last place lower",
         [](double k) { return k == 256 ? std::nextafter(1.0, 0.0) : 1.0; },
         false,
         0,
         {}},
    };
    for (const ResonanceCase& c : table) {
        std::vector<Complex> h(513);
        // The curve goes into the real part alone. It stays positive in each row, so the magnitude
        // the search sees is the curve itself.
        for (std::size_t k = 0; k < h.size(); ++k) h[k] = {c.magnitude(static_cast<double>(k)), 0};
        const ResonanceBins found = FindResonance(h.data(), h.size());
        EXPECT_EQ(found.antiFound, c.antiFound) << c.what;
        if (c.antiFound) {
            EXPECT_EQ(found.antiBin, c.antiBin) << c.what;
        }
        // An assertion, because the loop below indexes the row's resonances with the count found.
        ASSERT_EQ(found.count, static_cast<int>(c.resonances.size())) << c.what;
        for (int i = 0; i < found.count; ++i) EXPECT_EQ(found.bins[i], c.resonances[i]) << c.what;
        // Once at least one resonance is found, the places left over of the three hold the last
        // bin, 512. With none found their content is not checked.
        for (int i = found.count; found.count > 0 && i < 3; ++i) {
            EXPECT_EQ(found.bins[i], 512) << c.what;
        }
    }
}

TEST(FftMath, ResonanceBinsBecomeFrequenciesWithinTheOfferedBins) {
    std::vector<Complex> h(513);
    for (std::size_t k = 0; k < h.size(); ++k) h[k] = {twoMass(static_cast<double>(k)), 0};
    // The offered bins start at 1 and number 410. Frequencies lose their fraction: 121 times
    // 3.90625 is 472.66 and becomes 472, and 60 times 3.90625 is 234.4 and becomes 234.
    ResonancePoints points = ResonancePointsOf(h, 1, 410, 3.90625f);
    EXPECT_EQ(points.count, 1);
    EXPECT_EQ(points.frequencies[0], 472) << "bin 121";
    EXPECT_EQ(points.antiFound, 1);
    EXPECT_EQ(points.antiFrequency, 234) << "bin 60";
    // Bins 1 to 100 are offered, so the resonance at 121 is dropped while the anti-resonance at 60
    // stays: the two are limited separately.
    points = ResonancePointsOf(h, 1, 100, 3.90625f);
    EXPECT_EQ(points.count, 0) << "bin 121 lies beyond the 100 offered";
    EXPECT_EQ(points.antiFound, 1);
    // Bins 1 to 59 are offered, which puts 60 just outside.
    points = ResonancePointsOf(h, 1, 59, 3.90625f);
    EXPECT_EQ(points.antiFound, 0) << "bin 60 lies beyond the 59 offered";
}

TEST(FftMath, TheExcitation) {
    // Half is added and the fraction then cut off towards zero: -2.5 becomes -2.0 and gives -2.
    // For -0.7 the sum is -0.2, which gives 0, where rounding down would give -1.
    EXPECT_EQ(RoundReferenceSample(2.5f), 3);
    EXPECT_EQ(RoundReferenceSample(-2.5f), -2);
    EXPECT_EQ(RoundReferenceSample(2.45f), 2);
    EXPECT_EQ(RoundReferenceSample(-0.7f), 0);

    const TvFftReference record{1, 1, 50, 0, 250, 1.0f, 1600.0f};
    const AnalysisReference r = MakeAnalysisReference(record, 1000, 999, 513, 7);
    EXPECT_FLOAT_EQ(r.step, 3.9062498f);
    EXPECT_EQ(r.firstBin, 1);
    EXPECT_FLOAT_EQ(r.firstFrequency, r.step);
    // Bin 410 is the first to reach the sweep's end of 1600: bin 409 lies at about 1597.7.
    EXPECT_NEAR(410 * r.step, 1601.56, 0.01);
    EXPECT_EQ(r.samples[0], 0);
    EXPECT_EQ(r.samples[998], 0) << "the sweep's last point";
    EXPECT_EQ(r.samples[999], 0) << "the offset after the sweep";
    int peak = 0;
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        peak = std::max(peak, std::abs(r.samples[i]));
        // The multiplication comes before the division to keep the digits: 50 * 15000 / 7 is
        // 107142, while 15000 / 7 taken first would give 107100. Integer division cuts towards
        // zero, so the reverse table is the exact negative.
        EXPECT_EQ(r.forward[i], r.samples[i] * 15000 / 7) << i;
        EXPECT_EQ(r.reverse[i], -r.forward[i]) << i;
    }
    EXPECT_EQ(peak, 50);

    // Start and end are exchanged. No sweep is made of that, and all 1000 samples hold the offset
    // of 3, the last one included.
    const TvFftReference falling{1, 1, 50, 3, 250, 1600.0f, 1.0f};
    const AnalysisReference f = MakeAnalysisReference(falling, 1000, 999, 513, 3);
    EXPECT_EQ(f.samples, std::vector<int32_t>(1000, 3)) << "a sweep that falls is the offset alone";
}

}  // namespace
}  // namespace tvz::fft
