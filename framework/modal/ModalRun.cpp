#include "framework/modal/ModalRun.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDrag>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "framework/core/FrameworkDefs.h"

namespace framework {

// A level on the stack.
struct ModalRun::Entry {
    bool modal = false;                  // a modal window, else a wait
    QPointer<QWidget> window;            // the modal's window
    const QObject* shownByQt = nullptr;  // the window, when Qt shows it itself
    std::function<void()> end;           // a wait's end; empty: nothing can end it
    int enteredAt = 0;                   // the event-loop level of the code that entered it
    bool own = false;                    // one of the close's own questions, or what it waits for
    bool ended = false;                  // a wait's end has run
    bool over = false;                   // the modal has ended, or the level has left
    QDeadlineTimer askAfter;             // a window that refused after a box: not asked before

    // Whether the level's own code runs: in its loop, or before that where
    // it was entered. Deeper, code that a level above showed has not gone
    // on yet.
    bool InPlace() const {
        const int here = QThread::currentThread()->loopLevel();
        return here == enteredAt || here == enteredAt + 1;
    }
};

namespace {

using Entry = ModalRun::Entry;
using Stack = std::vector<std::shared_ptr<Entry>>;

Stack& Levels() {
    thread_local Stack levels;  // the innermost last
    return levels;
}

thread_local int t_asking = 0;  // Asking scopes open

// What its user answered to the close's own questions since the close
// last asked a window to close.
struct Answers {
    bool given = false;  // a question was answered
    bool kept = false;   // by a No or a Cancel
};
thread_local Answers t_answers;

// How long a window that refused its close is left before it is asked
// again, and the bound on code of a level above that has not gone on yet.
constexpr int kAskAgainMs = 100;
// How long one that refused after a box its user answered is left: it may
// show the box again when asked, which comes no more often than this.
constexpr int kAskAfterAnswerMs = 3000;

void Step();

// A close the program was asked for, while it waits for the levels to end.
// It lives with the application, so that a program that ends meanwhile
// leaves none behind.
class PendingClose : public QObject {
public:
    static PendingClose* Current() { return s_current; }
    static void Begin(QObject* receiver, std::function<void()> close) {
        s_current = new PendingClose(receiver, std::move(close));
    }
    // A later request brings the close that the first one (made while the
    // program started) did not have.
    void Join(QObject* receiver, std::function<void()> close) {
        if (m_close || !close) return;
        m_receiver = receiver;
        m_close = std::move(close);
    }
    // Looks again from the event loop, once the code now running has gone on.
    void LookAgain() {
        QMetaObject::invokeMethod(
            this, [] { Step(); }, Qt::QueuedConnection);
    }
    void AskAgain(int ms = kAskAgainMs) { m_again.start(ms); }
    // The close is over: the user kept a level it asked about.
    void Drop() {
        s_current = nullptr;
        m_again.stop();
        deleteLater();
    }
    // No level is left: the close runs, its questions its own.
    void Finish() {
        Drop();
        const ModalRun::Asking asking;
        if (m_receiver && m_close) m_close();
    }

private:
    PendingClose(QObject* receiver, std::function<void()> close)
        : QObject(QCoreApplication::instance()), m_receiver(receiver), m_close(std::move(close)) {
        m_again.setSingleShot(true);
        connect(&m_again, &QTimer::timeout, this, [] { Step(); });
    }

    static inline QPointer<PendingClose> s_current;

    QPointer<QObject> m_receiver;
    std::function<void()> m_close;
    QTimer m_again;
};

void Enter(const std::shared_ptr<Entry>& entry);
void Leave(std::shared_ptr<Entry> entry);

// The windows Qt shows itself inside a level, whose code may wait for them
// in a loop of Qt's own: its modal windows (the file dialog's boxes, the
// print dialog's inner windows) and its pop-ups (a menu it runs, such as a
// spin box's or the file list's context menu, and a list's drop-down), each
// a level from its show until it hides or goes. Watches while the thread
// has levels.
class QtWindowWatch : public QObject {
public:
    static void Install(bool on) {
        static QPointer<QtWindowWatch> watch;
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) return;
        if (!watch) watch = new QtWindowWatch(app);
        if (on)
            app->installEventFilter(watch);
        else
            app->removeEventFilter(watch);
    }

protected:
    using QObject::QObject;

