// A plain driver for a fuzz entry point, built by any compiler and run as an
// ordinary test:
//
//   <program> <corpus folder or file> ...
//       runs every input of the corpus once;
//   <program> --for <seconds> [--seed <n>] <corpus folder or file> ...
//       then goes on with inputs made from the corpus by small random changes
//       (bytes flipped, inserted, removed, repeated, cut, spliced) until the
//       time is up.
//
// An input that ends the process (a sanitizer's report, a failed fuzzCheck,
// a crash) is written to fuzz-crash-<pid>.bin in the current folder, and the
// corpus file it came from is named.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "testing/Fuzz.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define KIVO_FUZZ_DEATH_CALLBACK 1
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr size_t kLargestInput = 64 * 1024;

struct Input {
    std::string name;
    std::string bytes;
};

// What runs now, for the handlers below: kept in fixed storage that lives
// to the very end (a leak report at exit comes after every destructor), so
// that writing it out needs nothing that is not safe in a signal handler.
// Outside a run (at exit) there is no input to keep.
char g_running[kLargestInput];
size_t g_runningSize = 0;
bool g_inRun = false;
char g_runningName[512] = {};
bool g_written = false;

void writeRunningInput() {
    if (g_written || !g_inRun) return;
    g_written = true;
    char path[64];
    std::snprintf(path, sizeof path, "fuzz-crash-%d.bin", static_cast<int>(getpid()));
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        size_t done = 0;
        while (done < g_runningSize) {
            const ssize_t n = write(fd, g_running + done, g_runningSize - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(fd);
    }
    const char* lines[] = {"fuzz: the input that ended the run, made from ", g_runningName, ", is in ", path,
                           "\n"};
    for (const char* line : lines) {
        if (write(STDERR_FILENO, line, std::strlen(line)) < 0) break;
    }
}

void onFatalSignal(int signal) {
    writeRunningInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void watchForDeath() {
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(s, onFatalSignal);
#ifdef KIVO_FUZZ_DEATH_CALLBACK
    __sanitizer_set_death_callback(writeRunningInput);
#endif
}

void run(const std::string& bytes, const std::string& from) {
    g_runningSize = std::min(bytes.size(), sizeof g_running);
    std::memcpy(g_running, bytes.data(), g_runningSize);
    std::snprintf(g_runningName, sizeof g_runningName, "%s", from.c_str());
    g_inRun = true;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    g_inRun = false;
}

std::vector<Input> readCorpus(const std::vector<std::string>& places) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& place : places) {
        if (fs::is_directory(place)) {
            for (const auto& entry : fs::recursive_directory_iterator(place))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else {
            files.emplace_back(place);
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<Input> inputs;
    for (const auto& file : files) inputs.push_back({file.string(), kivo::testing::fileBytes(file)});
    return inputs;
}

// One small random change of `bytes`; `other` is another input to splice in.
void mutate(std::string& bytes, const std::string& other, std::mt19937_64& random) {
    auto below = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
    static const char kTelling[] = {'\0', '\xff', '\n', '\r', ',', '=', '[', ']',
                                    ';',  ' ',    '-',  '0',  '9', '"', '&'};
    switch (below(7)) {
        case 0:
            if (!bytes.empty()) bytes[below(bytes.size())] ^= static_cast<char>(1u << below(8));
            break;
        case 1:
            bytes.insert(below(bytes.size() + 1), 1, kTelling[below(sizeof kTelling)]);
            break;
        case 2:
            if (!bytes.empty()) {
                const size_t at = below(bytes.size());
                bytes.erase(at, 1 + below(std::min<size_t>(16, bytes.size() - at)));
            }
            break;
        case 3:
            if (!bytes.empty()) {
                const size_t at = below(bytes.size());
                const std::string piece = bytes.substr(at, 1 + below(32));
                bytes.insert(below(bytes.size() + 1), piece);
            }
            break;
        case 4:
            bytes.resize(below(bytes.size() + 1));
            break;
        case 5:
            if (!other.empty()) {
                const size_t from = below(other.size());
                bytes = bytes.substr(0, below(bytes.size() + 1)) + other.substr(from);
            }
            break;
        default:
            if (!bytes.empty()) bytes[below(bytes.size())] = static_cast<char>(random());
            break;
    }
    if (bytes.size() > kLargestInput) bytes.resize(kLargestInput);
}

int usage() {
    std::fprintf(stderr, "usage: fuzz-program [--for <seconds>] [--seed <n>] <corpus folder or file> ...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0;
    uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::vector<std::string> places;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--for" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg.rfind("--", 0) == 0) {
            return usage();
        } else {
            places.push_back(arg);
        }
    }
    if (places.empty()) return usage();

    watchForDeath();
    const std::vector<Input> corpus = readCorpus(places);
    if (corpus.empty()) {
        std::fprintf(stderr, "fuzz: the corpus is empty\n");
        return 1;
    }
    for (const auto& input : corpus) run(input.bytes, input.name);
    std::printf("fuzz: %zu corpus inputs ran\n", corpus.size());
    if (seconds <= 0) {
        kivo::testing::runFuzzEnds();
        return 0;
    }

    std::printf("fuzz: going on for %g s with seed %llu\n", seconds, static_cast<unsigned long long>(seed));
    std::mt19937_64 random(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    unsigned long long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        const Input& base = corpus[random() % corpus.size()];
        std::string bytes = base.bytes;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c) mutate(bytes, corpus[random() % corpus.size()].bytes, random);
        run(bytes, base.name);
        ++runs;
    }
    std::printf("fuzz: %llu made inputs ran\n", runs);
    kivo::testing::runFuzzEnds();
    return 0;
}
