// The virtual PLCs of libkivo_virtualplc.so, which the middleware server
// loads through middleware/transport/VirtualPlcPlugin.h.
//
// A virtual port is a network of the type [NET]NET names. Its PLCs are
// found by [ADDRESS]DNA (network number) and [ADDRESS]DA1 (node; 0 or none
// is the PLC at the port itself, always there). On a serial line (SPMA,
// VEXWAY, RVTAP, KTAPBUS) the other nodes are PLCs on the VEXTOR LINK
// network behind the PLC at the port, and answer as such. Entries of the
// section [VPLC] describe the network: NODES:<list> the nodes present
// besides the port's own ("1-4,9"; 1-4 when not given), DEV<n>:<device key>
// the device at node n (else the [DEV]DEV of the first configuration that
// reached the network). A command to a node that is not present is never
// answered. A PLC keeps its memory, operating mode and device from its
// first open, whoever opens it, while it is open and while it is among the
// 32 PLCs closed last (VirtualNetwork.h).
//
// A PLC answers the commands the middleware's device catalogue lets its
// device take and this library models (middleware/devices/PlcCommands.h:
// status 19, identification 20, memory information 212, memory read and
// write 257 and 258, program read and write 259 and 260, operating mode
// 1025, with the expansion bank count at byte 17 of the identification;
// on Ethernet the node table 84: node n present answers with host n + 100);
// and the network tool's PLC tools (ToolCommands.cpp: I/O table 87 in
// program mode; tests 156: echo 307, ping 326, broadcast test and clear
// 327; firmware version 423; the unit's status 19 asked with 17, its error
// log 62 and its clearing 61, unit list 93; on Tessel Link the
// disconnection data 456 and its clearing 455); on the link networks
// (NetworkParameterCommands.cpp) the data-link status 104 (VEXTOR NET too),
// the network status 105, the data link's start 106 and stop 107 (also on
// VEXTOR NET), and the network parameters 109 and 110 (a write taken by the
// unit of node 0 only, while its data link is stopped); a PLC on a serial
// line takes the data-link commands (102 to 104, 106, 107) for a link unit
// of its unit list;
// every other command gets the answer "invalid command" (0x8A09). A
// PC-side device answers the network identification with its own
// identification: the network kind (0 VEXTOR LINK, 1 Tessel Link) at byte 2.
// An identification asked with a unit address (neither 16 nor 17) is the
// network unit's: the network reply with the local node ([ADDRESS]SA1) at
// byte 2 and the unit kind at 3 (1 an optical Tessel Link unit).
// PLCs of the K20H family (but the plain K20H) continue their DM area with
// expansion banks of 1000 words from DM7000: [VPLC]EM:<banks> of the first
// open, 2 when not given. A PLC's program area holds [VPLC]UM:<bytes> of
// programs, all of them together (128 KiB when not given, 1 MiB at most).
// Two commands exist for tests:
//   command 0xF000  answers with the block it was sent
//   command 0xF001  the request's first sub-block holds a 32-bit count n;
//                   the answer is a block with one sub-block of type 1 and
//                   n data bytes (0, 1, 2, ... 255, 0, ...); n <= 65528
//
// A PLC's serial units pass the raw command (478) on to CompoWay/F devices
// on serial lines that [VPLC]SERIAL<unit address> names (see
// SerialGateways.h); their answers come later.
//
// Fault switches, entries of the section [VPLC] of the configuration string:
//   DELAY:<ms>      answer after this many milliseconds
//   SILENT:1        never answer
//   REFUSE:<hex>    answer with this RLYRESULT and no block
//   GARBLE:1        answer with a block whose marker is wrong
//   STOPAFTER:<n>   answer n commands of this open, then stop answering
//                   (and do nothing with what comes)
//   NODETABLE:1     the node table says mode 1 (none); SHORT: cut before
//                   its entries
//   SHORTBLOCK:1    answer with the first sub-block alone, its data cut to
//                   its first 4 bytes
//   MUTE:<list>     the nodes listed answer the test command 156 only
// and the tools' data:
//   ERRLOG:<code>.<detail>,...  the unit's error log (hexadecimal); ERRCAP:<n>
//                   the records it keeps (64)
//   ECHOCODE:<n>    the completion word of an echo (0: good)
//   UNITS:<unit>:<type>,...  the CPU bus units and their type codes
//   NETDOWN:1       the Tessel Link network is reported disconnected
//   DIP:<hex>       the CPU's DIP switches in its identification
//   WIRED:1         a Tessel Link unit identifies itself as wired, not optical
//                   (its node limit 32)
//   CYCLE:<n>       the network's cycle time in 0.1 ms (25)
//   POLLING:<n>     the polling node (the lowest node taking part)
//   DLKDELAY:<ms>   how long a started data link takes before its status
//                   says it runs (500)

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "common/config/ConfigString.h"
#include "middleware/devices/PlcBlocks.h"
#include "middleware/transport/VirtualPlcPlugin.h"
#include "simulators/plc/CommandModel.h"
#include "simulators/plc/SerialGateways.h"
#include "simulators/plc/VirtualNetwork.h"

