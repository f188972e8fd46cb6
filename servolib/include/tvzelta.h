/*
 * TVZELTA: the servo drive library (libtvzelta.so).
 *
 * Talks to a servo drive over its serial line (RS-232, 7 data bits, even
 * parity, 1 stop bit), identifies and selects servos, reads and writes their
 * parameters, watches alarms and monitors, and takes what it knows about a
 * model from the servo model database library Tvdbase (libtvdbase.so, loaded
 * by absolute path from this library's own folder when this library is
 * loaded).
 *
 * Calling order. TvDLLInitialAPI (language) -> TvConnectRSOpenComm (port) ->
 * TvConnectDetectServo or TvConnectAutoDetectServo -> TvConnectSelectServo ->
 * queries, parameters, monitors -> TvConnectReleaseServo ->
 * TvConnectRSCloseComm -> TvDLLExitAPI. A host without a drive selects a
 * dummy servo (axis -1) with TvConnectSelectDummy instead of opening a port.
 *
 * Ports. Ports 1 to 9 are the serial ports "COM1" to "COM9" of the
 * suite's port map (the same names KivoStudio offers, pseudo-terminals of
 * the drive simulator among them).
 *
 * Results. Every function returns TRUE (1) on success and FALSE (0) on
 * failure. A failure first stores a TvErrorCode (TV_ERR_* below), which
 * TvGetLastError gives until the next failure: success never clears it. The
 * store is one value for the whole process, not one per thread. A refused
 * call changes nothing but that store. Codes of Tvdbase (0x2A0000nn,
 * 0x2Bss0000 + n, tvdbase.h) are passed on unchanged.
 *
 * Gates. Most calls name an axis (0 to 15 while a port is open; -1 the
 * dummy servo). The "servo gate" refuses with TV_ERR_STATE when no servo is
 * selected, TV_ERR_ARG1 when the axis is out of range and
 * TV_ERR_NOT_SELECTED_AXIS when it is not the selected servo's axis; the
 * "servo-or-dummy gate" takes axis -1 while a dummy is selected and
 * otherwise is the servo gate. Argument codes TV_ERR_ARG1 ... TV_ERR_ARG5
 * name the 1-based position of the argument that is out of range or null.
 *
 * Threads. Any thread may call any function; calls are not serialised
 * against each other. All drive traffic goes through one comm thread that
 * owns the port and serves one exchange at a time, calls before pollers.
 * Calls that talk to the drive block until the exchange ends (at most
 * about 2.6 s for a drive that does not answer: three tries of 750 ms).
 * The library runs its own threads: the comm thread, a keep-alive while a
 * servo is selected, the auto-detect scan, the alarm monitor and up to ten
 * monitor-group pollers. Closing the port stops the keep-alive, the alarm
 * monitor and the pollers; unloading the library stops every thread.
 *
 * Memory. Every record and array is the caller's; the library writes into
 * it during the call (the auto-detect scan: until it reports done) and keeps
 * no pointer afterwards. The room an output needs is given with each
 * function; the library never writes beyond it.
 *
 * Text. UTF-8 (also the Japanese texts of language 1). Text fields are
 * NUL-terminated and cut at a character boundary to fit.
 */
#ifndef TVZELTA_H
#define TVZELTA_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define TVZ_STATIC_ASSERT static_assert
#else
#define TVZ_STATIC_ASSERT _Static_assert
#endif

#if defined(__GNUC__)
#define TVZ_API __attribute__((visibility("default")))
#else
#define TVZ_API
#endif

typedef int32_t TvBool; /* TRUE 1, FALSE 0 */
typedef int32_t TvErrorCode;