    bool eventFilter(QObject* object, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || !object->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(object);
        if (!window->isWindow()) return false;
        const bool holds = window->isModal() || window->windowType() == Qt::Popup;
        if (type == QEvent::Show && holds && !Find(window))
            Shown(window);
        else if (type == QEvent::Hide && !event->spontaneous())
            Gone(window);
        return false;
    }

private:
    static std::shared_ptr<Entry> Find(const QObject* window) {
        for (const std::shared_ptr<Entry>& entry : Levels())
            if (entry->window == window) return entry;
        return nullptr;
    }
    void Shown(QWidget* window) {
        auto entry = std::make_shared<Entry>();
        entry->modal = true;
        entry->window = window;
        entry->shownByQt = window;
        Enter(entry);
        // Once for a window shown again and again (a list's drop-down).
        connect(window, &QObject::destroyed, this, &QtWindowWatch::Gone, Qt::UniqueConnection);
    }
    void Gone(QObject* window) {
        for (const std::shared_ptr<Entry>& entry : Levels())
            if (entry->shownByQt == window) return Leave(entry);
    }
};

void Enter(const std::shared_ptr<Entry>& entry) {
    entry->enteredAt = QThread::currentThread()->loopLevel();
    entry->own = t_asking > 0;
    Stack& levels = Levels();
    if (levels.empty()) QtWindowWatch::Install(true);
    levels.push_back(entry);
    // One that starts while the close is pending ends at once.
    if (PendingClose* pending = PendingClose::Current(); pending && !entry->own) pending->LookAgain();
}

void Leave(std::shared_ptr<Entry> entry) {
    entry->over = true;
    Stack& levels = Levels();
    const auto it = std::find(levels.rbegin(), levels.rend(), entry);
    if (it == levels.rend()) return;
    levels.erase(std::next(it).base());
    if (levels.empty()) QtWindowWatch::Install(false);
    if (PendingClose* pending = PendingClose::Current()) pending->LookAgain();
}

// As its Cancel would: a shown window is closed (a box gives its Escape
// answer, a menu closes), a dialog not shown yet is rejected.
void EndModal(QWidget* window) {
    if (!window) return;
    if (window->isVisible())
        window->close();
    else if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
}

// One step of the close, where it is asked to look: it ends the top level,
// or, none left, runs.
void Step() {
    PendingClose* pending = PendingClose::Current();
    if (!pending) return;
    const Stack& levels = Levels();
    if (levels.empty()) return pending->Finish();
    const std::shared_ptr<Entry> top = levels.back();
    // The close's own question is its user's, and a wait that was ended,
    // or that nothing can end, goes on to its own end: the close looks
    // again when it leaves.
    if (top->own || top->ended || (!top->modal && !top->end)) return;
    if (!top->InPlace()) {
        // A drag Qt runs inside it (a file dragged from the file dialog's
        // list) holds its code until the button is let go: it ends as its
        // Escape would.
        if (top->window && top->window->findChild<QDrag*>()) QDrag::cancel();
        return pending->AskAgain();
    }
    if (!top->askAfter.hasExpired())
        return pending->AskAgain(static_cast<int>(top->askAfter.remainingTime()));
    t_answers = {};
    {
        const ModalRun::Asking asking;
        if (top->modal) {
            EndModal(top->window);
        } else {
            top->ended = true;
            top->end();
        }
    }
    if (!top->modal || top->over || !top->window) return;
    // It refused. Its user kept it, and with it the program, by a No or a
    // Cancel to what it asked. Else its run goes on (an OK to its message,
    // a Yes to stopping it): it is asked again a moment later, and a few
    // seconds after a box, which it may show again.
    if (t_answers.kept) return pending->Drop();
    if (t_answers.given) top->askAfter.setRemainingTime(kAskAfterAnswerMs);
    pending->AskAgain();
}

// Whether the answer to a question keeps what asked it: a box's No or
// Cancel (its cautious answers, Abort among them), a dialog's Cancel (a
// dialog of the framework answers its result id).
bool KeptBy(const QDialog& dialog) {
    if (const auto* box = qobject_cast<const QMessageBox*>(&dialog)) {
        const QMessageBox::ButtonRole role = box->buttonRole(box->clickedButton());
        return role == QMessageBox::RejectRole || role == QMessageBox::NoRole;
    }
    const int result = dialog.result();
    return result == QDialog::Rejected || result == IDCANCEL || result == IDNO;
}

// A dialog's run on the stack, its end seen, however it is left.
class Entered {
public:
    explicit Entered(QDialog& dialog) : m_entry(std::make_shared<Entry>()) {
        m_entry->modal = true;
        m_entry->window = &dialog;
        m_finished =
            QObject::connect(&dialog, &QDialog::finished, [entry = m_entry.get()] { entry->over = true; });
        Enter(m_entry);
    }
    ~Entered() {
        QObject::disconnect(m_finished);
        Leave(m_entry);
    }
    Entered(const Entered&) = delete;
    Entered& operator=(const Entered&) = delete;

    bool Over() const { return m_entry->over; }
    // Its user has answered it: one of the close's own questions tells the
    // close what the answer was.
    void Answered(const QDialog& dialog) const {
        if (!m_entry->own) return;
        t_answers.given = true;
        t_answers.kept = t_answers.kept || KeptBy(dialog);
    }

private:
    std::shared_ptr<Entry> m_entry;
    QMetaObject::Connection m_finished;
};

}  // namespace

ModalRun::Level::Level(std::function<void()> end) : m_p(std::make_shared<Entry>()) {
    m_p->end = std::move(end);
    Enter(m_p);
}

ModalRun::Level::~Level() {
    Leave(m_p);
}

ModalRun::Asking::Asking(bool on) : m_bOn(on) {
    t_asking += m_bOn;
}

ModalRun::Asking::~Asking() {
    t_asking -= m_bOn;
}

int ModalRun::Exec(QDialog& dialog, const std::function<bool()>& init,
                   const std::function<void()>& beforeLoop) {
    if (Closing()) return QDialog::Rejected;
    const Entered entered(dialog);
    if (init && !init()) return dialog.result();
    // A close that began inside its own start (at a box there) ends it now.
    Step();
    if (entered.Over()) return dialog.result();
    if (beforeLoop) beforeLoop();
    const int result = dialog.exec();
    entered.Answered(dialog);
    return result;
}

bool ModalRun::Closing() {
    return PendingClose::Current() && t_asking == 0;
}

void ModalRun::CloseAll(QObject* receiver, std::function<void()> close) {
    // The close asks its own questions: they stay for their answer.
    if (t_asking > 0) return;
    if (PendingClose* pending = PendingClose::Current()) return pending->Join(receiver, std::move(close));
    PendingClose::Begin(receiver, std::move(close));
    Step();
}

}  // namespace framework
