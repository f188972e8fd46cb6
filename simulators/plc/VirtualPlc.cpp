// The virtual PLCs of VirtualPlcApi.h.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "common/config/ConfigString.h"
#include "simulators/plc/CommandModel.h"
#include "simulators/plc/VirtualNetwork.h"
#include "simulators/plc/VirtualPlcApi.h"

#define KIVO_VPLC_EXPORT extern "C" __attribute__((visibility("default")))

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
    int answersLeft = -1;  // then silent; -1: no end
};

namespace {

void putWord(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

KIVO_VPLC_EXPORT KivoVirtualPlc* KivoVirtualPlcOpen(const char* config) {
    if (!config) return nullptr;
    const auto placement = vplc::placementOf(config);
    if (!placement) return nullptr;
    auto* plc = new (std::nothrow) KivoVirtualPlc;
    if (!plc) return nullptr;
    plc->config = config;
    plc->placement = *placement;
    plc->resource = placement->resource();
    plc->state = &vplc::stateOf(*placement, plc->config);
    plc->present = vplc::nodePresent(plc->config, *placement);
    plc->network = middleware::devices::findNetworkType(rly::GetConfigEntryString(config, "NET", "NET"));
    plc->delayMs = rly::GetConfigEntryInt(config, "VPLC", "DELAY");
    plc->silent = rly::GetConfigEntryInt(config, "VPLC", "SILENT") != 0;
    plc->refusal = static_cast<uint16_t>(
        std::strtoul(rly::GetConfigEntryString(config, "VPLC", "REFUSE").c_str(), nullptr, 16));
    plc->garble = rly::GetConfigEntryInt(config, "VPLC", "GARBLE") != 0;
    const std::string stop = rly::GetConfigEntryString(config, "VPLC", "STOPAFTER");
    if (!stop.empty()) plc->answersLeft = std::max(0, std::atoi(stop.c_str()));
    return plc;
}

KIVO_VPLC_EXPORT void KivoVirtualPlcClose(KivoVirtualPlc* plc) {
    delete plc;
}

KIVO_VPLC_EXPORT const char* KivoVirtualPlcResource(const KivoVirtualPlc* plc) {
    return plc ? plc->resource.c_str() : "";
}

KIVO_VPLC_EXPORT int KivoVirtualPlcCommand(KivoVirtualPlc* plc, uint16_t command, const uint8_t* block,
                                           uint32_t size, KivoVirtualPlcAnswer* answer) {
    // A PLC that has stopped answering does nothing with what it is sent.
    if (plc->answersLeft == 0) {
        *answer = KivoVirtualPlcAnswer{0, -1, 0, nullptr};
        return 0;
    }
    if (plc->answersLeft > 0) --plc->answersLeft;
    *answer = KivoVirtualPlcAnswer{0, plc->silent || !plc->present ? -1 : plc->delayMs, 0, nullptr};
    if (plc->refusal) {
        answer->wResult = plc->refusal;
        return 0;
    }
    vplc::Target target{*plc->state, plc->network, plc->placement.unit, plc->config};
    const std::span<const uint8_t> request(block, block ? size : 0);
    const vplc::Reply reply = vplc::CommandModel::standard().answer(command, target, request);
    answer->wResult = reply.result;
    if (!reply.block.empty()) {
        answer->lpBlock = static_cast<uint8_t*>(std::malloc(reply.block.size()));
        if (answer->lpBlock) {
            std::memcpy(answer->lpBlock, reply.block.data(), reply.block.size());
            answer->dwSize = static_cast<uint32_t>(reply.block.size());
        }
    }
    if (plc->garble && answer->lpBlock && answer->dwSize >= 2) putWord(answer->lpBlock, 0x1234);
    return 0;
}

KIVO_VPLC_EXPORT void KivoVirtualPlcFreeAnswer(KivoVirtualPlcAnswer* answer) {
    if (!answer) return;
    std::free(answer->lpBlock);
    answer->lpBlock = nullptr;
    answer->dwSize = 0;
}
