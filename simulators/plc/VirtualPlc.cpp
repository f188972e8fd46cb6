// The virtual PLCs of VirtualPlcApi.h.

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "common/config/ConfigString.h"
#include "simulators/plc/VirtualPlcApi.h"

#define KIVO_VPLC_EXPORT extern "C" __attribute__((visibility("default")))

struct KivoVirtualPlc {
    std::string port;
    int delayMs = 0;
    bool silent = false;
    uint16_t refusal = 0;
    bool garble = false;
};

namespace {

constexpr uint16_t kFill = 0xF001;
constexpr uint16_t kMarker = 0xFFFF;

uint16_t word(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void putWord(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

uint8_t* copyOf(const uint8_t* bytes, uint32_t size) {
    auto* out = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (out && size) std::memcpy(out, bytes, size);
    return out;
}

// 0, 1, 2 ... 255, 0 ... for the longest fill.
const uint8_t* pattern() {
    static const auto bytes = [] {
        static uint8_t b[65528];
        for (std::size_t i = 0; i < sizeof b; ++i) b[i] = static_cast<uint8_t>(i);
        return b;
    }();
    return bytes;
}

// The count asked for by a fill command, or -1 when the block holds none.
long fillCount(const uint8_t* block, uint32_t size) {
    if (!block || size < 12 || word(block) != kMarker || word(block + 6) < 4) return -1;
    uint32_t n;
    std::memcpy(&n, block + 8, 4);
    return n <= 65528 ? static_cast<long>(n) : -1;
}

}  // namespace

KIVO_VPLC_EXPORT KivoVirtualPlc* KivoVirtualPlcOpen(const char* config) {
    if (!config) return nullptr;
    const std::string port = rly::GetConfigEntryString(config, "DRVR", "PORT");
    if (port.rfind("VIRTUAL", 0) != 0) return nullptr;
    auto* plc = new (std::nothrow) KivoVirtualPlc;
    if (!plc) return nullptr;
    plc->port = port;
    plc->delayMs = rly::GetConfigEntryInt(config, "VPLC", "DELAY");
    plc->silent = rly::GetConfigEntryInt(config, "VPLC", "SILENT") != 0;
    plc->refusal = static_cast<uint16_t>(
        std::strtoul(rly::GetConfigEntryString(config, "VPLC", "REFUSE").c_str(), nullptr, 16));
    plc->garble = rly::GetConfigEntryInt(config, "VPLC", "GARBLE") != 0;
    return plc;
}

KIVO_VPLC_EXPORT void KivoVirtualPlcClose(KivoVirtualPlc* plc) {
    delete plc;
}

KIVO_VPLC_EXPORT int KivoVirtualPlcCommand(KivoVirtualPlc* plc, uint16_t command, const uint8_t* block,
                                           uint32_t size, KivoVirtualPlcAnswer* answer) {
    *answer = KivoVirtualPlcAnswer{0, plc->silent ? -1 : plc->delayMs, 0, nullptr};
    if (plc->refusal) {
        answer->wResult = plc->refusal;
        return 0;
    }
    if (command == kFill) {
        if (const long n = fillCount(block, size); n >= 0) {
            answer->dwSize = static_cast<uint32_t>(n) + 8;
            answer->lpBlock = static_cast<uint8_t*>(std::malloc(answer->dwSize));
            if (!answer->lpBlock) return 0;
            putWord(answer->lpBlock, kMarker);
            putWord(answer->lpBlock + 2, static_cast<uint16_t>(n + 4));
            putWord(answer->lpBlock + 4, 1);
            putWord(answer->lpBlock + 6, static_cast<uint16_t>(n));
            std::memcpy(answer->lpBlock + 8, pattern(), static_cast<std::size_t>(n));
            return 0;
        }
    }
    if (block && size) {
        answer->lpBlock = copyOf(block, size);
        answer->dwSize = answer->lpBlock ? size : 0;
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
