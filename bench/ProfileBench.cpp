// Reading a settings file's keys one by one, against one parse of the file:
// KivoStudio reads hundreds of keys at its start, each through its own call.
// The goal is at most 3 x one parse, also right after a write of the file by
// this process or by another. Each iteration times both, one after the other,
// and x_one_parse is the median of their ratios.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/PairedTimes.h"
#include "platform/files/Files.h"
#include "platform/profile/IniDocument.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKeys = 2000;

enum class Before { Nothing, OwnWrite, OtherWrite };

std::string keyName(int i) {
    return "Pn" + std::to_string(i);
}

// A settings file of 2,000 keys written an hour ago, as a program finds it.
fs::path keyFile() {
    std::string folder = (fs::temp_directory_path() / "kivo-bench.XXXXXX").string();
    if (!::mkdtemp(folder.data())) std::abort();
    const fs::path file = fs::path(folder) / "big.ini";
    std::string text = "[Parameters]\r\n";
    for (int i = 0; i < kKeys; ++i) text += keyName(i) + "=" + std::to_string(i * 7) + "\r\n";
    std::error_code ec;
    if (!platform::files::writeFileAtomic(file, text, ec)) std::abort();
    timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
    return file;
}

using kivo::bench::secondsSince;

// What reading the keys is measured against: the file read and parsed once.
double parseOnce(const fs::path& file) {
    const auto start = Clock::now();
    const platform::profile::IniDocument document(
        platform::text::decodeStored(*platform::files::readFile(file)));
    benchmark::DoNotOptimize(document.value("Parameters", "Pn0"));
    return secondsSince(start);
}

void readKeysOneByOne(benchmark::State& state, Before before) {
    // The heap keeps what it has (for the rest of the process): a parse
    // that freed the top of the heap, or a large block of its own, hands it
    // back to the system, and the next one, the cache's or the baseline's,
    // pays to fault it in again. Which of the two paid changed from run to
    // run and tilted the ratio by several times either way.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const fs::path file = keyFile();
    std::string text = *platform::files::readFile(file);
    const std::string keys[] = {"x", "y"};
    char buffer[512];
    kivo::bench::PairedTimes times;
    int round = 0;
    for (auto _ : state) {
        if (before == Before::OwnWrite) {
            platform::profile::writeString(file, "Parameters", "Pn0", keys[++round % 2].c_str());
        } else if (before == Before::OtherWrite) {
            // Another program's write: the cache learns of it from the file alone.
            text[text.size() - 3] = keys[++round % 2][0];
            std::error_code ec;
            platform::files::writeFileAtomic(file, text, ec);
        }
        const auto start = Clock::now();
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = keyName(i);
            benchmark::DoNotOptimize(
                platform::profile::readString(file, "Parameters", key.c_str(), "", buffer, sizeof buffer));
        }
        const double elapsed = secondsSince(start);
        state.SetIterationTime(elapsed);
        times.add(elapsed, parseOnce(file));
    }
    state.counters["x_one_parse"] = times.ratio();
    fs::remove_all(file.parent_path());
}

void BM_ProfileReadKeysOneByOne(benchmark::State& state) {
    readKeysOneByOne(state, Before::Nothing);
}

void BM_ProfileReadKeysAfterOwnWrite(benchmark::State& state) {
    readKeysOneByOne(state, Before::OwnWrite);
}

void BM_ProfileReadKeysAfterAnotherWrite(benchmark::State& state) {
    readKeysOneByOne(state, Before::OtherWrite);
}

}  // namespace

BENCHMARK(BM_ProfileReadKeysOneByOne)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileReadKeysAfterOwnWrite)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileReadKeysAfterAnotherWrite)->UseManualTime()->Unit(benchmark::kMillisecond);
