#pragma once

// The base of the bars a frame window holds (tool bars, the status bar,
// dialog bars), used as a mixin beside the Qt class that draws the bar:
//
//     class CToolBar : public QToolBar, public CControlBar { ... };
//
// A bar belongs to the frame it was created in, has a bar id (its control
// id: AFX_IDW_TOOLBAR, AFX_IDW_STATUS_BAR or the program's own) and a style
// (alignment, tool tips, fly-by prompts). The frame shows and hides it, docks
// it, brings it up to date with the frame's update handlers, and a command
// with the bar's id in the control-bar range shows and hides it.
//
// A bar docks only where both it and its frame allow (EnableDocking of each);
// a bar that allows no side stays where it was created.
//
// GUI thread only.

#include "framework/command/CommandIds.h"
#include "framework/window/Wnd.h"

class CFrameWnd;

// Bar styles: alignment and where docking is allowed.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
// Behaviour: tool tips on the buttons, prompts in the status bar while the
// mouse is over a button; the others are taken and have no effect here.
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0400;
constexpr DWORD CBRS_GRIPPER = 0x00400000;

class CControlBar : public CWnd {
public:
    explicit CControlBar(QWidget* self);
    ~CControlBar() override;

    UINT GetBarID() const;
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    // The sides this bar may dock at (CBRS_ALIGN_*), 0 for none.
    virtual void EnableDocking(DWORD dwDockStyle);
    DWORD GetDockStyle() const { return m_dwDockStyle; }

    // Shown in its frame (whether or not the frame itself is on the screen).
    bool IsVisible() const;
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }

    // Applies the frame's update handlers to what the bar shows; commands
    // without an update handler are disabled when bDisableIfNoHndler.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHndler);

protected:
    // Joins the frame: parent, bar id, style; hidden unless WS_VISIBLE.
    void CreateBar(CFrameWnd* pParentWnd, DWORD dwStyle, UINT nID);

private:
    friend class CFrameWnd;

    CFrameWnd* m_pDockSite = nullptr;  // cleared by the frame when it goes first
    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
};
