#pragma once

// The Qt side of the per-thread message queues (platform/queue): on a thread
// that runs a Qt event loop, the loop serves the thread's queue, so that
// messages posted to the thread are handled as they arrive, and a library
// without Qt that waits on its queue (waitPumping) runs a nested Qt loop
// meanwhile (a LoopWait that serves no window), which keeps the thread's
// windows alive; one that waits for another program's window
// (waitPainting) has the thread's windows painted meanwhile, while the rest
// of the program waits, and sleeps until the fd or the window system has
// something. Both are modal states of the program (ModalWait):
// its windows are neither closed nor destroyed inside them, and take no
// input, as under a dialog of the program's own.
//
// A quit message ends the innermost of this pump's waits (waitPumping
// returns false), or, when none runs, the thread's event loop (the
// application's on the GUI thread) with the message's exit code.

#include <QObject>
#include <functional>
#include <vector>

class QSocketNotifier;

namespace platform::queue {
class MessageQueue;
}

namespace framework {

class LoopWait;

class QueuePump : public QObject {
public:
    // Serves the calling thread's queue from now on; once per thread, later
    // calls do nothing. The GUI thread's pump lasts as long as the
    // application, a QThread's until the thread finishes.
    static void install();

    ~QueuePump() override;

private:
    explicit QueuePump(platform::queue::MessageQueue& queue);
    void pump();
    // Inside a painting wait: the pending messages join what it holds.
    void holdPending();
    void quit(int exitCode);
    bool waitPumping(int fd);
    bool waitPainting(int fd, const std::function<void()>& cancel);

    platform::queue::MessageQueue& m_queue;
    QSocketNotifier* m_pReady;
    std::vector<LoopWait*> m_waits;  // the waits of waitPumping, innermost last
};

}  // namespace framework
