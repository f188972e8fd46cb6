#pragma once

// How many of the coming replies a fault switch touches: none, the next n,
// or every one; after(k) lets the next k replies pass untouched first, so
// that a fault strikes an operation half-way.

namespace drivesim {

class FaultCount {
public:
    void off() { remaining_ = 0; }
    void once() { remaining_ = 1; }
    void times(int n) { remaining_ = n > 0 ? n : 0; }
    void always() { remaining_ = kAlways; }
    void after(int skipped) { skipped_ = skipped > 0 ? skipped : 0; }

    // True when the fault touches this reply; counts it.
    bool take();

private:
    static constexpr int kAlways = -1;
    int remaining_ = 0;
    int skipped_ = 0;
};

}  // namespace drivesim
