#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QKeyEvent>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/queue/QueuePump.h"
#include "framework/window/Wnd.h"
#include "platform/queue/MessageQueue.h"

using platform::queue::Message;
using platform::queue::MessageQueue;

namespace {

// An eventfd as the objects libraries wait on.
class Event {
public:
    Event() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Event() { ::close(m_fd); }
    void set() {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_fd, &one, sizeof one);
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

class Window : public QWidget, public CWnd {
public:
    explicit Window(std::function<void()> onMessage) : CWnd(this), m_onMessage(std::move(onMessage)) {
        MapMessage(WM_APP, [this](WPARAM, LPARAM) {
            m_onMessage();
            return LRESULT(0);
        });
    }

private:
    std::function<void()> m_onMessage;
};

// A Qt thread whose loop serves its queue.
class PumpThread : public QThread {
public:
    std::atomic<platform::queue::ThreadId> id{0};
    int exitCode = -1;

protected:
    void run() override {
        framework::QueuePump::install();
        id = platform::queue::currentThreadId();
        exitCode = exec();
    }
};

}  // namespace

class QueueTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { framework::QueuePump::install(); }

    void postedMessagesRunFromTheQtLoop() {
        MessageQueue& queue = MessageQueue::current();
        std::vector<std::string> log;
        queue.post({WM_APP, 0, 0, [&] { log.push_back("own"); }});
        QVERIFY(log.empty());
        const auto self = queue.owner();
        QThread* gui = QThread::currentThread();
        std::thread other([&] {
            MessageQueue::postTo(
                self, {WM_APP, 0, 0,
                       [&] { log.push_back(QThread::currentThread() == gui ? "other" : "wrong thread"); }});
        });
        other.join();
        QTRY_COMPARE(log.size(), size_t(2));
        QCOMPARE(log, (std::vector<std::string>{"own", "other"}));
    }

    void waitKeepsWindowsAlive() {
        Event done;
        bool handled = false;
        Window wnd([&] {
            handled = true;
            done.set();
        });
        wnd.PostMessage(WM_APP);
        QVERIFY(MessageQueue::current().waitPumping(done.fd()));
        QVERIFY(handled);
    }

    // A wait for another program's window: the thread's windows paint, its
    // queue's messages and timers wait until the wait is over, and its input
    // is dropped.
    void waitPaintingPaintsAndLeavesTheRestForLater() {
        struct Painted : QWidget {
            std::atomic<int> paints{0};
            int keys = 0;
            void paintEvent(QPaintEvent*) override { ++paints; }
            void keyPressEvent(QKeyEvent*) override { ++keys; }
        } widget;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        const int before = widget.paints;
        bool handled = false, fired = false;
        MessageQueue::current().post({WM_APP, 0, 0, [&] { handled = true; }});
        QTimer::singleShot(1, [&] { fired = true; });
        widget.update();
        QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        Event done;
        std::thread other([&] {
            for (int i = 0; i < 500 && widget.paints == before; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            done.set();
        });
        const bool waited = MessageQueue::current().waitPainting(done.fd());
        other.join();
        QVERIFY(waited);
        QVERIFY(widget.paints > before);
        QVERIFY(!handled);
        QVERIFY(!fired);
        QTRY_VERIFY(handled && fired);
        QCOMPARE(widget.keys, 0);
    }

    void handlerWaitsWhileLaterMessagesRun() {
        MessageQueue& queue = MessageQueue::current();
        Event signalled;
        std::vector<std::string> log;
        queue.post({WM_APP, 0, 0, [&] {
                        log.push_back("wait");
                        log.push_back(queue.waitPumping(signalled.fd()) ? "signalled" : "failed");
                    }});
        queue.post({WM_APP, 0, 0, [&] {
                        log.push_back("signal");
                        signalled.set();
                    }});
        QTRY_COMPARE(log.size(), size_t(3));
        QCOMPARE(log, (std::vector<std::string>{"wait", "signal", "signalled"}));
    }

    void quitEndsTheWaitAndLeavesTheRestQueued() {
        MessageQueue& queue = MessageQueue::current();
        Event never;
        bool after = false;
        queue.postQuit(0);
        queue.post({WM_APP, 0, 0, [&] { after = true; }});
        QVERIFY(!queue.waitPumping(never.fd()));
        QVERIFY(!after);
        QTRY_VERIFY(after);
    }

    void readyOrBadDescriptorsDoNotWait() {
        Event ready;
        ready.set();
        QVERIFY(MessageQueue::current().waitPumping(ready.fd()));
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        const int neverOpen = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
        QVERIFY(!MessageQueue::current().waitPumping(neverOpen));
    }

    void quitEndsAQtThreadsLoop() {
        PumpThread thread;
        thread.start();
        QTRY_VERIFY(thread.id != 0);
        QVERIFY(MessageQueue::postTo(thread.id, {platform::queue::kQuit, 3, 0, {}}));
        QVERIFY(thread.wait(10000));
        QCOMPARE(thread.exitCode, 3);
    }
};

QTEST_MAIN(QueueTest)
#include "QueueTest.moc"
