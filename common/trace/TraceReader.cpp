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

// Below normal: the writers' processes come first.
void lowerPriority() {
    [[maybe_unused]] const int rc = setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
}

}  // namespace

CTraceReader::~CTraceReader() {
    Stop();
}

bool CTraceReader::Start(CTraceChannel& channel, Notify notify) {
    if (IsRunning() || m_stop.create(platform::ipc::Event::Reset::Auto, false)) return false;
    // Shared with the thread, which may still be leaving set_value when Start returns.
    auto holding = std::make_shared<std::promise<bool>>();
    std::future<bool> started = holding->get_future();
    m_thread = std::thread([this, &channel, holding, notify = std::move(notify)] {
        const WaitResult taken = channel.GetViewerMutex().lock();
        const bool ok = taken == WaitResult::Signalled || taken == WaitResult::Abandoned;
        holding->set_value(ok);
        if (!ok) return;
        lowerPriority();
        Run(channel, notify);
        channel.GetViewerMutex().unlock();
    });
    if (started.get()) return true;
    m_thread.join();
    return false;
}

void CTraceReader::Stop() {
    if (!IsRunning()) return;
    m_stop.set();
    m_thread.join();
    m_stop.close();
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
