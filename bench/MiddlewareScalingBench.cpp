// The middleware server shared by many programs: 1, 2, 4, 8, 16 and 32
// client processes, each looping small RLYPLCCommandEx round trips on a
// virtual PLC of its own, all against one server, in one run. Reported for
// each count: the replies per second of all of them together, its ratio to
// one client's (goal: growing up to the processors given, and never more
// than 10 % below the best of a smaller count), the 99th percentile of a
// round trip's time, and per reply the server's and the clients' processor
// time and the clients' context switches (what grows with the count). The
// counts take turns, round after round, so that a machine whose load
// changes meanwhile weighs on all of them alike; each count's median round
// is reported.
//
// Beside each count, in the same round, the same number of bare clients
// make the same round trips on plain sockets against a bare echo server
// (counters led by "bare_"): what the machine itself allows. Where waking
// the processes costs more the more of them there are, the bare clients
// fall off with the count too, and the middleware's figures are to be read
// against theirs.
//
// Each client is this program again, as a child: it opens its PLC, waits
// for the common start, loops until the common end, and reports its
// replies and each round trip's time in a file it is given. This process
// keeps the server running (and warm) between the counts; everything runs
// under a folder of its own. Run it on the processors it may use
// (taskset -c 0,1 ...): the server and the clients inherit them.
// --counts=1,2 runs those counts only (to profile one of them).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BareEchoServer.h"
#include "bench/BenchRoot.h"
#include "bench/ShortRun.h"
#include "frame/RlyapiApp.h"
#include "middleware/server/Installation.h"
#include "platform/places/Places.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "rlyapi.h"

namespace {

namespace fs = std::filesystem;

// --scaling-client=<port> <start ns> <end ns> <report file>
constexpr const char* kChildOption = "--scaling-client=";
// --bare-client=<socket> <start ns> <end ns> <report file>
constexpr const char* kBareOption = "--bare-client=";
constexpr const char* kCountsOption = "--counts=";
std::vector<int> counts = {1, 2, 4, 8, 16, 32};
// How long the clients of a count run, and the rounds; a short run takes
// one brief round.
const std::chrono::milliseconds kRun = kivo::bench::FullOrShort<std::chrono::milliseconds>(
    std::chrono::seconds(2), std::chrono::milliseconds(200));
const int kRounds = kivo::bench::FullOrShort(3, 1);

int64_t clockNs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t monotonicNs() {
    return clockNs(CLOCK_MONOTONIC);
}

// The context switches of this process's threads so far.
int64_t switches() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// The processor time our child `pid` has used (ns); 0 when it cannot be told.
int64_t childCpuNs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // After the name (which may hold anything up to its last ')'): state, then
    // fields 4 to 13, then utime and stime in clock ticks.
    const auto name = stat.rfind(')');
    if (name == std::string::npos) return 0;
    std::istringstream fields(stat.substr(name + 2));
    std::string skipped;
    for (int i = 3; i <= 13; ++i) fields >> skipped;
    int64_t user = 0, system = 0;
    fields >> user >> system;
    return (user + system) * (1000000000 / sysconf(_SC_CLK_TCK));
}

// The middleware server this process started (a child of ours), or 0.
pid_t serverPid() {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        pid_t pid = 0;
        if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc() || pid <= 0)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string comm;
        pid_t parent = 0;
        char state = 0;
        stat >> pid >> comm >> state >> parent;
        if (parent == ::getpid() && comm == "(kivo-middleware)") return pid;
    }
    return 0;
}

void sleepUntil(int64_t ns) {
    const int64_t left = ns - monotonicNs();
    if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left));
}

// One client's round trips between `start` and `end`; the report holds the
// time it measured, the processor time it used meanwhile (ns) and its
// threads' context switches meanwhile, then each round trip's time (ns), one
// a line. False when a round trip failed.
template <typename RoundTrip>
bool loopRoundTrips(int64_t start, int64_t end, const char* report, const RoundTrip& roundTrip) {
    std::vector<int64_t> trips;
    trips.reserve(1 << 20);
    sleepUntil(start);
    const int64_t cpuBegan = clockNs(CLOCK_PROCESS_CPUTIME_ID);
    const int64_t switchesBegan = switches();
    const int64_t began = monotonicNs();
    for (int64_t now = began; now < end;) {
        if (!roundTrip()) return false;
        const int64_t after = monotonicNs();
        trips.push_back(after - now);
        now = after;
    }
    const int64_t measured = monotonicNs() - began;
    const int64_t cpu = clockNs(CLOCK_PROCESS_CPUTIME_ID) - cpuBegan;
    const int64_t switched = switches() - switchesBegan;
    std::ofstream out(report);
    out << measured << '\n' << cpu << '\n' << switched << '\n';
    for (const int64_t t : trips) out << t << '\n';
    return static_cast<bool>(out);
}

