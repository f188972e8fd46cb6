#pragma once

// A short run (KIVO_BENCH_SHORT=1, as CI sets it) shows that every benchmark
// still runs, not how fast: a benchmark whose rounds or run times are fixed
// takes the short ones instead, and its figures mean little. Unset, or 0,
// the benchmarks measure as they always do.

#include <stdlib.h>

#include <string_view>

namespace kivo::bench {

inline bool ShortRun() {
    const char* value = ::getenv("KIVO_BENCH_SHORT");
    return value && *value && std::string_view(value) != "0";
}

// `full` in a measuring run, `brief` in a short one.
template <typename T>
T FullOrShort(T full, T brief) {
    return ShortRun() ? brief : full;
}

}  // namespace kivo::bench
