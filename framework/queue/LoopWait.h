#pragma once

// A wait that runs the program meanwhile: a nested event loop on the
// calling thread until a descriptor is ready, an optional bound on the
// framework's clock passes, or the wait is ended. The thread's messages,
// its timers and its windows go on; the other wait that keeps windows
// alive, the look at the window system while another program's dialog is
// open, is QueuePump's painting wait.
//
// The wait is a modal state of the program (ModalWait): the windows there
// when it began take no input and none of them closes or goes, except the
// window the wait serves, the dialog whose handler waits. That one takes
// input as usual, and the wait ends as soon as it is hidden or goes: its
// Cancel, Close, Escape and close box end the wait at once. The program's
// close ends a wait that serves a window (End::Ended), and that window, a
// modal of its own, once its handler has gone on
// (framework/modal/ModalRun.h); a wait that serves none runs to its end.
//
// A handler of the thread's messages (platform/queue) that throws inside
// the wait ends it, and the wait throws the exception on to its caller once
// its state is undone: the exception never crosses the event loop.
//
// One wait at a time per object, on the thread that made it.

#include <QPointer>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "framework/clock/Clock.h"

class QWidget;

namespace platform::ipc {
class Event;
}

namespace framework {

class LoopWait {
public:
    enum class End { Ready, TimedOut, Ended };

    // `served`: the window whose handler waits (null: none).
    explicit LoopWait(QWidget* served = nullptr);
    ~LoopWait();
    LoopWait(const LoopWait&) = delete;
    LoopWait& operator=(const LoopWait&) = delete;

    // Until `fd` is readable and `claim` (when given) takes what is there;
    // `claim` is asked each time the descriptor looks readable, and says
    // false when nothing was there after all. Whatever ends the wait first
    // is its end: a bound that passes in the same round as the claim leaves
    // it Ready, and once the wait has ended `claim` is asked no more.
    End wait(int fd, std::optional<Clock::Ms> bound = std::nullopt, const std::function<bool()>& claim = {});
    // Until the event is set; an auto-reset event is reset by it.
    End wait(platform::ipc::Event& event, std::optional<Clock::Ms> bound = std::nullopt);
    // Ends the wait in progress (End::Ended); nothing when none runs.
    void end();
    bool isWaiting() const { return m_pRun != nullptr; }

    // Ends the calling thread's innermost wait, which throws `failure` on
    // to its caller; false when the thread waits in none.
    static bool throwFromInnermost(std::exception_ptr failure);

private:
    struct Run;
    static std::vector<Run*>& Runs();

    QPointer<QWidget> m_served;
    Run* m_pRun = nullptr;
};

}  // namespace framework
