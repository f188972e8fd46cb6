#pragma once

// When the main frame's commands are enabled and checked: one rule per
// command, over a snapshot of the state the rules look at. The main frame
// takes the snapshot in its update handlers; the rules themselves hold no
// state, so they can be checked as a table.

#include <optional>

#include "framework/core/FrameworkDefs.h"

struct FrameState {
    int projectState = 0;  // CPVLApp::m_nProjectState
    bool online = false;
    bool busy = false;
    bool motionAllowed = true;  // not CMainFrame::m_bNoMotionCommands
    bool transferring = false;
    bool programRunning = false;
    bool servoReady = false;
    bool servoOn = false;
    bool alarm = false;
    int commandMode = 4;  // CMainFrame::m_nCommandMode
    int controlMode = 13;
    int camTableSize = 0;
    bool middlewareAvailable = false;  // CMainFrame::m_nNetInitResult is 0
    bool compoWayF = false;
    bool debug = false;
    bool logOpen = false;
    bool terminalVisible = false;  // the terminal window of the link in use
    bool programWindow = false;
    bool programVisible = false;
    bool parametersWindow = false;
    bool parametersVisible = false;
    bool camWindow = false;
    bool camVisible = false;
    bool workspaceVisible = false;
    bool historyVisible = false;
    bool variablesVisible = false;
    bool chartView = false;     // the chart view exists
    bool chartVisible = false;  // ... and is visible and not minimized
};

struct CommandUIState {
    bool enabled = true;
    std::optional<bool> checked;  // no check mark handling when empty
};

// The rule of a main-frame command; nullopt for commands whose state the
// framework or a document window decides.
std::optional<CommandUIState> MainFrameCommandRule(UINT nID, const FrameState& state);

// The Variables window may only be shown in these control modes; the update
// handler hides it otherwise.
bool VariablesAllowed(const FrameState& state);
