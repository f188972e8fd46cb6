#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/clock/Clock.h"
#include "framework/dialogs/Dialog.h"
#include "framework/frame/FrameWnd.h"
#include "framework/modal/ModalRun.h"
#include "framework/modal/ModalScript.h"
#include "framework/queue/LoopWait.h"
#include "framework/queue/ModalWait.h"
#include "framework/queue/QueuePump.h"
#include "framework/window/Wnd.h"
#include "platform/ipc/Event.h"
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

// What reached a frame of the program's.
struct Seen {
    int closes = 0;  // OnClose
    int messages = 0;
    int inputs = 0;  // keys and drops
};

// Its close goes through OnClose, which destroys it, as the programs' do.
class Frame : public CFrameWnd {
public:
    explicit Frame(Seen& seen) : m_seen(seen) {
        setAcceptDrops(true);
        setAttribute(Qt::WA_InputMethodEnabled);
        MapMessage(WM_APP, [this](WPARAM, LPARAM) {
            ++m_seen.messages;
            return LRESULT(0);
        });
    }
    void OnClose() override {
        ++m_seen.closes;
        CFrameWnd::OnClose();
    }

protected:
    void keyPressEvent(QKeyEvent*) override { ++m_seen.inputs; }
    void inputMethodEvent(QInputMethodEvent*) override { ++m_seen.inputs; }
    void dragEnterEvent(QDragEnterEvent* event) override { event->accept(); }
    void dropEvent(QDropEvent*) override { ++m_seen.inputs; }

private:
    Seen& m_seen;
};

