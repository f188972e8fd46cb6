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
 * against each other, with one exception: the Begin and End of the long
 * operations (below), the calls that start or stop their workers, and every
 * call that switches the servo or starts or stops a motion (TvServoOn,
 * TvServoOff, the ServoOn and ServoOff of the analysis and the inertia
 * identification, TvJogStart, TvJogStop, TvOriginSearchStart,
 * TvOriginSearchAbort) run one at a time, each waiting while another runs.
 * One that waited for another thread's End finds its family closed and is
 * refused with TV_ERR_STATE: nothing it would have sent reaches the drive
 * after that End. All drive traffic goes through one comm thread that owns
 * the port and serves one exchange at a time, calls before pollers.
 * Calls that talk to the drive block until the exchange ends (at most
 * about 2.6 s for a drive that does not answer: three tries of 750 ms).
 * The library runs its own threads: the comm thread, a keep-alive while a
 * servo is selected, the auto-detect scan, the alarm monitor, up to ten
 * monitor-group pollers and one worker per long-operation family (below).
 * Closing the port stops the keep-alive, the alarm monitor and the pollers;
 * unloading the library stops every thread. A process made by fork()
 * without exec starts with the library as after its load (no port open,
 * nothing selected or initialised, none of its parent's threads): the
 * port, link and threads are its parent's, and its end leaves them alone.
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

/* The records TVZELTA passes on from the model database are that library's
 * own: the drive library cannot run without it, and one definition keeps the
 * two layouts from drifting apart. */
#include "servodb/include/tvdbase.h"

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
#define TV_ERR_INTERNAL 0x2100FFFF /* memory, thread, queue; no running link; a build datum unreadable */
#define TV_ERR_ARG1 0x22000001     /* argument n out of range or null: 0x2200000n */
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
#define TV_ERR_LINK 0x23000003    /* not written, bad framing, bad checksum, unexpected reply, port closed */
#define TV_ERR_TIMEOUT 0x23000004 /* no complete reply within 750 ms, three times */
#define TV_ERR_NOT_AVAILABLE 0x23000021 /* register or drive not available (no servo at the axis) */
#define TV_ERR_REFUSED 0x23000022       /* the drive refused a single read or write */
#define TV_ERR_BLOCK_READ_REFUSED 0x2300FF01
#define TV_ERR_BLOCK_WRITE_REFUSED 0x2300FF02
#define TV_ERR_MODE_UNEXPECTED 0x2300FF03
#define TV_ERR_NOT_FOUND 0x2400FF01 /* not in the model tables or caches */
#define TV_ERR_BUSY 0x2F000300      /* a worker still runs, or a group in the wrong polling state */
#define TV_ERR_SERVO_OFF 0x2F000301
#define TV_ERR_MODE_NOT_ENTERED 0x2F000302

#define TV_LANGUAGE_JAPANESE 1
#define TV_LANGUAGE_ENGLISH 2
#define TV_DUMMY_AXIS (-1)
#define TV_MAX_AXIS 15

/* Servo ids (model families) with a meaning of their own. */
#define TV_SERVO_UNKNOWN 0xFFFF /* a family the library does not know */
#define TV_SERVO_ABSENT 0xFFFE  /* no servo answers at the axis */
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
#define TV_SIGNAL_NAME_SIZE 128    /* TvAdjAnalogMon...GetName */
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
    int16_t axis;          /* -1 for a dummy */
    int32_t servo_id;      /* model family 0 ... 11, TV_SERVO_UNKNOWN, TV_SERVO_ABSENT */
    char servo_name[20];   /* with capacity and voltage symbols */
    int32_t servo_qmod;    /* special-variant version */
    int32_t servo_firm;    /* firmware version */
    int32_t capacity_code; /* power-rating id */
    int32_t option_id;     /* always TV_NO_OPTION */
    char option_name[20];  /* empty */
    int32_t option_qmod;   /* 0xFFFF */
    int32_t option_firm;   /* 0xFFFF */
    int32_t motor_id;
    char motor_name[20];  /* with capacity, voltage and encoder symbols */
    int32_t encoder_code; /* low byte resolution in bits; high byte 0 incremental */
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

/* A parameter as the model database describes it; both addresses are
 * reduced to register numbers 0 ... 0xFFFF. */
typedef TvdbParameterRecord TvPrmInfo;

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

typedef TvdbAlarmRecord TvAlarmInfo;

typedef struct TvCapacityEntry {
    char symbol[25];
    int32_t power_id;
} TvCapacityEntry;
TVZ_STATIC_ASSERT(sizeof(TvCapacityEntry) == 29, "TvCapacityEntry is 29 bytes");

/* An IO signal. */
typedef TvdbIOEntry TvIOEntry;

/* ---- Records of the long operations ---- */

/* Conditions of a mechanical analysis (TvFFTSetCondition). */
typedef struct TvFftCondition {
    uint16_t sampling;    /* drive cycles per trace sample (register 5002) */
    uint16_t executions;  /* each one forward and one reverse trace */
    uint16_t rotations;   /* allowable motor rotations during the excitation (register 5007) */
    uint8_t reserved[12]; /* not read */
} TvFftCondition;
TVZ_STATIC_ASSERT(sizeof(TvFftCondition) == 18, "TvFftCondition is 18 bytes");

/* The swept sine of a mechanical analysis (TvFFTMakeRefData). */
typedef struct TvFftReference {
    int16_t kind;          /* excitation kind (1); not read */
    int16_t waveform;      /* command waveform (1); not read */
    uint16_t amplitude;    /* in percent */
    int16_t offset;        /* added to every sample */
    uint16_t time_base;    /* microseconds between two samples, not 0 */
    float start_frequency; /* Hz */
    float end_frequency;   /* Hz */
} TvFftReference;
TVZ_STATIC_ASSERT(sizeof(TvFftReference) == 18, "TvFftReference is 18 bytes");

/* An excitation kind of the mechanical analysis. */
typedef struct TvFftRefTypeEntry {
    int16_t id;
    char name[60];
    char unit[30];
} TvFftRefTypeEntry;
TVZ_STATIC_ASSERT(sizeof(TvFftRefTypeEntry) == 92, "TvFftRefTypeEntry is 92 bytes");

/* An entry of a list of ids with a text: command waveforms, IO trace
 * signals, trigger edges, inertia reference types. */
typedef struct TvSignalEntry {
    int16_t id;
    char name[60];
} TvSignalEntry;
TVZ_STATIC_ASSERT(sizeof(TvSignalEntry) == 62, "TvSignalEntry is 62 bytes");

/* A quantity the data trace can record. */
typedef struct TvTraceTypeEntry {
    int16_t id;
    char name[60];
    char unit[30];
    int32_t full_scale;
} TvTraceTypeEntry;
TVZ_STATIC_ASSERT(sizeof(TvTraceTypeEntry) == 96, "TvTraceTypeEntry is 96 bytes");

/* What a data trace records and how it triggers. */
typedef struct TvTraceSetup {
    int16_t type[2];       /* trace type id of analog channels 1 and 2 */
    int16_t io[2];         /* IO signal id of IO channels 1 and 2 */
    uint16_t sampling;     /* drive cycles per sample */
    uint16_t pretrigger;   /* samples recorded before the trigger */
    uint16_t trigger_kind; /* 0 none, 1 / 2 level of analog channel 1 / 2, 3 / 4 IO channel 1 / 2 */
    int16_t trigger_level; /* in the unit of the triggering channel */
    uint16_t trigger_edge; /* 0 none, 1 rising, 2 falling, 3 both */
} TvTraceSetup;
TVZ_STATIC_ASSERT(sizeof(TvTraceSetup) == 18, "TvTraceSetup is 18 bytes");

/* The control type of the gain tuning: a digit of a parameter and its value. */
typedef struct TvGainControlType {
    int32_t parameter_id;
    int16_t digit;
    int32_t value;
} TvGainControlType;
TVZ_STATIC_ASSERT(sizeof(TvGainControlType) == 10, "TvGainControlType is 10 bytes");

/* A level of the online rigidity setting. */
typedef struct TvRigiditySetting {
    int16_t level; /* 1 ... 10 */
    char text[60];
} TvRigiditySetting;
TVZ_STATIC_ASSERT(sizeof(TvRigiditySetting) == 62, "TvRigiditySetting is 62 bytes");

/* A parameter the inertia identification sets before it runs. */
typedef struct TvInertiaPrmType {
    int32_t parameter_id;
    int32_t value;
    int32_t flag;
} TvInertiaPrmType;
TVZ_STATIC_ASSERT(sizeof(TvInertiaPrmType) == 12, "TvInertiaPrmType is 12 bytes");

/* Where the inertia identification stands. */
typedef struct TvInertiaStatusRecord {
    int32_t try_count;
    int32_t step;   /* 1-10 setting, 101-110 detection, 200 complete, 201 failed */
    char text[128]; /* the step's text, empty for another step */
} TvInertiaStatusRecord;
TVZ_STATIC_ASSERT(sizeof(TvInertiaStatusRecord) == 136, "TvInertiaStatusRecord is 136 bytes");

/* A control mode of the user parameters. */
typedef struct TvControlModeEntry {
    int16_t code;
    char text[50];
} TvControlModeEntry;
TVZ_STATIC_ASSERT(sizeof(TvControlModeEntry) == 52, "TvControlModeEntry is 52 bytes");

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

/* ==== Long operations ==========================================================
 *
 * Each family opens with its Begin and closes with its End. Begin needs a
 * selected servo and no other family open (the exclusive operation): else
 * TV_ERR_STATE; then the axis (TV_ERR_ARG1, TV_ERR_NOT_SELECTED_AXIS).
 * Between Begin and End the family's calls take the "family gate": the
 * family open (else TV_ERR_STATE), then the axis. Null pointers give the
 * argument's code (TV_ERR_ARG1 ... TV_ERR_ARG5).
 *
 * A step that takes long runs in a worker thread of the family and the
 * call returns at once; its Monitor or Complete call copies {progress or
 * value, state} or the state of its status record, which ends at a state
 * of 2 (TV_STATE_DONE) or more: 4 aborted, 5 link error, 6 refused by the
 * drive, 7 other error, 8 the drive refused to start the function. A
 * worker's failure shows only there. A step started while the family's
 * worker still runs: TV_ERR_BUSY. Abort and End may come from any thread:
 * they ask the worker to stop, wait until it has ended (at most one link
 * exchange, about 2.6 s on a silent line, after the request, or the rest of
 * a fixed wait of its drive function) and only then free what it used.
 *
 * Arrays. A list is written with exactly the number of entries its Number
 * call (or its count argument) gives; calls with a count pointer and an
 * array take *count on entry as the room of the array, write no more than
 * that and give back the length of the list.
 */

/* ---- Mechanical analysis -------------------------------------------------- */

/* Opens the analysis on the selected servo's axis (or the dummy, -1, for
 * the lists, the amplitude and the help only) and reads the drive's
 * sampling cycle. A cycle of 0: TV_ERR_INTERNAL. */
TVZ_API TvBool TvFFTBegin(int16_t axis);
/* Waits for the worker (an upload or a vibration is stopped), leaves the
 * drive's analysis mode and frees the measurement. Drive still in a mode:
 * TV_ERR_MODE_NOT_ENTERED and the analysis stays open. */
TVZ_API TvBool TvFFTEnd(int16_t axis);
/* 1 excitation kind / 1 command waveform. */
TVZ_API TvBool TvFFTGetRefTypeNumber(int16_t axis, int16_t* count);
TVZ_API TvBool TvFFTGetCommandTypeNumber(int16_t axis, int16_t* count);
TVZ_API TvBool TvFFTGetRefTypeList(int16_t axis, TvFftRefTypeEntry* list);
TVZ_API TvBool TvFFTGetCommandTypeList(int16_t axis, TvSignalEntry* list);
/* Kind 1: 300 (%); another kind TV_ERR_NOT_FOUND. */
TVZ_API TvBool TvFFTGetAmplitudeData(int16_t axis, int16_t kind, int16_t* max);
/* path has room for TV_HELP_PATH_SIZE bytes. */
TVZ_API TvBool TvFFTGetHelpID(int16_t axis, char* path);
/* The drive's sampling cycle in microseconds. */
TVZ_API TvBool TvFFTGetSamplingCycle(int16_t axis, int16_t* cycle);
/* Sampling settings 2 ... 2500 / cycle. */
TVZ_API TvBool TvFFTGetPeriodRange(int16_t axis, int16_t* min, int16_t* max);
TVZ_API TvBool TvFFTSetCondition(int16_t axis, const TvFftCondition* condition);
/* Builds the swept sine; a time base of 0: TV_ERR_ARG2; a drive reference
 * divisor of 0: TV_ERR_INTERNAL. */
TVZ_API TvBool TvFFTMakeRefData(int16_t axis, const TvFftReference* reference);
/* Uploads the excitation in 8 blocks (worker; progress 12 ... 100). Needs
 * TvFFTMakeRefData. */
TVZ_API TvBool TvFFTTransferRefData(int16_t axis);
TVZ_API TvBool TvFFTTransferRefDataMonitor(int16_t axis, TvStatusRecord* status);
/* Stops the upload before its next block (state 4) and waits for it. */
TVZ_API TvBool TvFFTTransferRefAbort(int16_t axis);
/* The servo on in the analysis mode, or off; *on as read back after 100 ms.
 * Off first ends a vibration that runs (its state 4, unless it was done):
 * its start never reaches the drive after the stop. On after TvFFTEnd, also
 * one that another thread ran while this call waited: TV_ERR_STATE. */
TVZ_API TvBool TvFFTServoOn(int16_t axis, int32_t* on);
TVZ_API TvBool TvFFTServoOff(int16_t axis, int32_t* on);
/* Excites direction 1 (forward) or 2 (reverse) (worker, about 2 s). Needs
 * the conditions and the upload; the drive not in the analysis mode:
 * TV_ERR_MODE_NOT_ENTERED; the servo off: TV_ERR_SERVO_OFF. */
TVZ_API TvBool TvFFTStartVibration(int16_t axis, int16_t direction);
TVZ_API TvBool TvFFTStartVibrationComplete(int16_t axis, int16_t* state);
TVZ_API TvBool TvFFTGetVibrationStatus(int16_t axis, int16_t* status);
/* Reads the response back (worker; progress 12 ... 100) and adds it to the
 * spectra; after 2 x executions traces the averaged response is ready. */
TVZ_API TvBool TvFFTTransferTraceData(int16_t axis);
TVZ_API TvBool TvFFTTransferTraceDataMonitor(int16_t axis, TvStatusRecord* status);
/* The first offered frequency, the frequency step (Hz) and the number of
 * values TvFFTGetFFTData writes (410). */
TVZ_API TvBool TvFFTGetDataSize(int16_t axis, float* first, float* step, int16_t* count);
/* *count of TvFFTGetDataSize values from the first offered frequency: kind
 * 1 / 2 real / imaginary part of the averaged response, 3 reference and 4
 * response auto-spectrum, 5 / 6 real / imaginary part of the cross
 * spectrum, 7 coherence. */
TVZ_API TvBool TvFFTGetFFTData(int16_t axis, int16_t kind, double values[]);
/* Up to three resonance frequencies and one anti-resonance (Hz) within the
 * offered frequencies; no resonance: count 0 and three zeros. */
TVZ_API TvBool TvFFTGetResonancePoint(int16_t axis, int16_t* count, int16_t frequencies[3],
                                      int16_t* anti_found, int16_t* anti_frequency);
/* Clears the results and the steps done. */
TVZ_API TvBool TvFFTReset(int16_t axis);

/* ---- Data trace ----------------------------------------------------------- */

/* Opens the trace (also inside the gain tuning); axis -1 (a dummy
 * selected) opens the lists only. */
TVZ_API TvBool TvTraceBegin(int16_t axis);
/* Stops a trace that runs, waits for the worker and frees the samples. */
TVZ_API TvBool TvTraceEnd(int16_t axis);
/* Samples per channel: 500 for model family 0, else 1000. */
TVZ_API TvBool TvTraceGetTraceSize(int16_t axis, int16_t* samples);
TVZ_API TvBool TvTraceGetCycle(int16_t axis, int16_t* cycle);
/* 2 and 65535. */
TVZ_API TvBool TvTraceGetPeriodRange(int16_t axis, uint16_t* min, uint16_t* max);
/* Channel 1 or 2 (else TV_ERR_NOT_FOUND); also axis -1 when a dummy trace
 * is open; a model family without tables: TV_ERR_NO_DATABASE_FUNCTION. */
TVZ_API TvBool TvTraceGetTraceTypeNumber(int16_t axis, int16_t channel, int16_t* count);
TVZ_API TvBool TvTraceGetTraceTypeList(int16_t axis, int16_t channel, TvTraceTypeEntry list[]);
TVZ_API TvBool TvTraceGetIOTraceTypeNumber(int16_t axis, int16_t channel, int16_t* count);
TVZ_API TvBool TvTraceGetIOTraceTypeList(int16_t axis, int16_t channel, TvSignalEntry list[]);
/* The four trigger edges. */
TVZ_API TvBool TvTraceGetTriggerTypeNumber(int16_t axis, int16_t channel, int16_t* count);
TVZ_API TvBool TvTraceGetTriggerTypeList(int16_t axis, int16_t channel, TvSignalEntry list[]);
/* Writes the set-up to the drive. An id not in the model's tables:
 * TV_ERR_NOT_FOUND; trigger kind above 4 or edge above 3: TV_ERR_ARG2. */
TVZ_API TvBool TvTraceSetTraceSetup(int16_t axis, const TvTraceSetup* setup);
/* Reads the drive's set-up back. */
TVZ_API TvBool TvTraceGetTraceSetup(int16_t axis, TvTraceSetup* setup);
/* Runs the trace until the drive has taken it (worker). */
TVZ_API TvBool TvTraceStartTrace(int16_t axis);
TVZ_API TvBool TvTraceStartTraceComplete(int16_t axis, int32_t* state);
/* Stops the trace (the drive's trace function cleared; what it took can
 * still be transferred) and waits for the worker. */
TVZ_API TvBool TvTraceAbortTrace(int16_t axis);
/* Reads both channels (worker; progress in 16 or 8 blocks) and converts
 * them. Needs a trace taken. */
TVZ_API TvBool TvTraceTransferTraceData(int16_t axis);
TVZ_API TvBool TvTraceTransferTraceDataMonitor(int16_t axis, TvStatusRecord* status);
/* The samples of TvTraceGetTraceSize: kind 1 / 2 analog channel 1 / 2 in
 * their units, 3 / 4 IO channel 1 / 2 (0.0 or 1.0). Needs the transfer. */
TVZ_API TvBool TvTraceGetTraceData(int16_t axis, int16_t kind, float samples[]);

/* ---- Gain tuning ---------------------------------------------------------- */

/* Model families 1, 2 (tuning model 2) and 3, 7, 8, 9 (model 1); another
 * family: TV_ERR_INTERNAL. */
TVZ_API TvBool TvGainBegin(int16_t axis);
/* Refused (TV_ERR_STATE) while NCT or a trace is open inside the tuning. */
TVZ_API TvBool TvGainEnd(int16_t axis);
TVZ_API TvBool TvGainGetTuningModel(int16_t axis, int32_t* model);
TVZ_API TvBool TvGainGetControlType(int16_t axis, TvGainControlType* type);
/* 5, 23 or 28 ids; TvGainGetParameter writes that many. */
TVZ_API TvBool TvGainGetParameterNumber(int16_t axis, int16_t* count);
TVZ_API TvBool TvGainGetParameter(int16_t axis, int32_t ids[]);
TVZ_API TvBool TvGainGetHelpID(int16_t axis, char* path);
/* The level 1 ... 40 the stored tuning level stands for. */
TVZ_API TvBool TvGainGetOnePrmTuning(int16_t axis, int32_t* level);
/* Reads the present gains (worker), with two measured values K1, K2. */
TVZ_API TvBool TvGainSetKnownRes(int16_t axis, int32_t k1, int32_t k2);
TVZ_API TvBool TvGainSetUnknownRes(int16_t axis);
/* Computes and writes the gains of a level 1 ... 40 (worker). */
TVZ_API TvBool TvGainSetOnePrmTuning(int16_t axis, int32_t level);
TVZ_API TvBool TvGainSetKnownResComplete(int16_t axis, int32_t* state);
TVZ_API TvBool TvGainSetUnknownResComplete(int16_t axis, int32_t* state);
TVZ_API TvBool TvGainSetOnePrmTuningComplete(int16_t axis, int32_t* state);

/* ---- Jog -------------------------------------------------------------------- */

/* Puts the drive into its jog. Write-protected drive: TV_ERR_WRITE_PROTECTED;
 * the drive does not take the jog: TV_ERR_MODE_NOT_ENTERED. */
TVZ_API TvBool TvJogBegin(int16_t axis);
/* Drive still in a mode: TV_ERR_MODE_NOT_ENTERED, the jog stays open; a link
 * failure ends the jog all the same. */
TVZ_API TvBool TvJogEnd(int16_t axis);
TVZ_API TvBool TvJogGetJogSpeedPrmID(int16_t axis, int32_t* id);
/* 0 forward, 1 reverse. */
TVZ_API TvBool TvJogStart(int16_t axis, int16_t direction);
TVZ_API TvBool TvJogStop(int16_t axis);

/* ---- Alarm reset and traceback ---------------------------------------------- */

TVZ_API TvBool TvAlarmBegin(int16_t axis);
TVZ_API TvBool TvAlarmEnd(int16_t axis);
/* Resets the present alarm (worker, about 0.2 s). */
TVZ_API TvBool TvAlarmResetAlarm(int16_t axis);
TVZ_API TvBool TvAlarmResetAlarmComplete(int16_t axis, int32_t* state);
/* Clears the alarm traceback (worker, about 2 s). */
TVZ_API TvBool TvAlarmClearATB(int16_t axis);
TVZ_API TvBool TvAlarmClearATBComplete(int16_t axis, int32_t* state);
/* 10 traceback entries; index 0 ... 9. */
TVZ_API TvBool TvAlarmGetATBNumber(int16_t axis, int16_t* count);
TVZ_API TvBool TvAlarmGetATBAlarmID(int16_t axis, int16_t index, int32_t* code);

/* ---- Adjustments -------------------------------------------------------------
 * Seven families; SetData op 0 reads, 1 steps up, 2 steps down. The channel
 * families take a channel (1, 2) with SelectCh before SetData. */

TVZ_API TvBool TvAdjAnalogRefAutoBegin(int16_t axis);
TVZ_API TvBool TvAdjAnalogRefAutoEnd(int16_t axis);
TVZ_API TvBool TvAdjAnalogRefAutoGetOffset(int16_t axis, int32_t* speed, int32_t* torque);
/* The drive's automatic offset adjustment (worker, about 2 s). */
TVZ_API TvBool TvAdjAnalogRefAutoStart(int16_t axis);
TVZ_API TvBool TvAdjAnalogRefAutoStartComplete(int16_t axis, int32_t* state);
TVZ_API TvBool TvAdjCurrentDetectAutoBegin(int16_t axis);
TVZ_API TvBool TvAdjCurrentDetectAutoEnd(int16_t axis);
TVZ_API TvBool TvAdjCurrentDetectAutoGetOffset(int16_t axis, int32_t* u, int32_t* v);
TVZ_API TvBool TvAdjCurrentDetectAutoStart(int16_t axis);
TVZ_API TvBool TvAdjCurrentDetectAutoStartComplete(int16_t axis, int32_t* state);
TVZ_API TvBool TvAdjSpeedRefManualBegin(int16_t axis);
TVZ_API TvBool TvAdjSpeedRefManualEnd(int16_t axis);
/* Polls the motor speed about every 1.1 s until End (its status record:
 * {latest value, 1} or an error state). Polling already: TV_ERR_STATE. */
TVZ_API TvBool TvAdjSpeedRefManualGetSpeed(int16_t axis);
TVZ_API TvBool TvAdjSpeedRefManualGetSpeedMonitor(int16_t axis, TvStatusRecord* status);
TVZ_API TvBool TvAdjSpeedRefManualSetData(int16_t axis, int16_t op, int32_t* offset);
TVZ_API TvBool TvAdjTorqueRefManualBegin(int16_t axis);
TVZ_API TvBool TvAdjTorqueRefManualEnd(int16_t axis);
TVZ_API TvBool TvAdjTorqueRefManualGetTorque(int16_t axis);
TVZ_API TvBool TvAdjTorqueRefManualGetTorqueMonitor(int16_t axis, TvStatusRecord* status);
TVZ_API TvBool TvAdjTorqueRefManualSetData(int16_t axis, int16_t op, int32_t* offset);
TVZ_API TvBool TvAdjAnalogMonZeroManualBegin(int16_t axis);
TVZ_API TvBool TvAdjAnalogMonZeroManualEnd(int16_t axis);
/* The signal the channel's analog monitor shows; text has room for
 * TV_SIGNAL_NAME_SIZE bytes. */
TVZ_API TvBool TvAdjAnalogMonZeroManualGetName(int16_t axis, int16_t channel, char* text);
TVZ_API TvBool TvAdjAnalogMonZeroManualSelectCh(int16_t axis, int16_t channel);
TVZ_API TvBool TvAdjAnalogMonZeroManualSetData(int16_t axis, int16_t op, int32_t* value);
TVZ_API TvBool TvAdjAnalogMonGainManualBegin(int16_t axis);
TVZ_API TvBool TvAdjAnalogMonGainManualEnd(int16_t axis);
TVZ_API TvBool TvAdjAnalogMonGainManualGetName(int16_t axis, int16_t channel, char* text);
TVZ_API TvBool TvAdjAnalogMonGainManualSelectCh(int16_t axis, int16_t channel);
TVZ_API TvBool TvAdjAnalogMonGainManualSetData(int16_t axis, int16_t op, int32_t* value);
TVZ_API TvBool TvAdjCurrentDetectManualBegin(int16_t axis);
TVZ_API TvBool TvAdjCurrentDetectManualEnd(int16_t axis);
TVZ_API TvBool TvAdjCurrentDetectManualSelectCh(int16_t axis, int16_t channel);
TVZ_API TvBool TvAdjCurrentDetectManualSetData(int16_t axis, int16_t op, int32_t* value);

/* ---- Online autotuning, product reservation, origin search ------------------ */

TVZ_API TvBool TvOnlineATInertiaBegin(int16_t axis);
TVZ_API TvBool TvOnlineATInertiaEnd(int16_t axis);
/* The register of the identified inertia / the parameter it is stored in. */
TVZ_API TvBool TvOnlineATInertiaGetSource(int16_t axis, int32_t* address);
TVZ_API TvBool TvOnlineATInertiaGetDestination(int16_t axis, int32_t* parameter_id);
TVZ_API TvBool TvOnlineATInertiaGetMonitorInfo(int16_t axis, TvMonitorInfo* info);
/* Polls the identified inertia about every 1.1 s until stopped. */
TVZ_API TvBool TvOnlineATInertiaStartMonitor(int16_t axis);
TVZ_API TvBool TvOnlineATInertiaGetMonitor(int16_t axis, TvStatusRecord* status);
TVZ_API TvBool TvOnlineATInertiaStopMonitor(int16_t axis);
/* Has the drive store the identified inertia, then reads the parameter back. */
TVZ_API TvBool TvOnlineATInertiaSetInertia(int16_t axis, int32_t* value);
TVZ_API TvBool TvOnlineATRigidityBegin(int16_t axis);
TVZ_API TvBool TvOnlineATRigidityEnd(int16_t axis);
TVZ_API TvBool TvOnlineATRigidityGetHelpID(int16_t axis, char* path);
/* 6 parameters a level changes; GetPrmIdList writes the first count (1 ... 6). */
TVZ_API TvBool TvOnlineATRigidityGetPrmNumber(int16_t axis, int16_t* count);
TVZ_API TvBool TvOnlineATRigidityGetPrmIdList(int16_t axis, int16_t count, int32_t ids[]);
/* 10 levels; index 0 ... 9. */
TVZ_API TvBool TvOnlineATRigidityGetSettingInfoNumber(int16_t axis, int16_t* count);
TVZ_API TvBool TvOnlineATRigidityGetSettingInfo(int16_t axis, int16_t index, TvRigiditySetting* setting);
/* Sets level 1 ... 10 (worker, about 1 s). */
TVZ_API TvBool TvOnlineATRigiditySetRigidity(int16_t axis, int16_t level);
TVZ_API TvBool TvOnlineATRigiditySetComplete(int16_t axis, int32_t* state);
/* Reserves the axis (the exclusive operation) and nothing else. */
TVZ_API TvBool TvProductBegin(int16_t axis);
TVZ_API TvBool TvProductEnd(int16_t axis);
/* Puts the drive into its origin search. Write-protected:
 * TV_ERR_WRITE_PROTECTED; not taken: TV_ERR_MODE_NOT_ENTERED. */
TVZ_API TvBool TvOriginSearchBegin(int16_t axis);
/* 0 forward, 1 reverse. */
TVZ_API TvBool TvOriginSearchStart(int16_t axis, int16_t direction);
TVZ_API TvBool TvOriginSearchAbort(int16_t axis);
TVZ_API TvBool TvOriginSearchCompleteCheck(int16_t axis, int32_t* done);
TVZ_API TvBool TvOriginSearchEnd(int16_t axis);

/* ---- Inertia identification ------------------------------------------------- */

/* Reads the inertia ratio, the sampling cycle and the inertia quotient and
 * sets up the drive's trace. */
TVZ_API TvBool TvInertiaBegin(int16_t axis);
/* Stops an upload or a run, waits for the worker and leaves the drive's
 * mode; drive still in a mode: TV_ERR_MODE_NOT_ENTERED and the family stays
 * open. */
TVZ_API TvBool TvInertiaEnd(int16_t axis);
/* Page 0 or 1; path has room for TV_HELP_PATH_SIZE bytes. */
TVZ_API TvBool TvInertiaGetHelpID(int16_t axis, int16_t page, char* path);
TVZ_API TvBool TvInertiaGetInertiaPrmID(int16_t axis, int32_t* parameter_id);
/* *count: room in, 2 out. */
TVZ_API TvBool TvInertiaGetPrmType(int16_t axis, int16_t* count, TvInertiaPrmType entries[]);
/* *count: room in, 3 out. */
TVZ_API TvBool TvInertiaGetRefType(int16_t axis, int16_t* count, TvSignalEntry entries[]);
TVZ_API TvBool TvInertiaSelectTuningWizard(int16_t axis, int16_t* wizard);
/* Builds the speed profile of reference type 0 ... 2. */
TVZ_API TvBool TvInertiaMakeRef(int16_t axis, int16_t type);
TVZ_API TvBool TvInertiaTransferRef(int16_t axis);
TVZ_API TvBool TvInertiaTransferRefMonitor(int16_t axis, TvStatusRecord* status);
TVZ_API TvBool TvInertiaTransferRefAbort(int16_t axis);
/* After TvInertiaEnd, also one that another thread ran while this call
 * waited: TV_ERR_STATE. */
TVZ_API TvBool TvInertiaServoOn(int16_t axis, int32_t* on);
/* First ends a run that goes on (its state 4, unless it was done): its start
 * never reaches the drive after the stop. */
TVZ_API TvBool TvInertiaServoOff(int16_t axis, int32_t* on);
/* Runs direction 0 (forward) or 1 (reverse) (worker, about 0.7 s); the servo
 * off: TV_ERR_SERVO_OFF. */
TVZ_API TvBool TvInertiaStart(int16_t axis, int16_t direction);
TVZ_API TvBool TvInertiaStartComplete(int16_t axis, int32_t* state);
/* Reads the traces of the run (worker) and, after a reverse run, estimates
 * the inertia ratio. */
TVZ_API TvBool TvInertiaTransferData(int16_t axis);
TVZ_API TvBool TvInertiaTransferDataMonitor(int16_t axis, TvStatusRecord* status);
TVZ_API TvBool TvInertiaStatus(int16_t axis, TvInertiaStatusRecord* status);
TVZ_API TvBool TvInertiaIdentifiedInertia(int16_t axis, int32_t* ratio);

/* ---- User parameters, absolute encoder, NCT --------------------------------- */

/* Also axis -1 (a dummy selected) for the control modes. */
TVZ_API TvBool TvUserPrmBegin(int16_t axis);
TVZ_API TvBool TvUserPrmEnd(int16_t axis);
/* 12 control modes. */
TVZ_API TvBool TvUserPrmGetCtrlNumber(int16_t axis, int16_t* count);
TVZ_API TvBool TvUserPrmGetCtrlInfo(int16_t axis, TvControlModeEntry entries[]);
/* Writes nothing into *supported. */
TVZ_API TvBool TvUserPrmGetInitialSupport(int16_t axis, int32_t* supported);
/* Resets every user parameter to its factory value (worker, about 10 s). */
TVZ_API TvBool TvUserPrmInitialPrm(int16_t axis);
TVZ_API TvBool TvUserPrmInitialPrmMonitor(int16_t axis, TvStatusRecord* status);
TVZ_API TvBool TvAbsoluteBegin(int16_t axis);
TVZ_API TvBool TvAbsoluteEnd(int16_t axis);
/* Resets the absolute encoder's multi-turn data (worker, about 2 s). */
TVZ_API TvBool TvAbsoluteReset(int16_t axis);
TVZ_API TvBool TvAbsoluteResetComplete(int16_t axis, int32_t* state);
/* Also inside the gain tuning. */
TVZ_API TvBool TvNCTBegin(int16_t axis);
TVZ_API TvBool TvNCTEnd(int16_t axis);
/* Runs the drive's NCT function (worker, about 10 s). */
TVZ_API TvBool TvNCTExecute(int16_t axis);
TVZ_API TvBool TvNCTExecuteMonitor(int16_t axis, TvStatusRecord* status);
TVZ_API TvBool TvNCTGetHelpID(int16_t axis, char* path);
TVZ_API TvBool TvNCTGetInertia(int16_t axis, int32_t* parameter_id);
/* *count: room in, 21 or 26 out. */
TVZ_API TvBool TvNCTGetParameter(int16_t axis, int16_t* count, int32_t ids[]);
/* Reserved: each refuses with TV_ERR_STATE. */
TVZ_API TvBool TvNCTGainBegin(int16_t axis);
TVZ_API TvBool TvNCTGainEnd(int16_t axis);
TVZ_API TvBool TvNCTGainSetUnknownRes(int16_t axis);
TVZ_API TvBool TvNCTGainGetControlType(int16_t axis, TvGainControlType* type);
TVZ_API TvBool TvNCTGainGetHelpID(int16_t axis, char* path);
TVZ_API TvBool TvNCTGainGetOnePrmTuning(int16_t axis, int32_t* level);
TVZ_API TvBool TvNCTGainSetKnownResComplete(int16_t axis, int32_t* state);
TVZ_API TvBool TvNCTGainSetOnePrmTuning(int16_t axis, int32_t level);
TVZ_API TvBool TvNCTGainSetOnePrmTuningComplete(int16_t axis, int32_t* state);
TVZ_API TvBool TvNCTGainSetUnknownResComplete(int16_t axis, int32_t* state);
TVZ_API TvBool TvNCTGainGetParameter(int16_t axis, int16_t* count, int32_t ids[]);
TVZ_API TvBool TvNCTGainSetKnownRes(int16_t axis, int32_t k1, int32_t k2);

/* ---- Write protection --------------------------------------------------------- */

TVZ_API TvBool TvPassBegin(int16_t axis);
TVZ_API TvBool TvPassEnd(int16_t axis);
/* 1 while the drive reports its parameters protected, as read from it. */
TVZ_API TvBool TvPassGetStatus(int16_t axis, int32_t* locked);
TVZ_API TvBool TvPassLockServo(int16_t axis);
TVZ_API TvBool TvPassUnlockServo(int16_t axis);
/* Sends an access code, waits 100 ms and reads the protection back:
 * *accepted is 1 when the drive has lifted it. A wrong code is no failure. */
TVZ_API TvBool TvPassSetPassword(int16_t axis, int16_t code, int32_t* accepted);

#ifdef __cplusplus
}
#endif

#undef TVZ_STATIC_ASSERT

#endif /* TVZELTA_H */
