#include "framework/window/ScreenKeeper.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "framework/window/ScreenFit.h"

namespace framework {

namespace {

// Set on a shown window's handle until the window is first on the screen.
constexpr const char* kAwaitsScreen = "kivoAwaitsScreen";
// The frame a window was placed by before the window manager framed it.
constexpr const char* kPlacedFrame = "kivoPlacedFrame";

bool IsKeptWindow(const QObject* object) {
    if (!object->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(object);
    if (!widget->isWindow() || widget->testAttribute(Qt::WA_DontShowOnScreen)) return false;
    switch (widget->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Drawer:
        case Qt::Tool:
            return true;
        default:
            return false;
    }
}

QWidget* WidgetOf(const QWindow* handle) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == handle) return widget;
    return nullptr;
}

// Made with the application object, before any window.
void InstallScreenKeeper() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->installEventFilter(new ScreenKeeper(app));
}
Q_COREAPP_STARTUP_FUNCTION(InstallScreenKeeper)

}  // namespace

bool ScreenKeeper::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous() && IsKeptWindow(watched)) {
                auto* window = static_cast<QWidget*>(watched);
                if (QWindow* handle = window->windowHandle()) handle->setProperty(kAwaitsScreen, true);
                // The least size its layout has asked for since (a header
                // that wrapped at a width the window no longer has) is
                // taken first: mapped taller than the screen, a window is
                // placed by the window manager as it sees fit, its title
                // bar above the screen's top edge at times.
                QCoreApplication::sendPostedEvents(window, QEvent::LayoutRequest);
                keep(window);
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The program's own moves and resizes, not the window manager's
            // (the user's).
            if (!event->spontaneous() && IsKeptWindow(watched) && static_cast<QWidget*>(watched)->isVisible())
                keep(static_cast<QWidget*>(watched));
            break;
        case QEvent::Expose:
            if (auto* handle = qobject_cast<QWindow*>(watched);
                handle && handle->isExposed() && handle->property(kAwaitsScreen).toBool()) {
                handle->setProperty(kAwaitsScreen, QVariant());
                QWidget* window = WidgetOf(handle);
                if (!window || !IsKeptWindow(window)) break;
                if (const QVariant placed = window->property(kPlacedFrame); placed.isValid()) {
                    window->setProperty(kPlacedFrame, QVariant());
                    window->setGeometry(placed.toRect().marginsRemoved(WindowFrameMargins(window)));
                }
                keep(window);
            }
            break;
        default:
            break;
    }
    return false;
}

void PlaceWindowFrame(QWidget* window, const QRect& frame) {
    window->setGeometry(frame.marginsRemoved(WindowFrameMargins(window)));
    const QWindow* handle = window->windowHandle();
    window->setProperty(kPlacedFrame, handle && handle->isExposed() ? QVariant() : QVariant(frame));
}

void ScreenKeeper::keep(QWidget* window) {
    if (m_fitting) return;
    m_fitting = true;
    FitWindowToScreen(window);
    m_fitting = false;
}

}  // namespace framework
