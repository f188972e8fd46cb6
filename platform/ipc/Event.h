#pragma once

// An event with the Windows rules: manual-reset (stays set until reset, wakes
// every waiter) or auto-reset (each set releases one wait). Unnamed events
// serve the threads of one process; named events are shared between
// processes and live while any process has them open (see SharedMemory).
//
// pollFd() is readable whenever the event may be set, so that a thread can
// poll() it together with other descriptors (its message queue) and then
// claim the event with tryWait(); a readable descriptor with nothing to claim
// is put right by that tryWait(). Waiting costs no CPU.
//
// A named event's FIFO lies in the runtime folder: Error::NotOwned when
// that folder is refused (places::runtimeDir()), and an error when a link
// or anything but a FIFO lies in the FIFO's place.
//
// Thread-safe: any number of threads may set and wait on one Event.

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/ipc/WaitResult.h"

namespace platform::ipc {

class Event {
public:
    enum class Reset { Manual, Auto };

    Event();
    Event(Event&&) noexcept;
    Event& operator=(Event&&) noexcept;
    ~Event();

    // Unnamed, for the threads of this process.
    std::error_code create(Reset reset, bool initiallySet);
    // Named: creates the event or opens the one that exists (*existed = true);
    // an existing event keeps its own reset mode and state.
    std::error_code create(std::string_view name, Reset reset, bool initiallySet, bool* existed = nullptr);
    // Opens an existing named event; Error::NotFound when there is none.
    std::error_code open(std::string_view name);
    void close();
    bool isOpen() const;

    bool set();
    bool reset();
    // Signalled, Timeout or Failed (an event is never abandoned). No time-out
    // waits for ever.
    WaitResult wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    WaitResult tryWait();

    int pollFd() const;  // -1 when not open

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::ipc