/* Result codes kept for TvGetLastError. */
#define TV_OK 0
#define TV_ERR_NO_DATABASE_LIBRARY 0x21000001  /* libtvdbase.so could not be loaded */
#define TV_ERR_LANGUAGE 0x21000002             /* language not 1 or 2, or its master database missing */
#define TV_ERR_WRITE_PROTECTED 0x21000005      /* the drive is write-protected */
#define TV_ERR_NO_DATABASE_FUNCTION 0x21001001 /* a function missing from libtvdbase.so */
#define TV_ERR_INTERNAL 0x2100FFFF             /* memory, thread, queue; no running link; a build datum unreadable */
#define TV_ERR_ARG1 0x22000001                 /* argument n out of range or null: 0x2200000n */
#define TV_ERR_ARG2 0x22000002
#define TV_ERR_ARG3 0x22000003
#define TV_ERR_ARG4 0x22000004
#define TV_ERR_ARG5 0x22000005
#define TV_ERR_PORT_ALREADY_OPEN 0x22000011
#define TV_ERR_NOT_OPEN_PORT 0x22000012
#define TV_ERR_STATE 0x22000021             /* the library is not in the state the call needs */
#define TV_ERR_NOT_SELECTED_AXIS 0x22000022 /* the axis is not the selected servo's */
#define TV_ERR_PORT_OPEN_FAILED 0x23000001
#define TV_ERR_PORT_CLOSE_FAILED 0x23000002
#define TV_ERR_LINK 0x23000003              /* not written, bad framing, bad checksum, unexpected reply, port closed */
#define TV_ERR_TIMEOUT 0x23000004           /* no complete reply within 750 ms, three times */
#define TV_ERR_NOT_AVAILABLE 0x23000021     /* register or drive not available (no servo at the axis) */
#define TV_ERR_REFUSED 0x23000022           /* the drive refused a single read or write */
#define TV_ERR_BLOCK_READ_REFUSED 0x2300FF01
#define TV_ERR_BLOCK_WRITE_REFUSED 0x2300FF02
#define TV_ERR_MODE_UNEXPECTED 0x2300FF03
#define TV_ERR_NOT_FOUND 0x2400FF01         /* not in the model tables or caches */
#define TV_ERR_BUSY 0x2F000300              /* a worker still runs, or a group in the wrong polling state */
#define TV_ERR_SERVO_OFF 0x2F000301
#define TV_ERR_MODE_NOT_ENTERED 0x2F000302

#define TV_LANGUAGE_JAPANESE 1
#define TV_LANGUAGE_ENGLISH 2
#define TV_DUMMY_AXIS (-1)
#define TV_MAX_AXIS 15

/* Servo ids (model families) with a meaning of their own. */
#define TV_SERVO_UNKNOWN 0xFFFF   /* a family the library does not know */
#define TV_SERVO_ABSENT 0xFFFE    /* no servo answers at the axis */
#define TV_NO_OPTION 0xFFFD

/* States of a status record (TvWorkerState); 2 or more ends an operation. */
#define TV_STATE_STARTED 0
#define TV_STATE_RUNNING 1
#define TV_STATE_DONE 2
#define TV_STATE_ABORTED 4
#define TV_STATE_LINK_ERROR 5
#define TV_STATE_REFUSED 6
#define TV_STATE_OTHER_ERROR 7
#define TV_STATE_REFUSED_AT_START 8

/* Room of text outputs, terminating NUL included. */
#define TV_SERVOCELL_NAME_SIZE 256 /* TvGetServocellName */
#define TV_HELP_PATH_SIZE 256      /* TvGetHelpID */
#define TV_PRODUCT_TEXT_SIZE 256   /* TvGetProductName */
/* TvGetFunctionSupport writes supported[id - 1] for function ids 1 ... this. */
#define TV_FUNCTION_SUPPORT_SIZE 64
#define TV_MONITOR_GROUPS 10
#define TV_MONITOR_GROUP_ITEMS 100

#pragma pack(push, 1)

/* Progress (or latest value) and state of an operation or monitored item. */
typedef struct TvStatusRecord {
    int32_t value;
    int32_t state;
} TvStatusRecord;
TVZ_STATIC_ASSERT(sizeof(TvStatusRecord) == 8, "TvStatusRecord is 8 bytes");

/* What identification found at an axis. A value that could not be read
 * keeps its default: 0xFFFF for versions and codes, 0 for the motor id, an
 * empty text for names. */
