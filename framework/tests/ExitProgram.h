#pragma once

// The commands of the exit test's program (ExitProgram.cpp): what may be
// open when the display goes.

#include "framework/command/CommandIds.h"

constexpr UINT ID_EXIT_DIALOG = 40001;   // a dialog of the program's own
constexpr UINT ID_EXIT_MESSAGE = 40002;  // a message box
constexpr UINT ID_EXIT_WAIT = 40003;     // a wait on another program's dialog
constexpr UINT ID_EXIT_REMOTE = 40004;   // a remote call's wait on a server that is stopped
constexpr UINT ID_EXIT_FILE = ID_FILE_OPEN;