// A client of the middleware: small RLYPLCCommandEx round trips on its own
// virtual PLC.
int runClient(int port, int64_t start, int64_t end, const char* report) {
    // A program of its own, as the server's clients are: its own session
    // (where the scheduler shares the processors out by session, its own share).
    ::setsid();
    if (RLYInitialize() != 0) return 1;
    CRLYInstance* instance = CRlyapiApp::Get().GetInstance();
    uint16_t plc = 0;
    uint32_t scratch = 0;
    const std::u16string config = platform::text::toUtf16("[DRVR]PORT:VIRTUAL" + std::to_string(port) + ";");
    instance->m_spComms->OpenPLC(config.c_str(), 1, &plc, &scratch);
    if (!plc) return 2;
    // The virtual PLCs' echo command with a small block.
    uint8_t block[] = {0xFF, 0xFF, 0x06, 0x00, 0x05, 0x00, 0x02, 0x00, 0xAA, 0xBB};
    const bool ran = loopRoundTrips(start, end, report, [&] {
        RLYPARAMETERBLOCK* reply = nullptr;
        if (RLYPLCCommandEx(plc, 0xF000, reinterpret_cast<RLYPARAMETERBLOCK*>(block), &reply) != 0x0A00)
            return false;
        RLYDeleteParameterBlock(reply);
        return true;
    });
    instance->m_spComms->ClosePLC(plc);
    RLYUninitialize();
    return ran ? 0 : 3;
}

// A client of the baseline: the same round trips on a bare socket.
int runBareClient(const char* path, int64_t start, int64_t end, const char* report) {
    ::setsid();
    const int fd = kivo::bench::BareEchoServer::connectTo(path);
    if (fd < 0) return 1;
    const bool ran =
        loopRoundTrips(start, end, report, [fd] { return kivo::bench::BareEchoServer::roundTrip(fd); });
    ::close(fd);
    return ran ? 0 : 3;
}

struct Result {
    double repliesPerSecond = 0;
    std::vector<int64_t> trips;  // ns
    double serverCpuUs = 0;      // per reply
    double clientCpuUs = 0;      // per reply, all clients' together
    double clientSwitches = 0;   // per reply, all clients' threads together
};

// What the children of one count are: their first argument, given the
// child's number (from 1), and the server process whose time is measured (0
// for none).
struct Side {
    std::function<std::string(int)> option;
    pid_t server = 0;
};

