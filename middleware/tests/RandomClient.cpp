// A client of the middleware server that misbehaves at random, as a tool
// for trying the server from outside:
//
//   middleware_random_client [--for <seconds>] [--seed <n>] [--clients <n>]
//                            [--mute <seconds>] [--plcs] [--server <program>]
//                            <corpus folder> ...
//
// Each of the clients (1 unless told) opens link after link to the user's
// server (started as a client starts it, the one installed for the user; by
// default the kivo-middleware beside this program) and sends on each the messages of
// an input of the client calls' fuzz corpus ([kind][length, 2 bytes]
// [payload] each), changed at random; it answers what the server sends as
// the library would (pings, posted calls, questions about its objects)
// for a moment, and goes, now and then without waiting for anything. With
// --mute, one more client connects its project's event sink every that many
// seconds as a bare object and never answers the server's question about
// it, though it goes on answering pings, until it goes after that time.
// With --plcs, every other session of each client goes through the client
// library instead: it opens a virtual PLC somewhere at random (any port,
// network and node, expansion memory and program room), writes some of its
// memory and a program of a random name, and closes it.
// At the end the server's counts (clients, projects, PLCs) are printed.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frame/RlyapiApp.h"
#include "middleware/devices/PlcBlocks.h"
#include "middleware/devices/PlcCommands.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Creation.h"
#include "platform/com/IConnectionPoint.h"
#include "platform/com/IConnectionPointContainer.h"
#include "platform/com/remote/Endpoint.h"
#include "platform/com/remote/Wire.h"
#include "platform/text/Text.h"
#include "protocol/IRLYDbms.h"
#include "protocol/IRLYProjectEvents.h"
#include "protocol/IRLYStatistics.h"
#include "protocol/Remoting.h"
#include "protocol/ServerIds.h"
#include "rlyapi.h"
#include "testing/LinkMessages.h"
#include "testing/WireClient.h"

namespace com = platform::com;
namespace remote = platform::com::remote;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

using kivo::testing::WireClient;
using remote::FrameKind;

fs::path& endpoint() {
    static fs::path socket;
    return socket;
}

std::vector<std::string> readCorpus(const std::vector<fs::path>& folders) {
    std::vector<std::string> inputs;
    for (const fs::path& folder : folders)
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    return inputs;
}

void mutate(std::string& bytes, std::mt19937_64& random) {
    const auto below = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
    for (int changes = 1 + static_cast<int>(random() % 4); changes > 0 && !bytes.empty(); --changes) {
        const std::size_t at = below(bytes.size());
        switch (random() % 4) {
            case 0:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                break;
            case 1:
                bytes.insert(at, 1, static_cast<char>(random()));
                break;
            case 2:
                bytes.erase(at, 1 + below(8));
                break;
            default:
                bytes[at] = static_cast<char>(random());
                break;
        }
    }
}

