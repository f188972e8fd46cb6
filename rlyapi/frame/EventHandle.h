#pragma once

// An event the library waits on, made new (unnamed or named) or opened by
// name, and closed with the object.

#include <chrono>

#include "platform/ipc/Event.h"

class CWaitSet;

class CEventHandle {
public:
    // bCreate: a new event (named when lpszName is given); otherwise the
    // named event that exists.
    CEventHandle(bool bInitialState, bool bManualReset, const char* lpszName, bool bCreate);
    CEventHandle(const CEventHandle&) = delete;
    CEventHandle& operator=(const CEventHandle&) = delete;

    bool IsValid() const { return m_event.isOpen(); }
    platform::ipc::Event& Event() { return m_event; }

private:
    platform::ipc::Event m_event;
};

class CCoreThread {
public:
    enum class WaitEnd {
        Set,       // the event was set
        Quit,      // the thread was asked to quit (the quit message is taken), or the wait failed
        TimedOut,  // the limit passed first
    };

    // Waits for the set's signal while the calling thread keeps handling its
    // messages (the library's replies and events among them), for at most
    // `limit`.
    static WaitEnd WaitForEvent(CWaitSet& set, std::chrono::milliseconds limit);
};