// `count` clients at once of `side`; nullopt when one of them failed.
std::optional<Result> runClients(int count, const Side& side) {
    const int64_t start = monotonicNs() + 1000000000 + int64_t{count} * 100000000;
    const int64_t end = start + std::chrono::nanoseconds(kRun).count();
    std::vector<pid_t> children;
    std::vector<fs::path> reports;
    for (int i = 0; i < count; ++i) {
        reports.push_back(platform::places::tempDir() / ("scaling-" + std::to_string(i)));
        platform::process::Command command;
        command.program = fs::read_symlink("/proc/self/exe");
        command.arguments = {side.option(i + 1), std::to_string(start), std::to_string(end),
                             reports.back().string()};
        std::error_code ec;
        children.push_back(platform::process::start(command, ec));
    }
    sleepUntil(start);
    const int64_t serverBegan = side.server ? childCpuNs(side.server) : 0;
    sleepUntil(end);
    const int64_t serverCpu = side.server ? childCpuNs(side.server) - serverBegan : 0;
    bool ok = true;
    for (const pid_t child : children) {
        ok = child > 0 && platform::process::waitForExit(child, std::chrono::seconds(60)) && ok;
        ok = ok && platform::process::exitCode(child) == 0;
    }
    Result result;
    int64_t clientCpu = 0, clientSwitches = 0;
    for (const fs::path& report : reports) {
        std::ifstream in(report);
        int64_t measured = 0, cpu = 0, switched = 0;
        in >> measured >> cpu >> switched;
        clientCpu += cpu;
        clientSwitches += switched;
        std::size_t replies = 0;
        for (int64_t t; in >> t; ++replies) result.trips.push_back(t);
        if (measured > 0)
            result.repliesPerSecond += static_cast<double>(replies) * 1e9 / static_cast<double>(measured);
        std::error_code ec;
        fs::remove(report, ec);
    }
    if (!ok || result.trips.empty()) return std::nullopt;
    const auto replies = static_cast<double>(result.trips.size());
    result.serverCpuUs = static_cast<double>(serverCpu) / 1000 / replies;
    result.clientCpuUs = static_cast<double>(clientCpu) / 1000 / replies;
    result.clientSwitches = static_cast<double>(clientSwitches) / replies;
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double p99Us(std::vector<int64_t>& trips) {
    const auto p99 = trips.begin() + static_cast<std::ptrdiff_t>(trips.size() * 99 / 100);
    std::nth_element(trips.begin(), p99, trips.end());
    return static_cast<double>(*p99) / 1000;
}

// Each count's results over the rounds.
struct Series {
    std::vector<std::vector<double>> rates, serverCpu, clientCpu, clientSwitches;
    std::vector<std::vector<int64_t>> trips;
    Series()
        : rates(counts.size()),
          serverCpu(counts.size()),
          clientCpu(counts.size()),
          clientSwitches(counts.size()),
          trips(counts.size()) {}

    void add(std::size_t i, const Result& result) {
        rates[i].push_back(result.repliesPerSecond);
        serverCpu[i].push_back(result.serverCpuUs);
        clientCpu[i].push_back(result.clientCpuUs);
        clientSwitches[i].push_back(result.clientSwitches);
        trips[i].insert(trips[i].end(), result.trips.begin(), result.trips.end());
    }

    // The counters of each count, their names led by `prefix`.
    void report(benchmark::State& state, const std::string& prefix, bool serverMeasured) {
        const double first = median(rates[0]);
        double best = 0;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const double rate = median(rates[i]);
            const std::string n = std::to_string(counts[i]);
            state.counters[prefix + "replies_per_s_" + n] = rate;
            state.counters[prefix + "ratio_" + n] = rate / first;
            state.counters[prefix + "of_best_smaller_" + n] = best > 0 ? rate / best : 1;
            state.counters[prefix + "p99_us_" + n] = p99Us(trips[i]);
            if (serverMeasured) state.counters[prefix + "server_cpu_us_" + n] = median(serverCpu[i]);
            state.counters[prefix + "client_cpu_us_" + n] = median(clientCpu[i]);
            state.counters[prefix + "client_switches_" + n] = median(clientSwitches[i]);
            best = std::max(best, rate);
        }
    }
};

void BM_ClientProcessesAgainstOneServer(benchmark::State& state) {
    middleware::install(platform::places::installDir() / "kivo-middleware");
    // Keeps the server running between the counts.
    if (RLYInitialize() != 0) return state.SkipWithError("no middleware server");
    const Side middleware{[](int child) { return kChildOption + std::to_string(child); }, serverPid()};
    const fs::path barePath = platform::places::tempDir() / "scaling-bare";
    const kivo::bench::BareEchoServer bare(barePath);
    if (!bare.listening()) return state.SkipWithError("no bare echo server");
    const Side baseline{[&](int) { return kBareOption + barePath.string(); }, 0};
    for (auto _ : state) {
        Series ours, machine;
        for (int round = 0; round < kRounds; ++round)
            for (std::size_t i = 0; i < counts.size(); ++i) {
                const auto result = runClients(counts[i], middleware);
                const auto bareResult = runClients(counts[i], baseline);
                if (!result || !bareResult) return state.SkipWithError("a client failed");
                ours.add(i, *result);
                machine.add(i, *bareResult);
            }
        ours.report(state, "", middleware.server != 0);
        machine.report(state, "bare_", false);
    }
    RLYUninitialize();
}
BENCHMARK(BM_ClientProcessesAgainstOneServer)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strncmp(argv[1], kChildOption, std::strlen(kChildOption)) == 0)
        return runClient(std::atoi(argv[1] + std::strlen(kChildOption)), std::atoll(argv[2]),
                         std::atoll(argv[3]), argv[4]);
    if (argc == 5 && std::strncmp(argv[1], kBareOption, std::strlen(kBareOption)) == 0)
        return runBareClient(argv[1] + std::strlen(kBareOption), std::atoll(argv[2]), std::atoll(argv[3]),
                             argv[4]);
    if (argc > 1 && std::strncmp(argv[1], kCountsOption, std::strlen(kCountsOption)) == 0) {
        counts.clear();
        std::istringstream list(argv[1] + std::strlen(kCountsOption));
        for (std::string n; std::getline(list, n, ',');)
            if (std::atoi(n.c_str()) > 0) counts.push_back(std::atoi(n.c_str()));
        if (counts.empty()) {
            std::fprintf(stderr, "%s takes client counts: --counts=1,2\n", kCountsOption);
            return 2;
        }
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    const kivo::bench::BenchRoot root;
    setenv("KIVO_COM_LINGER_MS", "200", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
