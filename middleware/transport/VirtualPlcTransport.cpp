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

constexpr int kVirtualTimeoutMs = 2000;

}  // namespace

const VirtualPlcTransport::Library& VirtualPlcTransport::library() {
    static const Library lib;
    return lib;
}

std::unique_ptr<VirtualPlcTransport> VirtualPlcTransport::open(const std::string& config, Timers& timers) {
    const Library& lib = library();
    if (!lib.usable()) return nullptr;
    int timeout = rly::GetConfigEntryInt(config.c_str(), "NET", "TMO");
    if (timeout <= 0) timeout = kVirtualTimeoutMs;
    std::unique_ptr<VirtualPlcTransport> transport(new VirtualPlcTransport(lib, timers, timeout));
    transport->plc_ = lib.open(config.c_str(), &VirtualPlcTransport::takeLater, &transport->later_);
    if (!transport->plc_) return nullptr;
    return transport;
}

VirtualPlcTransport::VirtualPlcTransport(const Library& library, Timers& timers, int timeoutMs)
    : library_(library), timers_(timers), timeoutMs_(timeoutMs) {}

VirtualPlcTransport::~VirtualPlcTransport() {
    inflight_->owed.abortAll();
    // After this no later answer reaches later_.
    if (plc_) library_.close(plc_);
}

Block VirtualPlcTransport::blockOf(const Library& library, KivoVirtualPlcAnswer& raw) {
    if (!raw.lpBlock) return {};
    // The PLC's own buffer goes on as it is, and back to the PLC's library
    // when the last one is done with it.
    const uint8_t* bytes = raw.lpBlock;
    return Block(std::shared_ptr<const uint8_t>(
                     bytes, [free = library.freeAnswer, raw](const uint8_t*) mutable { free(&raw); }),
                 raw.dwSize);
}

void VirtualPlcTransport::send(uint16_t command, std::string_view block, Done done) {
    KivoVirtualPlcAnswer raw{};
    library_.command(plc_, command, reinterpret_cast<const uint8_t*>(block.data()),
                     static_cast<uint32_t>(block.size()), &raw);
    Answer answer{raw.wResult, blockOf(library_, raw)};
    // A PLC that answers at once is answered here, before the command's
    // sender has heard that it went out; its reply is still only handled
    // when the sender's thread pumps.
    if (raw.nDelayMs == 0) {
        done(std::move(answer));
        return;
    }
    const uint64_t id = inflight_->owed.add(std::move(done));
    if (raw.nDelayMs == KIVO_VPLC_LATER) {
        // The PLC waits for something outside it; it is still silent after its time-out.
        inflight_->tickets.emplace(raw.dwTicket, id);
        answerLater(id, timeoutMs_, Answer{kPlcSilent, {}});
    } else if (raw.nDelayMs < 0 || raw.nDelayMs > timeoutMs_) {
        answerLater(id, timeoutMs_, Answer{kPlcSilent, {}});
    } else {
        answerLater(id, raw.nDelayMs, std::move(answer));
    }
}

void VirtualPlcTransport::takeLater(void* context, KivoVirtualPlcAnswer* raw) {
    auto& later = *static_cast<LaterContext*>(context);
    later.timers.post([inflight = later.inflight, ticket = raw->dwTicket,
                       answer = Answer{raw->wResult, blockOf(library(), *raw)}]() mutable {
        const auto still = inflight.lock();
        if (!still) return;
        const auto waiting = still->tickets.find(ticket);
        if (waiting == still->tickets.end()) return;
        const uint64_t id = waiting->second;
        still->tickets.erase(waiting);
        // Silent for too long, it has been answered by its time-out already.
        still->owed.give(id, std::move(answer));
    });
}

std::string VirtualPlcTransport::resource() const {
    return library_.resource(plc_);
}

void VirtualPlcTransport::answerLater(uint64_t id, int delayMs, Answer answer) {
    std::weak_ptr<Inflight> inflight = inflight_;
    timers_.after(std::chrono::milliseconds(delayMs), [inflight, id, answer = std::move(answer)]() mutable {
        if (const auto still = inflight.lock()) still->owed.give(id, std::move(answer));
    });
}

}  // namespace middleware
