#pragma once

// What a bounded wait of the library waits for: a signal (its reply came),
// and, behind one descriptor (the message pump waits on one), an event that
// wakes the wait for a signal and a timer for its limit. Making the three
// descriptors cost a command's wait more system calls than the rest of its
// round trip, so a thread keeps its sets and uses them for one wait after
// another; a wait within a wait (a handler run by the pump waits too) takes
// a set of its own, so that it never takes the outer wait's signal. A
// signal given before the wait sleeps (the reply's handler ran from the
// queue first) is a flag only, and costs no system call.
//
// Owner thread only; Signal() from any thread.

#include <atomic>
#include <chrono>
#include <memory>

#include "platform/ipc/Event.h"

class CWaitSet {
public:
    // A set of the calling thread for one wait, back among its free sets
    // when the lease ends, with no signal or wake-up left for the next wait.
    class Lease {
    public:
        Lease();
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        CWaitSet& operator*() const { return *m_pSet; }
        CWaitSet* operator->() const { return m_pSet.get(); }

    private:
        std::unique_ptr<CWaitSet> m_pSet;
    };

    // Closes the calling thread's free sets (the library ends on it); the
    // next wait makes new ones. Sets leased meanwhile come back afterwards
    // and go with the thread.
    static void ReleaseFree();

    CWaitSet();
    ~CWaitSet();
    CWaitSet(const CWaitSet&) = delete;
    CWaitSet& operator=(const CWaitSet&) = delete;

    bool IsValid() const;

    // What the wait waits for happened; wakes it when it sleeps.
    void Signal();
    // Whether a signal came since the last one taken (and takes it).
    bool TakeSignal();

    // The wait is about to sleep: a signal wakes it from now on, and the
    // timer goes off after `limit` (a timer that went off before is
    // forgotten). False when the timer cannot be set.
    bool Arm(std::chrono::milliseconds limit);
    // Takes the wake-up of a signal (it may come after its signal was taken).
    void Settle();
    // Whether the limit passed since Arm().
    bool Passed() const;
    // Readable when a signal woke the wait or the limit passed.
    int Fd() const { return m_nEither; }

private:
    bool Add(int fd) const;
    // Forgets what the last wait left.
    void Clear();

    platform::ipc::Event m_event;
    int m_nTimer = -1;
    int m_nEither = -1;
    std::atomic<bool> m_bSignalled{false};
    std::atomic<bool> m_bArmed{false};
};
