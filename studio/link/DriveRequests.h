#pragma once

// What a request to the drive is for. The sender sets the request kind
// (DriveRequestState.h) before it queues a frame; the frame carries a copy,
// and the reply is dispatched by it.

enum DriveRequestKind : int {
    REQ_IDLE = 0,  // status polling, identification, end of parameter writes
    REQ_PARAM_TRANSFER = 1,
    REQ_PROGRAM_HISTORY = 2,
    REQ_MOTION_COMMAND = 3,
    REQ_TERMINAL_READ = 4,  // the terminal window's own register tool
    REQ_SINGLE_PARAM = 5,
    REQ_TRACE = 6,
    REQ_DRIVE_INFO = 7,
    REQ_AUTOTUNING = 8,
    REQ_WRITE_UNLOCK = 9,
    REQ_RESET_DEFAULTS = 10,
    REQ_JOG = 11,
    REQ_RESET_DRIVE = 12,
    REQ_CAM_DOWNLOAD = 13,
    REQ_ALARMS = 14,
    REQ_ABS_ENCODER = 15,
};

// Op-codes of coded requests, sent as two hexadecimal digits.
enum DriveCommandCode : int {
    CMD_STATUS = 0,
    CMD_QUERY_SUPPORT = 63,
    CMD_SERVO = 69,
    CMD_QUERY_CONFIG = 72,
    CMD_RUN_PROGRAM = 78,
    CMD_STOP = 84,
    CMD_END_PARAM_WRITE = 86,
    CMD_AUTOTUNE = 91,
    CMD_AUTOTUNE_STATUS = 92,
    CMD_TRACE_SETUP = 93,
    CMD_DOWNLOAD_BEGIN = 94,
    CMD_STORE = 96,
    CMD_READ_VARIABLE = 98,
    CMD_QUERY_NAME = 106,
    CMD_QUERY_VERSION = 120,
    CMD_CAM_STEP = 123,  // 123 to 127
    CMD_HOME = 130,
};

// Operation digit of a register frame.
enum RegisterOperation : int { REG_READ = 0, REG_WRITE = 1, REG_BLOCK_READ = 2 };

// Drive registers the core writes itself.
inline constexpr const char* kWriteProtectRegister = "2004";
