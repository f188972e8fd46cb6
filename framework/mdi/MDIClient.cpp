/*
 * Routes Qt's paint and resize events, and size messages sent by the program, into two overridable
 * hooks, OnEraseBkgnd and OnSize. It also lists the live windows of the area for the frame.
 */
#include "framework/mdi/MDIClient.h"

#include <QMdiSubWindow>
#include <QPainter>
#include <QResizeEvent>

CMDIClient::CMDIClient() : QMdiArea(nullptr), CWnd(this) {}

CMDIClient::~CMDIClient() = default;

void CMDIClient::OnEraseBkgnd(QPainter& dc, const QRect& rcClient) {
    dc.fillRect(rcClient, background());
}

void CMDIClient::OnSize(UINT, int, int) {}

std::vector<CWnd*> CMDIClient::GetChildWindows() const {
    std::vector<CWnd*> children;
    const QList<QMdiSubWindow*> windows = subWindowList(QMdiArea::StackingOrder);
    // Qt's stacking order runs from the bottom window to the top one, so it is walked backwards.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        // A destroyed child frame stays a window here until the event loop
        // deletes it; it is no window of the client any more.
        if (auto* child = dynamic_cast<CWnd*>((*it)->widget()); child && child->GetSafeHwnd())
            children.push_back(child);
    return children;
}

void CMDIClient::paintEvent(QPaintEvent*) {
    QPainter dc(viewport());
    // The hook gets the whole viewport, not just the exposed part, so a background can be laid out
    // against the full area.
    OnEraseBkgnd(dc, viewport()->rect());
}

void CMDIClient::resizeEvent(QResizeEvent* event) {
    // Qt handles the new size first, so OnSize runs after the area's own resize work.
    QMdiArea::resizeEvent(event);
    OnSize(SIZE_RESTORED, event->size().width(), event->size().height());
}

LRESULT CMDIClient::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) {
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
