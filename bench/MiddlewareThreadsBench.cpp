// The client library used from 1, 2 and 8 threads of one program at once,
// which share its link to the middleware server: each thread has its own
// instance and its own virtual PLC, and the threads together make the same
// number of operations in each iteration, whatever their count (so that a
// link that serves its threads well takes about as long for 8 of them as
// for one, given two processors or more):
//  - a PLC opened and closed again (RLYOpenPLC, RLYClosePLC) from a project
//    the threads share, which the server identifies on the way;
//  - the virtual PLC's echo command and its reply (RLYPLCCommandEx);
//  - the comment of its PLC's definition changed (RLYChangePLC) in a
//    project file the threads share, which the server writes with each
//    change (and flushes to the disk: the figure depends on the disk).
// Run it on the processors it may use (taskset -c 0,1 ...): the server
// inherits them. Everything runs under a folder of its own.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <barrier>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchRoot.h"
#include "middleware/server/Installation.h"
#include "platform/places/Places.h"
#include "rlyapi.h"

namespace {

// The operations of one iteration, shared out evenly among the threads.
constexpr int kOperations = 160;

// The definition of thread `n`'s PLC: a virtual PLC on a port of its own.
std::string plcConfig(int n) {
    std::string config =
        "[DEV]DEV:MX7G-H;CPU:CPU67;[NET]NET:VEXLINK;TMO:2000;[ADDRESS]DA1:1;[DRVR]PORT:VIRTUAL" +
        std::to_string(n) + ";";
    config.resize(RLY_CONFIG_BUFFER);
    return config;
}

std::string plcName(int n) {
    std::string name = "Line" + std::to_string(n);
    name.resize(1024);
    return name;
}

// A project on the calling thread's instance, with a PLC definition for
// each of `threads` threads: in memory, or the project file `file` (a name
// in the middleware's folder), made anew.
class SharedProject {
public:
    explicit SharedProject(int threads, const char* file = nullptr) {
        middleware::install(platform::places::installDir() / "kivo-middleware");
        if (RLYInitialize() != 0) {
            failure_ = "no middleware server";
            return;
        }
        initialized_ = true;
        const std::filesystem::path path = middleware::middlewareHome() / (file ? file : "");
        std::error_code ec;
        if (file) std::filesystem::remove(path, ec);
        std::string name = path.string();
        name.resize(1025);
        const uint16_t mode =
            file ? RLY_PROJECT_CREATE | RLY_PROJECT_READWRITE : RLY_PROJECT_MEMORY | RLY_PROJECT_READWRITE;
        if (RLYOpenProjectEx(nullptr, file ? name.data() : nullptr, mode, &handle_, nullptr, 0) != 0x0500) {
            failure_ = "no project";
            return;
        }
        for (int n = 1; n <= threads && !failure_; ++n) {
            std::string plc = plcName(n), config = plcConfig(n), comment = "bench";
            char key[8] = {};
            if (RLYAddPLC(handle_, plc.data(), config.data(), comment.data(), key) != 0x0500)
                failure_ = "no PLC definition";
        }
    }
    ~SharedProject() {
        if (handle_) RLYCloseProject(handle_);
        if (initialized_) RLYUninitialize();
    }
    SharedProject(const SharedProject&) = delete;
    SharedProject& operator=(const SharedProject&) = delete;

