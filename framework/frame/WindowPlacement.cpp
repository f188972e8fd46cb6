/*
 * Shows widgets by SW_* command and reads or writes their placement as a WINDOWPLACEMENT. Calls
 * first resolve an MDI child to its subwindow, so state and geometry come from the same widget.
 * For child windows the normal rectangle comes from a property that an event filter keeps, so
 * tracking must start before the window is maximized or minimized.
 */
#include "framework/frame/WindowPlacement.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include "framework/window/ScreenFit.h"

namespace {

constexpr const char* kNormalGeometry = "kivoNormalGeometry";

// An MDI child frame is placed through its window in the client area.
QWidget* PlacedWindow(QWidget* pWnd) {
    auto* subWindow = qobject_cast<QMdiSubWindow*>(pWnd->parentWidget());
    return subWindow ? subWindow : pWnd;
}

const QWidget* PlacedWindow(const QWidget* pWnd) {
    return PlacedWindow(const_cast<QWidget*>(pWnd));
}

// Qt's normalGeometry() serves top-level windows only, so a maximized or minimized child relies on
// the tracked property. Without a stored value, the current geometry is returned.
QRect NormalGeometry(const QWidget* pWnd) {
    if (!pWnd->isMaximized() && !pWnd->isMinimized()) return pWnd->geometry();
    if (pWnd->isWindow()) return pWnd->normalGeometry().isValid() ? pWnd->normalGeometry() : pWnd->geometry();
    const QVariant kept = pWnd->property(kNormalGeometry);
    return kept.isValid() ? kept.toRect() : pWnd->geometry();
}

class NormalGeometryTracker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(watched);
        const bool placed = event->type() == QEvent::Move || event->type() == QEvent::Resize;
        // Moves and resizes in the maximized or minimized state are skipped, or they would
        // overwrite the rectangle to restore.
        if (placed && !window->isMaximized() && !window->isMinimized())
            window->setProperty(kNormalGeometry, window->geometry());
        // False lets the window still handle the event itself.
        return false;
    }
};

}  // namespace

void ShowWindow(QWidget* pWnd, int nCmdShow) {
    QWidget* window = PlacedWindow(pWnd);
    switch (nCmdShow) {
        case SW_HIDE:
            window->hide();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            window->showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            window->showMaximized();
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            window->showNormal();
            window->activateWindow();
            break;
        default:
            window->show();
            break;
    }
}

bool GetWindowPlacement(const QWidget* pWnd, WINDOWPLACEMENT* lpwndpl) {
    if (!pWnd || !lpwndpl) return false;
    const QWidget* window = PlacedWindow(pWnd);
    const QRect normal = NormalGeometry(window);
    WINDOWPLACEMENT placement;
    // Minimized is tested first, so a window that is both minimized and maximized is reported as
    // minimized.
    placement.showCmd = window->isMinimized()   ? SW_SHOWMINIMIZED
                        : window->isMaximized() ? SW_SHOWMAXIMIZED
                                                : SW_SHOWNORMAL;
    // Right and bottom are exclusive: left 100 and width 640 give 740, where QRect::right() would
    // give 739. SetWindowPlacement subtracts them back to 640.
    placement.rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                  normal.top() + normal.height()};
    *lpwndpl = placement;
    return true;
}

bool SetWindowPlacement(QWidget* pWnd, const WINDOWPLACEMENT* lpwndpl) {
    if (!pWnd || !lpwndpl) return false;
    QWidget* window = PlacedWindow(pWnd);
    // A child window takes its normal rectangle only in the normal state.
    if (!window->isWindow() && (window->isMaximized() || window->isMinimized())) window->showNormal();
    const RECT& r = lpwndpl->rcNormalPosition;
    window->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // A placement kept from a larger screen, or from a screen that is gone,
    // is brought onto the screen this window is on now.
    if (window->isWindow()) FitWindowToScreen(window);
    // The state comes last, so the rectangle is set while a child is still normal.
    ShowWindow(pWnd, static_cast<int>(lpwndpl->showCmd));
    return true;
}

// NormalGeometry reads the property from the placed window, so an MDI child needs its subwindow
// passed here. The filter is owned by pWnd and deleted with it.
void TrackNormalGeometry(QWidget* pWnd) {
    pWnd->installEventFilter(new NormalGeometryTracker(pWnd));
}
