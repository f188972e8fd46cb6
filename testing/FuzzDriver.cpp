// A plain driver for a fuzz entry point, built by any compiler and run as an
// ordinary test:
//
//   <program> [--timeout <seconds>] <corpus folder or file> ...
//       runs every input of the corpus once;
//   <program> --for <seconds> [--seed <n>] [--timeout <seconds>] <corpus folder or file> ...
//       then goes on with inputs made from the corpus by small random changes
//       (bytes flipped, inserted, removed, repeated, cut, spliced) until the
//       time is up.
//
// An input that ends the process (a sanitizer's report, a failed fuzzCheck,
// a crash) is written to fuzz-crash-<pid>.bin in the current folder, and the
// corpus file it came from is named. An input that runs longer than its time
// limit (10 s unless --timeout says otherwise; 0 for none; an entry point's
// LLVMFuzzerInitialize runs before the first and has none) is a hang: it is
// written to timeout-<hash of its bytes> in the current folder, the stack of
// the hanging thread is shown where a sanitizer can show it, and the run fails.
// Either way the run's test root (testing/TestRoot.h) goes with it, as it
// does at a normal end.
//
// The environment is the one the tests give it where the user's says
// nothing else: windows on the offscreen platform (no display needed), and
// a modal dialog no entry point answers ends the run instead of waiting.
//
// The counts are written out as they come, before the leak check at exit
// can end the process. The leak check knows the leaks of the libraries
// beneath ours (scripts/lsan.supp), so that a run by hand fails on our own
// leaks only, as the tests do.

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "testing/Fuzz.h"
#include "testing/TestRoot.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define KIVO_FUZZ_DEATH_CALLBACK 1
#endif

#ifdef KIVO_FUZZ_DEATH_CALLBACK
// The sanitizer's leak check reads these before main(); the environment's
// LSAN_OPTIONS go over them.
extern "C" const char* __lsan_default_suppressions() {
    return KIVO_LSAN_SUPPRESSIONS;
}

extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// An entry point whose set-up takes long (starting a program, a server) does
// it here, before the first input and outside every time limit.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

constexpr size_t kLargestInput = 64 * 1024;
constexpr double kDefaultTimeLimit = 10;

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
pthread_t g_mainThread;
pid_t g_mainThreadId = 0;
double g_timeLimit = kDefaultTimeLimit;
char g_timeLimitText[32] = {};  // as the messages show it

// The test root when the process removes it, for the endings that skip
// the exit that would (empty otherwise, and once removed).
char g_testRoot[4096] = {};

void say(const char* const* lines, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (write(STDERR_FILENO, lines[i], std::strlen(lines[i])) < 0) return;
}

void writeFile(const char* path, const char* bytes, size_t size) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
}

void writeRunningInput() {
    if (g_written || !g_inRun) return;
    g_written = true;
    char path[64];
    std::snprintf(path, sizeof path, "fuzz-crash-%d.bin", static_cast<int>(getpid()));
    writeFile(path, g_running, g_runningSize);
    const char* lines[] = {"fuzz: the input that ended the run, made from ", g_runningName, ", is in ", path,
                           "\n"};
    say(lines, std::size(lines));
}

// Removes the test root from a handler, where nothing that allocates or
// takes a lock may run: a program of its own does it.
void removeTestRoot() {
    if (g_testRoot[0] == '\0') return;
    const pid_t child = _Fork();
    if (child == 0) {
        char program[] = "/bin/rm", force[] = "-rf", last[] = "--";
        char* const arguments[] = {program, force, last, g_testRoot, nullptr};
        char* const environment[] = {nullptr};
        execve(program, arguments, environment);
        _exit(127);
    }
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    g_testRoot[0] = '\0';
}

// The process ends here, not through exit().
void onDeath() {
    writeRunningInput();
    removeTestRoot();
}

// "timeout-" and the FNV-1a hash of the input, in hexadecimal.
void timeoutName(char (&name)[25]) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < g_runningSize; ++i)
        hash = (hash ^ static_cast<uint8_t>(g_running[i])) * 1099511628211ull;
    static const char kDigits[] = "0123456789abcdef";
    std::memcpy(name, "timeout-", 8);
    for (int i = 23; i >= 8; --i, hash >>= 4) name[i] = kDigits[hash & 15];
    name[24] = '\0';
}

