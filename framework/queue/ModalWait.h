#pragma once

// A wait that keeps the thread's windows alive while it waits for something
// else is a modal state of the whole program, as a modal dialog of its own
// would be. There are two such waits:
//  - a nested loop (LoopWait), in which the whole program runs: its
//    messages, timers and replies, and the window whose handler waits (the
//    window the wait serves, a dialog with a Cancel);
//  - a painting wait (QueuePump's), in which only painting and layout run:
//    the wait of a library call, for its server's answer or for another
//    program's dialog.
//
// The library calls' rule. No code of the program runs inside a library
// call, whose state may be half-changed until it returns:
//  - a library call that waits for its server (a remote call that has had
//    no answer for a moment) or for another program's dialog (the call runs
//    on a thread of its own meanwhile, see the client library's
//    CallShowingDialog) waits painting: the windows paint and lay out, and
//    everything else waits until the wait is over and runs from the event
//    loop once the call has returned: the calls queued with postCall (and
//    so ::PostMessage) to any object, shown window or not; the thread's
//    messages (the library's own callbacks among them); timers; socket
//    notifiers other than the wait's own and those let through (the
//    program's close signal, whose handler only asks for a close, which the
//    wait holds); deferred deletes; input, to every window. So nothing run
//    there finds the library half-changed, or waits on its lock (held,
//    maybe, by the call's thread) with the windows unpainted;
//  - the program queues its own calls with postCall. Qt offers no way to
//    keep a posted call of its own for later: what Qt queues
//    (QMetaObject::invokeMethod, queued connections, a 0 ms single shot) runs
//    inside a painting wait too, and is kept for painting and layout (a
//    chart's redraw, a grid's spans) and for Qt's own widgets;
//  - a library call whose reply comes as a message while its caller pumps
//    (a command's reply, a transfer's query) waits in a nested loop, in
//    which the whole program runs, as its callers expect: such a call holds
//    no lock and no half-changed state of the library while it waits.
//
// The windows that were there when the wait began are kept as they are:
//  - those shown then take no input: a click or a key on one, or its close
//    box, beeps and brings the window in front (what the wait shows or
//    serves) to the front, or, when the program shows none (another
//    program's dialog is in front, or the wait shows nothing), gives the
//    program's windows the busy cursor until the wait ends. The window system's close of such a window is
//    refused, as Qt refuses it to a window that a modal dialog blocks: the
//    user closes it again once the wait is over, with the program's
//    questions then. The calls posted to them (postCall, ::PostMessage) are
//    held;
//  - none of them is closed or destroyed inside the wait, the hidden ones
//    (a modeless dialog put away) included: a close the program asks for
//    itself (QWidget::close, which SIGTERM's handler calls, or a queued
//    call's) is held, and so are the windows' deferred deletes.
// What is held is queued again as the wait ends, in the order it came, and
// runs from the event loop once the code that waited has gone on, so that
// that code finds its windows as it left them. A close the program asks
// for also cancels the waits that serve a window, as that window's Cancel
// would (it is closed), and the painting waits on another program's
// dialog, whose cancel asks that dialog to close unanswered, so that the
// program's close follows within moments instead of after a long run or
// whenever the other program's user answers.
// In a nested loop, calls posted to anything else run inside the wait as
// they come: to a hidden window (a window that is never shown is how a
// part of the program hears its messages), to the window the wait serves
// or one opened inside it, and to an object of no window at all (a
// library's, the application's). As the nested loop ends, the queued calls
// that have not run yet are taken before the code that waited goes on, in
// its frame (the wait's end): those for the windows it kept join what is
// held, behind it; the others run there and then. An exception that leaves
// the wait takes none of them: they run from the event loop later.
// The window a nested loop serves takes input, its posted calls and its
// close as usual (only its deferred delete is held); windows opened inside
// the wait (what it shows, a question asked meanwhile), and hidden ones
// that it shows, take input and close as usual.
//
// The program's real modals (message boxes, dialogs) run Qt's own loop and
// are no such wait: a close the program is asked for during one ends it as
// its Cancel would and follows once the code that showed it has gone on
// (framework/modal/ModalRun.h).
//
// Waits nest; the innermost one keeps the windows there when it began.
// Only on the GUI thread: elsewhere a wait has no windows and holds nothing.

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
class QWidget;

namespace framework {

class ModalWait {
public:
    // A nested loop's modal state; `served` (may be null) is the window
    // whose handler waits.
    explicit ModalWait(QWidget* served);
    // A painting wait's; `own` is the notifier of what it waits for, the
    // one it lets run; `cancel` (may be empty) runs once when the program
    // is asked to close meanwhile.
    ModalWait(const QSocketNotifier& own, std::function<void()> cancel);
    ~ModalWait();
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;

    // Whether the calling thread is inside such a wait: the program's idle
    // work waits until it is over.
    static bool Active();
    // The program is asked to close: every wait of the calling thread ends
    // as its window's Cancel would (see above), without a close held.
    static void CancelAll();
    // Lets `notifier` run inside painting waits too: its handler asks only
    // for what the waits hold or end by themselves (a close).
    static void LetThrough(QSocketNotifier& notifier);

private:
    struct State;
    class Filter;
    friend void postCall(QObject* receiver, std::function<void()> call);

    // Keeps the windows there now; nothing off the GUI thread.
    void Begin();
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
