#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "framework/app/WinApp.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/modal/ModalRun.h"
#include "framework/modal/ModalScript.h"
#include "framework/queue/LoopWait.h"
#include "framework/queue/ModalWait.h"
#include "framework/queue/QueuePump.h"
#include "platform/process/MainWindow.h"
#include "testing/RealModals.h"

#include "DocViewFixture.h"

// The program's close: SIGTERM takes the close box's path, with the
// program's questions, and ends what the program shows or waits for
// meanwhile one level at a time.

using framework::ModalScript;

namespace {

using kivo::testing::RealModals;

// What happened, in order.
using Steps = QStringList;

// A modal dialog whose handler (`onStart`, run from its own loop once it
// is shown) may show boxes and modals of its own. It holds a part that its
// Cancel releases, as a dialog holding a device link does.
class HandlerDialog : public CDialog {
public:
    HandlerDialog(UINT id, QWidget* parent, Steps& steps, QString name)
        : CDialog(id, parent), m_steps(steps), m_name(std::move(name)) {}
    bool OnInitDialog() override {
        m_steps.push_back(m_name + " shown");
        part = std::make_unique<int>(7);
        if (onInit) {
            onInit();
            m_steps.push_back(m_name + " init done");
        }
        QTimer::singleShot(0, this, [this] {
            if (!onStart) return;
            m_steps.push_back(m_name + " handler");
            onStart(*this);
            m_steps.push_back(m_name + " handler done");
        });
        return CDialog::OnInitDialog();
    }
    void OnCancel() override {
        const bool refused = refuse && refuse();
        m_steps.push_back(m_name + (refused ? " refused" : " cancelled"));
        if (refused) return;
        part.reset();
        CDialog::OnCancel();
    }
    void showEvent(QShowEvent* event) override {
        ++shows;
        CDialog::showEvent(event);
    }
    std::function<void()> onInit;  // inside its OnInitDialog
    std::function<void(HandlerDialog&)> onStart;
    std::function<bool()> refuse;  // its Cancel is refused while it says so
    std::unique_ptr<int> part;
    int shows = 0;  // how often it came on the screen

private:
    Steps& m_steps;
    QString m_name;
};

// What a watch records of a window it sees shown: a box's text, a menu's title.
QString Said(const QMessageBox& box) {
    return box.text();
}
QString Said(const QMenu& menu) {
    return menu.title();
}

// Acts on each window of its kind (message boxes, menus) as it is shown,
// from inside its loop.
template <class Window>
class ShowWatch : public QObject {
public:
    explicit ShowWatch(std::function<void(Window&)> onShown) : m_onShown(std::move(onShown)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    QStringList shown;  // what the windows shown said, in order

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* window = event->type() == QEvent::Show ? qobject_cast<Window*>(object) : nullptr;
        if (window && !event->spontaneous()) {
            shown << Said(*window);
            QTimer::singleShot(0, window, [this, window] { m_onShown(*window); });
        }
        return false;
    }

private:
    std::function<void(Window&)> m_onShown;
};

using BoxWatch = ShowWatch<QMessageBox>;

// A right-click in `widget`, as the mouse gives it: Qt runs its context
// menu with a loop of its own, which holds the caller until it closes.
void RightClick(QWidget* widget) {
    const QPoint at(4, 4);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &click);
}

// Real modals for a case whose dialog refuses the close while its run goes
// on: once the guard acts (the case has failed), `givenUp` tells the
// dialog to let go and every modal is closed, so that the case ends.
class RefusalGuard {
public:
    explicit RefusalGuard(std::chrono::milliseconds bound = std::chrono::seconds(10))
        : m_real(bound, [this] {
              givenUp = true;
              RealModals::CloseModals();
          }) {}
    // Whether the guard has not had to act.
    bool Guarded() const { return m_real.Guarded(); }

    bool givenUp = false;

private:
    RealModals m_real;
};

// The main window's close asks about the modified document: its question
// is scripted, answered No, once the close has come.
void AnswerTheCloseNo(TestApp& app, std::optional<ModalScript>& script) {
    app.Frame().onClose = [&script] {
        if (!script) script.emplace().answerMessageBox(IDNO);
    };
}

}  // namespace

class CloseSignalTest : public QObject {
    Q_OBJECT

private slots:
    void closeSignalTakesTheCloseBoxPath() {
        TestApp app;
        QVERIFY(app.InitInstance());
        app.Frame().setWindowTitle("Doc View Test");
        pid_t announced = 0;
        QTimer::singleShot(0, [&] {
            announced = platform::process::findMainWindow(getpid(), "Doc View Test");
            ::raise(SIGTERM);
        });
        QPointer<TestFrame> frame = &app.Frame();
        QCOMPARE(app.Run(), 0);
        QCOMPARE(announced, getpid());
        QVERIFY(!frame);
        QCOMPARE(platform::process::findMainWindow(getpid(), ""), 0);
    }

