// The main frame's enable and check rules, as a table over the state they
// look at.

#include <gtest/gtest.h>

#include <functional>

#include "studio/Resource.h"
#include "studio/app/CommandRules.h"

namespace {

// Checks which enabled and checked state a command id gets for a given frame state, without
// building a window. Each row of the table pairs a command with a change to a default state and
// the two results expected afterwards. A loop builds a new state for each row, applies the change,
// asks MainFrameCommandRule and compares both results. A second test covers the opposite outcome,
// ids for which the function must return no rule. Rows share no state, so their order does not
// matter and a new one can go anywhere.
struct Case {
    const char* what;
    UINT id;
    // Sets just the fields a row depends on; the rest keep the defaults of FrameState, so changing
    // a default can alter the outcome of many rows.
    std::function<void(FrameState&)> change;  // from the off-line start state
    bool enabled;
    // Empty means the rule gives no check state, which is a different result from unchecked. The
    // chart command yields an empty value until chartView is set, while the hidden history window
    // yields false.
    std::optional<bool> checked;
};

// Works on its own copy, so a temporary FrameState can be passed in and the caller's state stays
// as it was.
FrameState Online(FrameState s) {
    s.online = true;
    return s;
}

TEST(CommandRules, EnableAndCheckOverState) {
    // Rows with this change test the defaults themselves: the off-line command and the program
    // mode command are both expected to be checked with nothing set.
    const auto none = [](FrameState&) {};
    const auto online = [](FrameState& s) { s.online = true; };
    const auto project = [](FrameState& s) { s.projectState = 1; };
    const Case cases[] = {
        {"new project at start", ID_FILE_NEW, none, true, std::nullopt},
        {"save without project", ID_PROJECT_SAVE, none, false, std::nullopt},
        {"save with project", ID_PROJECT_SAVE, project, true, std::nullopt},
        {"edit wizard opened project", ID_EDIT_WIZARD, [](FrameState& s) { s.projectState = 2; }, true,
         std::nullopt},
        {"workspace without project", ID_VIEW_WORKSPACE, none, false, false},
        {"workspace shown", ID_VIEW_WORKSPACE,
         [](FrameState& s) {
             s.projectState = 1;
             // The two fields drive different results: the project enables the command, and the
             // visible window checks it.
             s.workspaceVisible = true;
         },
         true, true},
        {"download program off line", ID_DOWNLOAD_PROGRAM, [](FrameState& s) { s.programWindow = true; },
         false, std::nullopt},
        {"download program", ID_DOWNLOAD_PROGRAM, [](FrameState& s) { s.programWindow = s.online = true; },
         true, std::nullopt},
        {"download program while it runs", ID_DOWNLOAD_PROGRAM,
         [](FrameState& s) { s.programWindow = s.online = s.programRunning = true; }, false, std::nullopt},
        {"download program without motion", ID_DOWNLOAD_PROGRAM,
         [](FrameState& s) {
             s.programWindow = s.online = true;
             // The only difference from the enabled "download program" row, which relies on
             // motionAllowed being true by default.
             s.motionAllowed = false;
         },
         false, std::nullopt},
        {"download cam without cam table", ID_DOWNLOAD_CAM,
         [](FrameState& s) { s.camWindow = s.online = true; }, false, std::nullopt},
        {"download cam", ID_DOWNLOAD_CAM,
         [](FrameState& s) {
             s.camWindow = s.online = true;
             // The row above has the same window and connection but no table size and expects
             // false, so this field alone turns the command on.
             s.camTableSize = 256;
         },
         true, std::nullopt},
        {"upload while transferring", ID_UPLOAD_PROJECT,
         [](FrameState& s) { s.online = s.transferring = true; }, false, std::nullopt},
        {"on line command while busy", ID_ONLINE, [](FrameState& s) { s.busy = true; }, false, false},
        {"off line command", ID_OFFLINE, none, true, true},
        {"off line command on line", ID_OFFLINE, online, true, false},
        {"compoway/f without middleware", ID_COMPOWAYF, none, false, false},
        {"compoway/f chosen", ID_COMPOWAYF, [](FrameState& s) { s.middlewareAvailable = s.compoWayF = true; },
         true, true},
        {"compoway/f on line", ID_COMPOWAYF, [](FrameState& s) { s.middlewareAvailable = s.online = true; },
         false, false},
        {"setting on line", ID_COMM_SETTING, online, false, std::nullopt},
        {"servo on needs ready", ID_SERVO_ON, online, false, false},
        {"servo off while on", ID_SERVO_OFF,
         [](FrameState& s) { s.online = s.servoReady = s.servoOn = true; }, true, false},
        {"immediate mode", ID_MODE_IMMEDIATE,
         [](FrameState& s) {
             s.online = true;
             s.commandMode = 2;
         },
         true, true},
        {"program mode without project", ID_MODE_PROGRAM, none, false, true},
        {"jog with alarm", ID_JOG, [](FrameState& s) { s.online = s.alarm = true; }, false, std::nullopt},
        {"home in program mode", ID_HOME, online, false, std::nullopt},
        {"home in sequential mode", ID_HOME,
         [](FrameState& s) {
             s.online = true;
             // With the default mode the same on-line state leaves homing disabled; mode 3 alone
             // flips the result to true.
             s.commandMode = 3;
         },
         true, std::nullopt},
        {"autotuning", ID_AUTOTUNING, online, true, std::nullopt},
        {"mechanical analysis on the middleware", ID_MECHANICAL_ANALYSIS,
         [](FrameState& s) { s.compoWayF = true; }, false, std::nullopt},
        {"stop off line", ID_STOP, none, false, std::nullopt},
        {"stop", ID_STOP, online, true, std::nullopt},
        {"reset drive while transferring", ID_RESET_DRIVE,
         [](FrameState& s) { s.online = s.transferring = true; }, false, std::nullopt},
        {"password off line", ID_PASSWORD, none, false, std::nullopt},
        {"close log without log", ID_LOG_CLOSE, none, false, std::nullopt},
        {"open log with log", ID_LOG_OPEN, [](FrameState& s) { s.logOpen = true; }, false, std::nullopt},
        {"send command without debug", ID_SEND_COMMAND, none, false, false},
        {"send command shown", ID_SEND_COMMAND, [](FrameState& s) { s.debug = s.terminalVisible = true; },
         true, true},
        {"variables in pulse-train mode", ID_VIEW_VARIABLES, [](FrameState& s) { s.controlMode = 12; }, true,
         false},
        {"variables in another mode", ID_VIEW_VARIABLES,
         [](FrameState& s) {
             s.controlMode = 1;
             // Enabled and checked are independent here: control mode 1 disables the command, yet
             // the visible window still leaves it checked.
             s.variablesVisible = true;
         },
         false, true},
        {"chart before its view exists", ID_VIEW_CHART, none, true, std::nullopt},
        {"chart shown", ID_VIEW_CHART, [](FrameState& s) { s.chartView = s.chartVisible = true; }, true,
         true},
        {"history hidden", ID_VIEW_HISTORY, none, true, false},
        {"project screen needs both windows", ID_SCREEN_PROJECT,
         [](FrameState& s) { s.programWindow = true; }, false, std::nullopt},
        {"edit screen", ID_SCREEN_PROGRAM_EDIT, [](FrameState& s) { s.programWindow = true; }, true,
         std::nullopt},
        {"import motor", ID_IMPORT_MOTOR, none, true, std::nullopt},
        {"system information off line", ID_SYSTEM_INFORMATION, none, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // The rows share the same assertions, so this label is what tells which row failed.
        SCOPED_TRACE(c.what);
        FrameState state;
        c.change(state);
        const auto rule = MainFrameCommandRule(c.id, state);
        // Ends the whole test at a missing rule, because the next lines dereference it; the later
        // rows then do not run.
        ASSERT_TRUE(rule);
        EXPECT_EQ(rule->enabled, c.enabled);
        // Compares the optionals themselves, so an empty value matches only another empty one and
        // never false.
        EXPECT_EQ(rule->checked, c.checked);
    }
}

TEST(CommandRules, FrameworkAndDocumentCommandsHaveNoRuleHere) {
    // No rule is not the same as a disabled rule: the result itself must be empty. The id is
    // printed on failure since one assertion serves the whole list.
    for (const UINT id : {ID_EDIT_COPY, ID_PRINT_PROGRAM, ID_FILE_MRU_FILE1, ID_VIEW_TOOLBAR, ID_APP_EXIT,
                          ID_TOOL_BUTTON_32890})
        EXPECT_FALSE(MainFrameCommandRule(id, Online(FrameState()))) << id;
}

}  // namespace
