#include "frame/CoreThread.h"

#include "common/trace/Trace.h"
#include "frame/WaitSet.h"
#include "platform/queue/MessageQueue.h"

CCoreThread::WaitEnd CCoreThread::WaitForEvent(CWaitSet& set, std::chrono::milliseconds limit) {
    rly::TraceSystem("CCoreThread::WaitForEvent\n");
    platform::queue::MessageQueue& queue = platform::queue::MessageQueue::current();
    // The reply often came with the command's acknowledgement and waits in
    // the queue already: handled now, it ends the wait before it sleeps. A
    // signal that came already wins over a quit, as it does in the wait.
    if (set.TakeSignal()) return WaitEnd::Set;
    if (!queue.pumpPending()) return WaitEnd::Quit;
    if (set.TakeSignal()) return WaitEnd::Set;
    if (!set.Arm(limit)) {
        rly::TraceError("%s : %s\n", "MsgWaitForMultipleObjects", "the wait cannot be limited");
        return WaitEnd::Quit;
    }
    for (bool woken = false;; woken = true) {
        // The wake-up is taken before the signal is looked for: a signal
        // that comes after the look wakes the wait again.
        set.Settle();
        if (set.TakeSignal()) return WaitEnd::Set;
        if (woken && set.Passed()) return WaitEnd::TimedOut;
        if (!queue.waitPumping(set.Fd())) return WaitEnd::Quit;
    }
}