    // A close signal that comes while the program waits for another
    // program's dialog is taken once the wait is over, by the close box's
    // path; the idle work waits as well.
    void closeSignalDuringAWaitIsTakenAfterIt() {
        framework::QueuePump::install();
        TestApp app;
        QVERIFY(app.InitInstance());
        QPointer<TestFrame> frame = &app.Frame();
        bool waiting = false, kept = false;
        int idleInWait = 0;
        app.onIdle = [&] { idleInWait += waiting; };
        QTimer::singleShot(0, [&] {
            ::raise(SIGTERM);
            const int ended = ::eventfd(0, EFD_CLOEXEC);
            std::thread dialog([ended] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                const uint64_t one = 1;
                [[maybe_unused]] const ssize_t n = ::write(ended, &one, sizeof one);
            });
            waiting = true;
            platform::queue::MessageQueue::current().waitPainting(ended);
            waiting = false;
            dialog.join();
            ::close(ended);
            kept = frame && frame->isVisible() && frame->closes == 0;
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY(kept);
        QCOMPARE(idleInWait, 0);
        QVERIFY(!frame);
    }

    // A close signal while the program waits on another program's dialog
    // cancels that wait as the dialog's Cancel would, and the program
    // closes right after it.
    void closeSignalCancelsAWaitOnAnotherProgramsDialog() {
        framework::QueuePump::install();
        TestApp app;
        QVERIFY(app.InitInstance());
        QPointer<TestFrame> frame = &app.Frame();
        UnansweredDialog dialog;
        bool kept = false;
        QTimer::singleShot(0, [&] {
            ::raise(SIGTERM);
            dialog.Wait();
            kept = frame && frame->isVisible() && frame->closes == 0;
        });
        QCOMPARE(app.Run(), 0);
        QCOMPARE(dialog.cancels, 1);
        QVERIFY2(dialog.took < 5000, "the wait went on until its answer came");
        QVERIFY(kept);
        QVERIFY(!frame);
    }

    void closeSignalAtTheStartEndsTheProgramAfterWhatItShows_data() {
        QTest::addColumn<bool>("message");
        QTest::newRow("a message") << true;
        QTest::newRow("another program's dialog") << false;
    }

    // A close signal while the program starts, with a message of its start
    // showing or another program's dialog open for it, answers that as its
    // Cancel would; the program ends as soon as it runs, with its usual exit.
    void closeSignalAtTheStartEndsTheProgramAfterWhatItShows() {
        QFETCH(bool, message);
        framework::QueuePump::install();
        qunsetenv("KIVO_NO_REAL_MODALS");
        TestApp app;
        app.InstallCloseSignal();
        int answer = 0;
        QElapsedTimer shown;
        qint64 took = 0;
        UnansweredDialog dialog;
        // A box left open fails the test, instead of hanging it (or closing
        // a later test's windows).
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        app.onStart = [&] {
            ::raise(SIGTERM);
            if (!message) return dialog.Wait();
            guard.start(10000);
            shown.start();
            answer = AfxMessageBox("Failed to open project", MB_OK);
            took = shown.elapsed();
        };
        const bool started = app.InitInstance();
        qputenv("KIVO_NO_REAL_MODALS", "1");
        QVERIFY(started);
        QPointer<TestFrame> frame = &app.Frame();
        if (message) {
            QCOMPARE(answer, IDOK);
            QVERIFY2(took < 5000, "the message waited for its user");
        } else {
            QCOMPARE(dialog.cancels, 1);
            QVERIFY2(dialog.took < 5000, "the wait went on until its answer came");
        }
        QCOMPARE(app.Run(), 0);
        QVERIFY(!frame);
    }

    void aCloseAtTheStartEndsWhatTheStartShowsAfterIt_data() {
        QTest::addColumn<bool>("wait");
        QTest::newRow("taken with nothing up") << false;
        QTest::newRow("taken in a wait on another program's dialog") << true;
    }

    // A close signal at the start, before the first window, taken while
    // nothing is up or while the start waits for another program's dialog:
    // a box and a dialog the start shows afterwards end at once as their
    // Cancel would, unshown, and the program ends as soon as it runs, after
    // its question about its change.
    void aCloseAtTheStartEndsWhatTheStartShowsAfterIt() {
        QFETCH(bool, wait);
        framework::QueuePump::install();
        const RealModals real;
        TestApp app;
        app.InstallCloseSignal();
        std::optional<ModalScript> script;
        // One shown is answered at once, so that the case fails instead of waiting.
        const BoxWatch watch([](QMessageBox& box) { box.close(); });
        UnansweredDialog other;
        Steps steps;
        int answer = 0;
        INT_PTR result = 0;
        app.onBegin = [&] {
            ::raise(SIGTERM);
            if (wait) other.Wait();
            // The start goes on, and the signal or the wait's end is taken.
            QTest::qWait(100);
            answer = AfxMessageBox("The server could not be started.", MB_OK | MB_ICONSTOP);
        };
        app.onStart = [&] {
            AnswerTheCloseNo(app, script);
            app.Doc().SetModifiedFlag();
            HandlerDialog dialog(300, &app.Frame(), steps, "dialog");
            dialog.onStart = [](HandlerDialog& self) { self.EndDialog(IDOK); };
            result = dialog.DoModal();
        };
        QVERIFY(app.InitInstance());
        QPointer<TestFrame> frame = &app.Frame();
        QCOMPARE(app.Run(), 0);
        QVERIFY2(real.Guarded(), "a modal waited for its user");
        QVERIFY2(watch.shown.isEmpty(), qPrintable(watch.shown.join(", ")));
        QCOMPARE(answer, IDOK);
        QCOMPARE(result, INT_PTR(IDCANCEL));
        QCOMPARE(steps, Steps());
        QCOMPARE(other.cancels, wait ? 1 : 0);
        QVERIFY2(script, "the program ended without its question");
        QCOMPARE(script->shown().size(), std::size_t{1});
        QCOMPARE(script->shown()[0].text, QString("Save changes to Untitled?"));
        QVERIFY(!frame);
    }

    // A close signal while a dialog of the program waits for a reply
    // cancels that dialog, as its Cancel would, and the program closes
    // right after it: not after the wait's bound.
    void closeSignalCancelsADialogThatWaits() {
        TestApp app;
        QVERIFY(app.InitInstance());
        QPointer<TestFrame> frame = &app.Frame();
        std::optional<framework::LoopWait::End> end;
        INT_PTR result = 0;
        QTimer::singleShot(0, [&] {
            ModalScript script;
            script.runDialog(300, [&](CDialog& dialog) {
                ::raise(SIGTERM);
                const int never = ::eventfd(0, EFD_CLOEXEC);
                framework::LoopWait wait(&dialog);
                end = wait.wait(never, std::chrono::seconds(20));
                ::close(never);
            });
            CDialog dialog(300, frame);
            result = dialog.DoModal();
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY(end == framework::LoopWait::End::Ended);
        QCOMPARE(result, INT_PTR(IDCANCEL));
        QVERIFY(!frame);
    }

    // A change whose handler shows a box before it records the change: a
    // close signal while the box is open ends the box as its Cancel would,
    // and the close follows once the handler has recorded the change, with
    // the question about it.
    void closeSignalDuringTheBoxOfAChangeAsksAboutIt() {
        qunsetenv("KIVO_NO_REAL_MODALS");
        TestApp app(true);
        QVERIFY(app.InitInstance());
        // The close's question is scripted once the close has come.
        std::optional<ModalScript> script;
        app.Frame().onClose = [&script] {
            if (!script) script.emplace().answerMessageBox(IDNO);
        };
        int boxAnswer = 0;
        QTimer guard;
        guard.setSingleShot(true);
        app.Grid().onChange = [&](const QString&) {
            QTimer::singleShot(0, [] { ::raise(SIGTERM); });
            // A box left open fails the test, instead of hanging it.
            QObject::connect(&guard, &QTimer::timeout, [] {
                if (QWidget* box = QApplication::activeModalWidget()) box->close();
            });
            guard.start(10000);
            boxAnswer = AfxMessageBox("It takes effect after the next reset.", MB_OK | MB_ICONINFORMATION);
            QVERIFY2(guard.isActive(), "the box waited for its user");
        };
        GridView& view = app.Grid();
        QTimer::singleShot(0, [&view] {
            view.Type("42");
            QTest::keyClick(view.Editor(), Qt::Key_Return);
        });
        const int code = app.Run();
        qputenv("KIVO_NO_REAL_MODALS", "1");
        QCOMPARE(code, 0);
        QCOMPARE(boxAnswer, IDOK);
        QVERIFY2(script, "the program closed without its close");
        QCOMPARE(script->shown().size(), std::size_t{1});
        QCOMPARE(script->shown()[0].text, QString("Save changes to Untitled?"));
    }

    void aCloseKeepsAnOpenEditFirst_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("the close signal") << false;
        QTest::newRow("the close box") << true;
    }

    // A cell whose editor is open when the program is asked to close (a
    // value typed, no Enter) is kept first, through the program's handler
    // as Enter would keep it, and the close asks about that change.
    void aCloseKeepsAnOpenEditFirst() {
        QFETCH(bool, closeBox);
        ModalScript script;
        script.answerMessageBox(IDNO);
        TestApp app(true);
        QVERIFY(app.InitInstance());
        QStringList kept;
        app.Grid().onChange = [&kept](const QString& text) { kept << text; };
        TestFrame& frame = app.Frame();
        GridView& view = app.Grid();
        QTimer::singleShot(0, [&] {
            view.Type("42");
            if (closeBox)
                QCoreApplication::postEvent(frame.windowHandle(), new QCloseEvent);
            else
                ::raise(SIGTERM);
        });
        QCOMPARE(app.Run(), 0);
        QCOMPARE(kept, QStringList{"42"});
        QCOMPARE(script.shown().size(), std::size_t{1});
        QCOMPARE(script.shown()[0].text, QString("Save changes to Untitled?"));
        QVERIFY(script.unexpected().empty());
    }

    void showSignalRestoresTheMainWindowFoundByItsClass() {
        TestApp app;
        QVERIFY(app.InitInstance());
        app.Frame().SetWindowClass("DocViewTestClass");
        app.Frame().showMinimized();
        pid_t found = 0;
        bool restored = false;
        QTimer::singleShot(0, [&] {
            found = platform::process::findMainWindowOfClass("DocViewTestClass");
            ::raise(SIGUSR1);
        });
        // The signal is taken on a later turn of the loop: looked for a
        // while, then the window is closed either way.
        QTimer poll;
        int turns = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            restored = found && !app.Frame().isMinimized();
            if (restored || ++turns == 500) {
                poll.stop();
                ::raise(SIGTERM);
            }
        });
        poll.start(10);
        QCOMPARE(app.Run(), 0);
        QCOMPARE(found, getpid());
        QVERIFY(restored);
    }

