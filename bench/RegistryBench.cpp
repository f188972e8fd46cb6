// Registering a class (the translation control's six values) against writing
// one value: each replaces the hive file and flushes it to the disk, so one
// step for the whole registration costs about what one value costs.
// x_one_value is the registration's time over the single value's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/BenchRoot.h"
#include "bench/PairedTimes.h"
#include "platform/com/Guid.h"
#include "platform/com/Registration.h"
#include "platform/registry/Registry.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::registry::Hive;

using kivo::bench::BenchRoot;

using kivo::bench::secondsSince;

void BM_RegistryRegisterClass(benchmark::State& state) {
    const BenchRoot root;
    namespace com = platform::com;
    constexpr com::Guid classId = com::Guid::literal("{9440FFAA-3ECA-4B76-94EB-E7D629654F78}");
    const com::ClassRegistration registration{classId, "KSTRANSLATOR.KSTranslatorCtrl.1",
                                              "KSTranslator Control", "/opt/kivo/bin/libkstranslator.so"};
    double registering = 0, oneValue = 0;
    int round = 0;
    for (auto _ : state) {
        com::unregisterClass(classId, registration.progId);
        auto start = Clock::now();
        com::registerClass(registration);
        const double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);
        registering += elapsed;

        start = Clock::now();
        platform::registry::setValue(Hive::LocalMachine, "SOFTWARE\\Bench", "Round", uint32_t(++round));
        oneValue += secondsSince(start);
    }
    state.counters["x_one_value"] = registering / oneValue;
}

}  // namespace

BENCHMARK(BM_RegistryRegisterClass)->UseManualTime()->Unit(benchmark::kMillisecond);
