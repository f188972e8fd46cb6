#pragma once

// tracemon's main window: menus, tool bar and accelerators; the commands
// that switch tracing, spooling, the update mode and the on-top state; the
// window's placement and on-top state kept in the profile section
// "TraceMon". The reader thread's messages go on to the view and the document.

#include "framework/frame/FrameWnd.h"

class CTraceMonDoc;
class CTraceMonView;
class QToolBar;

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();

    bool OnCreate() override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnClose() override;

    bool IsOnTop() const { return m_bOnTop; }

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildAccelerators();
    void MapCommands();
    void RestorePlacement(int nCmdShow);

    LRESULT OnTraceLines(WPARAM, LPARAM);
    LRESULT OnTraceTakenOver(WPARAM, LPARAM);
    void OnAlwaysOnTop();
    void OnUpdateAlwaysOnTop(CCmdUI* pCmdUI);
    void OnStopOutput();
    void OnUpdateStopOutput(CCmdUI* pCmdUI);
    void OnTraceSettings();
    void OnStartSpooling();
    void OnUpdateStartSpooling(CCmdUI* pCmdUI);
    void OnStopSpooling();
    void OnUpdateStopSpooling(CCmdUI* pCmdUI);
    void OnManualUpdate();
    void OnUpdateManualUpdate(CCmdUI* pCmdUI);
    void OnUpdateRefreshUpdate(CCmdUI* pCmdUI);

    CTraceMonDoc* GetDoc() const;
    CTraceMonView* GetView() const;

    QToolBar* m_pToolBar = nullptr;
    bool m_bFirstActivation = true;
    bool m_bOnTop = true;    // replaced from the profile at the first activation
    int m_nShownOnTop = -1;  // the on-top state the tool bar shows
};
