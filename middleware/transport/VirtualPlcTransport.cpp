#include "middleware/transport/VirtualPlcTransport.h"

#include <chrono>
#include <optional>

#include "common/config/ConfigString.h"
#include "middleware/server/Results.h"
#include "middleware/server/Timers.h"
#include "platform/loader/Library.h"

namespace middleware {

struct VirtualPlcTransport::Library {
    platform::loader::Library module{"libkivo_virtualplc.so"};
    decltype(&KivoVirtualPlcOpen) open = module.function<decltype(&KivoVirtualPlcOpen)>("KivoVirtualPlcOpen");
    decltype(&KivoVirtualPlcClose) close =
        module.function<decltype(&KivoVirtualPlcClose)>("KivoVirtualPlcClose");
    decltype(&KivoVirtualPlcCommand) command =
        module.function<decltype(&KivoVirtualPlcCommand)>("KivoVirtualPlcCommand");
    decltype(&KivoVirtualPlcFreeAnswer) freeAnswer =
        module.function<decltype(&KivoVirtualPlcFreeAnswer)>("KivoVirtualPlcFreeAnswer");
    decltype(&KivoVirtualPlcResource) resource =
        module.function<decltype(&KivoVirtualPlcResource)>("KivoVirtualPlcResource");

    bool usable() const { return open && close && command && freeAnswer && resource; }
};

namespace {

constexpr int kDefaultTimeoutMs = 2000;

}  // namespace

std::unique_ptr<VirtualPlcTransport> VirtualPlcTransport::open(const std::string& config, Timers& timers) {
    static const Library lib;
    if (!lib.usable()) return nullptr;
    KivoVirtualPlc* plc = lib.open(config.c_str());
    if (!plc) return nullptr;
    int timeout = rly::GetConfigEntryInt(config.c_str(), "NET", "TMO");
    if (timeout <= 0) timeout = kDefaultTimeoutMs;
    return std::unique_ptr<VirtualPlcTransport>(new VirtualPlcTransport(lib, plc, timers, timeout));
}

VirtualPlcTransport::VirtualPlcTransport(const Library& library, KivoVirtualPlc* plc, Timers& timers,
                                         int timeoutMs)
    : library_(library), plc_(plc), timers_(timers), timeoutMs_(timeoutMs) {}

VirtualPlcTransport::~VirtualPlcTransport() {
    std::map<uint64_t, Done> waiting;
    waiting.swap(inflight_->waiting);
    for (auto& [id, done] : waiting) done(Answer{kPlcAborted, {}});
    library_.close(plc_);
}

void VirtualPlcTransport::send(uint16_t command, std::string_view block, Done done) {
    KivoVirtualPlcAnswer raw{};
    library_.command(plc_, command, reinterpret_cast<const uint8_t*>(block.data()),
                     static_cast<uint32_t>(block.size()), &raw);
    Answer answer{raw.wResult, {}};
    if (raw.lpBlock) {
        // The PLC's own buffer goes on as it is, and back to the PLC's
        // library when the last one is done with it.
        const uint8_t* bytes = raw.lpBlock;
        answer.block =
            Block(std::shared_ptr<const uint8_t>(
                      bytes, [free = library_.freeAnswer, raw](const uint8_t*) mutable { free(&raw); }),
                  raw.dwSize);
    }
    // A PLC that answers at once is answered here, before the command's
    // sender has heard that it went out; its reply is still only handled
    // when the sender's thread pumps.
    if (raw.nDelayMs == 0) {
        done(std::move(answer));
        return;
    }
    const uint64_t id = nextId_++;
    inflight_->waiting.emplace(id, std::move(done));
    if (raw.nDelayMs < 0 || raw.nDelayMs > timeoutMs_)
        answerLater(id, timeoutMs_, Answer{kPlcSilent, {}});
    else
        answerLater(id, raw.nDelayMs, std::move(answer));
}

std::string VirtualPlcTransport::resource() const {
    return library_.resource(plc_);
}

void VirtualPlcTransport::answerLater(uint64_t id, int delayMs, Answer answer) {
    std::weak_ptr<Inflight> inflight = inflight_;
    timers_.after(std::chrono::milliseconds(delayMs), [inflight, id, answer = std::move(answer)]() mutable {
        const auto still = inflight.lock();
        if (!still) return;
        const auto it = still->waiting.find(id);
        if (it == still->waiting.end()) return;
        Done done = std::move(it->second);
        still->waiting.erase(it);
        done(std::move(answer));
    });
}

}  // namespace middleware
