#pragma once

// The transport to a virtual PLC of libkivo_virtualplc.so (loaded once, by
// absolute path, beside the server).

#include <map>
#include <memory>

#include "middleware/transport/OwedAnswers.h"
#include "middleware/transport/PlcTransport.h"
#include "middleware/transport/VirtualPlcPlugin.h"

namespace middleware {

class VirtualPlcTransport final : public PlcTransport {
public:
    // Null when the library cannot be loaded or the configuration names no virtual PLC.
    static std::unique_ptr<VirtualPlcTransport> open(const std::string& config, Timers& timers);
    ~VirtualPlcTransport() override;

    void send(uint16_t command, std::string_view block, Done done) override;
    std::string resource() const override;

private:
    struct Library;
    // Answers still to be given; shared with the timers that give them, so
    // that a timer that fires after the transport closed finds nothing.
    struct Inflight {
        OwedAnswers owed;
        std::map<uint32_t, uint64_t> tickets;  // answers the PLC gives later, to their commands
    };
    // Where the PLC's later answers go: from its thread to the main thread.
    struct LaterContext {
        Timers& timers;
        std::weak_ptr<Inflight> inflight;
    };

    VirtualPlcTransport(const Library& library, Timers& timers, int timeoutMs);
    void answerLater(uint64_t id, int delayMs, Answer answer);
    static const Library& library();
    static void takeLater(void* context, KivoVirtualPlcAnswer* raw);
    static Block blockOf(const Library& library, KivoVirtualPlcAnswer& raw);

    const Library& library_;
    KivoVirtualPlc* plc_ = nullptr;
    Timers& timers_;
    const int timeoutMs_;
    std::shared_ptr<Inflight> inflight_ = std::make_shared<Inflight>();
    LaterContext later_{timers_, inflight_};
};

}  // namespace middleware
