#include "framework/modal/ModalRun.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include "framework/queue/ModalWait.h"

namespace framework {
namespace {

// Where code runs: the thread's event loops and its waits (ModalWait).
struct Place {
    int loops = 0;
    std::size_t waits = 0;

    static Place Here() { return {QThread::currentThread()->loopLevel(), ModalWait::Depth()}; }
    bool operator==(const Place&) const = default;
};

// A running modal and the place of the code that showed it.
struct Level {
    QPointer<QDialog> dialog;
    Place shownFrom;

    // Its own loop, with no wait under it.
    Place Own() const { return {shownFrom.loops + 1, shownFrom.waits}; }
};

std::vector<Level> g_running;  // the innermost last

// How long a window that refused its close is left before it is asked
// again, and the bound on anything else the close waits for before it
// looks again.
constexpr int kAskAgainMs = 100;

// A close the program asked for while modals ran or it waited. It lives
// with the application, so that a program that ends meanwhile leaves none
// behind.
class PendingClose : public QObject {
public:
    PendingClose(QObject* receiver, std::function<void()> close, Place shownFrom)
        : QObject(QCoreApplication::instance()),
          m_receiver(receiver),
          m_close(std::move(close)),
          m_shownFrom(shownFrom) {
        connect(&m_again, &QTimer::timeout, this, [] { Step(); });
        m_again.start(kAskAgainMs);
    }

    static PendingClose* Current() { return s_current; }
    static void Begin(QObject* receiver, std::function<void()> close, Place shownFrom) {
        s_current = new PendingClose(receiver, std::move(close), shownFrom);
    }
    // A later request brings the close that the first one (made while the
    // program started) did not have.
    void Join(QObject* receiver, std::function<void()> close) {
        if (m_close || !close) return;
        m_receiver = receiver;
        m_close = std::move(close);
    }
    // One step, where the innermost level's own code runs: its wait ends,
    // or it is closed, or, none left, the close runs.
    static void Step();

private:
    void Finish();

    static inline QPointer<PendingClose> s_current;

    QPointer<QObject> m_receiver;
    std::function<void()> m_close;
    // Where the outermost modal was shown from, or the outermost wait
    // began: the close runs there. Outside any loop (while the program
    // starts), that is the first loop.
    Place m_shownFrom;
    QTimer m_again;
};

void PendingClose::Step() {
    PendingClose* pending = s_current;
    if (!pending) return;
    Place target = pending->m_shownFrom;
    target.loops = std::max(target.loops, 1);
    if (!g_running.empty()) target = g_running.back().Own();
    const Place here = Place::Here();
    // A wait under the innermost level (a reply awaited, another program's
    // dialog) ends first; what it serves goes on, then the level.
    if (here.waits > target.waits) return ModalWait::EndInnermost();
    // The code that showed the innermost level has not gone on yet (it is
    // in a loop of its own, or a level is about to end).
    if (here != target) return;
    if (g_running.empty()) return pending->Finish();
    // A window that refuses is asked again by the timer.
    if (QDialog* dialog = g_running.back().dialog) dialog->close();
}

void PendingClose::Finish() {
    s_current = nullptr;
    m_again.stop();
    deleteLater();
    if (m_receiver && m_close) m_close();
}

// Keeps the dialog among the running ones while its loop runs, an
// exception's way out included; the close that waits looks again once
// the code that showed it has had its turn.
class Running {
public:
    explicit Running(QDialog& dialog) { g_running.push_back({&dialog, Place::Here()}); }
    ~Running() {
        g_running.pop_back();
        if (PendingClose::Current())
            QTimer::singleShot(0, PendingClose::Current(), [] { PendingClose::Step(); });
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

}  // namespace

int ModalRun::Exec(QDialog& dialog) {
    if (Closing()) return QDialog::Rejected;
    const Running running(dialog);
    return dialog.exec();
}

bool ModalRun::Any() {
    return !g_running.empty();
}

bool ModalRun::Closing() {
    return PendingClose::Current() != nullptr;
}

void ModalRun::CloseAll(QObject* receiver, std::function<void()> close) {
    if (PendingClose* pending = PendingClose::Current()) return pending->Join(receiver, std::move(close));
    if (!Any() && !ModalWait::Active()) {
        if (close) postCall(receiver, std::move(close));
        return;
    }
    // What began first: the outermost modal, or a wait around it.
    Place shownFrom = Any() ? g_running.front().shownFrom : Place{};
    if (!Any() || shownFrom.waits > 0) shownFrom = {ModalWait::OutermostLoops(), 0};
    PendingClose::Begin(receiver, std::move(close), shownFrom);
    PendingClose::Step();
}

}  // namespace framework
