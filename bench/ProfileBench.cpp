#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files/Files.h"
#include "platform/profile/Profile.h"

namespace {

namespace fs = std::filesystem;

// A settings file of 1000 keys written an hour ago, as a program finds it.
fs::path thousandKeyFile() {
    std::string folder = (fs::temp_directory_path() / "kivo-bench.XXXXXX").string();
    if (!::mkdtemp(folder.data())) std::abort();
    const fs::path file = fs::path(folder) / "big.ini";
    std::string text = "[Parameters]\r\n";
    for (int i = 0; i < 1000; ++i) text += "Pn" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
    std::error_code ec;
    if (!platform::files::writeFileAtomic(file, text, ec)) std::abort();
    timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
    return file;
}

}  // namespace

static void BM_ProfileReadThousandKeysOneByOne(benchmark::State& state) {
    const fs::path file = thousandKeyFile();
    char buffer[512];
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const std::string key = "Pn" + std::to_string(i);
            benchmark::DoNotOptimize(
                platform::profile::readString(file, "Parameters", key.c_str(), "", buffer, sizeof buffer));
        }
    }
    fs::remove_all(file.parent_path());
}
BENCHMARK(BM_ProfileReadThousandKeysOneByOne)->Unit(benchmark::kMillisecond);
