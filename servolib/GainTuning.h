#pragma once

// The one-parameter gain tuning: the stored values of the gain parameters
// and the gains a tuning level 1 ... 40 gives, by the tuning model of the
// servo's family (model 2 for families 1 and 2, model 1 for 3, 7, 8, 9).
// The slot index of a stored value is the gain parameter kind of the model
// tables (model 2: 0 Pn119, 1 Pn401, 2 Pn102, 5 Pn100, 6 Pn101, 7 Pn103;
// model 1: 0 Pn119, 1 Pn804, 2 Pn809, 3 Pn808, 4 Pn802, 5 Pn80B).

#include <cstdint>
#include <vector>

namespace tvz {

inline constexpr int kGainSlots = 8;

struct GainState {
    int32_t model = 0;
    bool known = false;
    int32_t k1 = 0;
    int32_t k2 = 0;
    double k1Value = 0;
    double k2Value = 0;
    double stored[kGainSlots] = {};
};

// The tuning model of a model family; 0 for a family that cannot be tuned.
int32_t TuningModelOf(int32_t family);
// The slots a read fills, in the order they are read.
std::vector<int> GainReadOrder(int32_t model);

struct GainWrite {
    int kind;
    double value;
};
// The parameters a level sets, in the order they are written.
std::vector<GainWrite> GainWrites(const GainState& state, int32_t level);
// The stored values once every write of `writes` (values as clamped) went through.
void TakeWrites(GainState& state, const std::vector<GainWrite>& writes);
// The level the stored Pn119 stands for.
int32_t OnePrmLevel(const GainState& state);

}  // namespace tvz
