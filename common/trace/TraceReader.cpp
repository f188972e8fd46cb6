#include "common/trace/TraceReader.h"

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <memory>

namespace rly {
namespace {

using platform::ipc::WaitResult;

// The thread answers as soon as it has tried the mutex once; this only
// keeps a thread that never runs from holding the caller up.
constexpr std::chrono::seconds kStartLimit{10};

// Below normal: the writers' processes come first.
void lowerPriority() {
    [[maybe_unused]] const int rc = setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
}

}  // namespace

CTraceReader::~CTraceReader() {
    Stop();
}

CTraceReader::Started CTraceReader::Start(CTraceChannel& channel, Notify notify, Notify takenOver) {
    if (IsRunning() || m_stop.create(platform::ipc::Event::Reset::Auto, false)) return Started::Failed;
    // Shared with the thread, which may still be leaving set_value when Start returns.
    auto answer = std::make_shared<std::promise<Started>>();
    std::future<Started> started = answer->get_future();
    m_thread = std::thread(&CTraceReader::Serve, this, std::ref(channel), std::move(answer),
                           std::move(notify), std::move(takenOver));
    const Started result =
        started.wait_for(kStartLimit) == std::future_status::ready ? started.get() : Started::Failed;
    if (result == Started::Failed) Stop();
    return result;
}

void CTraceReader::Serve(CTraceChannel& channel, std::shared_ptr<std::promise<Started>> answer, Notify notify,
                         Notify takenOver) {
    const WaitResult first = channel.GetViewerMutex().tryLock();
    if (first == WaitResult::Timeout) {
        answer->set_value(Started::Waiting);
        if (!WaitForViewerMutex(channel)) return;
        if (takenOver) takenOver();
    } else {
        answer->set_value(owned(first) ? Started::Reading : Started::Failed);
        if (!owned(first)) return;
    }
    lowerPriority();
    Run(channel, notify);
    channel.GetViewerMutex().unlock();
}

void CTraceReader::Stop() {
    if (!IsRunning()) return;
    m_stop.set();
    m_thread.join();
    m_stop.close();
}

// The mutex cannot be waited on together with the stop event: it is tried
// again whenever the stop event has stayed quiet for a poll.
bool CTraceReader::WaitForViewerMutex(CTraceChannel& channel) {
    for (;;) {
        pollfd stop = {m_stop.pollFd(), POLLIN, 0};
        if (::poll(&stop, 1, static_cast<int>(kTakeOverPoll.count())) < 0 && errno != EINTR) return false;
        if (m_stop.tryWait() == WaitResult::Signalled) return false;
        const WaitResult taken = channel.GetViewerMutex().tryLock();
        if (owned(taken)) return true;
        if (taken != WaitResult::Timeout) return false;
    }
}

void CTraceReader::Run(CTraceChannel& channel, const Notify& notify) {
    platform::ipc::Event& trace = channel.GetEvent();
    for (;;) {
        pollfd fds[2] = {{m_stop.pollFd(), POLLIN, 0}, {trace.pollFd(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (m_stop.tryWait() == WaitResult::Signalled) return;
        if (trace.tryWait() == WaitResult::Signalled) notify();
    }
}

}  // namespace rly
