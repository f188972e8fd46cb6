#pragma once

// What a bounded wait of the library waits on: an auto-reset event and a
// timer, behind one descriptor (the message pump waits on one). Making the
// three descriptors costs a command's wait more system calls than the rest
// of its round trip, so a thread keeps its sets and uses them for one wait
// after another; a wait within a wait (a handler run by the pump waits too)
// takes a set of its own, so that it never takes the outer wait's event.
//
// Owner thread only; the event may be set from any thread.

#include <chrono>
#include <memory>

#include "platform/ipc/Event.h"

class CWaitSet {
public:
    // A set of the calling thread for one wait, back among its free sets
    // when the lease ends, with an event that no late set leaves set.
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
    platform::ipc::Event& Event() { return m_event; }

    // Sets the timer to go off after `limit` (a timer that went off before
    // is forgotten); false when it cannot be set.
    bool Start(std::chrono::milliseconds limit);
    // Whether the limit passed since Start().
    bool Passed() const;
    // Readable when the event may be set or the limit passed.
    int Fd() const { return m_nEither; }

    // The wait took the event: it is clear again, nothing to put right.
    void Taken() { m_bTaken = true; }

private:
    bool Add(int fd) const;

    platform::ipc::Event m_event;
    int m_nTimer = -1;
    int m_nEither = -1;
    bool m_bTaken = true;
};
