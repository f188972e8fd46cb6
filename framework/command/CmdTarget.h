#pragma once

// An object that handles commands by id: the command map (what a command
// runs) and the update map (whether it is enabled and checked). Frames route
// a command through the active view, its document, the frame and the
// application; the first target with a handler takes it.
//
//     CMainFrame::CMainFrame() {
//         MapCommand(ID_OPTIONS_TOPMOST, &CMainFrame::OnTopmost);
//         MapCommandUpdate(ID_OPTIONS_TOPMOST, &CMainFrame::OnUpdateTopmost);
//     }
//
// GUI thread only.

#include <functional>
#include <unordered_map>

#include "framework/command/CmdUI.h"

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget();

    // Run: runs the command's handler. Probe: only tells whether there is
    // one. Update: runs the command's update handler. True when this target,
    // or one it routes to, had the handler asked for.
    enum class CmdCode { Run, Probe, Update };
    virtual bool OnCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI);

    // Brings pCmdUI up to date through `target`'s route: its update handler,
    // or, when there is none, enabled exactly when a command handler exists.
    static void DoUpdate(CCmdTarget& target, CCmdUI& cmdUI);

protected:
    using CommandHandler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI*)>;

    void MapCommand(UINT nID, CommandHandler handler);
    void MapCommandUpdate(UINT nID, UpdateHandler handler);
    template <class T>
    void MapCommand(UINT nID, void (T::*handler)()) {
        T* self = static_cast<T*>(this);
        MapCommand(nID, [self, handler] { (self->*handler)(); });
    }
    template <class T>
    void MapCommandUpdate(UINT nID, void (T::*handler)(CCmdUI*)) {
        T* self = static_cast<T*>(this);
        MapCommandUpdate(nID, [self, handler](CCmdUI* pCmdUI) { (self->*handler)(pCmdUI); });
    }

    // This target's own maps, without routing.
    bool HandleOwnCommand(UINT nID, CmdCode nCode, CCmdUI* pCmdUI);

private:
    std::unordered_map<UINT, CommandHandler> m_commands;
    std::unordered_map<UINT, UpdateHandler> m_updates;
};
