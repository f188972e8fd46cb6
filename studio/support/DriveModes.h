#pragma once

// The mode digit of coded requests (CMainFrame::m_nMode). The user's modes
// are 2, 3 and 4 (CMainFrame::m_nCommandMode).

enum DriveMode : int {
    MODE_STATUS = 1,
    MODE_IMMEDIATE = 2,
    MODE_SEQUENTIAL = 3,
    MODE_PROGRAM = 4,
    MODE_PROGRAM_READ = 5,
    MODE_SERVICE = 6,
};

// The drive's control method, digit 1 of parameter Pn000.
enum ControlMode : int {
    CONTROL_OPTION_BOARD = 1,  // every drive setting through the option board
    CONTROL_PULSE_TRAIN = 12,  // position control by a pulse train
    CONTROL_PROGRAMMING = 13,  // an internal program or a host's commands
};

// The project state of the application object (CPVLApp::m_nProjectState).
enum ProjectState : int {
    PROJECT_NONE = 0,
    PROJECT_NEW = 1,
    PROJECT_OPENED = 2,
};

// The name of a user mode as the History window and the argument dialog
// show it (before translation); null for the other modes.
inline const char* UserModeName(int nMode) {
    switch (nMode) {
        case MODE_IMMEDIATE:
            return "IMMEDIATE";
        case MODE_SEQUENTIAL:
            return "SEQUENTIAL";
        case MODE_PROGRAM:
            return "PROGRAM";
        default:
            return nullptr;
    }
}
