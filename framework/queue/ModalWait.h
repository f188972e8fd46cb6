#pragma once

// A wait that keeps the thread's windows alive while it waits for something
// else (a nested loop for a reply, the look at the window system while
// another program's dialog is open) is a modal state of the whole program,
// as a modal dialog of its own would be. The windows that were there when
// the wait began take no input, and none of them is closed or destroyed
// inside it:
//  - the window system's close of such a window is refused, as Qt refuses
//    it to a window that a modal dialog blocks: the user closes it again
//    once the wait is over, with the program's questions then;
//  - a close the program asks for itself (QWidget::close, which SIGTERM's
//    handler calls, or a queued call's) is held, and so are the windows'
//    deferred deletes and the calls posted to them (postCall,
//    ::PostMessage): they run after the wait, in the order they came, so
//    that the code that waited finds its windows as it left them.
// Windows opened inside the wait (what the wait shows, a question asked
// meanwhile) are not blocked: they take input and close as usual.
//
// A painting wait also holds every socket notifier but the wait's own: each
// rests from its first activation until the wait ends, so that nothing of
// the program runs inside it but painting and layout.
//
// Waits nest; the innermost one blocks the windows there when it began.
// Only on the GUI thread: elsewhere a wait has no windows and holds nothing.

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace framework {

class ModalWait {
public:
    enum class Kind { Pumping, Painting };

    // `own`: what a painting wait waits for, the one notifier it lets run.
    explicit ModalWait(Kind kind, const QSocketNotifier* own = nullptr);
    ~ModalWait();
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;

    // Whether the calling thread is inside such a wait: the program's idle
    // work waits until it is over.
    static bool Active();

    struct State;

private:
    std::unique_ptr<State> m_p;
};

// Queues `call` to run on `receiver`'s thread from its event loop, never
// inside the caller's call; it is dropped when the receiver has gone by
// then. While a wait blocks the receiver's window it runs after that wait.
// Any thread.
void postCall(QObject* receiver, std::function<void()> call);

}  // namespace framework
