#pragma once

// A wait that keeps the thread's windows alive while it waits for something
// else is a modal state of the whole program, as a modal dialog of its own
// would be. What runs inside each, and what waits until it is over:
//
//   wait            | serves                  | runs inside            | held until it is over
//   ----------------+-------------------------+------------------------+------------------------
//   nested loop     | a handler that waits    | the whole program: its | calls posted to, input
//   (LoopWait)      | for a reply or a run;   | messages, timers,      | to, closes and deferred
//                   | its window (a dialog    | replies; the served    | deletes of the windows
//                   | with a Cancel) if any   | window and those       | shown when it began
//                   |                         | opened inside          |
//   painting wait   | a library call waiting  | painting and layout,   | everything else: every
//   (QueuePump's    | for its server or for   | Qt's own queued calls, | postCall and PostMessage,
//   waitPainting)   | another program's       | the close signal       | the thread's messages,
//                   | dialog                  |                        | timers, other notifiers,
//                   |                         |                        | deferred deletes, input
//                   |                         |                        | and closes of every window
//
// What is held runs from the event loop once the wait is over and its code
// has gone on, in the order it came. A blocked window's close box is
// refused (a beep, and what is in front is raised, or the busy cursor when
// nothing of the program's is); a window close the program asks for is
// held, and one of its main window is the program's close. Each wait is a
// level among the program's modals, which the program's close (a signal, or
// that) ends one at a time (framework/modal/ModalRun.h): a nested loop
// ends, a painting wait asks the other program's dialog to close
// unanswered. Waits nest; the innermost one keeps the windows there when
// it began. Only on the GUI thread: elsewhere a wait has no windows and
// holds nothing.
//
// The rule to keep: the program queues its own code only with postCall
// (which ::PostMessage uses), and never calls the library from Qt's own
// queued calls (invokeMethod, queued connections, a 0 ms single shot),
// which no wait can hold.

#include <QObject>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
class QWidget;

namespace framework {

class ModalWait {
public:
    // A nested loop's modal state; `served` (may be null) is the window
    // whose handler waits; `end` (may be empty: nothing can) ends the wait
    // for the program's close.
    ModalWait(QWidget* served, std::function<void()> end);
    // A painting wait's; `own` is the notifier of what it waits for, the
    // one it lets run; `cancel` (may be empty) runs once when the program
    // is asked to close meanwhile; `takeQueued` (may be empty) holds the
    // thread's pending messages (Hold), so that they keep their place
    // among the held calls.
    ModalWait(const QSocketNotifier& own, std::function<void()> cancel,
              std::function<void()> takeQueued = {});
    ~ModalWait();
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;

    // Whether the calling thread is inside such a wait: the program's idle
    // work waits until it is over.
    static bool Active();
    // How many such waits the calling thread is inside.
    static std::size_t Depth();
    // Whether the calling thread's innermost wait is a painting wait.
    static bool Painting();
    // Holds `call` on `receiver` in the innermost wait, in its place among
    // what it holds by `order` (platform::queue::nextPostOrder() as it was
    // queued); nothing when the thread is in no wait.
    static void Hold(uint64_t order, QObject* receiver, std::function<void()> call);
    // Lets `notifier` run inside painting waits too: its handler asks only
    // for what the waits hold or end by themselves (a close).
    static void LetThrough(QSocketNotifier& notifier);

private:
    struct State;
    class Filter;
    friend void postCall(QObject* receiver, std::function<void()> call);

    // Keeps the windows there now, and enters the wait's level, which
    // `end` ends; nothing off the GUI thread.
    void Begin(std::function<void()> end);
    // The calling thread's waits, innermost last.
    static std::vector<State*>& Waits();

    std::unique_ptr<State> m_p;
};

// Queues `call` to run on `receiver`'s thread from its event loop, never
// inside the caller's call; it is dropped when the receiver has gone by
// then. The program's way to queue its code: a painting wait holds every
// such call until it is over, and a nested loop those to the windows it
// keeps shown (a receiver of no shown window, a hidden one or an object of
// no window, takes its call inside a nested loop). Any thread.
void postCall(QObject* receiver, std::function<void()> call);

}  // namespace framework
