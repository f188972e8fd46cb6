// The middleware link, side by side with what it is measured against, in
// one run:
//  - a command from the client library through the server process to a
//    virtual PLC and its reply back on the caller's thread, against a bare
//    request and reply over a Unix-domain socket between two processes
//    (goal: at most 3 times as long);
//  - a 64 KiB reply's way through the server's shared memory: the server
//    allocates its record and writes it in, the library checks the block
//    and the procedure copies it out, and the server frees it; against
//    memcpy of 64 KiB (goal: at least a third of memcpy's rate). A whole
//    command with a 64 KiB reply through the server process is measured
//    beside it, for what the way through the processes adds;
//  - a program of 64 KiB downloaded to a virtual PLC and uploaded again
//    through the library's exports (progress back on the caller's thread),
//    against the same two transfers run by the server's own transfer
//    machinery in this process, without a client to report to.
// The benchmarks run under a folder of their own, with the server installed
// there.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchRoot.h"
#include "frame/RlyapiApp.h"
#include "frame/ServerDataView.h"
#include "middleware/devices/PlcBlocks.h"
#include "middleware/devices/PlcCommands.h"
#include "middleware/server/Installation.h"
#include "middleware/server/Server.h"
#include "middleware/server/ServerData.h"
#include "middleware/server/Timers.h"
#include "middleware/server/Transfer.h"
#include "middleware/transport/PlcTransport.h"
#include "platform/com/remote/Activation.h"
#include "platform/places/Places.h"
#include "platform/queue/MessageQueue.h"
#include "platform/text/Text.h"
#include "rlyapi.h"

namespace {

constexpr uint16_t kEcho = 0xF000;  // the virtual PLCs' test commands
constexpr uint16_t kFill = 0xF001;
constexpr std::size_t kBig = 65528 + 8;  // a parameter block of 64 KiB

struct Replies {
    int count = 0;
    std::vector<uint8_t> copy = std::vector<uint8_t>(kBig);
};

int32_t replyProc(uint16_t, uint16_t, void* block, uint16_t, intptr_t lParam) {
    auto& r = *reinterpret_cast<Replies*>(lParam);
    if (block) {
        uint16_t length;
        std::memcpy(&length, static_cast<uint8_t*>(block) + 2, 2);
        std::memcpy(r.copy.data(), block, length + 4u);
    }
    ++r.count;
    return 1;
}

// The calling thread's client instance with a virtual PLC open.
class Link {
public:
    Link() {
        middleware::install(platform::places::installDir() / "kivo-middleware");
        ok_ = RLYInitialize() == 0;
        if (!ok_) return;
        instance_ = CRlyapiApp::Get().GetInstance();
        uint32_t scratch = 0;
        // A port of its own: the server keeps a port's virtual PLC while it
        // lingers, and the benchmarks that follow want theirs as their device.
        instance_->m_spComms->OpenPLC(u"[DRVR]PORT:VIRTUAL2;", 5, &plc_, &scratch);
        ok_ = plc_ != 0;
    }
    ~Link() {
        // Closed by a call, which the server answers only after what was sent
        // before it (the last reply's Done, which frees its record): the
        // server leaves the shared memory alone from then on.
        if (plc_) instance_->m_spComms->ClosePLC(plc_);
        RLYUninitialize();
    }
    bool ok() const { return ok_; }

    void send(uint16_t command, const std::vector<uint8_t>& block, Replies& replies) {
        RLYCALLBACKINFO* info = instance_->NewRequest(RLYCALLBACKINFO{1, reinterpret_cast<void*>(&replyProc),
                                                                      reinterpret_cast<intptr_t>(&replies),
                                                                      nullptr, plc_, command, nullptr, 0});
        instance_->m_spComms->SendCommand(plc_, command, block, info);
    }
    static void waitFor(const Replies& replies, int count) {
        auto& queue = platform::queue::MessageQueue::current();
        while (replies.count < count) {
            queue.waitAny({}, std::nullopt);
            queue.pumpPending();
        }
    }

private:
    bool ok_ = false;
    CRLYInstance* instance_ = nullptr;
    uint16_t plc_ = 0;
};

const std::vector<uint8_t> kSmall = {0xFF, 0xFF, 0x06, 0x00, 0x05, 0x00, 0x02, 0x00, 0xAA, 0xBB};

void BM_CommandRoundTripThroughServer(benchmark::State& state) {
    Link link;
    if (!link.ok()) {
        state.SkipWithError("no middleware server");
        return;
    }
    Replies replies;
    for (auto _ : state) {
        const int before = replies.count;
        link.send(kEcho, kSmall, replies);
        Link::waitFor(replies, before + 1);
    }
}
BENCHMARK(BM_CommandRoundTripThroughServer)->UseRealTime();

void BM_BareSocketRequestReply(benchmark::State& state) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        uint8_t buffer[64];
        ssize_t n;
        while ((n = ::read(fds[1], buffer, sizeof buffer)) > 0)
            if (::write(fds[1], buffer, static_cast<size_t>(n)) != n) break;
        _exit(0);
    }
    ::close(fds[1]);
    uint8_t buffer[64];
    for (auto _ : state) {
        if (::write(fds[0], kSmall.data(), kSmall.size()) != static_cast<ssize_t>(kSmall.size())) break;
        std::size_t got = 0;
        while (got < kSmall.size()) {
            const ssize_t n = ::read(fds[0], buffer + got, sizeof buffer - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fds[0]);
    waitpid(child, nullptr, 0);
}
BENCHMARK(BM_BareSocketRequestReply)->UseRealTime();

void BM_CommandWith64KiBReplyThroughServer(benchmark::State& state) {
    Link link;
    if (!link.ok()) {
        state.SkipWithError("no middleware server");
        return;
    }
    const std::vector<uint8_t> ask = {0xFF, 0xFF, 0x08, 0x00, 0x01, 0x00, 0x04, 0x00, 0xF8, 0xFF, 0x00, 0x00};
    Replies replies;
    for (auto _ : state) {
        const int before = replies.count;
        link.send(kFill, ask, replies);
        Link::waitFor(replies, before + 1);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBig));
}
BENCHMARK(BM_CommandWith64KiBReplyThroughServer)->UseRealTime();

