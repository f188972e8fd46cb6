#include "frame/EventHandle.h"

#include "common/trace/Trace.h"
#include "frame/WaitSet.h"
#include "platform/queue/MessageQueue.h"

CEventHandle::CEventHandle(bool bInitialState, bool bManualReset, const char* lpszName, bool bCreate) {
    using platform::ipc::Event;
    const Event::Reset reset = bManualReset ? Event::Reset::Manual : Event::Reset::Auto;
    if (!bCreate && lpszName)
        m_event.open(lpszName);
    else if (lpszName)
        m_event.create(lpszName, reset, bInitialState);
    else
        m_event.create(reset, bInitialState);
}

CCoreThread::WaitEnd CCoreThread::WaitForEvent(CWaitSet& set, std::chrono::milliseconds limit) {
    using platform::ipc::WaitResult;
    rly::TraceSystem("CCoreThread::WaitForEvent\n");
    platform::queue::MessageQueue& queue = platform::queue::MessageQueue::current();
    if (!set.Start(limit)) {
        rly::TraceError("%s : %s\n", "MsgWaitForMultipleObjects", "the wait cannot be limited");
        return WaitEnd::Quit;
    }
    // The reply often came with the command's acknowledgement and waits in
    // the queue already: handled now, it spares the wait a sleep. (An event
    // set already wins over a quit, as it does in the wait.)
    if (!set.Event().isSet() && !queue.pumpPending()) return WaitEnd::Quit;
    for (bool woken = false;; woken = true) {
        // A readable descriptor may have nothing to claim; the claim decides.
        const WaitResult claimed = set.Event().tryWait();
        if (claimed == WaitResult::Signalled || claimed == WaitResult::Abandoned) {
            set.Taken();
            return WaitEnd::Set;
        }
        // The limit can only have passed once the wait has slept.
        if (woken && set.Passed()) return WaitEnd::TimedOut;
        if (claimed == WaitResult::Failed || !queue.waitPumping(set.Fd())) {
            if (claimed == WaitResult::Failed)
                rly::TraceError("%s : %s\n", "MsgWaitForMultipleObjects", "the wait failed");
            return WaitEnd::Quit;
        }
    }
}
