/*
 * Times caseless comparison of equal-length strings and decoding of 4096 stored bytes.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/Text.h"

static void BM_CompareNoCase(benchmark::State& state) {
    // The strings differ only in case, so no early mismatch can cut the comparison short.
    const std::string a(static_cast<std::size_t>(state.range(0)), 'a');
    const std::string b(static_cast<std::size_t>(state.range(0)), 'A');
    for (auto _ : state) benchmark::DoNotOptimize(platform::text::compareNoCase(a, b));
}
BENCHMARK(BM_CompareNoCase)->Arg(16)->Arg(256);

static void BM_DecodeStored(benchmark::State& state) {
    // Every byte is above 0x7F, so no plain ASCII run eases the decoding.
    const std::string s(4096, '\xE9');
    for (auto _ : state) benchmark::DoNotOptimize(platform::text::decodeStored(s));
}
BENCHMARK(BM_DecodeStored);
