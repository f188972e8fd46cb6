#include "framework/window/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>

namespace {

// A usual window manager's title bar and borders at 96 dpi, with room to
// spare for a larger title font.
constexpr QMargins kUsualFrame(4, 32, 4, 4);

// How far a point lies from a rectangle, squared; 0 inside it.
long long DistanceSquared(const QRect& rect, const QPoint& point) {
    const long long dx = std::max({rect.left() - point.x(), 0, point.x() - rect.right()});
    const long long dy = std::max({rect.top() - point.y(), 0, point.y() - rect.bottom()});
    return dx * dx + dy * dy;
}

const QScreen* NearestScreen(const QPoint& point) {
    if (const QScreen* under = QGuiApplication::screenAt(point)) return under;
    const QScreen* nearest = QGuiApplication::primaryScreen();
    long long best = std::numeric_limits<long long>::max();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const long long distance = DistanceSquared(screen->geometry(), point);
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

// Where the window stands: placed by the program, or shown where the window
// manager put it. Until then its position means nothing yet.
bool HasPlace(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return window->testAttribute(Qt::WA_Moved) || (handle && handle->isExposed());
}

// The first coordinate at which `length` lies inside [low, high], as near
// `from` as may be; the low end where it is longer.
int Inside(int from, int length, int low, int high) {
    return std::clamp(from, low, std::max(low, high + 1 - length));
}

}  // namespace

QMargins WindowFrameMargins(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    const QMargins reported = handle ? handle->frameMargins() : QMargins();
    // A window system without a window manager (the offscreen one) reports
    // a thin line of its own, where a user's screen has a title bar.
    if (reported.isNull() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return kUsualFrame;
    return reported;
}

QRect WindowScreenArea(const QWidget* widget) {
    const QScreen* screen = NearestScreen(widget->window()->geometry().center());
    return screen ? screen->availableGeometry() : QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

QRect WindowFrameRect(const QWidget* window) {
    return window->geometry().marginsAdded(WindowFrameMargins(window));
}

QSize ScreenRoom(const QWidget* window) {
    return WindowScreenArea(window).size().shrunkBy(WindowFrameMargins(window)).expandedTo(QSize(0, 0));
}

int FieldWidthBound(const QWidget* widget) {
    return WindowScreenArea(widget).width() / 2;
}

void FitWindowToScreen(QWidget* window) {
    // The window manager fits a maximized window, frame and all.
    if (window->isMaximized() || window->isFullScreen() || window->isMinimized()) return;
    const QSize fitted = window->size().boundedTo(ScreenRoom(window)).expandedTo(window->minimumSize());
    if (!HasPlace(window)) {
        if (fitted != window->size()) window->resize(fitted);
        return;
    }
    const QMargins margins = WindowFrameMargins(window);
    const QRect area = WindowScreenArea(window);
    QRect frame = QRect(window->geometry().topLeft(), fitted).marginsAdded(margins);
    frame.moveTo(Inside(frame.left(), frame.width(), area.left(), area.right()),
                 Inside(frame.top(), frame.height(), area.top(), area.bottom()));
    const QRect placed = frame.marginsRemoved(margins);
    if (placed != window->geometry()) window->setGeometry(placed);
}
