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
    bool users = false;                  // a window of the level the close waits for: left to its user
    bool answersLook = false;            // its answer is its level's to the close's look
    std::weak_ptr<Entry> of;             // the level the close looked at or waits for, whose it is
    bool ended = false;                  // a wait's end has run
    bool over = false;                   // the modal has ended, or the level has left
    bool refused = false;                // it refused the pending close's look: the close waits for it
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
// The level the close looks at, while it does, and the event-loop level
// where its code runs then; and the level whose look's posted call runs.
thread_local std::weak_ptr<Entry> t_look;
thread_local int t_lookLoop = 0;
thread_local std::weak_ptr<Entry> t_posted;

// What its user answered to the close's look at a level: to what it showed
// at once, or to what it posted.
struct Answers {
    bool given = false;  // a modal shown was answered
    bool kept = false;   // by a No or a Cancel
};
thread_local Answers t_answers;

// How long a window that refused its close is left before it is asked
// again, and the bound on code of a level above that has not gone on yet.
constexpr int kAskAgainMs = 100;
// How long one that refused after a box its user answered is left: it may
// show another when asked, which comes no more often than this (the same
// box that asks nothing is answered unseen).
constexpr int kAskAfterAnswerMs = 3000;

void Step();

// A close the program was asked for, while it waits for the levels to end.
// It lives with the application, so that a program that ends meanwhile
// leaves none behind.
class PendingClose : public QObject {
public:
    static PendingClose* Current() { return s_current; }
    // `awaits`: with no level left, it waits for the close a later request
    // brings (one asked while the program starts).
    static void Begin(QObject* receiver, std::function<void()> close, bool awaits) {
        s_current = new PendingClose(receiver, std::move(close), awaits);
    }
    // A later request brings the close that the first one (made while the
    // program started) did not have.
    void Join(QObject* receiver, std::function<void()> close, bool awaits) {
        m_awaits = m_awaits || awaits;
        if (m_close || !close) return;
        m_receiver = receiver;
        m_close = std::move(close);
        LookAgain();
    }
    // Looks again from the event loop, once the code now running has gone on.
    void LookAgain() {
        QMetaObject::invokeMethod(
            this, [] { Step(); }, Qt::QueuedConnection);
    }
    void AskAgain(int ms = kAskAgainMs) { m_again.start(ms); }
    // The close is over: the user kept a level it asked about. The levels
    // it waited for are no longer the user's alone.
    void Drop() {
        s_current = nullptr;
        m_again.stop();
        for (const std::shared_ptr<Entry>& entry : Levels()) entry->refused = entry->users = false;
        deleteLater();
    }
    // No level is left: the close runs, its questions its own; unless it
    // waits for the program's close still.
    void Finish() {
        if (m_awaits && !m_close) return;
        Drop();
        const ModalRun::Asking asking;
        if (m_receiver && m_close) m_close();
    }
    // The boxes that ask nothing which the user has seen at a level.
    static QString Seen(const QDialog& dialog);
    void Saw(const std::shared_ptr<Entry>& level, const QDialog& dialog) {
        const QString seen = Seen(dialog);
        if (!seen.isEmpty() && !HasSeen(level, dialog)) m_seen.push_back({level, seen});
    }
    bool HasSeen(const std::shared_ptr<Entry>& level, const QDialog& dialog) const {
        const QString seen = Seen(dialog);
        return !seen.isEmpty() && std::any_of(m_seen.begin(), m_seen.end(), [&](const auto& box) {
            return box.first.lock() == level && box.second == seen;
        });
    }

private:
    PendingClose(QObject* receiver, std::function<void()> close, bool awaits)
        : QObject(QCoreApplication::instance()),
          m_receiver(receiver),
          m_close(std::move(close)),
          m_awaits(awaits) {
        m_again.setSingleShot(true);
        connect(&m_again, &QTimer::timeout, this, [] { Step(); });
    }

    static inline QPointer<PendingClose> s_current;