    // Why the project cannot be had, or null.
    const char* failure() const { return failure_; }
    uint16_t handle() const { return handle_; }

private:
    bool initialized_ = false;
    const char* failure_ = nullptr;
    uint16_t handle_ = 0;
};

// The processor time of this process's threads so far.
int64_t processCpuNs() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// One thread's share of the work, made, used and ended on that thread.
class Worker {
public:
    virtual ~Worker() = default;
    // With the thread's instance open, before the first iteration; false
    // when the thread cannot take part.
    virtual bool prepare(uint16_t project, int n) = 0;
    // One operation; false when it failed.
    virtual bool operate() = 0;
};

// `threads` threads, each with its own instance and a Worker of `Kind`,
// that make kOperations operations together in each iteration, in a
// project in memory or in the project file `file`.
template <typename Kind>
void runThreads(benchmark::State& state, const char* file = nullptr) {
    const int threads = static_cast<int>(state.range(0));
    const SharedProject project(threads, file);
    if (project.failure()) return state.SkipWithError(project.failure());
    // Every thread and this one pass the barrier as each iteration starts
    // and as its work ends.
    std::barrier<> step(threads + 1);
    std::atomic<bool> running{true};
    std::atomic<int> failed{0};
    std::vector<std::thread> workers;
    for (int n = 1; n <= threads; ++n)
        workers.emplace_back([&, n] {
            const bool initialized = RLYInitialize() == 0;
            {
                Kind worker;
                const bool ready = initialized && worker.prepare(project.handle(), n);
                if (!ready) failed.fetch_add(1);
                step.arrive_and_wait();
                while (step.arrive_and_wait(), running.load()) {
                    for (int i = 0; ready && i < kOperations / threads; ++i)
                        if (!worker.operate()) failed.fetch_add(1);
                    step.arrive_and_wait();
                }
            }
            if (initialized) RLYUninitialize();
        });
    step.arrive_and_wait();  // every thread prepared
    const int64_t cpuBegan = processCpuNs();
    for (auto _ : state) {
        step.arrive_and_wait();
        step.arrive_and_wait();
        if (failed.load() != 0) break;
    }
    const int64_t cpu = processCpuNs() - cpuBegan;
    if (failed.load() != 0) state.SkipWithError("a thread failed");
    running = false;
    step.arrive_and_wait();
    for (std::thread& worker : workers) worker.join();
    const int64_t operations = state.iterations() * kOperations;
    state.SetItemsProcessed(operations);
    // What the program's threads together spent on each operation.
    if (operations > 0)
        state.counters["client_cpu_us"] = static_cast<double>(cpu) / 1000 / static_cast<double>(operations);
}

// Opens its PLC of the shared project and closes it again.
class OpenAndClose final : public Worker {
public:
    bool prepare(uint16_t project, int n) override {
        project_ = project;
        name_ = plcName(n);
        return true;
    }
    bool operate() override {
        uint16_t plc = 0;
        return RLYOpenPLC(project_, name_.data(), 1, &plc) == 0x0800 && RLYClosePLC(plc) == 0x0800;
    }

private:
    uint16_t project_ = 0;
    std::string name_;
};

void BM_PlcOpenAndCloseFromThreads(benchmark::State& state) {
    runThreads<OpenAndClose>(state);
}
BENCHMARK(BM_PlcOpenAndCloseFromThreads)->Arg(1)->Arg(2)->Arg(8)->UseRealTime();

// Sends the virtual PLC's echo command with a small block to its PLC, kept
// open, and waits for the reply.
class Echo final : public Worker {
public:
    ~Echo() override {
        if (plc_) RLYClosePLC(plc_);
    }
    bool prepare(uint16_t project, int n) override {
        std::string name = plcName(n);
        return RLYOpenPLC(project, name.data(), 1, &plc_) == 0x0800;
    }
    bool operate() override {
        RLYPARAMETERBLOCK* reply = nullptr;
        if (RLYPLCCommandEx(plc_, kEcho, reinterpret_cast<RLYPARAMETERBLOCK*>(block_), &reply) != 0x0A00)
            return false;
        RLYDeleteParameterBlock(reply);
        return true;
    }

private:
    static constexpr uint16_t kEcho = 0xF000;
    uint16_t plc_ = 0;
    uint8_t block_[10] = {0xFF, 0xFF, 0x06, 0x00, 0x05, 0x00, 0x02, 0x00, 0xAA, 0xBB};
};

void BM_EchoFromThreads(benchmark::State& state) {
    runThreads<Echo>(state);
}
BENCHMARK(BM_EchoFromThreads)->Arg(1)->Arg(2)->Arg(8)->UseRealTime();

// Changes the comment of its PLC's definition, back and forth.
class ChangeComment final : public Worker {
public:
    bool prepare(uint16_t project, int n) override {
        project_ = project;
        std::string name = plcName(n);
        key_.assign(8, '\0');
        return RLYKeyTranslate(project, key_.data(), name.data(), static_cast<uint16_t>(key_.size()), 0) ==
               0x0500;
    }
    bool operate() override {
        std::string comment = ++changes_ % 2 ? "bench" : "bench again";
        comment.resize(255);
        return RLYChangePLC(project_, key_.c_str(), nullptr, nullptr, comment.data()) == 0x0500;
    }

private:
    uint16_t project_ = 0;
    std::string key_;
    int changes_ = 0;
};

void BM_FileProjectChangesFromThreads(benchmark::State& state) {
    runThreads<ChangeComment>(state, "Bench.rly");
}
BENCHMARK(BM_FileProjectChangesFromThreads)->Arg(1)->Arg(2)->Arg(8)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    const kivo::bench::BenchRoot root;
    setenv("KIVO_COM_LINGER_MS", "200", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
