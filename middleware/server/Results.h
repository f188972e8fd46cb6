#pragma once

// The server's answers: an RLYRESULT carried in an interface-facility
// HRESULT, failed when the RLYRESULT's error bit is set.

#include "platform/com/Result.h"
#include "rlyresult.h"

namespace middleware {

using platform::com::HRESULT;

constexpr HRESULT answer(RLYRESULT result) {
    return platform::com::makeItfResult(
        RLY_FAILED(result) ? platform::com::Severity::Failure : platform::com::Severity::Success, result);
}

// Results of the project database.
inline constexpr RLYRESULT kDbDone = RLY_RESULT(RLY_SUCCESS, RLY_C_DBMS, RLY_S_OK);
inline constexpr RLYRESULT kDbFalse = RLY_RESULT(RLY_SUCCESS, RLY_C_DBMS, RLY_S_FALSE);
inline constexpr RLYRESULT kDbDuplicate = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_DUPLICATE_NAME);
inline constexpr RLYRESULT kDbBadFile = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_INVALID_FILE);
inline constexpr RLYRESULT kDbBadName = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_INVALID_NAME);
inline constexpr RLYRESULT kDbBadArgument = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_INVALID_PARM);
inline constexpr RLYRESULT kDbBadProject = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_INVALID_PROJECT);
inline constexpr RLYRESULT kDbBadKey = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_INVALID_KEY);
inline constexpr RLYRESULT kDbNoName = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_NO_NAME);
inline constexpr RLYRESULT kDbReadOnly = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_NO_PERMISSION);
inline constexpr RLYRESULT kDbBadMode = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_INVALID_MODE);
inline constexpr RLYRESULT kDbNoService = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_NO_SERVICE);
inline constexpr RLYRESULT kDbLimit = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_LIMIT);

// Results of the configurator's dialogs.
inline constexpr RLYRESULT kDialogDone = RLY_RESULT(RLY_SUCCESS, RLY_C_CONFIGURATOR, RLY_S_OK);
inline constexpr RLYRESULT kDialogCancelled = RLY_RESULT(RLY_SUCCESS, RLY_C_CONFIGURATOR, RLY_S_CANCEL);

// Results of communications.
inline constexpr RLYRESULT kCommsDone = RLY_RESULT(RLY_SUCCESS, RLY_C_MANAGER, RLY_S_OK);
inline constexpr RLYRESULT kCommsBadPlc = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_PLC);
inline constexpr RLYRESULT kCommsNoCallback = RLY_RESULT(RLY_ERROR, RLY_C_SESSION, RLY_E_INIT_FAIL);
inline constexpr RLYRESULT kCommsBadConfig = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_CONFIG);
inline constexpr RLYRESULT kCommsNoService = RLY_RESULT(RLY_ERROR, RLY_C_DRIVER, RLY_E_NO_SERVICE);
inline constexpr RLYRESULT kCommsLimit = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_LIMIT);
// A PLC that did not answer in time, and a command ended by closing its PLC.
inline constexpr RLYRESULT kPlcSilent = RLY_RESULT(RLY_ERROR, RLY_C_DRIVER, RLY_E_COMMS_FAILED);
inline constexpr RLYRESULT kPlcAborted = RLY_RESULT(RLY_ERROR, RLY_C_DRIVER, RLY_E_ABORTED);
// A PLC whose line cannot be opened, or went away.
inline constexpr RLYRESULT kPlcPortFailed = RLY_RESULT(RLY_ERROR, RLY_C_DRIVER, RLY_E_INIT_FAIL);
// A PLC's own success.
inline constexpr RLYRESULT kPlcDone = RLY_RESULT(RLY_SUCCESS, RLY_C_DEVICE, RLY_S_OK);
// Another client holds the PLC exclusively.
inline constexpr RLYRESULT kPlcLocked = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_LOCKED);
inline constexpr RLYRESULT kCommsBadAddress = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_ADDRESS);
inline constexpr RLYRESULT kCommsBadData = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_DATA);
inline constexpr RLYRESULT kCommsBadArgument = RLY_RESULT(RLY_ERROR, RLY_C_MANAGER, RLY_E_INVALID_PARM);

// Results of the device configuration components and the data object.
inline constexpr RLYRESULT kDeviceDone = RLY_RESULT(RLY_SUCCESS, RLY_C_DEVICE, RLY_S_OK);
inline constexpr RLYRESULT kDeviceBadArgument = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_INVALID_PARM);
inline constexpr RLYRESULT kDeviceBadAddress = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_INVALID_ADDRESS);
inline constexpr RLYRESULT kDeviceBadConfig = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_INVALID_CONFIG);
inline constexpr RLYRESULT kDeviceNotFound = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_NO_NAME);
inline constexpr RLYRESULT kDeviceBadCommand = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_INVALID_COMMAND);

}  // namespace middleware
