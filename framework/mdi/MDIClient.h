#pragma once

// The client area of a multiple-document frame: the area the child frames
// live in. A program that draws its own background derives from it and
// puts its object in place of the frame's own (CMDIFrameWnd::SubclassMDIClient):
//
//     class CMDIClientWnd : public CMDIClient {
//         void OnEraseBkgnd(QPainter& dc, const QRect& rcClient) override;
//         void OnSize(UINT nType, int cx, int cy) override;
//     };
//
// A size message (SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy)))
// reaches OnSize as a real change of size does.
//
// GUI thread only.

#include <QMdiArea>
#include <vector>

#include "framework/window/Wnd.h"

class CMDIClient : public QMdiArea, public CWnd {
public:
    CMDIClient();
    ~CMDIClient() override;

    // Paints the background behind the child frames; the default fills it
    // with the workspace colour.
    virtual void OnEraseBkgnd(QPainter& dc, const QRect& rcClient);
    // After the client area changed size; the default does nothing.
    virtual void OnSize(UINT nType, int cx, int cy);

    // The windows in the client area (child frames, and other windows a
    // program put there with addSubWindow), the one on top first; destroyed
    // ones are left out.
    std::vector<CWnd*> GetChildWindows() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
