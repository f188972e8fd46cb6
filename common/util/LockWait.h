#pragma once

// Takes a lock that another thread may hold for a while, keeping the
// calling thread's messages flowing meanwhile (a thread that waits here
// still gets its replies and events). False, with an error line, when the
// thread is asked to quit first (the quit message is taken).

#include <thread>

namespace rly {

// Handles one pending message of the calling thread; false when it was the
// quit message.
bool PumpOneMessage();

template <typename Lockable>
bool LockWait(Lockable& lock) {
    while (!lock.try_lock()) {
        if (!PumpOneMessage()) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace rly