typedef struct TvServoRecord {
    int16_t axis;             /* -1 for a dummy */
    int32_t servo_id;         /* model family 0 ... 11, TV_SERVO_UNKNOWN, TV_SERVO_ABSENT */
    char servo_name[20];      /* with capacity and voltage symbols */
    int32_t servo_qmod;       /* special-variant version */
    int32_t servo_firm;       /* firmware version */
    int32_t capacity_code;    /* power-rating id */
    int32_t option_id;        /* always TV_NO_OPTION */
    char option_name[20];     /* empty */
    int32_t option_qmod;      /* 0xFFFF */
    int32_t option_firm;      /* 0xFFFF */
    int32_t motor_id;
    char motor_name[20];      /* with capacity, voltage and encoder symbols */
    int32_t encoder_code;     /* low byte resolution in bits; high byte 0 incremental */
    int32_t encoder_firm;
} TvServoRecord;
TVZ_STATIC_ASSERT(sizeof(TvServoRecord) == 102, "TvServoRecord is 102 bytes");

/* One item of a monitor group. */
typedef struct TvMonitorItem {
    int16_t action; /* 0 not polled, 1 polled */
    int16_t axis;
    int32_t monitor_id;
} TvMonitorItem;
TVZ_STATIC_ASSERT(sizeof(TvMonitorItem) == 8, "TvMonitorItem is 8 bytes");

/* A parameter as the model database describes it (the layout of
 * TvdbParameterRecord); both addresses are register numbers 0 ... 0xFFFF. */
typedef struct TvPrmInfo {
    int32_t parameter_id;
    char user_constant[20];
    char category_name[128];
    char parameter_name[60];
    int32_t nibble_data_id;
    int32_t dec_data_id;
    int32_t decdata_num;
    int32_t volatile_address;
    int32_t nonvolatile_address;
    int16_t size;
    char unit[30];
    float unit_multiplier;
    char unit_name[20];
    int32_t max;
    int32_t min;
    int16_t max_check;
    int16_t min_check;
    int32_t initial_value;
    int16_t edit_type;
    int16_t disp_type;
    int16_t user_level;
    int16_t control_mode;
    int16_t effective_timing;
    int32_t fixed_id;
    char parameter_help[128];
} TvPrmInfo;
TVZ_STATIC_ASSERT(sizeof(TvPrmInfo) == 446, "TvPrmInfo is 446 bytes");

typedef struct TvMonitorInfo {
    int32_t monitor_id;
    char user_constant[20]; /* database monitors: the first 19 bytes of the name */
    char category_name[128];
    char monitor_name[128];
    int16_t display_type;
    char on_content[128];
    char off_content[128];
    int16_t size;
    char unit[50];
    float unit_multiplier;
    char unit_name[50];
    int16_t bit_position;
    int32_t address;
    int16_t user_level;
    int16_t control_mode;
    char help_path[128];
} TvMonitorInfo;
TVZ_STATIC_ASSERT(sizeof(TvMonitorInfo) == 782, "TvMonitorInfo is 782 bytes");

/* One digit of a nibble-coded parameter: its description, then the texts of
 * its values 0 ... F; the last 32 bytes are not written. */
typedef struct TvNibbleDigitInfo {
    char description[128];
    char values[16][128];
    char reserved[32];
} TvNibbleDigitInfo;
TVZ_STATIC_ASSERT(sizeof(TvNibbleDigitInfo) == 2208, "TvNibbleDigitInfo is 2208 bytes");

typedef struct TvNibbleInfo {
    TvNibbleDigitInfo digits[4]; /* digit 0 first */
} TvNibbleInfo;
TVZ_STATIC_ASSERT(sizeof(TvNibbleInfo) == 8832, "TvNibbleInfo is 8832 bytes");

/* The layout of TvdbAlarmRecord. */
typedef struct TvAlarmInfo {
    int32_t alarm_code;
    char alarm_name[50];
    int16_t alarm_output;
    char help_path[128];
} TvAlarmInfo;
TVZ_STATIC_ASSERT(sizeof(TvAlarmInfo) == 184, "TvAlarmInfo is 184 bytes");

