#include "servolib/FftMath.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "servolib/include/tvzelta.h"

namespace tvz::fft {
namespace {

// Twiddles are computed exactly every this many and by rotation between.
constexpr std::size_t kTwiddleReseed = 16;
constexpr int kSmoothWidth = 4;
constexpr int kMargin = 4;
constexpr int kMaxResonances = 3;

bool isPowerOfTwo(std::size_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}

// w[j] = cos(2 pi j / n) - i sin(direction 2 pi j / n) for j < n / 2.
void firstStageTwiddles(std::size_t n, double direction, std::vector<double>& wr, std::vector<double>& wi) {
    const std::size_t half = n / 2;
    const double step = 2 * std::numbers::pi / static_cast<double>(n);
    const double cosStep = std::cos(step), sinStep = std::sin(step);
    for (std::size_t j = 0; j < half; j += kTwiddleReseed) {
        double c = std::cos(static_cast<double>(j) * step);
        double s = std::sin(static_cast<double>(j) * step);
        for (std::size_t k = j; k < std::min(half, j + kTwiddleReseed); ++k) {
            wr[k] = c;
            wi[k] = -direction * s;
            const double next = c * cosStep - s * sinStep;
            s = s * cosStep + c * sinStep;
            c = next;
        }
    }
}

void bitReverse(double* re, double* im, std::size_t n) {
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
}

// Decimation in frequency: each stage of span d combines the elements d/2
// apart; the twiddles of a stage are every (n/d)-th of the first stage's.
void butterflies(double* re, double* im, std::size_t n, const std::vector<double>& wr,
                 const std::vector<double>& wi, std::vector<double>& tr, std::vector<double>& ti) {
    for (std::size_t d = n, stride = 1; d >= 2; d /= 2, stride *= 2) {
        const std::size_t h = d / 2;
        for (std::size_t j = 0; j < h; ++j) {
            tr[j] = wr[j * stride];
            ti[j] = wi[j * stride];
        }
        for (std::size_t block = 0; block < n; block += d) {
            double* __restrict ar = re + block;
            double* __restrict ai = im + block;
            double* __restrict br = re + block + h;
            double* __restrict bi = im + block + h;
            for (std::size_t j = 0; j < h; ++j) {
                const double xr = ar[j] - br[j];
                const double xi = ai[j] - bi[j];
                ar[j] += br[j];
                ai[j] += bi[j];
                br[j] = xr * tr[j] - xi * ti[j];
                bi[j] = xr * ti[j] + xi * tr[j];
            }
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
    Levels levels{mx - h, mn + h};
    while (std::count_if(m.begin(), m.end(), [&](double v) { return v > levels.high; }) < wanted) levels.high -= h;
    while (std::count_if(m.begin(), m.end(), [&](double v) { return v < levels.low; }) < wanted) levels.low += h;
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
        case 0: return Magnitude(z);
        case 1: return std::atan2(z.im, z.re);
        case 2: return z.re;
        default: return z.im;
    }
}

uint32_t NextPowerOfTwo(uint32_t n) {
    uint32_t p = 1;
    while (p < n && p != 0x80000000u) p <<= 1;
    return p;
}

int32_t Transform(double* re, double* im, std::size_t n, int direction) {
    if (!isPowerOfTwo(n)) return TV_ERR_INTERNAL;
    try {
        const std::size_t half = std::max<std::size_t>(n / 2, 1);
        std::vector<double> wr(half), wi(half), tr(half), ti(half);
        firstStageTwiddles(n, direction < 0 ? -1.0 : 1.0, wr, wi);
        butterflies(re, im, n, wr, wi, tr, ti);
    } catch (const std::bad_alloc&) {
        return TV_ERR_INTERNAL;
    }
    bitReverse(re, im, n);
    if (direction < 0) {
        const double inverse = 1.0 / static_cast<double>(n);
        for (std::size_t i = 0; i < n; ++i) {
            re[i] *= inverse;
            im[i] *= inverse;
        }
    }
    return TV_OK;
}

int32_t ChannelSpectrum(const double* samples, std::size_t count, std::size_t n, std::size_t bins, Complex* out) {
    if (count > n || bins > n / 2 + 1) return TV_ERR_INTERNAL;
    try {
        std::vector<double> re(n, 0.0), im(n, 0.0);
        const std::size_t lead = (n - count) / 2;
        const std::size_t placed = std::min(count - std::min(count, lead), n - lead);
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

int32_t AccumulateSpectra(std::size_t count, std::size_t n, const double* const* signals, SpectrumTable& table) {
    if (count > n) return TV_ERR_INTERNAL;
    const std::size_t bins = table.bins();
    try {
        std::vector<std::vector<Complex>> spectra(table.channels(), std::vector<Complex>(bins));
        for (std::size_t c = 0; c < table.channels(); ++c)
            if (const int32_t code = ChannelSpectrum(signals[c], count, n, bins, spectra[c].data())) return code;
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
    const auto x = static_cast<std::size_t>(referenceChannel - 1), y = static_cast<std::size_t>(responseChannel - 1);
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
        const bool further = std::any_of(peaks.begin() + static_cast<std::ptrdiff_t>(first) + 1, peaks.end(),
                                         [&](int p) { return p > firstBin && qualifies(p) && reachesMean(p); });
        if (!further) return result;
    }
    result.bins[result.count++] = firstBin;
    const bool manyPeaks = peaks.size() > static_cast<std::size_t>(kMaxResonances);
    for (std::size_t i = first + 1; i < peaks.size() && result.count < kMaxResonances; ++i) {
        const int p = peaks[i];
        if (p > firstBin && qualifies(p) && (!manyPeaks || reachesMean(p))) result.bins[result.count++] = p;
    }
    std::sort(result.bins, result.bins + result.count);
    for (int i = result.count; i < kMaxResonances; ++i) result.bins[i] = static_cast<int>(bins) - 1;
    return result;
}

}  // namespace tvz::fft
