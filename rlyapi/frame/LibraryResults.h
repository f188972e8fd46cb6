#pragma once

// Results the library's implementations answer themselves, where several
// families answer the same. A name stands for one value throughout the
// library; the results only one family answers are named beside it, with
// names no other family uses for another value.

#include "rlyresult.h"

namespace rlyapi {

// The call has no server to answer it: the thread has no instance, its
// server has gone or stopped answering, or the handle it names was lost with
// a server that has gone.
inline constexpr RLYRESULT kNoServer = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INIT_FAIL);       // 0x8107
inline constexpr RLYRESULT kInitFail = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INIT_FAIL);          // 0x8007
inline constexpr RLYRESULT kBadArgument = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_PARM);    // 0x800D
inline constexpr RLYRESULT kBadPlc = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_PLC);          // 0x800E
inline constexpr RLYRESULT kNoProject = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_PROJECT);   // 0x800F
inline constexpr RLYRESULT kBadKey = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_KEY);          // 0x8011
inline constexpr RLYRESULT kReadOnly = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_NO_PERMISSION);      // 0x8016
inline constexpr RLYRESULT kBadAddress = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_INVALID_ADDRESS);  // 0x8008
inline constexpr RLYRESULT kNullName = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_NAME);    // 0x810C
inline constexpr RLYRESULT kNoProjectObject =
    RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INVALID_PROJECT);  // 0x810F
inline constexpr RLYRESULT kProjectMissing =
    RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_INVALID_PROJECT);                                       // 0x850F
inline constexpr RLYRESULT kDbBadArgument = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_INVALID_PARM);  // 0x850D
inline constexpr RLYRESULT kOverflow = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_BUFFER_OVERFLOW);    // 0x8004
// A waiting call was asked to quit (the thread's quit message came) before
// its answer.
inline constexpr RLYRESULT kAborted = RLY_RESULT(RLY_ERROR, RLY_C_CORE, RLY_E_ABORTED);  // 0x801C
// No open PLC of the handle, in the library or in the server.
inline constexpr RLYRESULT kPlcNotOpen = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_PLC);  // 0x880E
// One of the middleware's dialogs (opening a PLC, choosing a project file)
// was cancelled.
inline constexpr RLYRESULT kDialogCancelled =
    RLY_RESULT(RLY_SUCCESS, RLY_C_CONFIGURATOR, RLY_S_CANCEL);                             // 0x0601
inline constexpr RLYRESULT kDbDone = RLY_RESULT(RLY_SUCCESS, RLY_C_DBMS, RLY_S_OK);        // 0x0500
inline constexpr RLYRESULT kStopped = RLY_RESULT(RLY_SUCCESS, RLY_C_CORE, RLY_S_STOPPED);  // 0x0003

}  // namespace rlyapi
