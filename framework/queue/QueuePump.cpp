#include "framework/queue/QueuePump.h"

#include <poll.h>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include "framework/app/WinApp.h"
#include "framework/queue/LoopWait.h"
#include "framework/queue/ModalWait.h"
#include "framework/window/Wnd.h"
#include "platform/queue/MessageQueue.h"

namespace framework {
namespace {

using platform::queue::Message;
using platform::queue::MessageQueue;

thread_local QPointer<QueuePump> t_pump;

enum class FdState { Readable, Waiting, Invalid };

FdState fdState(int fd) {
    if (fd < 0) return FdState::Invalid;
    pollfd polled{fd, POLLIN, 0};
    if (::poll(&polled, 1, 0) < 0 || (polled.revents & POLLNVAL)) return FdState::Invalid;
    return polled.revents & (POLLIN | POLLHUP | POLLERR) ? FdState::Readable : FdState::Waiting;
}

// True when a wait for `fd` is over: `result` tells whether it is ready
// (true) or cannot be waited for (false).
bool WaitOver(int fd, bool& result) {
    const FdState state = fdState(fd);
    result = state == FdState::Readable;
    return state != FdState::Waiting;
}

// The queue's notifier on or off while a wait lasts, as it was afterwards.
class QueueServed {
public:
    QueueServed(QSocketNotifier& notifier, bool served) : m_notifier(notifier), m_bWas(notifier.isEnabled()) {
        m_notifier.setEnabled(served);
    }
    ~QueueServed() { m_notifier.setEnabled(m_bWas); }
    QueueServed(const QueueServed&) = delete;
    QueueServed& operator=(const QueueServed&) = delete;

private:
    QSocketNotifier& m_notifier;
    bool m_bWas;
};

// A wait on the pump's list while it lasts, however it ends.
class Listed {
public:
    Listed(std::vector<LoopWait*>& list, LoopWait& wait) : m_list(list) { m_list.push_back(&wait); }
    ~Listed() { m_list.pop_back(); }
    Listed(const Listed&) = delete;
    Listed& operator=(const Listed&) = delete;

private:
    std::vector<LoopWait*>& m_list;
};

// The program's modal window, or else its active one, or else its main
// window: right after one of its windows closed (a file dialog) none is
// active until the window system has given the focus back.
uint64_t FrontWindow() {
    if (!qobject_cast<const QApplication*>(QCoreApplication::instance())) return 0;
    QWidget* front = QApplication::activeModalWidget();
    if (!front) front = QApplication::activeWindow();
    if (const CWnd* main = AfxGetMainWnd(); !front && main && main->GetWidget()->isVisible())
        front = main->GetWidget();
    return front ? static_cast<uint64_t>(front->winId()) : 0;
}

}  // namespace

void QueuePump::install() {
    if (t_pump) return;
    auto* pump = new QueuePump(MessageQueue::current());
    QThread* thread = QThread::currentThread();
    QCoreApplication* app = QCoreApplication::instance();
    if (app && thread == app->thread()) {
        pump->setParent(app);
        pump->m_queue.setFrontWindowHook(&FrontWindow);
    } else {
        // Emitted on the thread itself while its event dispatcher still exists.
        QObject::connect(
            thread, &QThread::finished, pump, [pump] { delete pump; }, Qt::DirectConnection);
    }
    t_pump = pump;
}

QueuePump::QueuePump(MessageQueue& queue)
    : m_queue(queue), m_pReady(new QSocketNotifier(queue.readyFd(), QSocketNotifier::Read, this)) {
    connect(m_pReady, &QSocketNotifier::activated, this, &QueuePump::pump);
    // Inside a painting wait the messages are held in their place among
    // the held calls, rather than the notifier with the other ones.
    ModalWait::LetThrough(*m_pReady);
    m_queue.setWaitHook([this](int fd) { return waitPumping(fd); });
    m_queue.setPaintHook(
        [this](int fd, const std::function<void()>& cancel) { return waitPainting(fd, cancel); });
}

QueuePump::~QueuePump() {
    m_queue.setWaitHook(nullptr);
    m_queue.setPaintHook(nullptr);
    m_queue.setFrontWindowHook(nullptr);
}

// Handles what is pending; the notifier calls again while the queue stays
// ready, also from the nested loop of a handler that waits.
void QueuePump::pump() {
    if (ModalWait::Painting()) return holdPending();
    while (std::optional<Message> message = m_queue.peek(true)) {
        if (message->id == platform::queue::kQuit) {
            quit(static_cast<int>(message->wParam));
            return;
        }
        try {
            m_queue.dispatch(*message);
        } catch (...) {
            // Inside a wait the exception goes on to the wait's caller, round
            // the event loop, which must not see it.
            if (!LoopWait::throwFromInnermost(std::current_exception())) throw;
            return;
        }
    }
}

void QueuePump::holdPending() {
    while (std::optional<Message> message = m_queue.peek(true)) {
        const uint64_t order = message->order;
        ModalWait::Hold(order, this, [this, message = std::move(*message)] {
            if (message.id == platform::queue::kQuit) return quit(static_cast<int>(message.wParam));
            m_queue.dispatch(message);
        });
    }
}

void QueuePump::quit(int exitCode) {
    if (!m_waits.empty()) {
        m_waits.back()->end();
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::exit(exitCode);
    else
        QThread::currentThread()->exit(exitCode);
}

bool QueuePump::waitPumping(int fd) {
    // As the plain pump does, an fd that is ready already wins over messages.
    if (bool ready = false; WaitOver(fd, ready)) return ready;
    LoopWait wait;
    // Messages are what this wait waits for, also inside a wait that holds them back.
    const QueueServed served(*m_pReady, true);
    const Listed listed(m_waits, wait);
    return wait.wait(fd) == LoopWait::End::Ready;
}

bool QueuePump::waitPainting(int fd, const std::function<void()>& cancel) {
    // The thread sleeps until the fd or the window system has something:
    // windows paint, while timers, the queue's messages (held as they come)
    // and the rest of the program wait their turn.
    if (bool ready = false; WaitOver(fd, ready)) return ready;
    QEventLoop loop;
    QSocketNotifier readable(fd, QSocketNotifier::Read);
    connect(&readable, &QSocketNotifier::activated, &loop, [&loop] { loop.exit(); });
    const ModalWait modal(readable, cancel, [this] { holdPending(); });
    // Off the GUI thread no wait holds anything: the messages stay queued.
    const QueueServed served(*m_pReady, ModalWait::Painting());
    for (bool ready = false;;) {
        loop.exec(QEventLoop::X11ExcludeTimers);
        if (WaitOver(fd, ready)) return ready;
    }
}

}  // namespace framework