    QPointer<QObject> m_receiver;
    std::function<void()> m_close;
    bool m_awaits;
    QTimer m_again;
    std::vector<std::pair<std::weak_ptr<Entry>, QString>> m_seen;
};

// A box that asks nothing (its one button goes on, as OK does), by what it
// says; empty for any other modal.
QString PendingClose::Seen(const QDialog& dialog) {
    const auto* box = qobject_cast<const QMessageBox*>(&dialog);
    if (!box || box->buttons().size() != 1 ||
        box->buttonRole(box->buttons().constFirst()) != QMessageBox::AcceptRole)
        return {};
    return box->windowTitle() + QLatin1Char('\n') + box->text();
}

std::shared_ptr<Entry> NewEntry(bool window);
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
        const std::shared_ptr<Entry> entry = NewEntry(true);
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

// A level about to be entered, with whose it is: one of the close's own
// questions (while it asks), or a window of the level the close waits for
// (entered where that level's code, or that of a window of its, runs),
// which its user answers.
std::shared_ptr<Entry> NewEntry(bool window) {
    auto entry = std::make_shared<Entry>();
    entry->enteredAt = QThread::currentThread()->loopLevel();
    if (t_asking > 0) {
        entry->own = true;
        entry->of = t_look;
        entry->answersLook = !t_look.expired();
        return entry;
    }
    const Stack& levels = Levels();
    if (!window || !PendingClose::Current() || levels.empty()) return entry;
    const std::shared_ptr<Entry>& top = levels.back();
    if (top->over || !top->InPlace()) return entry;
    const std::shared_ptr<Entry> waited = top->refused ? top : top->users ? top->of.lock() : nullptr;
    if (!waited) return entry;
    entry->users = true;
    entry->of = waited;
    entry->answersLook = t_posted.lock() == waited;
    return entry;
}

