#include "framework/mdi/MDIClient.h"

#include <QMdiSubWindow>
#include <QPainter>
#include <QResizeEvent>

#include "framework/mdi/MDIChildWnd.h"

CMDIClient::CMDIClient() : QMdiArea(nullptr), CWnd(this) {}

CMDIClient::~CMDIClient() = default;

void CMDIClient::OnEraseBkgnd(QPainter& dc, const QRect& rcClient) {
    dc.fillRect(rcClient, background());
}

void CMDIClient::OnSize(UINT, int, int) {}

std::vector<CMDIChildWnd*> CMDIClient::GetChildFrames() const {
    std::vector<CMDIChildWnd*> frames;
    const QList<QMdiSubWindow*> windows = subWindowList(QMdiArea::StackingOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* frame = dynamic_cast<CMDIChildWnd*>((*it)->widget())) frames.push_back(frame);
    return frames;
}

void CMDIClient::paintEvent(QPaintEvent*) {
    QPainter dc(viewport());
    OnEraseBkgnd(dc, viewport()->rect());
}

void CMDIClient::resizeEvent(QResizeEvent* event) {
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
