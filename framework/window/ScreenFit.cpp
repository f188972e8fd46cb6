#include "framework/window/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// A usual window manager's title bar and borders at 96 dpi, with room to
// spare for a larger title font.
constexpr QMargins kUsualFrame(4, 32, 4, 4);

QRect AvailableArea(const QWidget* widget) {
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

}  // namespace

QMargins WindowFrameMargins(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    const QMargins reported = handle ? handle->frameMargins() : QMargins();
    return {std::max(reported.left(), kUsualFrame.left()), std::max(reported.top(), kUsualFrame.top()),
            std::max(reported.right(), kUsualFrame.right()),
            std::max(reported.bottom(), kUsualFrame.bottom())};
}

QSize ScreenRoom(const QWidget* window) {
    return AvailableArea(window).size().shrunkBy(WindowFrameMargins(window)).expandedTo(QSize(0, 0));
}

int FieldWidthBound(const QWidget* widget) {
    return AvailableArea(widget).width() / 2;
}

void FitWindowToScreen(QWidget* window) {
    // The window manager fits a maximized window, frame and all.
    if (window->isMaximized() || window->isFullScreen()) return;
    const QSize fitted = window->size().boundedTo(ScreenRoom(window)).expandedTo(window->minimumSize());
    if (fitted != window->size()) window->resize(fitted);
}
