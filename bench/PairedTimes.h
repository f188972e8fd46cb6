#pragma once

// A measurement and its baseline timed in each iteration, one after the
// other, and compared by the median of their ratios. On a machine shared
// with other work, another program's burst or a page fault of a freshly
// trimmed heap only ever adds to one time of one iteration, and would tilt a
// ratio of sums by several times; both times of one iteration share what
// the machine is doing at the moment.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace kivo::bench {

// The seconds from `start` until now.
inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class PairedTimes {
public:
    void add(double measured, double baseline) {
        if (baseline > 0) ratios_.push_back(measured / baseline);
    }
    // The median of measured over baseline; 0 before the first pair.
    double ratio() {
        if (ratios_.empty()) return 0;
        const auto middle = ratios_.begin() + static_cast<std::ptrdiff_t>(ratios_.size() / 2);
        std::nth_element(ratios_.begin(), middle, ratios_.end());
        return *middle;
    }

private:
    std::vector<double> ratios_;
};

}  // namespace kivo::bench
