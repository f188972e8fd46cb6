// The servo drive library's link against the simulated drive on a
// pseudo-terminal, in one run:
// - a register read through the exports (TvGetServoOn: one read of the
//   status register) against a bare write-and-read of the same frame on
//   the same pseudo-terminal; the goal is at most twice the bare time;
// - the auto-detect scan of every axis at every baud rate against a silent
//   line, against the sum of the link's time-outs and pauses (three tries
//   of 750 ms + 100 ms per axis). Pseudo-terminals ignore the baud rate:
//   the scan shows the library's own overhead on top of the waits. It takes
//   about 11 minutes; run it with --benchmark_filter=AutoDetect;
// - a full data trace read-out through the exports (16 blocks of 125 words
//   and the four single reads of the conversion) against the same 20
//   exchanges written and read bare on the same pseudo-terminal.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "bench/BenchRoot.h"
#include "bench/ShortRun.h"
#include "platform/serial/PortMap.h"
#include "platform/serial/SerialPort.h"
#include "servolib/Lifecycle.h"
#include "servolib/LinkFrame.h"
#include "servolib/include/tvzelta.h"
#include "simulators/drive/DriveServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The status register read for axis 0, as the library sends it.
constexpr std::string_view kStatusRead = "W00810000007F\r";
constexpr int kReplyLength = 14;
constexpr uint32_t kBaudRates[] = {110,  150,  300,  600,   1200,  1800,  2400,  3600,
                                   4800, 7200, 9600, 14400, 19200, 38400, 57600, 115200};
// A short run looks for axis 0 at the first rate only.
const std::size_t kSearchedRates = kivo::bench::FullOrShort<std::size_t>(std::size(kBaudRates), 1);
const int16_t kLastSearchedAxis = kivo::bench::FullOrShort<int16_t>(TV_MAX_AXIS, 0);

std::unique_ptr<drivesim::DriveServer> startDrive(benchmark::State& state) {
    static const kivo::bench::BenchRoot root;
    std::string error;
    auto catalog = drivesim::DriveCatalog::load(drivesim::DriveCatalog::shippedFile(), error);
    if (!catalog) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    auto server = std::make_unique<drivesim::DriveServer>(drivesim::DriveOptions{{}, std::move(*catalog)});
    if (!server->isOpen()) {
        state.SkipWithError(server->error().c_str());
        return nullptr;
    }
    return server;
}

int16_t portOf(const drivesim::DriveServer& server) {
    return static_cast<int16_t>(platform::serial::portNumber(server.portName()).value_or(0));
}

bool openBare(benchmark::State& state, const drivesim::DriveServer& server,
              platform::serial::SerialPort& port) {
    if (port.open(server.portName()) == platform::serial::Status::Ok) return true;
    state.SkipWithError(port.errorText().c_str());
    return false;
}

// Opens the simulated drive's port through the exports and selects the
// servo at axis 0, as a host does before it reads anything.
bool selectServo(const drivesim::DriveServer& server) {
    tvz::ResetLibrary();
    TvServoRecord servo{};
    return TvDLLInitialAPI(TV_LANGUAGE_ENGLISH) && TvConnectRSOpenComm(portOf(server), 19200) &&
           TvConnectDetectServo(0, &servo) && TvConnectSelectServo(&servo);
}

void releaseServo(const drivesim::DriveServer& server) {
    TvConnectReleaseServo();
    TvConnectRSCloseComm(portOf(server));
    TvDLLExitAPI();
}

// Writes `frame` and reads `length` characters back.
bool exchange(platform::serial::SerialPort& port, const std::string& frame, std::string& reply, int length) {
    port.write(frame, 1s);
    reply.resize(static_cast<std::size_t>(length));
    int got = 0;
    while (got < length) {
        const auto r = port.read(std::span<char>(reply.data() + got, reply.size() - got), 1s);
        if (!r.ok()) return false;
        got += static_cast<int>(r.count);
    }
    return true;
}

void BM_RegisterRead_BareLine(benchmark::State& state) {
    const auto server = startDrive(state);
    if (!server) return;
    platform::serial::SerialPort port;
    if (!openBare(state, *server, port)) return;
    std::string reply;
    for (auto _ : state) {
        if (!exchange(port, std::string(kStatusRead), reply, kReplyLength))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(reply);
    }
}