struct Keyed : QWidget {
    int keys = 0;
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

void postKey(QObject* receiver) {
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
}

// Text an input method commits: no key event, but an edit takes it.
void postCommittedText(QObject* receiver) {
    auto* event = new QInputMethodEvent;
    event->setCommitString("x");
    QCoreApplication::postEvent(receiver, event);
}

// A drag that enters the receiver and drops there.
void postDrop(QObject* receiver, const QMimeData& data) {
    QCoreApplication::postEvent(
        receiver, new QDragEnterEvent(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        receiver, new QDropEvent(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier));
}

// Another program's dialog, called from a thread of its own while this one
// waits with its windows alive (painting, as for the middleware's dialogs,
// or pumping, as for a reply): `meanwhile` runs on that thread while the
// dialog is open, which ends once what it posted has reached this thread.
// The dialog's answer: 42.
int DialogCall(bool painting, const std::function<void()>& meanwhile) {
    Event done;
    auto reached = std::make_shared<std::atomic<bool>>(false);
    std::thread other([&] {
        meanwhile();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
        for (int i = 0; i < 1000 && !*reached; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        done.set();
    });
    MessageQueue& queue = MessageQueue::current();
    const bool waited = painting ? queue.waitPainting(done.fd()) : queue.waitPumping(done.fd());
    other.join();
    return waited && *reached ? 42 : 0;
}

constexpr int kDialogId = 300;

// A dialog with a Cancel button, as the tools that wait for replies have.
class CancelDialog : public CDialog {
public:
    CancelDialog() : CDialog(kDialogId), cancel(new QPushButton("Cancel", this)) {
        connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    }
    QPushButton* cancel;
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

    // A wait inside a library call (for its server, or for another
    // program's window): the thread's windows paint, its input is dropped,
    // and nothing of the program runs until the wait is over: what was
    // queued before and meanwhile (calls to an object of no window and to a
    // hidden window, a posted message, the queue's messages, a timer, a
    // deferred delete, another notifier) runs from the event loop once the
    // call has returned.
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
        bool waiting = true;
        std::vector<std::string> ran;
        const auto note = [&](const char* what) {
            ran.push_back(waiting ? std::string("inside: ") + what : what);
        };
        QObject object;
        Window hidden([&] { note("message"); });
        framework::postCall(&object, [&] { note("call"); });
        framework::postCall(&hidden, [&] { note("hidden"); });
        hidden.PostMessage(WM_APP);
        MessageQueue::current().post({WM_APP, 0, 0, [&] { note("queue"); }});
        QTimer::singleShot(1, [&] { note("timer"); });
        auto* doomed = new QObject;
        connect(doomed, &QObject::destroyed, [&] { note("deleted"); });
        doomed->deleteLater();
        Event other;
        other.set();
        QSocketNotifier otherReady(other.fd(), QSocketNotifier::Read);
        connect(&otherReady, &QSocketNotifier::activated, [&] {
            otherReady.setEnabled(false);
            note("notifier");
        });
        widget.update();
        QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        Event done;
        std::thread ender([&] {
            for (int i = 0; i < 500 && widget.paints == before; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // A moment more, in which a wait that ran the program would.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            done.set();
        });
        const bool waited = MessageQueue::current().waitPainting(done.fd());
        waiting = false;
        ender.join();
        QVERIFY(waited);
        QVERIFY(widget.paints > before);
        QVERIFY2(ran.empty(), ran.empty() ? "" : ran.front().c_str());
        QTRY_COMPARE(ran.size(), std::size_t(7));
        // The calls in the order they came.
        const auto at = [&](const char* what) {
            return std::find(ran.begin(), ran.end(), what) - ran.begin();
        };
        QVERIFY(at("call") < at("hidden") && at("hidden") < at("message"));
        QCOMPARE(widget.keys, 0);
    }

    // The thread's messages and the program's calls that come while a
    // library call waits run after it in the order they came, whichever
    // way each was queued.
    void heldMessagesAndCallsKeepTheirOrder() {
        std::vector<std::string> ran;
        QObject object;
        Event done;
        // Qt's own queued calls run inside the wait: these queue the rest.
        QMetaObject::invokeMethod(
            &object,
            [&] {
                const auto note = [&ran](const char* what) { return [&ran, what] { ran.push_back(what); }; };
                MessageQueue::current().post({WM_APP, 0, 0, note("message")});
                framework::postCall(&object, note("first call"));
                framework::postCall(&object, note("second call"));
                MessageQueue::current().post({WM_APP, 0, 0, note("second message")});
                QMetaObject::invokeMethod(
                    &object, [&done] { done.set(); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        QVERIFY(MessageQueue::current().waitPainting(done.fd()));
        QVERIFY(ran.empty());
        QTRY_COMPARE(ran.size(), std::size_t(4));
        QCOMPARE(ran, (std::vector<std::string>{"message", "first call", "second call", "second message"}));
    }

    // A message that comes as a painting wait ends, after its queue was
    // last looked at, is held with the rest rather than lost.
    void aMessageTakenAsThePaintingWaitEndsIsKept() {
        std::vector<std::string> ran;
        QObject object;
        const QSocketNotifier own(Event().fd(), QSocketNotifier::Read);
        {
            const framework::ModalWait wait(own, {}, [&] {
                framework::ModalWait::Hold(platform::queue::nextPostOrder(), &object,
                                           [&ran] { ran.push_back("late message"); });
            });
            framework::postCall(&object, [&ran] { ran.push_back("call"); });
            QCoreApplication::sendPostedEvents(&object, QEvent::MetaCall);
            QVERIFY(ran.empty());
        }
        QTRY_COMPARE(ran.size(), std::size_t(2));
        QCOMPARE(ran, (std::vector<std::string>{"call", "late message"}));
    }

    void aWaitKeepsTheProgramsWindowsUntilItEnds_data() {
        QTest::addColumn<bool>("painting");
        QTest::newRow("another program's dialog") << true;
        QTest::newRow("a reply") << false;
    }

    // While the program waits, from a dialog of its own, the window system
    // closes that dialog and the frame (refused, and the windows look busy
    // until the wait is over: the program shows nothing), the program closes the
    // frame and deletes a part of it and a dialog put away (held), a
    // message is posted to the frame (held), input (a key, an input
    // method's text, a drop) comes to the frame (dropped) and to a question
    // shown meanwhile (taken in a nested loop; a painting wait takes none).
    // After the wait the held ones run in order. (In a painting wait only
    // Qt's own queued calls could do such things: the program's are held.)
    void aWaitKeepsTheProgramsWindowsUntilItEnds() {
        QFETCH(bool, painting);
        Seen seen;
        QPointer<Frame> frame = new Frame(seen);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        QPointer<QWidget> part = new QWidget(frame);
        QPointer<Frame> putAway = new Frame(seen);
        Keyed question;
        bool busy = false;
        QMimeData dropped;
        dropped.setText("dropped");
        framework::ModalScript script;
        script.runDialog(kDialogId, [&](CDialog& dialog) {
            QWindow* closeBoxes[] = {frame->windowHandle(), dialog.windowHandle()};
            const HWND hWnd = frame->GetSafeHwnd();
            const int answer = DialogCall(painting, [&] {
                for (QWindow* window : closeBoxes) QCoreApplication::postEvent(window, new QCloseEvent);
                PostMessage(hWnd, WM_APP);
                QMetaObject::invokeMethod(
                    frame,
                    [&] {
                        busy = QApplication::overrideCursor() &&
                               QApplication::overrideCursor()->shape() == Qt::BusyCursor;
                        part->deleteLater();
                        frame->close();
                        putAway->close();
                        putAway->deleteLater();
                        question.show();
                        postKey(&question);
                        postKey(frame);
                        postCommittedText(frame);
                        postDrop(frame, dropped);
                    },
                    Qt::QueuedConnection);
            });
            QVERIFY(frame && part && putAway && dialog.isVisible());
            QVERIFY(busy);
            QVERIFY(!QApplication::overrideCursor());
            QCOMPARE(seen.closes, 0);
            QCOMPARE(seen.messages, 0);
            // A painting wait takes input from none of the program's windows.
            QCOMPARE(question.keys, painting ? 0 : 1);
            dialog.EndDialog(answer);
        });
        CDialog dialog(kDialogId);
        QCOMPARE(dialog.DoModal(), INT_PTR(42));
        QVERIFY(script.unexpected().empty());
        QTRY_VERIFY(!frame && !putAway);
        QCOMPARE(seen.messages, 1);
        QCOMPARE(seen.closes, 2);
        QCOMPARE(seen.inputs, 0);
        QVERIFY(!part);
    }

    void aLoopWaitLeavesTheDialogItServesToTheUser_data() {
        QTest::addColumn<QString>("ending");
        for (const char* ending : {"Cancel", "close box", "Escape", "program's close"})
            QTest::newRow(ending) << QString(ending);
    }

    // A dialog that waits for a reply keeps its Cancel, its close box and
    // Escape, and each ends the wait at once; the program's close meanwhile
    // ends the wait, then cancels the dialog, and closes the frame once the
    // dialog has ended. The frame below takes nothing: its close box
    // brings the dialog to the front.
    void aLoopWaitLeavesTheDialogItServesToTheUser() {
        QFETCH(QString, ending);
        Seen seen;
        QPointer<Frame> frame = new Frame(seen);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        CancelDialog dialog;
        const auto endAsTheUser = [&] {
            QTRY_VERIFY(dialog.isActiveWindow());
            if (ending == "Cancel")
                QTest::mouseClick(dialog.cancel, Qt::LeftButton);
            else if (ending == "close box")
                QCoreApplication::postEvent(dialog.windowHandle(), new QCloseEvent);
            else if (ending == "Escape")
                QCoreApplication::postEvent(&dialog,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            else
                framework::ModalRun::CloseAll(frame, [frame] { frame->close(); });
        };
        framework::ModalScript script;
        script.runDialog(kDialogId, [&](CDialog&) {
            frame->activateWindow();
            QTRY_VERIFY(frame->isActiveWindow());
            QCoreApplication::postEvent(frame->windowHandle(), new QCloseEvent);
            QMetaObject::invokeMethod(&dialog, endAsTheUser, Qt::QueuedConnection);
            Event never;
            framework::LoopWait wait(&dialog);
            QVERIFY(wait.wait(never.fd(), std::chrono::seconds(20)) == framework::LoopWait::End::Ended);
            QVERIFY(frame);
            QCOMPARE(seen.closes, 0);
        });
        QCOMPARE(dialog.DoModal(), INT_PTR(IDCANCEL));
        QVERIFY(script.unexpected().empty());
        if (ending == "program's close") {
            QTRY_VERIFY(!frame);
        } else {
            QTest::qWait(0);
            QVERIFY(frame);
            delete frame;
        }
    }

    // A handler that throws inside a wait reaches the code that waited and
    // leaves every wait as it was: a quit then ends the next wait, or the
    // thread's loop, as ever.
    void aHandlerThatThrowsLeavesTheWaitsWhole() {
        // A reply's wait on a thread of its own, whose loop the quit ends.
        PumpThread thread;
        thread.start();
        QTRY_VERIFY(thread.id != 0);
        std::atomic<bool> caught{false};
        const auto waitWithAThrowingHandler = [&caught] {
            MessageQueue& queue = MessageQueue::current();
            queue.post({WM_APP, 0, 0, [] { throw std::runtime_error("reply"); }});
            Event never;
            try {
                queue.waitPumping(never.fd());
            } catch (const std::runtime_error&) {
                caught = true;
            }
        };
        QVERIFY(MessageQueue::postTo(thread.id, {WM_APP, 0, 0, waitWithAThrowingHandler}));
        QTRY_VERIFY(caught);
        QVERIFY(MessageQueue::postTo(thread.id, {platform::queue::kQuit, 3, 0, {}}));
        QVERIFY(thread.wait(10000));
        QCOMPARE(thread.exitCode, 3);

        // A dialog's bounded wait: its bound goes with it.
        MessageQueue& queue = MessageQueue::current();
        Event never;
        framework::Clock::setManual(true);
        CDialog dialog(kDialogId);
        dialog.show();
        framework::LoopWait bounded(&dialog);
        queue.post({WM_APP, 0, 0, [] { throw std::runtime_error("reply"); }});
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, bounded.wait(never.fd(), std::chrono::seconds(1)));
        QVERIFY(!bounded.isWaiting() && !framework::ModalWait::Active());
        framework::Clock::advance(std::chrono::seconds(2));
        framework::Clock::setManual(false);

        // A wait for another program's dialog runs none of the thread's
        // handlers: one that throws waits until it is over, and reaches the
        // next wait for a reply.
        queue.post({WM_APP, 0, 0, [] { throw std::runtime_error("reply"); }});
        QCOMPARE(DialogCall(true, [] {}), 42);
        QVERIFY(!framework::ModalWait::Active());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, queue.waitPumping(never.fd()));
        QVERIFY(!framework::ModalWait::Active());

        queue.postQuit(0);
        QVERIFY(!queue.waitPumping(never.fd()));
    }

    // A reply that comes while a handler keeps the thread busy until the
    // wait's bound has passed: the loop then sees both in one round. The
    // first that ends the wait is its end, and a reply that the wait did
    // not take is left for the caller.
    void aReplyAndTheBoundInOneRoundEndTheWaitOnce() {
        platform::ipc::Event reply;
        QVERIFY(!reply.create(platform::ipc::Event::Reset::Auto, false));
        framework::Clock::setManual(true);
        const auto bound = std::chrono::milliseconds(20);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                reply.set();
                // Due before the handler ends, seen in the round after it.
                QTimer::singleShot(1, [bound] { framework::Clock::advance(bound); });
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            },
            Qt::QueuedConnection);
        framework::LoopWait wait;
        const framework::LoopWait::End end = wait.wait(reply, bound);
        const bool left = reply.tryWait() == platform::ipc::WaitResult::Signalled;
        framework::Clock::setManual(false);
        QVERIFY2(end == framework::LoopWait::End::Ready ? !left : left,
                 end == framework::LoopWait::End::Ready ? "the wait took no reply" : "the reply was lost");
    }

    // Another program's dialog, shown for this thread, stays in front of the
    // program's window that is.
    void theFrontWindowIsTheActiveOne() {
        QWidget window;
        window.show();
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());
        QCOMPARE(MessageQueue::current().frontWindow(), uint64_t(window.winId()));
    }

    // With nothing happening, a wait for another program's dialog sleeps:
    // the thread wakes for what comes, not to look, as little as an event
    // loop that waits for the same thing.
    void aPaintingWaitSleepsWhileNothingHappens() {
        // The thread's wake-ups while `wait` waits for a descriptor that
        // another thread makes ready after a while.
        const auto wakesWhile = [](const std::function<bool(int fd)>& wait) {
            int wakes = 0;
            QObject counter;
            auto* dispatcher = QAbstractEventDispatcher::instance();
            for (auto signal : {&QAbstractEventDispatcher::awake, &QAbstractEventDispatcher::aboutToBlock})
                connect(dispatcher, signal, &counter, [&wakes] { ++wakes; });
            Event done;
            std::thread other([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                done.set();
            });
            const bool waited = wait(done.fd());
            other.join();
            return waited ? wakes : -1;
        };
        const int idle = wakesWhile([](int fd) {
            QEventLoop loop;
            QSocketNotifier ready(fd, QSocketNotifier::Read);
            connect(&ready, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
            loop.exec();
            return true;
        });
        const int painting = wakesWhile([](int fd) { return MessageQueue::current().waitPainting(fd); });
        QVERIFY(idle >= 0 && painting >= 0);
        QVERIFY2(painting <= idle + 2,
                 (std::to_string(painting) + " against " + std::to_string(idle)).c_str());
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
