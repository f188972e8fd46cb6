/*
 * Handles at most one queued message per call, so that LockWait can retry its lock between
 * messages.
 */
#include "common/util/LockWait.h"

#include "common/trace/Trace.h"
#include "platform/queue/MessageQueue.h"

namespace rly {

bool PumpOneMessage() {
    platform::queue::MessageQueue& queue = platform::queue::MessageQueue::current();
    const auto message = queue.peek(true);
    // An empty queue is no failure: the caller simply tries its lock again.
    if (!message) return true;
    if (message->id == platform::queue::kQuit) {
        TraceError("LockWait - Quit whilst waiting on a lock\n");
        return false;
    }
    queue.dispatch(*message);
    return true;
}

}  // namespace rly