void BM_RegisterRead_Exports(benchmark::State& state) {
    const auto server = startDrive(state);
    if (!server) return;
    if (!selectServo(*server)) {
        state.SkipWithError("cannot select the simulated servo");
        return;
    }
    int32_t on = 0;
    for (auto _ : state) {
        if (!TvGetServoOn(0, &on)) state.SkipWithError("read failed");
    }
    releaseServo(*server);
}

void BM_AutoDetect_SilentLine(benchmark::State& state) {
    const auto server = startDrive(state);
    if (!server) return;
    server->withDrive([](drivesim::Drive& d) { d.faults().silence.always(); });
    tvz::ResetLibrary();
    const int16_t port = portOf(*server);
    TvServoRecord records[TV_MAX_AXIS + 1];
    int16_t found = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (std::size_t rate = 0; rate < kSearchedRates; ++rate) {
            TvConnectRSOpenComm(port, kBaudRates[rate]);
            TvConnectAutoDetectServo(kLastSearchedAxis, records, &found);
            TvStatusRecord status{};
            while (TvConnectAutoDetectServoMonitor(&status) && status.state < TV_STATE_DONE)
                std::this_thread::sleep_for(10ms);
            TvConnectRSCloseComm(port);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double timeouts = static_cast<double>(kSearchedRates) * (kLastSearchedAxis + 1) * 3 * 0.850;
        state.counters["seconds"] = seconds;
        state.counters["timeouts_s"] = timeouts;
        state.counters["ratio"] = seconds / timeouts;
    }
}

constexpr int kTraceBlocks = 16;
constexpr int kTraceBlockWords = 125;
constexpr int kTraceSingleReads = 4;  // the trigger index twice, the two scales

void BM_TraceReadout_BareLine(benchmark::State& state) {
    const auto server = startDrive(state);
    if (!server) return;
    platform::serial::SerialPort port;
    if (!openBare(state, *server, port)) return;
    std::string reply;
    for (auto _ : state) {
        for (int b = 0; b < kTraceBlocks; ++b) {
            const auto address =
                static_cast<uint16_t>((b < 8 ? 0x3000 : 0x3800) + kTraceBlockWords * (b % 8));
            if (!exchange(port, tvz::BuildFrame(0, tvz::kReadBlock, address, kTraceBlockWords), reply,
                          4 * kTraceBlockWords + 14))
                state.SkipWithError("block read failed");
        }
        for (int i = 0; i < kTraceSingleReads; ++i)
            if (!exchange(port, tvz::BuildFrame(0, tvz::kReadOne, 0x5006, 0), reply, tvz::kFrameLength))
                state.SkipWithError("read failed");
    }
}

void BM_TraceReadout_Exports(benchmark::State& state) {
    const auto server = startDrive(state);
    if (!server) return;
    const TvTraceSetup setup{{1, 4}, {8, 13}, 4, 100, 1, 50, 1};
    int32_t taken = 0;
    if (!selectServo(*server) || !TvTraceBegin(0) || !TvTraceSetTraceSetup(0, &setup) ||
        !TvTraceStartTrace(0)) {
        state.SkipWithError("cannot set up the trace");
        return;
    }
    while (TvTraceStartTraceComplete(0, &taken) && taken < TV_STATE_DONE) std::this_thread::sleep_for(1ms);
    // Polled as a host polls, every millisecond: on two cores a faster poll
    // takes the processor from the threads that move the data. The last
    // poll's wait counts against the library.
    for (auto _ : state) {
        TvStatusRecord status{};
        if (!TvTraceTransferTraceData(0)) state.SkipWithError("transfer refused");
        while (TvTraceTransferTraceDataMonitor(0, &status) && status.state < TV_STATE_DONE)
            std::this_thread::sleep_for(1ms);
        if (status.state != TV_STATE_DONE) state.SkipWithError("transfer failed");
    }
    TvTraceEnd(0);
    releaseServo(*server);
}

BENCHMARK(BM_RegisterRead_BareLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegisterRead_Exports)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceReadout_BareLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceReadout_Exports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoDetect_SilentLine)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
