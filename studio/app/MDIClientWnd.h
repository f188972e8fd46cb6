#pragma once

// The main frame's client area, with the program's picture (bitmap 154)
// centred behind the document windows.

#include <QPixmap>
#include <QPoint>
#include <QSize>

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

    void OnEraseBkgnd(QPainter& dc, const QRect& rcClient) override;
    void OnSize(UINT nType, int cx, int cy) override;

    QPixmap m_bmpBack;
};