    // A dialog's handler asks a Yes/No question, then uses what the
    // dialog's Cancel releases and opens a second modal. A close signal
    // while the question is open answers it No; the handler goes on with
    // what it holds, its second modal ends at once without running, and
    // only then is the dialog cancelled; the close asks about the change
    // the handler recorded.
    void aCloseDuringAHandlersBoxEndsOneLevelAtATime() {
        const RealModals real;
        TestApp app;
        QVERIFY(app.InitInstance());
        std::optional<ModalScript> script;
        AnswerTheCloseNo(app, script);
        Steps steps;
        int answer = 0;
        INT_PTR second = 0;
        QTimer::singleShot(0, [&] {
            HandlerDialog dialog(300, &app.Frame(), steps, "dialog");
            dialog.onStart = [&](HandlerDialog& self) {
                QTimer::singleShot(0, [] { ::raise(SIGTERM); });
                answer = AfxMessageBox("Save the graph first?", MB_YESNO);
                steps << (self.part ? "part kept" : "part released");
                HandlerDialog next(301, &self, steps, "second");
                second = next.DoModal();
                app.Doc().SetModifiedFlag();
            };
            dialog.DoModal();
            steps << "dialog done";
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY2(real.Guarded(), "a modal waited for its user");
        QCOMPARE(answer, IDNO);
        QCOMPARE(second, INT_PTR(IDCANCEL));
        QCOMPARE(steps, Steps({"dialog shown", "dialog handler", "part kept", "dialog handler done",
                               "dialog cancelled", "dialog done"}));
        QVERIFY2(script, "the program closed without its close");
        QCOMPARE(script->shown().size(), std::size_t{1});
        QCOMPARE(script->shown()[0].text, QString("Save changes to Untitled?"));
    }

    // Three modal dialogs, each opened from the handler of the one below,
    // the innermost waiting for another program's dialog: a close signal
    // cancels that wait, then closes the dialogs innermost first, each once
    // its handler has gone on, and the program ends.
    void aCloseEndsNestedDialogsAndTheWaitOfTheInnermost() {
        framework::QueuePump::install();
        const RealModals real;
        TestApp app;
        QVERIFY(app.InitInstance());
        QPointer<TestFrame> frame = &app.Frame();
        Steps steps;
        UnansweredDialog other;
        QTimer::singleShot(0, [&] {
            HandlerDialog first(300, frame, steps, "first");
            HandlerDialog second(301, &first, steps, "second");
            HandlerDialog third(302, &second, steps, "third");
            first.onStart = [&](HandlerDialog&) { second.DoModal(); };
            second.onStart = [&](HandlerDialog&) { third.DoModal(); };
            third.onStart = [&](HandlerDialog&) {
                ::raise(SIGTERM);
                other.Wait();
            };
            first.DoModal();
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY2(real.Guarded(), "a modal waited for its user");
        QCOMPARE(other.cancels, 1);
        QVERIFY2(other.took < 5000, "the wait went on until its answer came");
        Steps expected;
        for (const char* name : {"first", "second", "third"})
            expected << QString(name) + " shown" << QString(name) + " handler";
        for (const char* name : {"third", "second", "first"})
            expected << QString(name) + " handler done" << QString(name) + " cancelled";
        QCOMPARE(steps, expected);
        QVERIFY(!frame);
    }

    // A close signal while a handler waits for a reply, with no window
    // that could end the wait: the wait goes on to its end, a dialog the
    // handler opens next ends at once without running, and the close
    // follows.
    void aCloseDuringAWaitOfNoWindowEndsWhatComesNext() {
        const RealModals real;
        TestApp app;
        QVERIFY(app.InitInstance());
        Steps steps;
        INT_PTR result = 0;
        QTimer::singleShot(0, [&] {
            const int reply = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            QTimer::singleShot(200, [reply] {
                const uint64_t one = 1;
                [[maybe_unused]] const ssize_t n = ::write(reply, &one, sizeof one);
            });
            ::raise(SIGTERM);
            framework::LoopWait wait;
            const bool replied = wait.wait(reply, std::chrono::seconds(5)) == framework::LoopWait::End::Ready;
            steps << (replied ? "replied" : "ended");
            HandlerDialog next(300, &app.Frame(), steps, "next");
            result = next.DoModal();
            ::close(reply);
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY2(real.Guarded(), "a modal waited for its user");
        QCOMPARE(steps, Steps{"replied"});
        QCOMPARE(result, INT_PTR(IDCANCEL));
    }

    // A dialog that refuses its Cancel while its run goes on (a
    // measurement's), which ends as it refuses: the close is asked again,
    // and the program ends.
    void aDialogThatRefusesWhileItRunsIsAskedAgain() {
        const RealModals real;
        TestApp app;
        QVERIFY(app.InitInstance());
        Steps steps;
        bool running = true;
        QTimer::singleShot(0, [&] {
            HandlerDialog dialog(300, &app.Frame(), steps, "dialog");
            dialog.refuse = [&running] { return std::exchange(running, false); };
            dialog.onStart = [](HandlerDialog&) { ::raise(SIGTERM); };
            dialog.DoModal();
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY2(real.Guarded(), "a modal waited for its user");
        QCOMPARE(steps, Steps({"dialog shown", "dialog handler", "dialog handler done", "dialog refused",
                               "dialog cancelled"}));
    }

    void aCloseBegunInOnInitDialogCancelsTheDialogAfterIt_data() {
        QTest::addColumn<bool>("box");
        QTest::newRow("a box") << true;
        QTest::newRow("another program's dialog") << false;
    }

    // A dialog whose OnInitDialog asks a question, or waits for another
    // program's dialog: a close signal meanwhile ends that as its Cancel
    // would, then the dialog, once its OnInitDialog has returned and before
    // it comes on the screen, with its OnCancel run once; DoModal answers
    // IDCANCEL, and the program ends.
    void aCloseBegunInOnInitDialogCancelsTheDialogAfterIt() {
        QFETCH(bool, box);
        framework::QueuePump::install();
        const RealModals real;
        TestApp app;
        QVERIFY(app.InitInstance());
        const BoxWatch watch([](QMessageBox&) { ::raise(SIGTERM); });
        UnansweredDialog other;
        Steps steps;
        int answer = 0, shows = 0;
        INT_PTR result = 0;
        QTimer::singleShot(0, [&] {
            HandlerDialog dialog(300, &app.Frame(), steps, "dialog");
            dialog.onInit = [&] {
                if (box) {
                    answer = AfxMessageBox("The library could not be loaded. Go on without it?", MB_YESNO);
                } else {
                    ::raise(SIGTERM);
                    other.Wait();
                }
            };
            result = dialog.DoModal();
            shows = dialog.shows;
            steps << "dialog done";
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY2(real.Guarded(), "a modal waited for its user");
        QCOMPARE(result, INT_PTR(IDCANCEL));
        QCOMPARE(steps, Steps({"dialog shown", "dialog init done", "dialog cancelled", "dialog done"}));
        QCOMPARE(shows, 0);
        if (box)
            QCOMPARE(answer, IDNO);
        else
            QCOMPARE(other.cancels, 1);
    }

    void aCloseEndsTheBoxesTheFileDialogShowsItself_data() {
        QTest::addColumn<bool>("open");
        QTest::newRow("File not found.") << true;
        QTest::newRow("already exists") << false;
    }

    // The file dialog's own boxes, which it shows itself: a missing name
    // typed into the open dialog, or an existing one into the save dialog,
    // and Return. A close signal at the box ends it as its Escape would,
    // then the file dialog as its Cancel would, and the program ends; the
    // file is left as it was.
    void aCloseEndsTheBoxesTheFileDialogShowsItself() {
        QFETCH(bool, open);
        const RealModals real;
        TestApp app;
        QVERIFY(app.InitInstance());
        QTemporaryDir folder;
        const QString kept = folder.filePath("kept.txt");
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
        file.close();
        const QString typed = open ? folder.filePath("missing.txt") : kept;
        const BoxWatch watch([](QMessageBox&) { ::raise(SIGTERM); });
        INT_PTR result = 0;
        QTimer::singleShot(0, [&] {
            // In the file dialog's loop: the name typed, then Return.
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->selectFile(typed);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            });
            CFileDialog dialog(open, "txt", QString(), open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT,
                               "Text Files (*.txt)|*.txt||", &app.Frame());
            result = dialog.DoModal();
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY2(real.Guarded(), "a box of the file dialog's own waited for its user");
        QCOMPARE(result, INT_PTR(IDCANCEL));
        QCOMPARE(watch.shown.size(), 1);
        QVERIFY2(watch.shown[0].contains(open ? "File not found." : "already exists"),
                 qPrintable(watch.shown[0]));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
    }

    void aLevelWhoseCancelAsksShowsTheQuestionOnce_data() {
        QTest::addColumn<bool>("posted");
        QTest::addColumn<bool>("stop");
        QTest::newRow("Yes") << false << true;
        QTest::newRow("No") << false << false;
        QTest::newRow("posted, Yes") << true << true;
        QTest::newRow("posted, No") << true << false;
    }

    // A dialog whose Cancel asks first whether to stop its run, at once or
    // posted to be asked once the Cancel has returned: a close signal shows
    // that question to its user, once, as one of the close's own. Yes ends
    // the dialog, and the program. No keeps the dialog and the program: the
    // close is over, and the user's own Cancel later (Yes) ends the dialog
    // alone.
    void aLevelWhoseCancelAsksShowsTheQuestionOnce() {
        QFETCH(bool, posted);
        QFETCH(bool, stop);
        RefusalGuard guard;
        TestApp app;
        QVERIFY(app.InitInstance());
        QPointer<TestFrame> frame = &app.Frame();
        BoxWatch watch([&](QMessageBox& box) {
            const bool yes = stop || watch.shown.size() > 1;
            box.button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        Steps steps;
        bool running = true, stayed = false;
        QTimer::singleShot(0, [&] {
            HandlerDialog dialog(300, frame, steps, "dialog");
            const auto ask = [&] {
                running = AfxMessageBox("Stop the run?", MB_YESNO | MB_ICONQUESTION) != IDYES;
                steps << (running ? "stop: No" : "stop: Yes");
                // Kept: the user cancels it a moment later.
                if (running) QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
            };
            dialog.refuse = [&] {
                if (!running || guard.givenUp) return false;
                if (!posted) {
                    ask();
                    return running;
                }
                framework::postCall(&dialog, [&] {
                    ask();
                    if (!running) dialog.reject();
                });
                return true;
            };
            dialog.onStart = [](HandlerDialog&) { ::raise(SIGTERM); };
            dialog.DoModal();
            if (stop) return;
            QTimer::singleShot(0, [&] {
                stayed = frame && frame->isVisible();
                if (frame) frame->close();
            });
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY2(guard.Guarded(), "the question was answered for its user, or waited for them");
        QCOMPARE(watch.shown, QStringList(stop ? 1 : 2, "Stop the run?"));
        Steps expected{"dialog shown", "dialog handler", "dialog handler done"};
        if (posted) expected << "dialog refused";
        if (!stop)
            expected << "stop: No"
                     << "dialog refused";
        expected << "stop: Yes"
                 << "dialog cancelled";
        QCOMPARE(steps, expected);
        if (!stop) QVERIFY2(stayed, "the close went on after the user kept the dialog");
    }

    void aLevelThatRefusesAfterAnAnswerThatGoesOnEndsOnceItLetsGo_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::newRow("OK") << "The drive did not answer the stop yet." << int(MB_OK | MB_ICONEXCLAMATION);
        QTest::newRow("Yes") << "Stop the run?" << int(MB_YESNO | MB_ICONQUESTION);
    }

    // A dialog whose Cancel shows a box and refuses while its run goes on:
    // the drive's message, answered OK, or its question whether to stop the
    // run, answered Yes, the run winding down a moment later. Neither answer
    // keeps the dialog: the close stays, ends the dialog once its run is
    // over, and the program ends, the box shown once.
    void aLevelThatRefusesAfterAnAnswerThatGoesOnEndsOnceItLetsGo() {
        QFETCH(QString, text);
        QFETCH(int, flags);
        TestApp app;
        QVERIFY(app.InitInstance());
        QPointer<TestFrame> frame = &app.Frame();
        bool givenUp = false;
        const RealModals real(std::chrono::seconds(10), [&] {
            givenUp = true;
            RealModals::CloseModals();
            if (frame) frame->close();
        });
        bool running = true;
        BoxWatch watch([&](QMessageBox& box) {
            box.button((flags & MB_TYPEMASK) == MB_OK ? QMessageBox::Ok : QMessageBox::Yes)->click();
            QTimer::singleShot(300, &watch, [&running] { running = false; });
        });
        Steps steps;
        QTimer::singleShot(0, [&] {
            HandlerDialog dialog(300, frame, steps, "dialog");
            dialog.refuse = [&] {
                if (!running || givenUp) return false;
                AfxMessageBox(text, flags);
                return true;
            };
            dialog.onStart = [](HandlerDialog&) { ::raise(SIGTERM); };
            dialog.DoModal();
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY2(real.Guarded(), "the close was forgotten");
        QCOMPARE(watch.shown, QStringList{text});
        QCOMPARE(steps, Steps({"dialog shown", "dialog handler", "dialog handler done", "dialog refused",
                               "dialog cancelled"}));
    }

    // A dialog whose Cancel refuses with the same message for as long as
    // its run goes on: the close shows the message once, answers it quietly
    // at its later looks (it asks nothing), and ends the dialog as soon as
    // it lets go.
    void aMessageALevelRepeatsIsShownOncePerClose() {
        RefusalGuard guard(std::chrono::seconds(20));
        TestApp app;
        QVERIFY(app.InitInstance());
        const BoxWatch watch([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
        Steps steps;
        int asks = 0;
        QTimer::singleShot(0, [&] {
            HandlerDialog dialog(300, &app.Frame(), steps, "dialog");
            // The drive answers the stop by the fourth ask.
            dialog.refuse = [&] {
                if (++asks > 3 || guard.givenUp) return false;
                AfxMessageBox("The drive did not answer the stop yet.", MB_OK | MB_ICONEXCLAMATION);
                return true;
            };
            dialog.onStart = [](HandlerDialog&) { ::raise(SIGTERM); };
            dialog.DoModal();
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY2(guard.Guarded(), "the close was forgotten");
        QCOMPARE(watch.shown, QStringList{"The drive did not answer the stop yet."});
        QCOMPARE(asks, 4);
    }

    void aQuestionOfTheUsersOwnCancelIsShownWhileTheCloseWaits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::newRow("after an OK") << "The drive did not answer the stop yet."
                                     << int(MB_OK | MB_ICONEXCLAMATION);
        QTest::newRow("after a Yes") << "Stop the run?" << int(MB_YESNO | MB_ICONQUESTION);
    }

    // A dialog that refuses the close after a box its user answers (OK to
    // its message, or Yes to stopping with the run winding down), whose
    // user presses Escape in it right after: the question its Cancel asks
    // them is shown and its answer taken. Yes ends the dialog, and the
    // close follows.
    void aQuestionOfTheUsersOwnCancelIsShownWhileTheCloseWaits() {
        QFETCH(QString, text);
        QFETCH(int, flags);
        RefusalGuard guard;
        TestApp app;
        QVERIFY(app.InitInstance());
        const BoxWatch watch([](QMessageBox& box) {
            box.button(box.button(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes)->click();
        });
        Steps steps;
        bool asked = false;
        QTimer::singleShot(0, [&] {
            HandlerDialog dialog(300, &app.Frame(), steps, "dialog");
            dialog.refuse = [&] {
                if (guard.givenUp) return false;
                if (!std::exchange(asked, true)) {
                    AfxMessageBox(text, flags);
                    QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
                    return true;
                }
                const bool stop = AfxMessageBox("Stop the run?", MB_YESNO | MB_ICONQUESTION) == IDYES;
                steps << (stop ? "stop: Yes" : "stop: No");
                return !stop;
            };
            dialog.onStart = [](HandlerDialog&) { ::raise(SIGTERM); };
            dialog.DoModal();
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY2(guard.Guarded(), "a modal waited for its user");
        QCOMPARE(watch.shown, QStringList({text, "Stop the run?"}));
        QCOMPARE(steps, Steps({"dialog shown", "dialog handler", "dialog handler done", "dialog refused",
                               "stop: Yes", "dialog cancelled"}));
    }

    void aQuestionOfALevelWindingDownIsShown_data() {
        QTest::addColumn<bool>("askToStop");
        QTest::addColumn<bool>("keep");
        QTest::newRow("Yes to stopping, values kept") << true << true;
        QTest::newRow("Yes to stopping, values dropped") << true << false;
        QTest::newRow("refused without a word, values dropped") << false << false;
    }

    // A dialog whose run winds down after its Cancel (its user's Yes to
    // stopping, or a refusal without a word), then asks whether to keep
    // the values measured so far, and ends: the question is shown and its
    // answer taken, neither answer keeps the program, and nothing the
    // answer would begin is begun.
    void aQuestionOfALevelWindingDownIsShown() {
        QFETCH(bool, askToStop);
        QFETCH(bool, keep);
        RefusalGuard guard;
        TestApp app;
        QVERIFY(app.InitInstance());
        const QString values = "Keep the values measured so far?";
        const BoxWatch watch([&](QMessageBox& box) {
            box.button(box.text() == values && !keep ? QMessageBox::No : QMessageBox::Yes)->click();
        });
        Steps steps;
        bool stopping = false;
        QTimer::singleShot(0, [&] {
            HandlerDialog dialog(300, &app.Frame(), steps, "dialog");
            const auto windDown = [&] {
                const bool kept = AfxMessageBox(values, MB_YESNO | MB_ICONQUESTION) == IDYES;
                steps << (kept ? "values kept" : "values dropped");
                steps << (framework::ModalRun::Closing() ? "nothing begun" : "a start allowed");
                dialog.EndDialog(IDCANCEL);
            };
            dialog.refuse = [&] {
                if (guard.givenUp) return false;
                if (stopping) return true;
                if (askToStop && AfxMessageBox("Stop the run?", MB_YESNO | MB_ICONQUESTION) != IDYES)
                    return true;
                stopping = true;
                QTimer::singleShot(200, &dialog, windDown);
                return true;
            };
            dialog.onStart = [](HandlerDialog&) { ::raise(SIGTERM); };
            dialog.DoModal();
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY2(guard.Guarded(), "a modal waited for its user");
        QCOMPARE(watch.shown, askToStop ? QStringList({"Stop the run?", values}) : QStringList{values});
        // Refused as often as the close looked while the run wound down.
        steps.removeDuplicates();
        QCOMPARE(steps, Steps({"dialog shown", "dialog handler", "dialog handler done", "dialog refused",
                               keep ? "values kept" : "values dropped", "nothing begun"}));
    }

    void aCloseEndsAMenuQtRunsInsideAModal_data() {
        QTest::addColumn<bool>("fileDialog");
        QTest::newRow("a file dialog's file list") << true;
        QTest::newRow("a spin box in a dialog") << false;
    }

    // A context menu, which Qt runs with a loop of its own, open inside a
    // modal: a close signal closes the menu as its Escape would, then the
    // modal as its Cancel would, once the code that ran the menu has gone
    // on, and the program ends.
    void aCloseEndsAMenuQtRunsInsideAModal() {
        QFETCH(bool, fileDialog);
        const RealModals real(std::chrono::seconds(10), [] {
            while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            RealModals::CloseModals();
        });
        TestApp app;
        QVERIFY(app.InitInstance());
        const ShowWatch<QMenu> watch([](QMenu&) { ::raise(SIGTERM); });
        Steps steps;
        INT_PTR result = 0;
        QTimer::singleShot(0, [&] {
            if (!fileDialog) {
                HandlerDialog dialog(300, &app.Frame(), steps, "dialog");
                auto* speed = new QSpinBox(&dialog);
                dialog.onStart = [speed](HandlerDialog&) { RightClick(speed); };
                result = dialog.DoModal();
                return;
            }
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                auto* files = dialog->findChild<QAbstractItemView*>(
                    dialog->viewMode() == QFileDialog::Detail ? "treeView" : "listView");
                QVERIFY(files);
                RightClick(files->viewport());
                steps << "menu done";
            });
            CFileDialog dialog(true, "txt", QString(), OFN_FILEMUSTEXIST, "Text Files (*.txt)|*.txt||",
                               &app.Frame());
            result = dialog.DoModal();
        });
        QCOMPARE(app.Run(), 0);
        QVERIFY2(real.Guarded(), "the menu waited for its user");
        QCOMPARE(watch.shown.size(), 1);
        QCOMPARE(result, INT_PTR(IDCANCEL));
        QCOMPARE(steps, fileDialog ? Steps{"menu done"}
                                   : Steps({"dialog shown", "dialog handler", "dialog handler done",
                                            "dialog cancelled"}));
    }

    void aSecondCloseSignalLeavesTheClosesQuestionUp_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    // Each of the close signals (a terminal's Ctrl+C and its hang-up among
    // them) is the close: it asks about the change; the same signal again
    // while the close's own question is open leaves the question to its
    // user, who answers it once.
    void aSecondCloseSignalLeavesTheClosesQuestionUp() {
        QFETCH(int, signal);
        const RealModals real;
        TestApp app;
        QVERIFY(app.InitInstance());
        app.Doc().SetModifiedFlag();
        int questions = 0;
        bool stayed = false;
        app.Frame().onClose = [&] {
            ++questions;
            // From inside the question's loop: the signal's notifier runs
            // as the loop next looks, before the question is looked at.
            QTimer::singleShot(0, [&] {
                QPointer<QWidget> asked = QApplication::activeModalWidget();
                ::raise(signal);
                QCoreApplication::processEvents();
                stayed = asked && asked == QApplication::activeModalWidget() && asked->isVisible();
                if (auto* box = qobject_cast<QMessageBox*>(asked.data()))
                    box->button(QMessageBox::No)->click();
            });
        };
        QTimer::singleShot(0, [signal] { ::raise(signal); });
        QCOMPARE(app.Run(), 0);
        QVERIFY2(real.Guarded(), "the question waited for its user");
        QVERIFY2(stayed, "the question was closed");
        QCOMPARE(questions, 1);
    }
};

QTEST_MAIN(CloseSignalTest)
#include "CloseSignalTest.moc"
