#pragma once

namespace platform::ipc {

// Outcome of waiting on a mutex or an event (WAIT_OBJECT_0, WAIT_ABANDONED,
// WAIT_TIMEOUT, WAIT_FAILED). A mutex reports Signalled when the caller now
// owns it, and Abandoned when it owns it after a holder died with it.
enum class WaitResult { Signalled, Abandoned, Timeout, Failed };

// Whether a wait on a mutex that ended so left the caller owning it.
inline bool owned(WaitResult result) {
    return result == WaitResult::Signalled || result == WaitResult::Abandoned;
}

}  // namespace platform::ipc