typedef struct TvCapacityEntry {
    char symbol[25];
    int32_t power_id;
} TvCapacityEntry;
TVZ_STATIC_ASSERT(sizeof(TvCapacityEntry) == 29, "TvCapacityEntry is 29 bytes");

/* An IO signal (the layout of TvdbIOEntry). */
typedef struct TvIOEntry {
    char logical_name[20];
    char physical_name[20];
    int16_t positive_logic;
    int16_t reverse;
} TvIOEntry;
TVZ_STATIC_ASSERT(sizeof(TvIOEntry) == 44, "TvIOEntry is 44 bytes");

#pragma pack(pop)

/* ---- Frame ---------------------------------------------------------------- */

/* The code of the most recent failure since the library was loaded (0 if
 * none). Always TRUE; code must not be null. */
TVZ_API TvBool TvGetLastError(int32_t* code);

/* ---- Set-up and module information ---------------------------------------- */

/* Prepares the working model database of the language (1 Japanese, 2
 * English). Already initialised: TV_ERR_STATE; language: TV_ERR_ARG1;
 * database failures as Tvdbase gives them. */
TVZ_API TvBool TvDLLInitialAPI(int16_t language);
/* Closes and deletes the working database. Not initialised: TV_ERR_STATE;
 * a failure leaves the library initialised. */
TVZ_API TvBool TvDLLExitAPI(void);
/* This library's file version as a number (1.0.2.5 gives 1.02). Null:
 * TV_ERR_ARG1; a version the file does not carry: TV_ERR_INTERNAL. */
TVZ_API TvBool TvDLLGetAPIVer(float* version);
/* libtvdbase.so's file version. Not initialised: TV_ERR_STATE; null:
 * TV_ERR_ARG1; library missing: TV_ERR_NO_DATABASE_LIBRARY; no version:
 * TV_ERR_INTERNAL. */
TVZ_API TvBool TvDLLGetDBVer(float* version);
/* The release date of the master model database of the language. Not
 * initialised: TV_ERR_STATE; null year, month, day: TV_ERR_ARG1 ... 3;
 * library missing: TV_ERR_NO_DATABASE_LIBRARY; master missing:
 * TV_ERR_LANGUAGE; date unreadable: TV_ERR_INTERNAL. */
TVZ_API TvBool TvDLLGetDBDate(int16_t* year, int16_t* month, int16_t* day);

/* ---- Connection and identification ---------------------------------------- */

/* Opens port "COM<port>" (1 ... 9) and starts the comm thread. A baud rate
 * other than 110, 150, 300, 600, 1200, 1800, 2400, 3600, 4800, 7200, 9600,
 * 14400, 19200, 38400, 57600, 115200 becomes 9600. A port open already:
 * TV_ERR_PORT_ALREADY_OPEN; port: TV_ERR_ARG1; the port cannot be opened:
 * TV_ERR_PORT_OPEN_FAILED. */
TVZ_API TvBool TvConnectRSOpenComm(int16_t port, uint32_t baud);
/* Stops the keep-alive, the alarm monitor and the group pollers, closes the
 * port and ends the comm thread. No port: TV_ERR_STATE; the auto-detect scan
 * runs: TV_ERR_BUSY; port: TV_ERR_ARG1; another port: TV_ERR_NOT_OPEN_PORT. */
TVZ_API TvBool TvConnectRSCloseComm(int16_t port);
/* Identifies the servo at the axis. No port: TV_ERR_STATE; axis: TV_ERR_ARG1;
 * null: TV_ERR_ARG2; link failures of the identification registers. */
TVZ_API TvBool TvConnectDetectServo(int16_t axis, TvServoRecord* record);
/* Scans axes 0 ... max_axis in a thread of its own and returns at once;
 * each servo found goes to records[*found] and *found grows (records needs
 * room for max_axis + 1). An axis where no servo answers is not counted.
 * TvConnectAutoDetectServoMonitor tells when the scan is done. No port:
 * TV_ERR_STATE; a scan runs: TV_ERR_BUSY; max_axis: TV_ERR_ARG1; records,
 * found null: TV_ERR_ARG2, TV_ERR_ARG3. */
