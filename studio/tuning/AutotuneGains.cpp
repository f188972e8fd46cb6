/*
 * Computes a set of servo gains in one pass from the inertia ratio and the motor values, with
 * separate formulas for linear and rotating motors. Each gain is truncated to 16 bits and capped
 * before later gains use it, so the order of the steps matters. A value that is not finite does
 * not stop the pass: it sets a flag, and the whole set is dropped at the end. ClampToLimits is
 * left to the caller, who knows the range of each register.
 */
#include "studio/tuning/AutotuneGains.h"

#include <algorithm>
#include <cmath>

namespace {

// The drive's own rounding of the constants; kept so that the gains equal
// the ones the drive's documentation gives.
constexpr double kPi = 3.1415926535;
constexpr double kThird = 0.3333333333333333;
constexpr double kTwoThirds = 0.6666666666666666;

}  // namespace

bool EncoderFlag(const QString& reg0190, const QString& reg8516) {
    // A text shorter than two characters counts as not plain, which makes the flag true.
    const bool plain0190 = reg0190.size() > 1 && reg0190[1] == '0';
    // The search starts at index 1: "00D0" matches, but "0D00" does not, as its only "0D" is at
    // index 0.
    const bool absolute = reg8516.indexOf("0D", 1) >= 0;
    return !(plain0190 && !absolute);
}

std::optional<int16_t> Truncate16(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // fmod keeps the value exact and within (-65536, 65536), where the
    // conversion is defined; the low 16 bits are the same as the whole
    // number's.
    const auto low = static_cast<int32_t>(std::fmod(std::trunc(value), 65536.0));
    // 70000 gives 4464, and 40000 gives -25536, which is 40000 again when read as unsigned.
    return static_cast<int16_t>(static_cast<uint16_t>(low & 0xFFFF));
}

uint16_t ClampToLimits(uint16_t value, uint16_t nMin, uint16_t nMax) {
    if (value < nMin) return nMin;
    if (value > nMax) return nMax;
    return value;
}

std::optional<std::vector<GainResult>> ComputeGains(const GainInputs& in, bool bFast, bool bOCA) {
    // A ratio of 100 % gives J = 2: load and motor together, in units of the motor's inertia.
    const double J = in.nInertiaRatio / 100.0 + 1;
    const double B = in.nRegF07 / 100.0;
    const double C = in.nRegF0C / 1e6;
    const bool linear = in.bLinear;
    // The linear motors' factor of the force constant.
    const double linearFactor = 2.0 * in.nRegF15 / (100 * kPi);
    double K = 60667 * C / B;
    if (linear) K *= linearFactor;
    const double G = std::pow(K, kThird) * J;

    bool finite = true;
    const auto trunc = [&finite](double value) -> int16_t {
        const std::optional<int16_t> result = Truncate16(value);
        if (!result) finite = false;
        // The 0 is only a filler that lets the formulas run on; the flag makes the function return
        // nullopt.
        return result.value_or(0);
    };

    const int16_t r01A4 = linear ? trunc(2 * K) : trunc(15 * K);

    int16_t P = linear ? trunc(800 / std::sqrt(J * K))
                       : trunc((in.bEncoderFlag ? 80 : 400) / (std::sqrt(K) * std::sqrt(J)));
    const double L = linear ? std::min(1000 / J, 200.0) : std::min(400 / J, 133.0);
    // P is capped here, before Q, R and S are derived from it. With J = 2 a rotating motor's limit
    // is min(200, 133) = 133.
    if (P > L) P = trunc(L);

    const double J23 = std::pow(J, kTwoThirds);
    int16_t Q = trunc(0.83 * P * J23 / std::pow(G, kTwoThirds));
    // The cap takes effect when G to the power 2/3 is below about 2.49 (0.83 times 3).
    if (Q > P * J23 / 3) Q = trunc(P * J23 / 3);

    int16_t R = trunc(1.05 * P * std::sqrt(J) / std::sqrt(G));
    // The same kind of cap, in effect when the root of G is below about 3.15 (1.05 times 3).
    if (R > P * std::sqrt(J) / 3) R = trunc(P * std::sqrt(J) / 3);

    // A linear motor's S is 160 whatever P is: its quotient, infinite when P
    // truncated to 0, is never formed.
    int16_t S = 160;
    if (!linear && in.bEncoderFlag) S = trunc(64000 / (std::pow(J, 1.5) * P));
    if (S > 300)
        S = 300;
    else if (S < 160)
        S = 160;

    const int16_t r0216 = trunc(10 * std::sqrt(G));

    int16_t U = linear ? trunc(43630 * C * J / B * linearFactor) : trunc(218150 * C * J / B);
    // The minimum also bounds the next quotient: 120000 / 50 = 2400 fits in 16 bits, and there is
    // no division by 0.
    if (U < 50) U = 50;

    int16_t V = trunc(120000.0 / U);
    if (V > 25) V = 25;
    if (linear) V = 10;

    // Uses V after its cap, or the fixed 10 of a linear motor, so it must come after those lines.
    int16_t W = linear ? trunc(V * 4363 * C * J / B * linearFactor)
                       : trunc(static_cast<double>(V * 8726) * C * J / B);
    if (W < 50) W = 50;

    if (!finite) return std::nullopt;
    // Undoes the signed form of Truncate16: a 01A4 of 45000 is held as -20536 and becomes 45000
    // again.
    const auto u16 = [](int value) { return static_cast<uint16_t>(value); };
    return std::vector<GainResult>{{"01BB", 2000},
                                   {"01BC", 0},
                                   {"01BD", 2000},
                                   {"01A2", 40},
                                   {"01A4", u16(r01A4)},
                                   {"01A5", 0},
                                   {"01AE", 300},
                                   {"0408", u16(linear ? 0 : 1)},
                                   {"0409", 1300},
                                   {"040A", 70},
                                   {"01A7", 4385},
                                   {"01BF", 3},
                                   {"01C0", 0},
                                   {"01C1", 3},
                                   {"02D4", u16(bOCA ? 1 : 0)},
                                   {"01AC", u16(P)},
                                   {"01A0", u16(bFast ? 60 : 50)},
                                   {"01A9", u16(Q)},
                                   {"01AA", u16(R)},
                                   {"01AB", u16(R / 4)},
                                   {"01AD", 0},
                                   {"01AF", 0},
                                   {"01B5", u16(S)},
                                   {"0216", u16(r0216)},
                                   {"02C8", 400},
                                   {"02C9", u16(V)},
                                   {"02CA", u16(U)},
                                   {"02CB", u16(W)}};
}
