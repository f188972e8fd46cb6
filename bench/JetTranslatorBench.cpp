// The Jet translator on long statements: Tvdbase's builders join long lists
// of "= ANY (SELECT ...)" conditions. Translating ten times the text must
// take ten times as long, not a hundred: x_linear is the time per byte of
// the longer statement over that of the shorter one, in one iteration.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/database/JetTranslator.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string statementOf(std::size_t bytes) {
    std::string jet = "DELETE FROM [t] WHERE [a] = ANY (SELECT [a] FROM [u])";
    while (jet.size() < bytes) jet += " OR [b] = ANY (SELECT [b] FROM [u] WHERE [c] = 1)";
    return jet;
}

double secondsToTranslate(const std::string& jet) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(platform::database::translateJet(jet));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_JetEqualsAnyOf800KB(benchmark::State& state) {
    const std::string shorter = statementOf(80'000);
    const std::string longer = statementOf(800'000);
    double perByteShorter = 0, perByteLonger = 0;
    for (auto _ : state) {
        const double elapsed = secondsToTranslate(longer);
        state.SetIterationTime(elapsed);
        perByteLonger += elapsed / static_cast<double>(longer.size());
        perByteShorter += secondsToTranslate(shorter) / static_cast<double>(shorter.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * longer.size()));
    state.counters["x_linear"] = perByteLonger / perByteShorter;
}

}  // namespace

BENCHMARK(BM_JetEqualsAnyOf800KB)->UseManualTime()->Unit(benchmark::kMillisecond);
