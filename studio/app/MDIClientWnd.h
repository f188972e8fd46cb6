#pragma once

// The main frame's client area, with the program's picture (bitmap 154)
// centred behind the document windows; it scrolls to a window that reaches
// past it.

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <future>

#include "framework/mdi/MDIClient.h"

// Where a picture of `picture` size goes, centred in `client` (integer
// halves; a client smaller than the picture gives negative offsets, so its
// middle shows).
QPoint CenteredOrigin(const QSize& client, const QSize& picture);

class CMDIClientWnd : public CMDIClient {
public:
    CMDIClientWnd();

    // Shows the picture again (a new or opened project).
    void ReloadBackground();
    // The picture, once decoded.
    const QPixmap& Background();

    void OnEraseBkgnd(QPainter& dc, const QRect& rcClient) override;
    void OnSize(UINT nType, int cx, int cy) override;

protected:
    // The main frame's tool windows over the area move with it.
    void moveEvent(QMoveEvent* event) override;

private:
    // Decoding the picture takes a good part of the program's start, and
    // nothing shows it before the first paint: a worker decodes it while the
    // main window is made (a client that never painted waits for it when it
    // goes, as the future of an asynchronous call does).
    std::future<QImage> m_decoding;
    QPixmap m_bmpBack;
};