void BM_Reply64KiBThroughSharedMemory(benchmark::State& state) {
    // The memory is its writer's alone: the server of the benchmarks before
    // lets go of it once it has ended, a moment after its last link.
    platform::com::remote::disconnectSharedServers();
    middleware::ServerData server;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool created = false;
    while (!(created = server.create()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!created || !OpenServerData()) {
        state.SkipWithError("no shared memory");
        return;
    }
    const std::vector<uint8_t> reply(kBig + 6, 7);
    std::vector<uint8_t> copy(kBig);
    const auto base = static_cast<uint32_t>(GetServerDataBase());
    for (auto _ : state) {
        const uint32_t offset = server.allocate(static_cast<uint32_t>(reply.size()), base);
        std::memcpy(server.at(offset), reply.data(), reply.size());
        const std::span<const uint8_t> block = rlyapi::ServerBlock(offset);
        std::memcpy(copy.data(), block.data() + 6, kBig);
        benchmark::DoNotOptimize(copy.data());
        server.free(offset);
    }
    CloseServerData();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBig));
}
BENCHMARK(BM_Reply64KiBThroughSharedMemory);

// 1,000 words of a virtual PLC's data memory, read by the memory command.
constexpr uint16_t kReadMemory = 257;
constexpr uint16_t kWords = 1000;
const char* const kPlc = "[DEV]DEV:MX7G-H;[NET]NET:SPMA;[DRVR]PORT:VIRTUAL1;";

std::vector<uint8_t> readRequest() {
    middleware::plc::MemoryRequest r{};
    std::strncpy(r.area, "D", sizeof r.area);
    r.count = kWords;
    return middleware::plc::BlockWriter()
        .add(middleware::plc::kStructMemory, std::span(reinterpret_cast<const uint8_t*>(&r), sizeof r))
        .take();
}

// The library's client instance and a PLC of `config` opened exclusively
// through it; 0 (the benchmark skipped) when the server cannot be reached.
uint16_t openThroughLibrary(benchmark::State& state, const char* config) {
    middleware::install(platform::places::installDir() / "kivo-middleware");
    if (RLYInitialize() != 0) {
        state.SkipWithError("no middleware server");
        return 0;
    }
    uint16_t plc = 0;
    uint32_t scratch = 0;
    CRlyapiApp::Get().GetInstance()->m_spComms->OpenPLC(platform::text::toUtf16(config).c_str(), 5, &plc,
                                                        &scratch);
    if (!plc) {
        state.SkipWithError("no virtual PLC");
        RLYUninitialize();
    }
    return plc;
}

// A program's read through RLYPLCCommandEx: the library, the server process
// and back, the words handed over in a block of the library's.
void BM_Read1000WordsThroughLibrary(benchmark::State& state) {
    const uint16_t plc = openThroughLibrary(state, kPlc);
    if (!plc) return;
    std::vector<uint8_t> request = readRequest();
    std::vector<uint8_t> words(2 * kWords);
    for (auto _ : state) {
        RLYPARAMETERBLOCK* reply = nullptr;
        if (RLYPLCCommandEx(plc, kReadMemory, reinterpret_cast<RLYPARAMETERBLOCK*>(request.data()), &reply) !=
            0x0A00) {
            state.SkipWithError("the read failed");
            break;
        }
        std::memcpy(words.data(),
                    reinterpret_cast<uint8_t*>(reply) + 8 + sizeof(middleware::plc::MemoryRequest),
                    words.size());
        RLYDeleteParameterBlock(reply);
    }
    RLYUninitialize();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * kWords);
}
BENCHMARK(BM_Read1000WordsThroughLibrary)->UseRealTime();

