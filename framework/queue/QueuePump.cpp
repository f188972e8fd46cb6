#include "framework/queue/QueuePump.h"

#include <poll.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QInputEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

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

// The thread's input dropped while it lasts.
class InputDropped : public QObject {
public:
    InputDropped() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputDropped() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return dynamic_cast<QInputEvent*>(event) != nullptr;
    }
};

}  // namespace

void QueuePump::install() {
    if (t_pump) return;
    auto* pump = new QueuePump(MessageQueue::current());
    QThread* thread = QThread::currentThread();
    QCoreApplication* app = QCoreApplication::instance();
    if (app && thread == app->thread())
        pump->setParent(app);
    else
        // Emitted on the thread itself while its event dispatcher still exists.
        QObject::connect(
            thread, &QThread::finished, pump, [pump] { delete pump; }, Qt::DirectConnection);
    t_pump = pump;
}

QueuePump::QueuePump(MessageQueue& queue)
    : m_queue(queue), m_pReady(new QSocketNotifier(queue.readyFd(), QSocketNotifier::Read, this)) {
    connect(m_pReady, &QSocketNotifier::activated, this, &QueuePump::pump);
    m_queue.setWaitHook([this](int fd) { return waitPumping(fd); });
    m_queue.setPaintHook([this](int fd) { return waitPainting(fd); });
}

QueuePump::~QueuePump() {
    m_queue.setWaitHook(nullptr);
    m_queue.setPaintHook(nullptr);
}

// Handles what is pending; the notifier calls again while the queue stays
// ready, also from the nested loop of a handler that waits.
void QueuePump::pump() {
    while (std::optional<Message> message = m_queue.peek(true)) {
        if (message->id == platform::queue::kQuit) {
            quit(static_cast<int>(message->wParam));
            return;
        }
        m_queue.dispatch(*message);
    }
}

void QueuePump::quit(int exitCode) {
    if (!m_waits.empty()) {
        Wait* innermost = m_waits.back();
        innermost->result = false;
        innermost->loop->exit();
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
    QEventLoop loop;
    Wait wait{&loop, true};
    QSocketNotifier readable(fd, QSocketNotifier::Read);
    connect(&readable, &QSocketNotifier::activated, &loop, [&loop] { loop.exit(); });
    // Messages are what this wait waits for, also inside a wait that holds them back.
    const QueueServed served(*m_pReady, true);
    m_waits.push_back(&wait);
    loop.exec();
    m_waits.pop_back();
    return wait.result;
}

bool QueuePump::waitPainting(int fd) {
    // Qt has no wait for the window system's events alone: the thread looks
    // at them a moment at a time, leaving timers for later and the queue's
    // messages too, whose notifier rests meanwhile. Input goes, as it does
    // to a window whose dialog is open.
    constexpr auto kFlags = QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    constexpr int kLookMs = 20;
    const QueueServed served(*m_pReady, false);
    InputDropped dropped;
    for (bool ready = false;;) {
        if (WaitOver(fd, ready)) return ready;
        QCoreApplication::processEvents(kFlags);
        pollfd polled{fd, POLLIN, 0};
        ::poll(&polled, 1, kLookMs);
    }
}

}  // namespace framework
