#pragma once

// One process's handle on the trace channel: the shared memory, the trace
// mutex and event, and the viewer's liveness mutex. The viewer creates the
// memory; a writer opens it only while a viewer runs.
//
// Everything in the ring is read and written under the trace mutex, through
// a Lock. Taking the lock puts the header right when a holder died half way
// or the header was damaged: indexes and counts are range-checked, so no
// party ever steps outside the ring.
//
// A handle is used under one lock of its owner's (the writer lock, or the
// viewer's GUI thread); the event may be waited on from any thread.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "common/trace/TraceOutput.h"
#include "platform/ipc/Event.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/SharedMemory.h"

namespace rly {

class CTraceChannel {
public:
    CTraceChannel() = default;
    CTraceChannel(const CTraceChannel&) = delete;
    CTraceChannel& operator=(const CTraceChannel&) = delete;

    // Creates or opens the trace mutex and event (whoever comes first
    // creates them), and the viewer's liveness mutex.
    std::error_code OpenSync();
    // Viewer: creates the memory, or takes over the one that exists.
    std::error_code CreateMemory();
    // Writer: opens the memory, and once it has found it the mutex and event
    // as OpenSync() does (unless they are open); Error::NotFound when no
    // viewer has made it or its viewer is gone. A writer that finds no
    // viewer makes nothing.
    std::error_code OpenMemory();
    void CloseMemory();
    void Close();

    bool IsMapped() const { return m_memory.isOpen(); }
    TraceOutput* Output() const { return static_cast<TraceOutput*>(m_memory.data()); }
    platform::ipc::Event& GetEvent() { return m_event; }
    platform::ipc::NamedMutex& GetViewerMutex() { return m_viewer; }

    // False once nobody holds the viewer's liveness mutex: the viewer has
    // ended or died, and no line will be drained any more.
    bool IsViewerAlive();

    // The trace mutex, with the header checked when it is taken.
    class Lock {
    public:
        // No time-out waits for ever; a holder that died hands the mutex on.
        explicit Lock(CTraceChannel& channel,
                      std::optional<std::chrono::milliseconds> timeout = std::nullopt);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        bool Owns() const { return m_bOwns; }
        void Unlock();
        bool Relock(std::optional<std::chrono::milliseconds> timeout);

    private:
        CTraceChannel& m_channel;
        bool m_bOwns = false;
    };

    // --- Under the lock, with the memory mapped ------------------------------

    enum class Store { Stored, Full };
    // Copies `line` (at most kTraceMaxLine bytes) into the next slot and sets
    // the event.
    Store StoreLine(std::string_view line);
    int PendingCount() const;
    // Hands each pending line to `take`, oldest first, and empties the ring.
    template <class Take>
    int Drain(Take&& take) {
        TraceOutput& out = *Output();
        const int pending = PendingCount();
        for (int k = 0; k < pending; ++k) {
            const int read = CheckedIndex(out.readIndex);
            take(SlotText(read));
            out.readIndex = (read + 1) % kTraceSlotCount;
        }
        out.pending = 0;
        return pending;
    }
    std::string Letters() const;
    // At most kTraceLettersSize - 1 letters are kept.
    void SetLetters(std::string_view letters);
    void ResetRing();

    // --- Without the lock -----------------------------------------------------

    bool IsOn() const;
    void SetOn(bool on);

private:
    // Puts the counters right after a holder died or the memory was damaged.
    void Repair();
    static int CheckedIndex(int32_t index);
    std::string_view SlotText(int slot) const;

    platform::ipc::SharedMemory m_memory;
    platform::ipc::NamedMutex m_mutex;   // guards the header and the ring
    platform::ipc::Event m_event;        // set after each stored line
    platform::ipc::NamedMutex m_viewer;  // held by the viewer's reader thread
};

}  // namespace rly
