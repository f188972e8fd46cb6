// The servo drive library's link against the simulated drive on a
// pseudo-terminal, in one run:
// - a register read through the exports (TvGetServoOn: one read of the
//   status register) against a bare write-and-read of the same frame on
//   the same pseudo-terminal; the goal is at most twice the bare time;
// - the auto-detect scan of every axis at every baud rate against a silent
//   line, against the sum of the link's time-outs and pauses (three tries
//   of 750 ms + 100 ms per axis). Pseudo-terminals ignore the baud rate:
//   the scan shows the library's own overhead on top of the waits. It takes
//   about 11 minutes; run it with --benchmark_filter=AutoDetect.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/serial/PortMap.h"
#include "platform/serial/SerialPort.h"
#include "servolib/Lifecycle.h"
#include "servolib/include/tvzelta.h"
#include "simulators/drive/DriveServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The status register read for axis 0, as the library sends it.
constexpr std::string_view kStatusRead = "W00810000007F\r";
constexpr int kReplyLength = 14;
constexpr uint32_t kBaudRates[] = {110,  150,  300,   600,   1200,  1800,  2400,  3600,
                                   4800, 7200, 9600, 14400, 19200, 38400, 57600, 115200};

std::unique_ptr<drivesim::DriveServer> startDrive(benchmark::State& state) {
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

void BM_RegisterRead_BareLine(benchmark::State& state) {
    const auto server = startDrive(state);
    if (!server) return;
    platform::serial::SerialPort port;
    if (port.open(server->portName()) != platform::serial::Status::Ok) {
        state.SkipWithError(port.errorText().c_str());
        return;
    }
    char reply[64];
    for (auto _ : state) {
        port.write(kStatusRead, 1s);
        int got = 0;
        while (got < kReplyLength) {
            const auto r = port.read(std::span<char>(reply + got, sizeof reply - got), 1s);
            if (!r.ok()) break;
            got += static_cast<int>(r.count);
        }
        benchmark::DoNotOptimize(reply);
    }
}

void BM_RegisterRead_Exports(benchmark::State& state) {
    const auto server = startDrive(state);
    if (!server) return;
    tvz::ResetLibrary();
    TvServoRecord servo{};
    if (!TvDLLInitialAPI(TV_LANGUAGE_ENGLISH) || !TvConnectRSOpenComm(portOf(*server), 19200) ||
        !TvConnectDetectServo(0, &servo) || !TvConnectSelectServo(&servo)) {
        state.SkipWithError("cannot select the simulated servo");
        return;
    }
    int32_t on = 0;
    for (auto _ : state) {
        if (!TvGetServoOn(0, &on)) state.SkipWithError("read failed");
    }
    TvConnectReleaseServo();
    TvConnectRSCloseComm(portOf(*server));
    TvDLLExitAPI();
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
        for (const uint32_t baud : kBaudRates) {
            TvConnectRSOpenComm(port, baud);
            TvConnectAutoDetectServo(TV_MAX_AXIS, records, &found);
            TvStatusRecord status{};
            while (TvConnectAutoDetectServoMonitor(&status) && status.state < TV_STATE_DONE)
                std::this_thread::sleep_for(10ms);
            TvConnectRSCloseComm(port);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double timeouts = std::size(kBaudRates) * (TV_MAX_AXIS + 1) * 3 * 0.850;
        state.counters["seconds"] = seconds;
        state.counters["timeouts_s"] = timeouts;
        state.counters["ratio"] = seconds / timeouts;
    }
}

BENCHMARK(BM_RegisterRead_BareLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegisterRead_Exports)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutoDetect_SilentLine)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
