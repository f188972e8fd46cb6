#include "framework/queue/ModalWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <utility>

#include "framework/app/WinApp.h"
#include "framework/modal/ModalRun.h"
#include "framework/window/Wnd.h"
#include "platform/queue/MessageQueue.h"

namespace framework {
namespace {

bool onGuiThread() {
    const auto* app = qobject_cast<const QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// The window system's window of a widget has no widget to ask: it is known
// by the top-level window it belongs to.
const QWindow* topWindow(const QWindow* window) {
    while (window->parent()) window = window->parent();
    return window;
}

// The top-level widget an object serves: a widget's window, or that of the
// nearest widget among an object's parents (an action's frame).
const QWidget* topWidget(const QObject* object) {
    for (; object; object = object->parent())
        if (object->isWidgetType()) return static_cast<const QWidget*>(object)->window();
    return nullptr;
}

// The property of a notifier that runs inside painting waits too.
constexpr const char* kLetThrough = "kivoRunsInWaits";

// What a user does to a window: on a window the wait blocks, it alerts.
bool isUserAction(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress ||
           type == QEvent::KeyPress;
}

}  // namespace

struct ModalWait::State {
    // What a window that was there when the wait began is to it.
    enum class Role {
        None,     // opened inside the wait, or shown by it
        Served,   // the window whose handler waits
        Blocked,  // shown when the wait began
        Hidden    // hidden then
    };
    struct Kept {
        QPointer<QWidget> window;
        Role role;
    };

    const QSocketNotifier* own = nullptr;  // a painting wait's notifier
    std::function<void()> takeQueued;      // a painting wait's: holds the thread's messages
    QPointer<QWidget> served;
    std::vector<Kept> kept;
    bool busy = false;  // the busy cursor is shown
    int unwinding = 0;  // the exceptions in flight when the wait began
    // What runs once the wait is over: held calls, messages and closes in
    // the order they came, then the deferred deletes; the notifiers go on
    // again.
    struct Held {
        uint64_t order;  // platform::queue::nextPostOrder() as it was queued
        QPointer<QObject> receiver;
        std::function<void()> call;
    };
    std::vector<Held> calls;
    std::vector<QPointer<QObject>> deletes;
    std::vector<QPointer<QSocketNotifier>> notifiers;
    // Its level among the thread's modals; left last, once what it held
    // has been handed on.
    std::unique_ptr<ModalRun::Level> level;

    void keepWindows();
    Role roleOf(const QObject* object) const;
    // A painting wait runs inside a library call: nothing of the program's.
    bool painting() const { return own != nullptr; }
    // Whether a call posted to `receiver` waits until the wait is over.
    bool holdsCallsTo(const QObject* receiver) const {
        return painting() || roleOf(receiver) == Role::Blocked;
    }
    // Whether input to `object` is taken away: all of it in a painting wait,
    // which shows nothing of the program's.
    bool blocksInput(const QObject* object) const { return painting() || roleOf(object) == Role::Blocked; }
    // Whether the wait takes the event away from the object.
    bool filter(QObject* object, QEvent& event);
    bool refuseOrHoldClose(QObject* object, QEvent& event);
    bool holdNotifier(QObject* object);
    void shownByTheWait(const QObject* object);
    // A user acted on a window the wait blocks.
    void alert();
    void release();
};

void ModalWait::State::keepWindows() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != served) kept.push_back({window, window->isVisible() ? Role::Blocked : Role::Hidden});
    if (served) kept.push_back({served, Role::Served});
}

ModalWait::State::Role ModalWait::State::roleOf(const QObject* object) const {
    const auto match = [this](auto&& same) {
        const auto it =
            std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.window && same(k); });
        return it == kept.end() ? Role::None : it->role;
    };
    if (const auto* window = qobject_cast<const QWindow*>(object)) {
        const QWindow* top = topWindow(window);
        return match([top](const Kept& k) { return k.window->windowHandle() == top; });
    }
    const QWidget* top = topWidget(object);
    return top ? match([top](const Kept& k) { return k.window == top; }) : Role::None;
}

bool ModalWait::State::filter(QObject* object, QEvent& event) {
    switch (event.type()) {
        case QEvent::SockAct:
            return holdNotifier(object);
        case QEvent::Close:
            return refuseOrHoldClose(object, event);
        case QEvent::DeferredDelete:
            if (!painting() && (!object->isWidgetType() || roleOf(object) == Role::None)) return false;
            deletes.emplace_back(object);
            return true;
        case QEvent::Show:
            shownByTheWait(object);
            return false;
        case QEvent::Shortcut:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        // An input method's text is no QInputEvent, but fires an edit's handlers all the same.
        case QEvent::InputMethod:
            return blocksInput(object);
        default:
            if (!dynamic_cast<QInputEvent*>(&event) || !blocksInput(object)) return false;
            if (isUserAction(event.type())) alert();
            return true;
    }
}