TVZ_API TvBool TvConnectAutoDetectServo(int16_t max_axis, TvServoRecord records[], int16_t* found);
/* {axis being scanned, state}; state 2 when the scan is done. Null: TV_ERR_ARG1. */
TVZ_API TvBool TvConnectAutoDetectServoMonitor(TvStatusRecord* status);
/* Builds the servo's model tables and caches and starts the keep-alive. No
 * port or a servo selected: TV_ERR_STATE; null or axis: TV_ERR_ARG1. */
TVZ_API TvBool TvConnectSelectServo(const TvServoRecord* record);
/* Builds the tables and caches of an off-line servo (record axis -1). A
 * dummy selected: TV_ERR_STATE; null or another axis: TV_ERR_ARG1. */
TVZ_API TvBool TvConnectSelectDummy(const TvServoRecord* record);
/* Allows monitor groups without a selected servo. No port or selected
 * already: TV_ERR_STATE; count: TV_ERR_ARG1; null: TV_ERR_ARG2; a record's
 * axis: TV_ERR_ARG1. */
TVZ_API TvBool TvConnectSelectMonitor(int16_t count, const TvServoRecord records[]);
TVZ_API TvBool TvConnectReleaseServo(void);
TVZ_API TvBool TvConnectReleaseDummy(void);
TVZ_API TvBool TvConnectReleaseMonitor(void);

/* ---- Information ---------------------------------------------------------- */

/* Servo gate; null: TV_ERR_ARG3. */
TVZ_API TvBool TvGetAlarmInfo(int16_t axis, int32_t alarm_code, TvAlarmInfo* info);
/* The alarm code that means no alarm (0x99). Servo gate; null: TV_ERR_ARG2. */
TVZ_API TvBool TvGetAlarmNormalID(int16_t axis, int32_t* code);
/* {latest alarm register value, state}. Monitor off: TV_ERR_STATE; axis
 * gate; null: TV_ERR_ARG2. */
TVZ_API TvBool TvGetAlarmMonitor(int16_t axis, TvStatusRecord* status);
/* Reads the alarm register about every 1.1 s in a thread of its own. */
TVZ_API TvBool TvStartAlarmMonitor(int16_t axis);
TVZ_API TvBool TvStopAlarmMonitor(int16_t axis);
/* Power ratings of a servo model; entries needs room for *count of
 * TvGetCapacityNumber (the library writes no more than the database has). */
TVZ_API TvBool TvGetCapacityNumber(int32_t servo_id, int16_t* count);
TVZ_API TvBool TvGetCapacityList(int32_t servo_id, TvCapacityEntry entries[]);
/* Servo models offered off line; ids needs room for the count. */
TVZ_API TvBool TvGetServocellNumber(int16_t* count);
TVZ_API TvBool TvGetServocellIdList(int32_t ids[]);
/* The model name with capacity and voltage symbols; name has room for
 * TV_SERVOCELL_NAME_SIZE bytes. */
TVZ_API TvBool TvGetServocellName(int32_t servo_id, int32_t power_id, char* name);
/* Special-variant counts of model types 1 and 2; ids needs room for the count of the kind. */
TVZ_API TvBool TvGetQmodNumber(int32_t servo_id, int16_t counts[2]);
TVZ_API TvBool TvGetQmodList(int32_t servo_id, int16_t kind, int32_t ids[]);
/* The help topic of a screen; path has room for TV_HELP_PATH_SIZE bytes.
 * Unknown topic: TV_ERR_NOT_FOUND. */
TVZ_API TvBool TvGetHelpID(int16_t axis, int16_t topic, char* path);
/* supported[id - 1] := use flag of each function the model lists (ids 1 ...
 * TV_FUNCTION_SUPPORT_SIZE); other entries are left as they are.
 * Servo-or-dummy gate; null: TV_ERR_ARG2. */