// The time limit has passed while an input runs. The signal may come to
// any thread: the one that runs the input takes it over, so that the stack
// shown is the one that hangs. Only what is safe in a signal handler.
void onTimeLimit(int) {
    if (!g_inRun || g_written) return;
    if (static_cast<pid_t>(syscall(SYS_gettid)) != g_mainThreadId) {
        pthread_kill(g_mainThread, SIGALRM);
        return;
    }
    g_written = true;
    char path[25];
    timeoutName(path);
    writeFile(path, g_running, g_runningSize);
    const char* lines[] = {"fuzz: an input made from ",
                           g_runningName,
                           " ran longer than ",
                           g_timeLimitText,
                           " s; it is in ",
                           path,
                           "\n"};
    say(lines, std::size(lines));
#ifdef KIVO_FUZZ_DEATH_CALLBACK
    __sanitizer_print_stack_trace();
#endif
    removeTestRoot();
    _exit(1);
}

// Arms (or, with 0, disarms) the process's timer for the input that runs.
void limitTime(double seconds) {
    itimerval timer{};
    const auto whole = static_cast<time_t>(seconds);
    timer.it_value.tv_sec = whole;
    timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(whole)) * 1e6);
    setitimer(ITIMER_REAL, &timer, nullptr);
}

void onFatalSignal(int signal) {
    onDeath();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void watchForDeath() {
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(s, onFatalSignal);
    g_mainThread = pthread_self();
    g_mainThreadId = static_cast<pid_t>(syscall(SYS_gettid));
    struct sigaction timeLimit {};
    timeLimit.sa_handler = onTimeLimit;
    sigemptyset(&timeLimit.sa_mask);
    timeLimit.sa_flags = SA_RESTART;
    sigaction(SIGALRM, &timeLimit, nullptr);
#ifdef KIVO_FUZZ_DEATH_CALLBACK
    __sanitizer_set_death_callback(onDeath);
#endif
}

void run(const std::string& bytes, const std::string& from) {
    g_runningSize = std::min(bytes.size(), sizeof g_running);
    std::memcpy(g_running, bytes.data(), g_runningSize);
    std::snprintf(g_runningName, sizeof g_runningName, "%s", from.c_str());
    g_inRun = true;
    if (g_timeLimit > 0) limitTime(g_timeLimit);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (g_timeLimit > 0) limitTime(0);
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
    std::fprintf(
        stderr,
        "usage: fuzz-program [--for <seconds>] [--seed <n>] [--timeout <seconds>] <corpus folder or file> "
        "...\n");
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
        } else if (arg == "--timeout" && i + 1 < argc) {
            g_timeLimit = std::atof(argv[++i]);
        } else if (arg.rfind("--", 0) == 0) {
            return usage();
        } else {
            places.push_back(arg);
        }
    }
    if (places.empty()) return usage();
    std::snprintf(g_timeLimitText, sizeof g_timeLimitText, "%g", g_timeLimit);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KIVO_NO_REAL_MODALS", "1", 1);
    if (kivo::testing::removesTestRoot())
        std::snprintf(g_testRoot, sizeof g_testRoot, "%s", kivo::testing::testRoot().c_str());
    watchForDeath();
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    const std::vector<Input> corpus = readCorpus(places);
    if (corpus.empty()) {
        std::fprintf(stderr, "fuzz: the corpus is empty\n");
        return 1;
    }
    for (const auto& input : corpus) run(input.bytes, input.name);
    std::printf("fuzz: %zu corpus inputs ran\n", corpus.size());
    std::fflush(stdout);
    if (seconds <= 0) {
        kivo::testing::runFuzzEnds();
        return 0;
    }

    std::printf("fuzz: going on for %g s with seed %llu\n", seconds, static_cast<unsigned long long>(seed));
    std::fflush(stdout);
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
    std::fflush(stdout);
    kivo::testing::runFuzzEnds();
    return 0;
}
