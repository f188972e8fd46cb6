#pragma once

// A wait for an event that goes on handling the thread's messages (the
// middleware's replies come through them), and that ends after a bound on
// the framework's clock, so that a reply that never comes cannot hang the
// window that waits. Meanwhile the program is in a modal state (no window
// of it closes or goes, see framework/queue/ModalWait.h).
//
// GUI thread only. One wait at a time per object.

#include <string>

#include "framework/clock/Clock.h"

class QEventLoop;

namespace platform::ipc {
class Event;
}

class CPumpingWait {
public:
    // Claims `event` (an auto-reset event is reset by it); false when the
    // bound passed or Abort() came first.
    bool Wait(platform::ipc::Event& event, framework::Clock::Ms bound);
    // Ends the wait in progress as not set; nothing when none runs.
    void Abort();
    bool IsWaiting() const { return m_pLoop != nullptr; }

    // How long a reply over a connection of `config` is waited for: its
    // time-out ([NET]TMO, 2 s when it has none) and a margin.
    static framework::Clock::Ms ReplyBound(const std::string& config);

private:
    QEventLoop* m_pLoop = nullptr;
};