void Enter(const std::shared_ptr<Entry>& entry) {
    Stack& levels = Levels();
    if (levels.empty()) QtWindowWatch::Install(true);
    levels.push_back(entry);
    // One that starts while the close is pending ends at once.
    if (PendingClose* pending = PendingClose::Current(); pending && !entry->own && !entry->users)
        pending->LookAgain();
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

// What the answers to its look tell the close about a level that refused:
// its user kept it, and the close is over; else it is looked at again a
// moment later, and a few seconds after a box its user saw.
void Judge(PendingClose& pending, Entry& level, const Answers& answers) {
    if (answers.kept) return pending.Drop();
    if (answers.given) level.askAfter.setRemainingTime(kAskAfterAnswerMs);
    pending.AskAgain();
}

// The close's look at a level: what it asks is the close's own, and answers the look.
class Look {
public:
    explicit Look(const std::shared_ptr<Entry>& level)
        : m_before(std::exchange(t_look, level)),
          m_loopBefore(std::exchange(t_lookLoop, QThread::currentThread()->loopLevel())) {
        t_answers = {};
    }
    ~Look() {
        t_look = m_before;
        t_lookLoop = m_loopBefore;
    }
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

private:
    const ModalRun::Asking m_asking;
    std::weak_ptr<Entry> m_before;
    int m_loopBefore;
};

// A call that the close's look at a level posted, while it runs: what it
// asks answers the look.
class PostedLook {
public:
    explicit PostedLook(const std::shared_ptr<Entry>& level)
        : m_before(std::exchange(t_posted, level)), m_answers(std::exchange(t_answers, {})) {}
    ~PostedLook() {
        t_posted = m_before;
        t_answers = m_answers;
    }
    PostedLook(const PostedLook&) = delete;
    PostedLook& operator=(const PostedLook&) = delete;

private:
    std::weak_ptr<Entry> m_before;
    Answers m_answers;
};

// One step of the close, where it is asked to look: it ends the top level,
// or, none left, runs.
void Step() {
    const QPointer<PendingClose> pending = PendingClose::Current();
    if (!pending) return;
    const Stack& levels = Levels();
    if (levels.empty()) return pending->Finish();
    const std::shared_ptr<Entry> top = levels.back();
    // The close's own question and a window of the level it waits for are
    // their user's, and a wait that was ended, or that nothing can end,
    // goes on to its own end: the close looks again when it leaves.
    if (top->own || top->users || top->ended || (!top->modal && !top->end)) return;
    if (!top->InPlace()) {
        // A drag Qt runs inside it (a file dragged from the file dialog's
        // list) holds its code until the button is let go: it ends as its
        // Escape would.
        if (top->window && top->window->findChild<QDrag*>()) QDrag::cancel();
        return pending->AskAgain();
    }
    if (!top->askAfter.hasExpired())
        return pending->AskAgain(static_cast<int>(top->askAfter.remainingTime()));
    {
        const Look look(top);
        if (top->modal) {
            EndModal(top->window);
        } else {
            top->ended = true;
            top->end();
        }
    }
    // The close may have ended inside the look, by the answer to what an
    // earlier look posted.
    if (!top->modal || top->over || !top->window || !pending || PendingClose::Current() != pending) return;
    // It refused: its user kept it by what it asked, or its run goes on
    // (an OK to its message, a Yes to stopping it, or not a word).
    top->refused = true;
    Judge(*pending, *top, t_answers);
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
    Entered(QDialog& dialog, std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {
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
    // Its user has answered it: what answers the close's look at a level
    // tells the close what the answer was; a box that asks nothing is seen
    // at its level.
    void Answered(const QDialog& dialog) const {
        const std::shared_ptr<Entry> level = m_entry->of.lock();
        PendingClose* pending = PendingClose::Current();
        if (level && pending) pending->Saw(level, dialog);
        if (!m_entry->answersLook) return;
        t_answers.given = true;
        t_answers.kept = t_answers.kept || KeptBy(dialog);
    }

private:
    std::shared_ptr<Entry> m_entry;
    QMetaObject::Connection m_finished;
};

}  // namespace

ModalRun::Level::Level(std::function<void()> end) : m_p(NewEntry(false)) {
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
    std::shared_ptr<Entry> entry = NewEntry(true);
    // Not the level's it waits for: what code goes on to open after it.
    if (Closing() && !entry->users) return QDialog::Rejected;
    // A box that asks nothing, which its user has seen at the level the close looks at.
    const PendingClose* pending = PendingClose::Current();
    if (const std::shared_ptr<Entry> level = entry->of.lock();
        pending && level && entry->answersLook && pending->HasSeen(level, dialog))
        return QDialog::Accepted;
    const Entered entered(dialog, std::move(entry));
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

namespace {

void Request(QObject* receiver, std::function<void()> close, bool awaits) {
    // The close asks its own questions: they stay for their answer.
    if (t_asking > 0) return;
    if (PendingClose* pending = PendingClose::Current())
        return pending->Join(receiver, std::move(close), awaits);
    PendingClose::Begin(receiver, std::move(close), awaits);
    Step();
}

}  // namespace

void ModalRun::CloseAll(QObject* receiver, std::function<void()> close) {
    Request(receiver, std::move(close), false);
}

void ModalRun::CloseAtStart() {
    Request(nullptr, {}, true);
}

std::function<void()> ModalRun::Posted(std::function<void()> call) {
    // Posted by the level's Cancel itself, not from inside a box it shows.
    const std::shared_ptr<Entry> look = t_look.lock();
    if (!look || QThread::currentThread()->loopLevel() != t_lookLoop) return call;
    return [close = QPointer<PendingClose>(PendingClose::Current()), level = std::weak_ptr<Entry>(look),
            call = std::move(call)] {
        const std::shared_ptr<Entry> refused = level.lock();
        if (!close || close != PendingClose::Current() || !refused || !refused->refused) return call();
        Answers answers;
        {
            const PostedLook posted(refused);
            call();
            answers = t_answers;
        }
        if (close == PendingClose::Current() && refused->refused && answers.given)
            Judge(*close, *refused, answers);
    };
}

}  // namespace framework
