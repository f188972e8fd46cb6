/*
 * Decides from a FrameState snapshot whether a command is enabled and checked.
 * MainFrameCommandRule first derives two conditions that many rules share, then picks the rule by
 * command id. Enabled builds the answer for commands without a check mark, Checked for those with
 * one, where the mark is worked out separately from the enabling and can show on a disabled
 * command.
 */
#include "studio/app/CommandRules.h"

#include "studio/Resource.h"

namespace {

CommandUIState Enabled(bool enabled) {
    return {enabled, std::nullopt};
}

CommandUIState Checked(bool enabled, bool checked) {
    return {enabled, checked};
}

}  // namespace

bool VariablesAllowed(const FrameState& s) {
    return s.controlMode == 12 || s.controlMode == 13;
}

std::optional<CommandUIState> MainFrameCommandRule(UINT nID, const FrameState& s) {
    const bool project = s.projectState != 0;
    const bool motionOnline = s.motionAllowed && s.online;
    switch (nID) {
        // File
        case ID_FILE_NEW:
        case ID_FILE_OPEN:
        case ID_APP_ABOUT:
        case ID_IMPORT_MOTOR:
        case ID_HELP_CONTENTS:
            return Enabled(true);
        case ID_EDIT_WIZARD:
        case ID_PROJECT_SAVE:
        case ID_PROJECT_SAVE_AS:
        case ID_PROJECT_CLOSE:
        case ID_ELECTRONIC_CAM:
            return Enabled(project);
        case ID_DOWNLOAD_PROGRAM:
            // Stricter than the parameter download below, which may go ahead while a program runs
            // or motion commands are barred.
            return Enabled(s.motionAllowed && !s.transferring && s.programWindow && s.online &&
                           !s.programRunning);
        case ID_DOWNLOAD_PARAMETERS:
            return Enabled(!s.transferring && s.parametersWindow && s.online);
        case ID_DOWNLOAD_CAM:
            // A table size of 0 leaves nothing to send, so the command is off even with the cam
            // window there.
            return Enabled(s.camTableSize != 0 && !s.transferring && s.camWindow && s.online &&
                           !s.programRunning);
        case ID_UPLOAD_PROJECT:
            return Enabled(!s.transferring && s.online);
        // View
        case ID_VIEW_PROGRAM:
            return Checked(s.programWindow, s.programVisible);
        case ID_VIEW_PARAMETERS:
            return Checked(s.parametersWindow, s.parametersVisible);
        case ID_VIEW_CAM_LIST:
            return Checked(s.camWindow, s.camVisible);
        case ID_VIEW_WORKSPACE:
            return Checked(project, s.workspaceVisible);
        case ID_VIEW_HISTORY:
            return Checked(true, s.historyVisible);
        case ID_VIEW_CHART:
            // Without a chart view the check mark is left unhandled rather than cleared, and the
            // command stays enabled.
            if (!s.chartView) return Enabled(true);
            return Checked(true, s.chartVisible);
        case ID_VIEW_VARIABLES:
            return Checked(VariablesAllowed(s), s.variablesVisible);
        // Run
        case ID_RUN_PROGRAM:
            // The mark follows the running program even while a transfer disables the command.
            return Checked(motionOnline && !s.transferring, s.programRunning);
        case ID_STOP_PROGRAM:
        case ID_STOP:
            // Not tied to transfers, alarms or the running flag, so stopping stays possible in
            // those states.
            return Enabled(motionOnline);
        case ID_SERVO_ON:
            return Checked(motionOnline && s.servoReady, s.servoOn);
        case ID_SERVO_OFF:
            // The reverse of the ID_SERVO_ON mark, so exactly one of the two is checked, offline
            // as well.
            return Checked(motionOnline && s.servoReady, !s.servoOn);
        case ID_MODE_IMMEDIATE:
            return Checked(motionOnline, s.commandMode == 2);
        case ID_MODE_PROGRAM:
            // Needs a project but no connection, unlike modes 2 and 3, which need the drive online
            // with motion allowed.
            return Checked(project, s.commandMode == 4);
        case ID_MODE_SEQUENTIAL:
            return Checked(motionOnline, s.commandMode == 3);
        case ID_JOG:
            return Enabled(s.online && !s.alarm);
        case ID_HOME:
            // Mode 3 is the one ID_MODE_SEQUENTIAL shows as checked; in modes 2 and 4 homing is
            // off.
            return Enabled(motionOnline && s.commandMode == 3);
        // Communication
        case ID_ONLINE:
            return Checked(!s.busy, s.online);
        case ID_OFFLINE:
            // Stays enabled while busy, when ID_ONLINE is not.
            return Checked(true, !s.online);
        case ID_COMPOWAYF:
            // Can be switched just while offline, as can the communication settings below, but the
            // mark still shows the setting when online.
            return Checked(!s.busy && !s.online && s.middlewareAvailable, s.compoWayF);
        case ID_COMM_SETTING:
            return Enabled(!s.online);
        // Tools
        case ID_AUTOTUNING:
            return Enabled(motionOnline && !s.alarm);
        case ID_MECHANICAL_ANALYSIS:
            return Enabled(!s.compoWayF);
        // Maintenance
        case ID_RESET_DRIVE:
            return Enabled(!s.transferring && s.online);
        case ID_RESET_DEFAULTS:
        case ID_ALARMS:
        case ID_ABS_ENCODER:
        case ID_PASSWORD:
        case ID_SYSTEM_INFORMATION:
            return Enabled(s.online);
        case ID_LOG_OPEN:
            return Enabled(!s.logOpen);
        case ID_LOG_CLOSE:
            return Enabled(s.logOpen);
        case ID_SEND_COMMAND:
            return Checked(s.debug, s.terminalVisible);
        // Window
        case ID_SCREEN_PROJECT:
        case ID_SCREEN_USER:
        case ID_SCREEN_SAVE_USER:
            return Enabled(s.programWindow && s.parametersWindow);
        case ID_SCREEN_PROGRAM_EDIT:
            return Enabled(s.programWindow);
        default:
            // Not the same as disabled: the caller gets no rule at all. ID_PRINT_PROGRAM, for one,
            // ends here.
            return std::nullopt;
    }
}
