#pragma once

// The process's end (exit(), main's return), as libraries meet it whose
// calls other threads may be inside of then. The end is marked before the
// static objects of such a library go (markEndAtExit); from then on a call
// still under way starts nothing (no link, no server, no thread: each looks
// at the end where it starts, startUnlessEnding, and a new link is refused)
// and answers as its server's loss would, while what it uses
// stays in place until the process has gone (LeftAtExit). An unload of the
// library, which no call may be inside of, still destroys its objects.

#include <new>
#include <utility>

namespace platform::process {

// Whether the process has begun to end.
bool ending();

// Marks the end as soon as the process begins to end, before the static
// objects made until now go. A library calls it as it loads, once its own
// static objects are made (at every load, so that it comes before them).
void markEndAtExit();

// Marks the end now: for an at-exit handler that needs it marked before
// its own work. Waits for the starts under way (startUnlessEnding) to end,
// a moment at most.
void markEnding();

// Runs `start`, which starts a thread, a process or a link, unless the
// process has begun to end; false, with nothing run, when it has. The end
// is not marked while `start` runs, so that once it is marked nothing
// starts: `start` is quick and waits for nothing that the end may hold.
template <class Start>
bool startUnlessEnding(Start&& start);

namespace detail {
// A start under way, unless the process has begun to end (false: none).
bool enterStart();
void leaveStart();
}  // namespace detail

template <class Start>
bool startUnlessEnding(Start&& start) {
    if (!detail::enterStart()) return false;
    struct Leave {
        ~Leave() { detail::leaveStart(); }
    } leave;
    std::forward<Start>(start)();
    return true;
}

// A static object that stays in place as the process ends, for threads still
// inside calls that use it (a leak check finds what it holds through its
// storage). It is destroyed as usual where the end is not marked: as its
// library is unloaded, and at the end of a process that never marked it.
template <class T>
class LeftAtExit {
public:
    template <class... Args>
    explicit LeftAtExit(Args&&... args) {
        new (storage_) T(std::forward<Args>(args)...);
    }
    ~LeftAtExit() {
        if (!ending()) get().~T();
    }
    LeftAtExit(const LeftAtExit&) = delete;
    LeftAtExit& operator=(const LeftAtExit&) = delete;

    T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }
    const T& get() const { return *std::launder(reinterpret_cast<const T*>(storage_)); }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace platform::process
