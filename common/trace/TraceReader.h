#pragma once

// The viewer's reader thread: it holds the viewer's liveness mutex while it
// reads (so that writers know someone drains the ring) and calls `notify`
// each time a writer has set the trace event. It never touches the ring
// itself; the owner drains it where it likes (tracemon on its GUI thread).
//
// While another viewer holds the liveness mutex, the thread waits for it
// (checking every kTakeOverPoll) and, once it has it, calls `takenOver`
// before it reads: the owner then makes the channel its own.
//
// Start and Stop from one thread; notify and takenOver run on the reader
// thread. Every wait is bounded: Stop returns within kTakeOverPoll.

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "common/trace/TraceChannel.h"
#include "platform/ipc/Event.h"

namespace rly {

class CTraceReader {
public:
    using Notify = std::function<void()>;
    enum class Started { Reading, Waiting, Failed };

    static constexpr std::chrono::milliseconds kTakeOverPoll{100};

    CTraceReader() = default;
    ~CTraceReader();
    CTraceReader(const CTraceReader&) = delete;
    CTraceReader& operator=(const CTraceReader&) = delete;

    // Reading: the thread holds the liveness mutex. Waiting: another viewer
    // holds it. Failed: the thread could not start or the mutex is broken.
    // `channel` must have its sync objects open and outlive the reader.
    Started Start(CTraceChannel& channel, Notify notify, Notify takenOver = {});
    // Stops the thread and joins it; nothing when it does not run.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    // The thread: answers Start, then waits for the liveness mutex when it must, and reads.
    void Serve(CTraceChannel& channel, std::shared_ptr<std::promise<Started>> answer, Notify notify,
               Notify takenOver);
    bool WaitForViewerMutex(CTraceChannel& channel);
    void Run(CTraceChannel& channel, const Notify& notify);

    platform::ipc::Event m_stop;
    std::thread m_thread;
};

}  // namespace rly
