#include "studio/app/MDIClientWnd.h"

#include <QMoveEvent>
#include <QPainter>

#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/ProgramImages.h"

QPoint CenteredOrigin(const QSize& client, const QSize& picture) {
    return {(client.width() - picture.width()) / 2, (client.height() - picture.height()) / 2};
}

CMDIClientWnd::CMDIClientWnd()
    : m_decoding(std::async(std::launch::async, [] { return ProgramImage(IDB_MDI_BACKGROUND); })) {
    // A document window reaching past the area (placed on a larger screen,
    // or wider than the room the workspace leaves it) is scrolled to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

const QPixmap& CMDIClientWnd::Background() {
    if (m_decoding.valid()) m_bmpBack = QPixmap::fromImage(m_decoding.get());
    return m_bmpBack;
}

void CMDIClientWnd::ReloadBackground() {
    // The picture is the program's own and never changes: it was decoded
    // once, at the start, and is only shown again.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width(), height()));
}

void CMDIClientWnd::OnEraseBkgnd(QPainter& dc, const QRect& rcClient) {
    CMDIClient::OnEraseBkgnd(dc, rcClient);
    const QPixmap& picture = Background();
    dc.drawPixmap(CenteredOrigin(rcClient.size(), picture.size()), picture);
}

void CMDIClientWnd::OnSize(UINT nType, int cx, int cy) {
    CMDIClient::OnSize(nType, cx, cy);
    // The picture moves with the centre: everything is painted again.
    viewport()->update();
}

void CMDIClientWnd::moveEvent(QMoveEvent* event) {
    CMDIClient::moveEvent(event);
    if (CMainFrame* frame = GetMainFrame()) frame->MoveToolWindowsWithClient(event->pos() - event->oldPos());
}
