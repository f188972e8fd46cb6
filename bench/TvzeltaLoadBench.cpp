// TVZELTA as a host's dialog uses it (KivoStudio's mechanical analysis):
// loaded by absolute path, initialised (the working copy of the model
// database made and opened), ended and freed. Each iteration times three
// things one after the other: that dialog; the same dialog while another
// handle keeps the library in the process, as the dynamic loader kept it
// for good while the library could not be unloaded; and the initialisation
// and end alone on a library loaded already. x_init_and_exit is the median
// ratio of the dialog to the initialisation and end alone, what loading and
// freeing add to the least a dialog does; x_kept_in_process the same for the
// dialog on the kept library. The host is one from outside the suite: it
// loads the library through the dynamic loader alone, with none of the
// suite's libraries loaded before.

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "bench/BenchRoot.h"
#include "bench/PairedTimes.h"
#include "servolib/include/tvzelta.h"

namespace {

using Clock = std::chrono::steady_clock;

using kivo::bench::secondsSince;

// The library loaded for one use.
class Loaded {
public:
    explicit Loaded(const std::filesystem::path& file)
        : handle_(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Loaded() {
        if (handle_) dlclose(handle_);
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    bool initialiseAndEnd() const {
        if (!handle_) return false;
        const auto initialise =
            reinterpret_cast<decltype(&::TvDLLInitialAPI)>(dlsym(handle_, "TvDLLInitialAPI"));
        const auto end = reinterpret_cast<decltype(&::TvDLLExitAPI)>(dlsym(handle_, "TvDLLExitAPI"));
        return initialise && end && initialise(TV_LANGUAGE_ENGLISH) && end();
    }

private:
    void* handle_;
};

// Loads, initialises, ends and frees the library; its time, negative when
// it failed.
double timeADialog(const std::filesystem::path& file) {
    const auto start = Clock::now();
    const bool done = Loaded(file).initialiseAndEnd();
    return done ? secondsSince(start) : -1;
}

void BM_TvzeltaLoadedForADialog(benchmark::State& state) {
    static const kivo::bench::BenchRoot root;
    const std::filesystem::path file =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libtvzelta.so";
    kivo::bench::PairedTimes unloaded, kept;
    for (auto _ : state) {
        const double dialog = timeADialog(file);
        state.SetIterationTime(std::max(dialog, 0.0));
        double keptDialog = -1, alone = -1;
        {
            const Loaded library(file);
            keptDialog = timeADialog(file);
            const auto start = Clock::now();
            if (library.initialiseAndEnd()) alone = secondsSince(start);
        }
        if (dialog < 0 || keptDialog < 0 || alone < 0) {
            state.SkipWithError("the library could not be loaded or initialised");
            return;
        }
        unloaded.add(dialog, alone);
        kept.add(keptDialog, alone);
    }
    state.counters["x_init_and_exit"] = unloaded.ratio();
    state.counters["x_kept_in_process"] = kept.ratio();
}

}  // namespace

BENCHMARK(BM_TvzeltaLoadedForADialog)->UseManualTime()->Unit(benchmark::kMillisecond);
