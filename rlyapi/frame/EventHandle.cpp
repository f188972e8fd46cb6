#include "frame/EventHandle.h"

#include "common/trace/Trace.h"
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

bool CCoreThread::WaitForEvent(CEventHandle& event) {
    using platform::ipc::WaitResult;
    rly::TraceSystem("CCoreThread::WaitForEvent\n");
    platform::queue::MessageQueue& queue = platform::queue::MessageQueue::current();
    for (;;) {
        // A readable descriptor may have nothing to claim; the claim decides.
        const WaitResult claimed = event.Event().tryWait();
        if (claimed == WaitResult::Signalled || claimed == WaitResult::Abandoned) return true;
        if (claimed == WaitResult::Failed || !queue.waitPumping(event.Event().pollFd())) {
            if (claimed == WaitResult::Failed)
                rly::TraceError("%s : %s\n", "MsgWaitForMultipleObjects", "the wait failed");
            return false;
        }
    }
}
