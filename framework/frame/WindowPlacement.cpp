#include "framework/frame/WindowPlacement.h"

#include <QRect>
#include <QWidget>

void ShowWindow(QWidget* pWnd, int nCmdShow) {
    switch (nCmdShow) {
        case SW_HIDE:
            pWnd->hide();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            pWnd->showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            pWnd->showMaximized();
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            pWnd->showNormal();
            pWnd->activateWindow();
            break;
        default:
            pWnd->show();
            break;
    }
}

bool GetWindowPlacement(const QWidget* pWnd, WINDOWPLACEMENT* lpwndpl) {
    if (!pWnd || !lpwndpl) return false;
    const bool special = pWnd->isMaximized() || pWnd->isMinimized();
    const QRect normal =
        special && pWnd->normalGeometry().isValid() ? pWnd->normalGeometry() : pWnd->geometry();
    WINDOWPLACEMENT placement;
    placement.showCmd = pWnd->isMinimized()   ? SW_SHOWMINIMIZED
                        : pWnd->isMaximized() ? SW_SHOWMAXIMIZED
                                              : SW_SHOWNORMAL;
    placement.rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                  normal.top() + normal.height()};
    *lpwndpl = placement;
    return true;
}

bool SetWindowPlacement(QWidget* pWnd, const WINDOWPLACEMENT* lpwndpl) {
    if (!pWnd || !lpwndpl) return false;
    const RECT& r = lpwndpl->rcNormalPosition;
    pWnd->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    ShowWindow(pWnd, static_cast<int>(lpwndpl->showCmd));
    return true;
}
