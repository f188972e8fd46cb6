#include "framework/queue/ModalWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

namespace framework {

struct ModalWait::State {
    Kind kind;
    const QSocketNotifier* own;
    std::vector<QPointer<QWidget>> blocked;  // the windows shown when the wait began
    // What runs once the wait is over: held calls and closes in the order
    // they came, then the deferred deletes; the notifiers go on again.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> calls;
    std::vector<QPointer<QObject>> deletes;
    std::vector<QPointer<QSocketNotifier>> notifiers;

    bool blocks(const QObject* object) const;
    bool refuseOrHoldClose(QObject* object, QEvent& event);
    bool holdDelete(QObject* object);
    bool holdNotifier(QObject* object);
    void release();
};

namespace {

thread_local std::vector<ModalWait::State*> t_waits;  // innermost last

bool onGuiThread() {
    const auto* app = qobject_cast<const QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// Serves the innermost wait of the GUI thread; installed while one lasts.
class WaitFilter : public QObject {
public:
    static void install(bool on) {
        static QPointer<WaitFilter> filter;
        QCoreApplication* app = QCoreApplication::instance();
        if (!filter) filter = new WaitFilter(app);
        if (on)
            app->installEventFilter(filter);
        else
            app->removeEventFilter(filter);
    }

protected:
    using QObject::QObject;

    bool eventFilter(QObject* object, QEvent* event) override {
        if (t_waits.empty()) return false;
        ModalWait::State& wait = *t_waits.back();
        switch (event->type()) {
            case QEvent::SockAct:
                return wait.holdNotifier(object);
            case QEvent::Close:
                return wait.refuseOrHoldClose(object, *event);
            case QEvent::DeferredDelete:
                return wait.holdDelete(object);
            case QEvent::Shortcut:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return wait.blocks(object);
            default:
                return dynamic_cast<QInputEvent*>(event) && wait.blocks(object);
        }
    }
};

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

}  // namespace

bool ModalWait::State::blocks(const QObject* object) const {
    if (const auto* window = qobject_cast<const QWindow*>(object)) {
        const QWindow* top = topWindow(window);
        return std::any_of(blocked.begin(), blocked.end(),
                           [&](const QPointer<QWidget>& w) { return w && w->windowHandle() == top; });
    }
    const QWidget* top = topWidget(object);
    return top &&
           std::any_of(blocked.begin(), blocked.end(), [&](const QPointer<QWidget>& w) { return w == top; });
}

// The close box is refused; a close the program asked for is held. Both
// reach the window system's window alike: only the widget tells them apart
// (the close box's close is spontaneous there).
bool ModalWait::State::refuseOrHoldClose(QObject* object, QEvent& event) {
    if (!object->isWidgetType() || !blocks(object)) return false;
    event.ignore();
    if (!event.spontaneous())
        calls.emplace_back(object, [widget = QPointer<QWidget>(static_cast<QWidget*>(object))] {
            if (widget) widget->close();
        });
    return true;
}

bool ModalWait::State::holdDelete(QObject* object) {
    if (!object->isWidgetType() || !blocks(object)) return false;
    deletes.emplace_back(object);
    return true;
}

bool ModalWait::State::holdNotifier(QObject* object) {
    auto* notifier = qobject_cast<QSocketNotifier*>(object);
    if (kind != Kind::Painting || !notifier || notifier == own) return false;
    notifier->setEnabled(false);
    notifiers.emplace_back(notifier);
    return true;
}

void ModalWait::State::release() {
    for (const QPointer<QSocketNotifier>& notifier : notifiers)
        if (notifier) notifier->setEnabled(true);
    for (auto& [receiver, call] : calls)
        if (receiver) postCall(receiver, std::move(call));
    for (const QPointer<QObject>& object : deletes)
        if (object) object->deleteLater();
}

ModalWait::ModalWait(Kind kind, const QSocketNotifier* own) {
    if (!onGuiThread()) return;
    m_p = std::make_unique<State>();
    m_p->kind = kind;
    m_p->own = own;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) m_p->blocked.emplace_back(window);
    if (t_waits.empty()) WaitFilter::install(true);
    t_waits.push_back(m_p.get());
}

ModalWait::~ModalWait() {
    if (!m_p) return;
    // Calls posted before the wait ended and not yet run are held too, so
    // that they keep their place after the ones held before them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    t_waits.pop_back();
    if (t_waits.empty()) WaitFilter::install(false);
    m_p->release();
}

bool ModalWait::Active() {
    return !t_waits.empty();
}

void postCall(QObject* receiver, std::function<void()> call) {
    QMetaObject::invokeMethod(
        receiver,
        [receiver, call = std::move(call)]() mutable {
            if (!t_waits.empty() && t_waits.back()->blocks(receiver))
                t_waits.back()->calls.emplace_back(receiver, std::move(call));
            else
                call();
        },
        Qt::QueuedConnection);
}

}  // namespace framework
