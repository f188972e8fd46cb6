#pragma once

// A child frame of a multiple-document frame: a frame with its own views
// (and bars, if it makes any) living in a window of the main frame's client
// area. Its commands reach its view, the view's document, itself, then the
// main frame's own handlers and the application; its prompts and tool tips
// come from the main frame (OnSetMessageString, OnToolTipText there).
//
// Its title is its document's title. Closing it closes the document when it
// is the document's last frame (after asking to save changes), else only
// the frame. Show commands (ActivateFrame, ShowWindow, window placement)
// act on the child's window in the client area; hiding the active child
// activates the child shown on top of the others.
//
// GUI thread only.

#include "framework/frame/FrameWnd.h"

class CMDIFrameWnd;
class QMdiSubWindow;

class CMDIChildWnd : public CFrameWnd {
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // pParentWnd: the main frame (the application's main window when null);
    // false when there is no main frame to live in.
    bool LoadFrame(UINT nIDResource = 0, CWnd* pParentWnd = nullptr,
                   CCreateContext* pContext = nullptr) override;

    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
    CFrameWnd* GetParentFrame() const override;

    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();
    // -1 (first showing) takes the maximised state of the active child.
    void ActivateFrame(int nCmdShow = -1) override;
    bool DestroyWindow() override;
    void OnClose() override;
    // The view, its document, this frame, the main frame's own handlers,
    // the application.
    bool OnCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) override;
    void OnUpdateFrameTitle(bool bAddToTitle) override;

protected:
    void PostNcDestroy() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CMDIFrameWnd;

    CMDIFrameWnd* m_pMDIFrame = nullptr;
    QMdiSubWindow* m_pSubWindow = nullptr;
};
