#include "servolib/FftMath.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

#include "servolib/include/tvzelta.h"

namespace tvz::fft {
namespace {

// Twiddles are computed exactly every this many and by rotation between.
constexpr std::size_t kTwiddleReseed = 16;
constexpr int kSmoothWidth = 4;
// Each level goes a hundredth of the spread at a time: after 101 steps it has
// passed the other extreme, and every bin lies beyond it.
constexpr int kLevelSteps = 101;
constexpr int kMargin = 4;
constexpr int kMaxResonances = 3;

bool isPowerOfTwo(std::size_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}

// w[k] = cos(2 pi k / n) - i sin(direction 2 pi k / n) for k < max(n / 4, 1):
// the first eighth of the circle computed, the second eighth mirrored.
void twiddles(std::size_t n, double direction, double* wr, double* wi) {
    const std::size_t count = std::max<std::size_t>(n / 4, 1), eighth = n / 8;
    const double step = 2 * std::numbers::pi / static_cast<double>(n);
    const double cosStep = std::cos(step), sinStep = std::sin(step);
    for (std::size_t j = 0; j <= eighth && j < count; j += kTwiddleReseed) {
        double c = std::cos(static_cast<double>(j) * step);
        double s = std::sin(static_cast<double>(j) * step);
        for (std::size_t k = j; k <= std::min(eighth, j + kTwiddleReseed - 1) && k < count; ++k) {
            wr[k] = c;
            wi[k] = s;
            const double next = c * cosStep - s * sinStep;
            s = s * cosStep + c * sinStep;
            c = next;
        }
    }
    for (std::size_t k = eighth + 1; k < count; ++k) {
        wr[k] = wi[n / 4 - k];
        wi[k] = wr[n / 4 - k];
    }
    for (std::size_t k = 0; k < count; ++k) wi[k] *= -direction;
}

// Arrays of real and imaginary parts.
struct Split {
    double* re;
    double* im;
};

// The 4-point transform of a, b, c, d (the quarters of a span): a + b + c +
// d, (a - c) - i sign (b - d), a - b + c - d, (a - c) + i sign (b - d).
struct Four {
    double r[4];
    double i[4];
};
inline Four fourPoint(double ar, double ai, double br, double bi, double cr, double ci, double dr, double di,
                      double sign) {
    const double apcr = ar + cr, apci = ai + ci, amcr = ar - cr, amci = ai - ci;
    const double bpdr = br + dr, bpdi = bi + di;
    const double jr = sign * (bi - di), ji = -sign * (br - dr);
    return {{apcr + bpdr, amcr + jr, apcr - bpdr, amcr - jr},
            {apci + bpdi, amci + ji, apci - bpdi, amci - ji}};
}

// The 4-point transforms of s columns: a, b, c, d the quarters of a span,
// y0 ... y3 the rows they go to, turned by w^0 ... w^3. A function of its
// own with a pointer for each stream, so that the loop vectorises.
struct Twiddles {
    double w1r, w1i, w2r, w2i, w3r, w3i;
};
void columns4(const double* __restrict ar, const double* __restrict ai, const double* __restrict br,
              const double* __restrict bi, const double* __restrict cr, const double* __restrict ci,
              const double* __restrict dr, const double* __restrict di, double* __restrict y0r,
              double* __restrict y0i, double* __restrict y1r, double* __restrict y1i, double* __restrict y2r,
              double* __restrict y2i, double* __restrict y3r, double* __restrict y3i, std::size_t s,
              double sign, Twiddles w) {
    for (std::size_t q = 0; q < s; ++q) {
        const double apcr = ar[q] + cr[q], apci = ai[q] + ci[q];
        const double amcr = ar[q] - cr[q], amci = ai[q] - ci[q];
        const double bpdr = br[q] + dr[q], bpdi = bi[q] + di[q];
        // -i sign (b - d)
        const double jr = sign * (bi[q] - di[q]), ji = -sign * (br[q] - dr[q]);
        const double t1r = amcr + jr, t1i = amci + ji;
        const double t2r = apcr - bpdr, t2i = apci - bpdi;
        const double t3r = amcr - jr, t3i = amci - ji;
        y0r[q] = apcr + bpdr;
        y0i[q] = apci + bpdi;
        y1r[q] = t1r * w.w1r - t1i * w.w1i;
        y1i[q] = t1r * w.w1i + t1i * w.w1r;
        y2r[q] = t2r * w.w2r - t2i * w.w2i;
        y2i[q] = t2r * w.w2i + t2i * w.w2r;
        y3r[q] = t3r * w.w3r - t3i * w.w3i;
        y3i[q] = t3r * w.w3i + t3i * w.w3r;
    }
}

// One radix-4 pass of decimation in frequency over spans of n points with
// stride s, from `in` to `out` in self-sorting order: the four quarters of
// each span combined by the 4-point transform, then turned by w^p, w^2p,
// w^3p.
void radix4Pass(Split in, Split out, std::size_t n, std::size_t s, double sign, const double* wr,
                const double* wi) {
    const std::size_t m = n / 4, quarter = s * m;
    for (std::size_t p = 0; p < m; ++p) {
        Twiddles w{wr[p * s], wi[p * s], 0, 0, 0, 0};
        w.w2r = w.w1r * w.w1r - w.w1i * w.w1i;
        w.w2i = 2 * w.w1r * w.w1i;
        w.w3r = w.w1r * w.w2r - w.w1i * w.w2i;
        w.w3i = w.w1r * w.w2i + w.w1i * w.w2r;
        const double* ar = in.re + s * p;
        const double* ai = in.im + s * p;
        double* yr = out.re + 4 * s * p;
        double* yi = out.im + 4 * s * p;
        columns4(ar, ai, ar + quarter, ai + quarter, ar + 2 * quarter, ai + 2 * quarter, ar + 3 * quarter,
                 ai + 3 * quarter, yr, yi, yr + s, yi + s, yr + 2 * s, yi + 2 * s, yr + 3 * s, yi + 3 * s, s,
                 sign, w);
    }
}

// The last pass (one span of 4 or 2 columns of s points, no twiddle), with
// the inverse's 1/n. It reads each column's points before it writes them,
// so it may work in place.
void lastPass(Split in, Split out, std::size_t span, std::size_t s, double sign, double scale) {
    for (std::size_t q = 0; q < s; ++q) {
        if (span == 2) {
            const double ar = in.re[q], ai = in.im[q], br = in.re[q + s], bi = in.im[q + s];
            out.re[q] = (ar + br) * scale;
            out.im[q] = (ai + bi) * scale;
            out.re[q + s] = (ar - br) * scale;
            out.im[q + s] = (ai - bi) * scale;
            continue;
        }
        const Four f = fourPoint(in.re[q], in.im[q], in.re[q + s], in.im[q + s], in.re[q + 2 * s],
                                 in.im[q + 2 * s], in.re[q + 3 * s], in.im[q + 3 * s], sign);
        for (int k = 0; k < 4; ++k) {
            out.re[q + k * s] = f.r[k] * scale;
            out.im[q + k * s] = f.i[k] * scale;
        }
    }
}

// ---- resonance search ----

struct Levels {
    double high;
    double low;
};

Levels levelsOf(const std::vector<double>& m) {
    const auto [minIt, maxIt] = std::minmax_element(m.begin(), m.end());
    const double mx = *maxIt, mn = *minIt;
    const double h = std::fabs(mx - mn) / 100;
    if (h == 0) return {mx, mx};
    const auto wanted = static_cast<std::ptrdiff_t>(m.size() / 100);
    const auto above = [&](double level) {
        return std::count_if(m.begin(), m.end(), [&](double v) { return v > level; });
    };
    const auto below = [&](double level) {
        return std::count_if(m.begin(), m.end(), [&](double v) { return v < level; });
    };
    // The steps are counted, not left to the levels: when the spread is a few
    // units of the last place, a hundredth of it leaves a level unchanged.
    Levels levels{mx - h, mn + h};
    for (int step = 1; step < kLevelSteps && above(levels.high) < wanted; ++step) levels.high -= h;
    for (int step = 1; step < kLevelSteps && below(levels.low) < wanted; ++step) levels.low += h;
    return levels;
}

std::vector<double> smoothed(const std::vector<double>& m) {
    std::vector<double> out = m;
    const int bins = static_cast<int>(m.size());
    for (int k = kSmoothWidth; k <= bins - kSmoothWidth; ++k)
        out[k] = (m[k - 4] + m[k - 3] + m[k - 2] + m[k - 1] + 2 * m[k] + m[k + 1] + m[k + 2] + m[k + 3]) / 9;
    return out;
}

// The candidate bins of one pass, in scan order: peaks of v above g (the
// anti-resonance pass looks at the negated curve).
std::vector<int> candidates(const std::vector<double>& m, double level, bool anti) {
    std::vector<double> v = smoothed(m);
    const double floor = *std::min_element(v.begin(), v.end());
    for (double& x : v) x = anti ? -(x - floor) : x - floor;
    const double g = anti ? floor - level : level - floor;
    std::vector<int> found;
    if (*std::max_element(v.begin(), v.end()) < g) return found;
    const int bins = static_cast<int>(v.size());
    int previous = -1, zeros = 0;
    for (int k = kSmoothWidth; k < bins - kSmoothWidth - 1; ++k) {
        double slope = 0;
        for (int i = 0; i < 4; ++i) slope += (i + 1) * (v[k + i] - v[k - i]);
        const int sign = slope > 0 ? 1 : slope < 0 ? -1 : 0;
        int position = -1;
        if (sign == 0) ++zeros;
        if (sign == 1) zeros = 0;
        if (sign == -1 && previous == 1) position = k;
        if (sign == -1 && previous == 0) position = k - zeros / 2;
        previous = sign;
        if (position < 0) continue;
        int best = position;
        for (int j = std::max(0, position - 4); j <= std::min(bins - 1, position + 3); ++j)
            if (v[j] > v[best]) best = j;
        if (v[best] > g) found.push_back(best);
        k += 4;
    }
    return found;
}

}  // namespace

Complex Product(Complex a, Complex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
Complex ConjugateProduct(Complex a, Complex b) {
    return Product(a, Conjugate(b));
}
Complex Sum(Complex a, Complex b) {
    return {a.re + b.re, a.im + b.im};
}
Complex Quotient(Complex a, Complex b) {
    const double d = b.re * b.re + b.im * b.im;
    if (d == 0) return {};
    const Complex n = ConjugateProduct(a, b);
    return {n.re / d, n.im / d};
}
Complex Conjugate(Complex a) {
    return {a.re, -a.im};
}
double Magnitude(Complex z) {
    return std::fabs(std::sqrt(ConjugateProduct(z, z).re));
}
double Component(Complex z, int kind) {
    switch (kind) {
        case 0:
            return Magnitude(z);
        case 1:
            return std::atan2(z.im, z.re);
        case 2:
            return z.re;
        default:
            return z.im;
    }
}

uint32_t NextPowerOfTwo(uint32_t n) {
    uint32_t p = 1;
    while (p < n && p != 0x80000000u) p <<= 1;
    return p;
}

int32_t Transform(double* re, double* im, std::size_t n, int direction) {
    if (!isPowerOfTwo(n)) return TV_ERR_INTERNAL;
    const double sign = direction < 0 ? -1.0 : 1.0;
    const std::size_t count = std::max<std::size_t>(n / 4, 1);
    std::unique_ptr<double[]> scratch(new (std::nothrow) double[2 * n + 2 * count]);
    if (!scratch) return TV_ERR_INTERNAL;
    double* wr = scratch.get() + 2 * n;
    double* wi = wr + count;
    twiddles(n, sign, wr, wi);
    const double scale = direction < 0 ? 1.0 / static_cast<double>(n) : 1.0;
    // Passes alternate between the caller's arrays and the scratch copy;
    // with an odd number of them the last works in place, so the result
    // ends where it began.
    int passes = 0;
    for (std::size_t span = n; span >= 2; span /= 4) ++passes;
    const Split caller{re, im}, copy{scratch.get(), scratch.get() + n};
    Split from = caller, to = copy;
    std::size_t span = n, stride = 1;
    for (int pass = 1; pass < passes; ++pass, span /= 4, stride *= 4) {
        radix4Pass(from, to, span, stride, sign, wr, wi);
        std::swap(from, to);
    }
    if (passes > 0) lastPass(from, passes % 2 == 1 ? from : to, span, stride, sign, scale);
    if (n == 1) {
        re[0] *= scale;
        im[0] *= scale;
    }
    return TV_OK;
}

int32_t ChannelSpectrum(const double* samples, std::size_t count, std::size_t n, std::size_t bins,
                        Complex* out) {
    if (count > n || bins > n / 2 + 1) return TV_ERR_INTERNAL;
    try {
        std::vector<double> re(n, 0.0), im(n, 0.0);
        // Points lead ... count hold samples 0 ... count - lead: the frame is
        // filled up to the point that the signal's length names.
        const std::size_t lead = (n - count) / 2;
        const std::size_t placed = std::min({count, count + 1 - std::min(count + 1, lead), n - lead});
        std::copy(samples, samples + placed, re.begin() + static_cast<std::ptrdiff_t>(lead));
        if (const int32_t code = Transform(re.data(), im.data(), n, -1)) return code;
        for (std::size_t k = 0; k < bins; ++k) out[k] = {2 * re[k], -2 * im[k]};
    } catch (const std::bad_alloc&) {
        return TV_ERR_INTERNAL;
    }
    return TV_OK;
}

SpectrumTable::SpectrumTable(std::size_t channels, std::size_t bins)
    : channels_(channels), bins_(bins), data_(channels * channels * bins) {}

void SpectrumTable::Clear() {
    std::fill(data_.begin(), data_.end(), Complex{});
}

int32_t AccumulateSpectra(std::size_t count, std::size_t n, const double* const* signals,
                          SpectrumTable& table) {
    if (count > n) return TV_ERR_INTERNAL;
    const std::size_t bins = table.bins();
    try {
        std::vector<std::vector<Complex>> spectra(table.channels(), std::vector<Complex>(bins));
        for (std::size_t c = 0; c < table.channels(); ++c)
            if (const int32_t code = ChannelSpectrum(signals[c], count, n, bins, spectra[c].data()))
                return code;
        for (std::size_t r = 0; r < table.channels(); ++r)
            for (std::size_t c = 0; c <= r; ++c) {
                Complex* slot = table.slot(r, c);
                for (std::size_t k = 0; k < bins; ++k)
                    slot[k] = Sum(slot[k], ConjugateProduct(spectra[r][k], spectra[c][k]));
            }
    } catch (const std::bad_alloc&) {
        return TV_ERR_INTERNAL;
    }
    return TV_OK;
}

int32_t ComputeFrequencyResponse(int referenceChannel, int responseChannel, int traces, SpectrumTable& table,
                                 Complex* response, double* coherence, double scale) {
    const auto channels = static_cast<int>(table.channels());
    if (traces == 0 || referenceChannel < 1 || responseChannel < 1 || referenceChannel > channels ||
        responseChannel > channels || referenceChannel == responseChannel)
        return TV_ERR_INTERNAL;
    const auto x = static_cast<std::size_t>(referenceChannel - 1),
               y = static_cast<std::size_t>(responseChannel - 1);
    // The cross-spectrum lies in the lower triangle: row the later channel.
    Complex* cross = table.slot(std::max(x, y), std::min(x, y));
    Complex* sxx = table.slot(x, x);
    Complex* syy = table.slot(y, y);
    const Complex c{scale, 0};
    for (std::size_t k = 0; k < table.bins(); ++k) {
        cross[k] = Product(cross[k], c);
        syy[k] = Product(Product(syy[k], c), c);
    }
    for (std::size_t k = 0; k < table.bins(); ++k) {
        response[k] = Quotient(cross[k], sxx[k]);
        const double divisor = Product(syy[k], sxx[k]).re;
        coherence[k] = divisor == 0 ? 0 : ConjugateProduct(cross[k], cross[k]).re / divisor;
    }
    const Complex d{static_cast<double>(traces), 0};
    for (std::size_t r = 0; r < table.channels(); ++r)
        for (std::size_t col = 0; col <= r; ++col) {
            Complex* slot = table.slot(r, col);
            for (std::size_t k = 0; k < table.bins(); ++k) slot[k] = Quotient(slot[k], d);
        }
    return TV_OK;
}

ResonanceBins FindResonance(const Complex* response, std::size_t bins) {
    ResonanceBins result;
    std::vector<double> m(bins);
    for (std::size_t k = 0; k < bins; ++k) m[k] = Magnitude(response[k]);
    if (bins == 0) return result;
    const Levels levels = levelsOf(m);
    const std::vector<int> antis = candidates(m, levels.high, true);
    const std::vector<int> peaks = candidates(m, levels.low, false);
    const int last = static_cast<int>(bins) - kMargin;
    const auto qualifies = [&](int bin) { return bin > kMargin && bin < last; };
    double mean = 0;
    for (const int p : peaks) mean += m[static_cast<std::size_t>(p)];
    if (!peaks.empty()) mean /= static_cast<double>(peaks.size());
    const auto reachesMean = [&](int bin) { return m[static_cast<std::size_t>(bin)] >= mean; };

    for (const int a : antis)
        if (qualifies(a)) {
            result.antiFound = true;
            result.antiBin = a;
            break;
        }
    std::size_t first = peaks.size();
    for (std::size_t i = 0; i < peaks.size(); ++i)
        if (qualifies(peaks[i]) && reachesMean(peaks[i])) {
            first = i;
            break;
        }
    if (first == peaks.size()) return result;
    const int firstBin = peaks[first];
    if (result.antiFound && result.antiBin > firstBin) {
        const bool further =
            std::any_of(peaks.begin() + static_cast<std::ptrdiff_t>(first) + 1, peaks.end(),
                        [&](int p) { return p > firstBin && qualifies(p) && reachesMean(p); });
        if (!further) return result;
    }
    result.bins[result.count++] = firstBin;
    const bool manyPeaks = peaks.size() > static_cast<std::size_t>(kMaxResonances);
    for (std::size_t i = first + 1; i < peaks.size() && result.count < kMaxResonances; ++i) {
        const int p = peaks[i];
        if (p > firstBin && qualifies(p) && (!manyPeaks || reachesMean(p))) result.bins[result.count++] = p;
    }
    // Candidates come in scan order; a refined one may lie below the last.
    for (int i = 1; i < result.count; ++i)
        for (int j = i; j > 0 && result.bins[j - 1] > result.bins[j]; --j)
            std::swap(result.bins[j - 1], result.bins[j]);
    for (int i = result.count; i < kMaxResonances; ++i) result.bins[i] = static_cast<int>(bins) - 1;
    return result;
}

}  // namespace tvz::fft
