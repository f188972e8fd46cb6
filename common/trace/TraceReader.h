#pragma once

// The viewer's reader thread: it holds the viewer's liveness mutex while it
// runs (so that writers know someone drains the ring) and calls `notify`
// each time a writer has set the trace event. It never touches the ring
// itself; the owner drains it where it likes (tracemon on its GUI thread).
//
// Start and Stop from one thread; notify runs on the reader thread.

#include <functional>
#include <thread>

#include "common/trace/TraceChannel.h"
#include "platform/ipc/Event.h"

namespace rly {

class CTraceReader {
public:
    using Notify = std::function<void()>;

    CTraceReader() = default;
    ~CTraceReader();
    CTraceReader(const CTraceReader&) = delete;
    CTraceReader& operator=(const CTraceReader&) = delete;

    // Returns once the thread holds the liveness mutex; false when the
    // thread could not start or take it. `channel` must have its sync
    // objects open and outlive the reader.
    bool Start(CTraceChannel& channel, Notify notify);
    // Stops the thread and joins it; nothing when it does not run.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Run(CTraceChannel& channel, const Notify& notify);

    platform::ipc::Event m_stop;
    std::thread m_thread;
};

}  // namespace rly
