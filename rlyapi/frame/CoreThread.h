#pragma once

// The wait of a waiting call (RLYPLCCommandEx, and the questions the library
// asks with it), which serves the thread's whole message queue meanwhile.

#include <chrono>

class CWaitSet;

class CCoreThread {
public:
    enum class WaitEnd {
        Set,       // the event was set
        Quit,      // the thread was asked to quit (the quit message is taken), or the wait failed
        TimedOut,  // the limit passed first
    };

    // Waits for the set's signal while the calling thread keeps handling its
    // messages (the library's replies and events among them), for at most
    // `limit`. A handler run here may call the library, close what the
    // caller is waiting for or give the thread's instance new server
    // objects (it cannot end the instance, which the caller still uses): the
    // caller holds no lock and no record or iterator of the application's
    // tables across the wait, only what it owns (the set, its reply record,
    // the request table it handed its request to).
    static WaitEnd WaitForEvent(CWaitSet& set, std::chrono::milliseconds limit);
};