std::string framed(const std::string& input) {
    return kivo::testing::linkFramesOf(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

void session(const std::string& input, std::mt19937_64& random) {
    WireClient link(endpoint());
    if (!link.greet()) return;
    std::string frames = framed(input);
    // Now and then it goes before it has sent everything.
    if (random() % 8 == 0) frames.resize(random() % (frames.size() + 1));
    if (!link.send(frames)) return;
    link.serve(milliseconds(random() % 4 == 0 ? 0 : 20 + random() % 80));
}

void command(uint16_t plc, uint16_t code, std::vector<uint8_t> block) {
    RLYPARAMETERBLOCK* reply = nullptr;
    RLYPLCCommandEx(plc, code, reinterpret_cast<RLYPARAMETERBLOCK*>(block.data()), &reply);
    if (reply) RLYDeleteParameterBlock(reply);
}

template <typename Header>
std::vector<uint8_t> subBlock(uint16_t type, const Header& header, std::size_t extra) {
    std::vector<uint8_t> data(sizeof header + extra);
    std::memcpy(data.data(), &header, sizeof header);
    return middleware::plc::BlockWriter().add(type, data).take();
}

// Through the library of this thread (initialised).
void plcSession(std::mt19937_64& random) {
    namespace plc = middleware::plc;
    const std::string config = "[DRVR]PORT:VIRTUAL" + std::to_string(1 + random() % 1000) +
                               ";[ADDRESS]DNA:" + std::to_string(random() % 128) +
                               ";DA1:" + std::to_string(random() % 5) +
                               ";[DEV]DEV:K20HE;[VPLC]EM:" + std::to_string(random() % 17) +
                               ";UM:" + std::to_string(random() % 1000000) + ";";
    uint16_t handle = 0;
    uint32_t scratch = 0;
    CRlyapiApp::Get().GetInstance()->m_spComms->OpenPLC(platform::text::toUtf16(config).c_str(), 1, &handle,
                                                        &scratch);
    if (!handle) return;
    plc::MemoryRequest memory{};
    std::memcpy(memory.area, "DM", 2);
    memory.first = static_cast<uint32_t>(random() % 23000);
    memory.count = static_cast<uint16_t>(1 + random() % 1000);
    command(handle, plc::kCmdWriteMemory, subBlock(plc::kStructMemory, memory, 2u * memory.count));
    plc::ProgramRequest program{};
    const std::string name = random() % 2 ? "" : "P" + std::to_string(random() % 100000);
    std::memcpy(program.name, name.data(), name.size());
    program.total = static_cast<uint32_t>(random() % 200000);
    for (uint32_t at = 0; at < program.total || at == 0;) {
        program.offset = at;
        program.count = static_cast<uint16_t>(std::min<uint32_t>(program.total - at, 60000));
        program.flags = static_cast<uint16_t>((at == 0 ? plc::kProgramFirst : 0) |
                                              (at + program.count == program.total ? plc::kProgramLast : 0));
        command(handle, plc::kCmdWriteProgram, subBlock(plc::kStructProgram, program, program.count));
        at += program.count;
        if (program.count == 0) break;
    }
    CRlyapiApp::Get().GetInstance()->m_spComms->ClosePLC(handle);
}

// The object id of the interface reference at the start of `outs`.
uint64_t objectIn(const std::optional<std::string>& outs) {
    if (!outs) return 0;
    remote::WireReader r(*outs);
    return r.u8() == 1 ? r.u64() : 0;
}

void sendCall(WireClient& link, uint64_t callId, uint64_t object, uint32_t slot, const std::string& args) {
    remote::WireWriter call;
    call.u64(callId);
    call.u64(object);
    call.u32(slot);
    call.bytes(args.data(), args.size());
    link.send(FrameKind::Call, call);
}

// The object that the answer to `callId` hands back.
uint64_t answeredObject(WireClient& link, uint64_t callId) {
    return objectIn(link.serve(milliseconds(10000), callId));
}

// A client that hands its project's event sink over as a bare object and
// never answers the question about it, for `time`; meanwhile it sends the
// messages of `input`.
void muteSession(milliseconds time, const std::string& input) {
    WireClient link(endpoint());
    if (!link.greet()) return;
    remote::WireWriter create;
    create.u64(1);
    create.guid(middleware::CLSID_RLYDbms);
    create.guid(middleware::IRLYDbms::iid);
    link.send(FrameKind::Create, create);
    const uint64_t dbms = answeredObject(link, 1);
    sendCall(link, 2, dbms, 5, "\x01");  // NewProject
    const uint64_t project = answeredObject(link, 2);
    remote::WireWriter query;
    query.u64(3);
    query.u64(project);
    query.guid(com::IConnectionPointContainer::iid);
    link.send(FrameKind::Query, query);
    const uint64_t container = answeredObject(link, 3);
    std::string find(reinterpret_cast<const char*>(&middleware::IRLYProjectEvents::iid), sizeof(com::Guid));
    sendCall(link, 4, container, 3, find + '\x01');  // FindConnectionPoint
    const uint64_t point = answeredObject(link, 4);
    remote::WireWriter sink;  // an object of the client's, as IUnknown, and the cookie's room
    sink.u8(1);
    sink.u64(1000);
    sink.guid(com::IUnknown::iid);
    sink.u8(1);
    sink.u32(0);
    sendCall(link, 5, point, 4, sink.data());  // Advise
    link.send(framed(input));
    link.serve(time, 5, false);
}

void printCounts() {
    com::ComPtr<middleware::IRLYStatistics> statistics;
    middleware::ServerCounters counters{};
    if (com::failed(com::createInstance(middleware::CLSID_RLYStatistics, statistics)) ||
        com::failed(statistics->GetCounters(&counters))) {
        std::printf("random client: no counts\n");
        return;
    }
    std::printf("random client: %u clients, %u projects, %u PLCs, %u reply blocks in use\n", counters.clients,
                counters.projects, counters.plcs, counters.blocksInUse);
}

int usage() {
    std::fprintf(stderr,
                 "usage: middleware_random_client [--for <seconds>] [--seed <n>] [--clients <n>]"
                 " [--mute <seconds>] [--plcs] [--server <program>] <corpus folder> ...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    double mute = 0;
    int clients = 1;
    bool plcs = false;
    uint64_t seed = static_cast<uint64_t>(Clock::now().time_since_epoch().count());
    std::vector<fs::path> folders;
    fs::path server = fs::read_symlink("/proc/self/exe").parent_path() / "kivo-middleware";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool valued = i + 1 < argc;
        if (arg == "--for" && valued)
            seconds = std::atof(argv[++i]);
        else if (arg == "--seed" && valued)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--clients" && valued)
            clients = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--mute" && valued)
            mute = std::atof(argv[++i]);
        else if (arg == "--server" && valued)
            server = argv[++i];
        else if (arg == "--plcs")
            plcs = true;
        else if (arg.rfind("--", 0) == 0)
            return usage();
        else
            folders.emplace_back(arg);
    }
    const std::vector<std::string> corpus = readCorpus(folders);
    if (corpus.empty()) return usage();
    endpoint() = remote::sharedEndpoint(server).value_or(fs::path());
    middleware::registerRemoteInterfaces();

    // Held while the clients run, so that the server stays between sessions.
    com::ComPtr<middleware::IRLYStatistics> holder;
    if (com::failed(com::createInstance(middleware::CLSID_RLYStatistics, holder))) {
        std::fprintf(stderr, "random client: the server cannot be reached\n");
        return 1;
    }
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::atomic<unsigned long long> sessions{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            std::mt19937_64 random(seed + static_cast<uint64_t>(c));
            const bool library = plcs && RLYInitialize() == 0;
            while (Clock::now() < end) {
                if (library && sessions % 2 == 0) {
                    plcSession(random);
                } else {
                    std::string input = corpus[random() % corpus.size()];
                    mutate(input, random);
                    session(input, random);
                }
                ++sessions;
            }
            if (library) RLYUninitialize();
        });
    if (mute > 0)
        threads.emplace_back([&] {
            std::mt19937_64 random(seed - 1);
            const auto each = std::chrono::duration_cast<milliseconds>(std::chrono::duration<double>(mute));
            while (Clock::now() + each <= end) muteSession(each, corpus[random() % corpus.size()]);
        });
    for (std::thread& t : threads) t.join();
    std::printf("random client: %llu sessions, seed %llu\n", sessions.load(),
                static_cast<unsigned long long>(seed));
    printCounts();
    return 0;
}
