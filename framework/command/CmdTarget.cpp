/*
 * Finds a command's handlers by id in one target's two maps and runs them, with the virtual
 * OnCmdMsg() as the entry that DoUpdate() also uses, so an override that routes further is
 * respected.
 */
#include "framework/command/CmdTarget.h"

CCmdTarget::~CCmdTarget() = default;

bool CCmdTarget::OnCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) {
    return HandleOwnCommand(nID, nCode, pCmdUI);
}

void CCmdTarget::DoUpdate(CCmdTarget& target, CCmdUI& cmdUI) {
    // An update handler that sets only the check or text leaves m_bEnableChanged false, so the
    // probe still decides about enabling.
    if (target.OnCmdMsg(cmdUI.m_nID, CmdCode::Update, &cmdUI) && cmdUI.m_bEnableChanged) return;
    cmdUI.Enable(target.OnCmdMsg(cmdUI.m_nID, CmdCode::Probe, nullptr));
}

bool CCmdTarget::HandleOwnCommand(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) {
    if (nCode == CmdCode::Update) {
        auto it = m_updates.find(nID);
        if (it == m_updates.end()) return false;
        // A copy, so that a handler that remaps its own command keeps running.
        UpdateHandler handler = it->second;
        handler(pCmdUI);
        return true;
    }
    auto it = m_commands.find(nID);
    if (it == m_commands.end()) return false;
    if (nCode == CmdCode::Run) {
        CommandHandler handler = it->second;
        handler();
    }
    return true;
}

// Mapping an id again replaces its handler.
void CCmdTarget::MapCommand(UINT nID, CommandHandler handler) {
    m_commands[nID] = std::move(handler);
}

void CCmdTarget::MapCommandUpdate(UINT nID, UpdateHandler handler) {
    m_updates[nID] = std::move(handler);
}