TVZ_API TvBool TvGetFunctionSupport(int16_t axis, int16_t supported[]);
/* Items 1 servo name, 11 option name, 21 motor name, 14 empty, 4 and 22 help
 * paths, 23 encoder resolution text, 24 encoder kind; text has room for
 * TV_PRODUCT_TEXT_SIZE bytes. Servo-or-dummy gate; null: TV_ERR_ARG3; item:
 * TV_ERR_ARG2. */
TVZ_API TvBool TvGetProductName(int16_t axis, int16_t item, char* text);
/* Items 2 and 13 servo firmware, 3 servo Qmod, 12 option Qmod, 25 encoder
 * firmware, 23 encoder resolution. */
TVZ_API TvBool TvGetProductValue(int16_t axis, int16_t item, int32_t* value);
TVZ_API TvBool TvGetRotationDir(int16_t axis, int16_t* direction);
TVZ_API TvBool TvGetServoOn(int16_t axis, int32_t* on);
/* Switch the servo on or off unless it is so already; *on is read back after 100 ms. */
TVZ_API TvBool TvServoOn(int16_t axis, int32_t* on);
TVZ_API TvBool TvServoOff(int16_t axis, int32_t* on);

/* ---- Parameters ----------------------------------------------------------- */

TVZ_API TvBool TvGetPrmNumber(int16_t axis, int16_t* count);
/* ids needs room for the count TvGetPrmNumber gave for the same selection. */
TVZ_API TvBool TvGetPrmIdList(int16_t axis, int32_t ids[]);
TVZ_API TvBool TvGetPrmInfo(int16_t axis, int32_t parameter_id, TvPrmInfo* info);
TVZ_API TvBool TvGetPrmNibbleInfo(int16_t axis, int32_t nibble_data_id, TvNibbleInfo* info);
/* Reads the parameter's nonvolatile register (mode is not used). */
TVZ_API TvBool TvGetPrmValue(int16_t axis, int16_t mode, int32_t parameter_id, int32_t* value);
/* Writes the nonvolatile (target 0) or volatile (target 1) register. */
TVZ_API TvBool TvSetPrmValue(int16_t axis, int16_t target, int32_t parameter_id, int32_t value);

/* ---- Monitors ------------------------------------------------------------- */

/* Categories 1 ... 4. */
TVZ_API TvBool TvGetMonitorNumber(int16_t axis, int16_t category, int16_t* count);
TVZ_API TvBool TvGetMonitorID(int16_t axis, int16_t category, int16_t index, int32_t* id);
TVZ_API TvBool TvGetMonitorInfo(int16_t axis, int32_t monitor_id, TvMonitorInfo* info);
/* IO monitor tables: kind 3 inputs, 4 outputs. */
TVZ_API TvBool TvMakeIOMonitorTable(int16_t axis, int16_t kind);
TVZ_API TvBool TvClearIOMonitorTable(int16_t axis, int16_t kind);
TVZ_API TvBool TvGetMonitorLogicalNameNumber(int16_t axis, int16_t kind, int32_t monitor_id, int16_t* count);
/* An index beyond the monitor's signals leaves entry as it is and succeeds. */
TVZ_API TvBool TvGetMonitorLogicalName(int16_t axis, int16_t kind, int32_t monitor_id, int16_t index,
                                       TvIOEntry* entry);
/* Monitor groups 1 ... 10 of up to 100 items, each polled by a thread of its
 * own (one read per 10 ms). A selected servo or a monitor connection is
 * needed. */
TVZ_API TvBool TvAddMonitorGroup(int16_t group, int16_t count, const TvMonitorItem items[]);
TVZ_API TvBool TvModifyMonitorAction(int16_t group, int16_t item, int16_t action);
TVZ_API TvBool TvStartMonitor(int16_t group);
TVZ_API TvBool TvStopMonitor(int16_t group);
/* {value, state} of each item of the group; data needs room for the group's
 * item count. States: 0 not polled, 1 valid, 2 poller stopped, 5 link
 * error, 6 refused, 7 other error. */
TVZ_API TvBool TvGetMonitorData(int16_t group, TvStatusRecord data[]);

#ifdef __cplusplus
}
#endif

#undef TVZ_STATIC_ASSERT

#endif /* TVZELTA_H */
