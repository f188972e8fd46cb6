/*
 * While switched on, uses up the skips first, then the count; kAlways never decreases.
 */
#include "simulators/drive/FaultCount.h"

namespace drivesim {

bool FaultCount::take() {
    if (remaining_ == 0) return false;
    if (skipped_ > 0) {
        --skipped_;
        return false;
    }
    if (remaining_ > 0) --remaining_;
    return true;
}

}  // namespace drivesim
