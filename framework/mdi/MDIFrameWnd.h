#pragma once

// The main window of a program with several documents: a frame whose client
// area (a CMDIClient) holds child frames (CMDIChildWnd), each with its own
// views. Commands go first to the active child frame (its active view, the
// view's document, the child frame itself), then to this frame, then to the
// application.
//
// The frame serves the Window menu's cascade, tile and arrange commands and
// keeps the list of its visible child frames at the end of the menu that
// carries one of them: "&1 title" and so on, the active one checked.
//
// Closing asks every document whether to save its changes.
//
// GUI thread only.

#include <vector>

#include "framework/frame/FrameWnd.h"

class CMDIChildWnd;
class CMDIClient;
class QMdiSubWindow;

constexpr UINT MDITILE_VERTICAL = 0x0000;    // side by side
constexpr UINT MDITILE_HORIZONTAL = 0x0001;  // one above the other

class CMDIFrameWnd : public CFrameWnd {
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    CMDIClient* GetMDIClient() const { return m_pClient; }
    // Puts `client` (a derived client that draws its own background, kept
    // by the caller) in place of the frame's client; false when child
    // frames exist already.
    bool SubclassMDIClient(CMDIClient& client);

    // The active child frame: the current one while it is shown; null when
    // there is none.
    CMDIChildWnd* MDIGetActive(bool* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDICascade();
    void MDITile(UINT nType = MDITILE_HORIZONTAL);
    // Lines the minimised child frames up along the bottom.
    void MDIIconArrange();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);

    CFrameWnd* GetActiveFrame() const override;
    // This frame's commands and bars, and those of every child frame.
    void UpdateCmdUI() override;
    void OnClose() override;

protected:
    bool OnCreateClient(CCreateContext* pContext) override;
    bool RouteCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) override;
    void OnInitMenuPopup(QMenu* pPopupMenu) override;

private:
    friend class CMDIChildWnd;

    void SetClient(CMDIClient* pClient);
    void OnMDIWindowCmd(UINT nID);
    void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    QMenu* FindWindowMenu() const;
    void UpdateWindowList(QMenu* pMenu);

    CMDIClient* m_pClient = nullptr;
    std::vector<QAction*> m_windowList;
};