#define KIVO_VPLC_EXPORT extern "C" __attribute__((visibility("default")))

// Where the answers that come later go, until the PLC is closed.
struct LaterSink {
    std::mutex mutex;  // guards the rest, and is held while an answer is handed over
    KivoVirtualPlcLater later = nullptr;
    void* context = nullptr;
};

// One open of a PLC: where it is, how it is reached, and its fault switches.
struct KivoVirtualPlc {
    std::string config;
    vplc::Placement placement;
    std::string resource;
    vplc::PlcState* state = nullptr;
    bool present = true;
    const middleware::devices::NetworkType* network = nullptr;
    int delayMs = 0;
    bool silent = false;
    uint16_t refusal = 0;
    bool garble = false;
    bool shortBlock = false;
    bool mute = false;  // answers the test command only
    std::shared_ptr<LaterSink> sink = std::make_shared<LaterSink>();
    std::unique_ptr<vplc::SerialGateways> gateways;
    uint32_t nextTicket = 1;
    int answersLeft = -1;  // then silent; -1: no end
};

namespace {

void putWord(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The reply's block in memory of the library's own, for the answer.
void setBlock(KivoVirtualPlcAnswer& answer, const std::vector<uint8_t>& block) {
    if (block.empty()) return;
    answer.lpBlock = static_cast<uint8_t*>(std::malloc(block.size()));
    if (!answer.lpBlock) return;
    std::memcpy(answer.lpBlock, block.data(), block.size());
    answer.dwSize = static_cast<uint32_t>(block.size());
}

// The block's first sub-block alone, with at most 4 bytes of its data.
std::vector<uint8_t> shortened(const std::vector<uint8_t>& block) {
    constexpr std::size_t kKept = 4;
    const auto subs = middleware::plc::readBlock(block);
    if (!subs || subs->empty()) return block;
    const middleware::plc::SubBlock& first = subs->front();
    return middleware::plc::BlockWriter()
        .add(first.type, first.data.first(std::min(kKept, first.data.size())))
        .take();
}

// Starts a reply that comes later; its answer goes to the sink with `ticket`.
void startLater(const vplc::Reply& reply, std::shared_ptr<LaterSink> sink, uint32_t ticket) {
    reply.later([sink = std::move(sink), ticket](vplc::Reply late) {
        KivoVirtualPlcAnswer answer{late.result, 0, 0, nullptr, ticket};
        setBlock(answer, late.block);
        std::lock_guard lock(sink->mutex);
        if (sink->later)
            sink->later(sink->context, &answer);
        else
            KivoVirtualPlcFreeAnswer(&answer);
    });
}

}  // namespace

KIVO_VPLC_EXPORT KivoVirtualPlc* KivoVirtualPlcOpen(const char* config, KivoVirtualPlcLater later,
                                                    void* context) {
    if (!config) return nullptr;
    const auto placement = vplc::placementOf(config);
    if (!placement) return nullptr;
    auto* plc = new (std::nothrow) KivoVirtualPlc;
    if (!plc) return nullptr;
    plc->config = config;
    plc->placement = *placement;
    plc->resource = placement->resource();
    plc->state = &vplc::holdState(*placement, plc->config);
    plc->present = vplc::nodePresent(plc->config, *placement);
    plc->network = vplc::networkReached(plc->config, *placement);
    plc->delayMs = rly::GetConfigEntryInt(config, "VPLC", "DELAY");
    plc->silent = rly::GetConfigEntryInt(config, "VPLC", "SILENT") != 0;
    plc->refusal = static_cast<uint16_t>(
        std::strtoul(rly::GetConfigEntryString(config, "VPLC", "REFUSE").c_str(), nullptr, 16));
    plc->garble = rly::GetConfigEntryInt(config, "VPLC", "GARBLE") != 0;
    plc->shortBlock = rly::GetConfigEntryInt(config, "VPLC", "SHORTBLOCK") != 0;
    plc->mute = placement->node != 0 &&
                vplc::listed(rly::GetConfigEntryString(config, "VPLC", "MUTE"), placement->node);
    plc->sink->later = later;
    plc->sink->context = context;
    plc->gateways = std::make_unique<vplc::SerialGateways>(plc->config);
    const std::string stop = rly::GetConfigEntryString(config, "VPLC", "STOPAFTER");
    if (!stop.empty()) plc->answersLeft = std::max(0, std::atoi(stop.c_str()));
    return plc;
}

KIVO_VPLC_EXPORT void KivoVirtualPlcClose(KivoVirtualPlc* plc) {
    if (!plc) return;
    {
        std::lock_guard lock(plc->sink->mutex);
        plc->sink->later = nullptr;
    }
    vplc::letGoOf(plc->placement);
    delete plc;
}

KIVO_VPLC_EXPORT const char* KivoVirtualPlcResource(const KivoVirtualPlc* plc) {
    return plc ? plc->resource.c_str() : "";
}

KIVO_VPLC_EXPORT int KivoVirtualPlcCommand(KivoVirtualPlc* plc, uint16_t command, const uint8_t* block,
                                           uint32_t size, KivoVirtualPlcAnswer* answer) {
    // A PLC that has stopped answering does nothing with what it is sent.
    if (plc->answersLeft == 0) {
        *answer = KivoVirtualPlcAnswer{0, -1, 0, nullptr, 0};
        return 0;
    }
    if (plc->answersLeft > 0) --plc->answersLeft;
    constexpr uint16_t kTestCommand = 156;
    const bool silent = plc->silent || !plc->present || (plc->mute && command != kTestCommand);
    *answer = KivoVirtualPlcAnswer{0, silent ? -1 : plc->delayMs, 0, nullptr, 0};
    if (plc->refusal) {
        answer->wResult = plc->refusal;
        return 0;
    }
    vplc::Target target{*plc->state, plc->network, plc->placement.unit, plc->config, *plc->gateways};
    const std::span<const uint8_t> request(block, block ? size : 0);
    const vplc::Reply reply = vplc::CommandModel::standard().answer(command, target, request);
    if (reply.later && answer->nDelayMs >= 0) {
        answer->nDelayMs = KIVO_VPLC_LATER;
        answer->dwTicket = plc->nextTicket++;
        startLater(reply, plc->sink, answer->dwTicket);
        return 0;
    }
    answer->wResult = reply.result;
    setBlock(*answer, plc->shortBlock ? shortened(reply.block) : reply.block);
    if (plc->garble && answer->lpBlock && answer->dwSize >= 2) putWord(answer->lpBlock, 0x1234);
    return 0;
}

KIVO_VPLC_EXPORT void KivoVirtualPlcFreeAnswer(KivoVirtualPlcAnswer* answer) {
    if (!answer) return;
    std::free(answer->lpBlock);
    answer->lpBlock = nullptr;
    answer->dwSize = 0;
}
