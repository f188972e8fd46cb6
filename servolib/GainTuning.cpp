/*
 * Turns a tuning level into a list of parameter writes, by one of two formula sets chosen by the
 * servo's family. The functions work on the caller's GainState and do no locking or drive traffic.
 * A read in GainReadOrder fills the stored values, GainWrites computes from them, and TakeWrites
 * records what was written.
 */
#include "servolib/GainTuning.h"

#include <cmath>

#include "servolib/ModelTables.h"

namespace tvz {
namespace {

// Kinds of model 2 and model 1.
constexpr int kLevel = 0;
constexpr int kPn401 = 1, kPn102 = 2, kPn100 = 5, kPn101 = 6, kPn103 = 7;
constexpr int kPn804 = 1, kPn809 = 2, kPn808 = 3, kPn802 = 4, kPn80B = 5;

std::vector<GainWrite> model2Writes(const GainState& s, double g) {
    // Level 5 (g = 50) is the neutral point with k = 1; level 10 gives 1 + 50 * 1.686 / 350, about
    // 1.24.
    const double k = 1 + (g - 50) * (1.916 - 0.0023 * g) / 350;
    double r = 1;
    // Without known values, r stays 1 below a Pn103 of 400 and falls smoothly from there: 1900
    // gives sqrt(500 / 2000) = 0.5.
    if (s.known)
        r = std::sqrt(s.k1Value / s.k2Value);
    else if (!(s.stored[kPn103] < 400))
        r = std::sqrt(500 / (s.stored[kPn103] + 100));
    const double speedGain = 60 * k * r;
    return {
        {kLevel, g}, {kPn100, speedGain}, {kPn102, speedGain}, {kPn101, 1333 / k / r}, {kPn401, 67 / k / r}};
}

std::vector<GainWrite> model1Writes(const GainState& s, double g) {
    const double x = kGainConstants[0], y = kGainConstants[1], z = kGainConstants[2];
    const double c = g - 50;
    const double* p = s.stored;
    const double pn804 = g < 50 ? 80 * p[kPn804] / g : 1.6 * p[kPn804];
    const double pn802 = g < 50 ? 100 * p[kPn804] / g : (1 - c / z) * p[kPn802];
    // Pn80B moves in a straight line from its stored value at level 5 to k1Value at level 40,
    // where c is 350.
    const double pn80B =
        s.known && p[kPn80B] <= s.k1Value ? p[kPn80B] + (s.k1Value - p[kPn80B]) * c / 350 : p[kPn80B];
    return {{kLevel, g},
            {kPn804, pn804},
            {kPn809, (c / x + 1) * p[kPn809]},
            {kPn808, (c / y + 1) * p[kPn808]},
            {kPn802, pn802},
            {kPn80B, pn80B}};
}

}  // namespace

int32_t TuningModelOf(int32_t family) {
    switch (family) {
        case 1:
        case 2:
            return 2;
        case 3:
        case 7:
        case 8:
        case 9:
            return 1;
        default:
            return 0;
    }
}

std::vector<int> GainReadOrder(int32_t model) {
    if (model == 2) return {kLevel, kPn100, kPn102, kPn101, kPn401, kPn103};
    return {kLevel, kPn804, kPn809, kPn808, kPn802, kPn80B};
}

std::vector<GainWrite> GainWrites(const GainState& state, int32_t level) {
    const double g = 10.0 * level;
    return state.model == 2 ? model2Writes(state, g) : model1Writes(state, g);
}

void TakeWrites(GainState& state, const std::vector<GainWrite>& writes) {
    // Model 1 computes every level from the values read: only the level is kept.
    for (const GainWrite& w : writes)
        if (state.model == 2 || w.kind == kLevel) state.stored[w.kind] = w.value;
}

int32_t OnePrmLevel(const GainState& state) {
    const double p0 = state.stored[kLevel];
    if (p0 < 10) return 1;
    if (p0 > 400) return 40;
    // The fraction is dropped twice: 257.9 becomes 257, then level 25.
    return static_cast<int32_t>(std::trunc(p0)) / 10;
}

}  // namespace tvz