// The same read as the server makes it of the virtual PLC, through its transport.
void BM_Read1000WordsInTheServer(benchmark::State& state) {
    middleware::Timers timers;
    RLYRESULT error = 0;
    const auto transport = middleware::openTransport(kPlc, timers, error);
    if (!transport) {
        state.SkipWithError("no virtual PLC");
        return;
    }
    const std::vector<uint8_t> request = readRequest();
    std::vector<uint8_t> words(2 * kWords);
    for (auto _ : state) {
        transport->send(
            kReadMemory, std::string_view(reinterpret_cast<const char*>(request.data()), request.size()),
            [&](middleware::PlcTransport::Answer a) {
                std::memcpy(words.data(), a.block.data() + 8 + sizeof(middleware::plc::MemoryRequest),
                            words.size());
            });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * kWords);
}
BENCHMARK(BM_Read1000WordsInTheServer)->UseRealTime();

// A program of 64 KiB in a file, and where its upload goes.
constexpr std::size_t kProgram = 64 * 1024;
const char* const kProgramPlc = "[DEV]DEV:MX7G-H;[NET]NET:VEXLINK;[DRVR]PORT:VIRTUAL1;";

struct ProgramFiles {
    std::filesystem::path source = platform::places::homeDir() / "bench.prg";
    std::filesystem::path copy = platform::places::homeDir() / "bench-copy.prg";
    ProgramFiles() {
        std::vector<char> bytes(kProgram);
        for (std::size_t i = 0; i < kProgram; ++i) bytes[i] = static_cast<char>(i * 13);
        std::ofstream(source, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

struct Ended {
    bool done = false;
    bool failed = false;
};

int32_t transferProc(uint32_t progress, intptr_t lParam) {
    auto& ended = *reinterpret_cast<Ended*>(lParam);
    if (progress >> 30 >= 2) {
        ended.done = true;
        ended.failed = progress >> 30 == 3;
    }
    return 1;
}

void waitFor(const Ended& ended) {
    auto& queue = platform::queue::MessageQueue::current();
    while (!ended.done) {
        queue.waitAny({}, std::nullopt);
        queue.pumpPending();
    }
}

void BM_Program64KiBDownAndUpThroughLibrary(benchmark::State& state) {
    const uint16_t plc = openThroughLibrary(state, kProgramPlc);
    if (!plc) return;
    const ProgramFiles files;
    for (auto _ : state) {
        Ended down, up;
        RLYDownloadProgram(plc, files.source.c_str(), "BENCH", nullptr, 0, transferProc,
                           reinterpret_cast<intptr_t>(&down));
        waitFor(down);
        RLYUploadProgram(plc, "BENCH", files.copy.c_str(), nullptr, 0, transferProc,
                         reinterpret_cast<intptr_t>(&up));
        waitFor(up);
        if (down.failed || up.failed) {
            state.SkipWithError("a transfer failed");
            break;
        }
    }
    RLYUninitialize();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(kProgram));
}
BENCHMARK(BM_Program64KiBDownAndUpThroughLibrary)->UseRealTime();

// The server's own copy: its transfer machinery and the virtual PLC, with a
// client that answers every progress word at once.
class AnsweringSink final : public middleware::TransferSink {
public:
    void progress(uint32_t, std::function<void(bool)> answered) override { answered(true); }
    void copy(uint32_t, std::span<const uint8_t>, std::function<void()> sent) override { sent(); }
};

void BM_Program64KiBDownAndUpInTheServer(benchmark::State& state) {
    middleware::Server server;
    RLYRESULT error = 0;
    auto plc = std::make_unique<middleware::OpenPlc>();
    plc->transport = middleware::openTransport(kProgramPlc, server.timers(), error);
    if (!plc->transport) {
        state.SkipWithError("no virtual PLC");
        return;
    }
    plc->config = kProgramPlc;
    const uint16_t handle = server.plcs().open(std::move(plc));
    const ProgramFiles files;
    auto run = [&](uint16_t command, bool upload, const std::filesystem::path& file) {
        middleware::TransferRequest request;
        request.command = command;
        request.program = true;
        request.upload = upload;
        request.file = file.string();
        request.plcProgram = "BENCH";
        RLYRESULT result = 0xFFFF;
        auto transfer = std::make_shared<middleware::Transfer>(
            handle, middleware::PlcOwner{}, std::move(request), std::make_unique<AnsweringSink>(),
            [&](RLYRESULT r) { result = r; });
        transfer->start();
        return result;
    };
    for (auto _ : state) {
        if (run(middleware::kTransferDownloadProgram, false, files.source) != 0 ||
            run(middleware::kTransferUploadProgram, true, files.copy) != 0) {
            state.SkipWithError("a transfer failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(kProgram));
}
BENCHMARK(BM_Program64KiBDownAndUpInTheServer)->UseRealTime();

void BM_Memcpy64KiB(benchmark::State& state) {
    const std::vector<uint8_t> from(kBig, 7);
    std::vector<uint8_t> to(kBig);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBig);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBig));
}
BENCHMARK(BM_Memcpy64KiB);

}  // namespace

int main(int argc, char** argv) {
    const kivo::bench::BenchRoot root;
    setenv("KIVO_COM_LINGER_MS", "200", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
