// TVZELTA as a host that loads it for each dialog meets it: the library
// loaded by absolute path, initialised (the working copy of the model
// database made and opened), ended and freed, against the initialisation and
// end alone on a library that is loaded already. Each iteration times both;
// x_init_and_exit is their ratio, what loading and freeing add to the least a
// dialog does with the library.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/BenchRoot.h"
#include "platform/loader/Library.h"
#include "servolib/include/tvzelta.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool initialiseAndEnd(platform::loader::Library& library) {
    const auto initialise = library.function<decltype(&::TvDLLInitialAPI)>("TvDLLInitialAPI");
    const auto end = library.function<decltype(&::TvDLLExitAPI)>("TvDLLExitAPI");
    return initialise && end && initialise(TV_LANGUAGE_ENGLISH) && end();
}

void BM_TvzeltaLoadedForADialog(benchmark::State& state) {
    static const kivo::bench::BenchRoot root;
    const std::filesystem::path file =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libtvzelta.so";
    double dialogs = 0, alone = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        bool done = false;
        {
            platform::loader::Library library(file);
            done = library.isLoaded() && initialiseAndEnd(library);
        }
        const double dialog = secondsSince(start);
        state.SetIterationTime(dialog);
        dialogs += dialog;

        platform::loader::Library library(file);
        start = Clock::now();
        done = done && library.isLoaded() && initialiseAndEnd(library);
        alone += secondsSince(start);
        if (!done) {
            state.SkipWithError("the library could not be loaded or initialised");
            return;
        }
    }
    state.counters["x_init_and_exit"] = dialogs / alone;
}

}  // namespace

BENCHMARK(BM_TvzeltaLoadedForADialog)->UseManualTime()->Unit(benchmark::kMillisecond);
