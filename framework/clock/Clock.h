#pragma once

// The time base of timers by id and of time-based waits. Programs run on the
// real clock; a test switches the process to the manual clock and moves time
// with advance(), so that nothing in a test waits for wall-clock time.
//
// There is one clock per process (it lives in the framework library). It is
// used on the GUI thread only: timers fire there, from the Qt event loop on
// the real clock (nested loops of modal dialogs included) and from advance()
// on the manual clock.

#include <chrono>
#include <cstdint>
#include <functional>

namespace framework {

class Clock {
public:
    using Ms = std::chrono::milliseconds;
    using TimerId = uint64_t;  // 0 is no timer

    // Milliseconds since an arbitrary start; never goes back, also across a
    // switch between the real and the manual clock.
    static Ms now();

    // Calls `fire` `interval` from now, and then every `interval` when
    // `repeat`. Intervals below 1 ms count as 1 ms. A repeating timer that
    // fell behind (a blocked thread) fires once and keeps its period from
    // then on, as a message-loop timer does.
    static TimerId start(Ms interval, bool repeat, std::function<void()> fire);
    // Harmless for a timer that has already stopped; may be called from the
    // timer's own handler.
    static void stop(TimerId timer);

    // Blocks the thread for `duration` without handling any message or timer.
    // On the manual clock time moves on at once; timers that fell due in the
    // meantime fire at the next advance().
    static void sleep(Ms duration);

    // Test control. Switching keeps the timers and their due times.
    static void setManual(bool manual);
    static bool isManual();
    // Manual clock only: moves time on by `duration`, firing every timer that
    // falls due in that span in due order (ties in the order they were
    // started); repeating timers fire once per period. advance(Ms(0)) fires
    // timers that are already due.
    static void advance(Ms duration);
};

}  // namespace framework