// The close box is refused; a close the program asked for is held until
// the wait is over, and one of its main window is the program's close,
// which ends the levels first. Both reach the window system's window
// alike: only the widget tells them apart (the close box's close is
// spontaneous there).
bool ModalWait::State::refuseOrHoldClose(QObject* object, QEvent& event) {
    const Role role = roleOf(object);
    if (!object->isWidgetType() || role == Role::None || role == Role::Served) return false;
    event.ignore();
    if (event.spontaneous()) {
        alert();
        return true;
    }
    const QPointer<QWidget> window = static_cast<QWidget*>(object);
    const auto close = [window] {
        if (window) window->close();
    };
    if (const CWnd* main = AfxGetMainWnd(); main && main->GetWidget() == window)
        ModalRun::CloseAll(window, close);
    else
        calls.push_back({platform::queue::nextPostOrder(), object, close});
    return true;
}

bool ModalWait::State::holdNotifier(QObject* object) {
    auto* notifier = qobject_cast<QSocketNotifier*>(object);
    if (!own || !notifier || notifier == own || notifier->property(kLetThrough).toBool()) return false;
    notifier->setEnabled(false);
    notifiers.emplace_back(notifier);
    return true;
}

void ModalWait::State::shownByTheWait(const QObject* object) {
    for (Kept& k : kept)
        if (k.window.data() == object && k.role == Role::Hidden) k.role = Role::None;
}

void ModalWait::State::alert() {
    QApplication::beep();
    QWidget* front = QApplication::activeModalWidget();
    if (front && roleOf(front) != Role::None) front = nullptr;
    if (!front && served && served->isVisible()) front = served;
    if (front) {
        front->raise();
        front->activateWindow();
    } else if (!busy) {
        // Nothing of this program's to show: the windows look busy instead.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        busy = true;
    }
}

void ModalWait::State::release() {
    if (busy) QApplication::restoreOverrideCursor();
    for (const QPointer<QSocketNotifier>& notifier : notifiers)
        if (notifier) notifier->setEnabled(true);
    std::stable_sort(calls.begin(), calls.end(),
                     [](const Held& a, const Held& b) { return a.order < b.order; });
    for (Held& held : calls)
        if (held.receiver) postCall(held.receiver, std::move(held.call));
    for (const QPointer<QObject>& object : deletes)
        if (object) object->deleteLater();
}

// Serves the innermost wait of the GUI thread; installed while one lasts.
class ModalWait::Filter : public QObject {
public:
    static void install(bool on) {
        static QPointer<Filter> filter;
        QCoreApplication* app = QCoreApplication::instance();
        if (!filter) filter = new Filter(app);
        if (on)
            app->installEventFilter(filter);
        else
            app->removeEventFilter(filter);
    }

protected:
    using QObject::QObject;

    bool eventFilter(QObject* object, QEvent* event) override {
        return !Waits().empty() && Waits().back()->filter(object, *event);
    }
};

ModalWait::ModalWait(QWidget* served, std::function<void()> end) : m_p(std::make_unique<State>()) {
    m_p->served = served;
    Begin(std::move(end));
}

ModalWait::ModalWait(const QSocketNotifier& own, std::function<void()> cancel,
                     std::function<void()> takeQueued)
    : m_p(std::make_unique<State>()) {
    m_p->own = &own;
    m_p->takeQueued = std::move(takeQueued);
    Begin(std::move(cancel));
}

void ModalWait::Begin(std::function<void()> end) {
    if (!onGuiThread()) {
        m_p.reset();
        return;
    }
    m_p->unwinding = std::uncaught_exceptions();
    m_p->keepWindows();
    if (Waits().empty()) Filter::install(true);
    Waits().push_back(m_p.get());
    m_p->level = std::make_unique<ModalRun::Level>(std::move(end));
}

ModalWait::~ModalWait() {
    if (!m_p) return;
    // A nested loop's calls posted before it ended and not yet run are
    // taken now: those for the kept windows are held behind the ones held
    // before them, so that they keep their place, and the others run here;
    // not while an exception leaves the wait, which runs no more handlers.
    // A painting wait ends inside its library call, where nothing of the
    // program's runs: what it held runs from the event loop.
    if (!m_p->painting() && std::uncaught_exceptions() == m_p->unwinding)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // The thread's messages not yet taken join what it holds, in their
    // place, while it is still the innermost wait.
    if (m_p->takeQueued) m_p->takeQueued();
    Waits().pop_back();
    if (Waits().empty()) Filter::install(false);
    m_p->release();
}

bool ModalWait::Active() {
    return !Waits().empty();
}

std::size_t ModalWait::Depth() {
    return Waits().size();
}

bool ModalWait::Painting() {
    return !Waits().empty() && Waits().back()->painting();
}

void ModalWait::Hold(uint64_t order, QObject* receiver, std::function<void()> call) {
    if (!Waits().empty()) Waits().back()->calls.push_back({order, receiver, std::move(call)});
}

void ModalWait::LetThrough(QSocketNotifier& notifier) {
    notifier.setProperty(kLetThrough, true);
}

std::vector<ModalWait::State*>& ModalWait::Waits() {
    thread_local std::vector<State*> waits;
    return waits;
}

void postCall(QObject* receiver, std::function<void()> call) {
    QMetaObject::invokeMethod(
        receiver,
        [receiver, order = platform::queue::nextPostOrder(),
         call = ModalRun::Posted(std::move(call))]() mutable {
            auto& waits = ModalWait::Waits();
            if (waits.empty() || !waits.back()->holdsCallsTo(receiver)) return call();
            waits.back()->calls.push_back({order, receiver, std::move(call)});
        },
        Qt::QueuedConnection);
}

}  // namespace framework
