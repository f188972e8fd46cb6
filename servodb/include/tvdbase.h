/*
 * Tvdbase: the servo model database library (libtvdbase.so).
 *
 * Answers questions about servo drive models (parameters, monitors, I/O
 * signals, alarms, auxiliary functions, motors, encoders, power ratings) from
 * the servo model database, and builds the working tables of each drive axis
 * in a working copy of it.
 *
 * Files. The master databases IdeInfoJ.mdb (language 1, Japanese) and
 * IdeInfo.mdb (any other language) lie read-only beside the programs. TvdbCopy
 * copies one into the writable program folder ($KIVO_HOME) under a name of
 * this process's own, so that two processes using the library never touch each
 * other's copy; TvdbOpen opens it, TvdbClose closes it, TvdbRemove deletes it.
 * The copy is also deleted when the library is unloaded, and copies left by
 * processes that have ended are deleted by the next TvdbCopy.
 *
 * Calling order: TvdbClose, TvdbRemove, TvdbCopy(language), TvdbOpen at
 * start (TvdbRemove again when the open fails); then, per axis, the builders
 * TvdbUparaCreate, TvdbMonCreate, TvdbAlarmCreate, TvdbModelInfoCreate and
 * TvdbSFuncCreate, and the queries; TvdbClose and TvdbRemove at the end.
 *
 * Threads. Any thread may call any function. The library runs each database
 * statement under one process-wide lock, never a whole call, so calls of
 * different threads interleave. Builds that share a key must not overlap:
 * run an axis's builders one after another on one thread.
 *
 * Memory. Every record and array is the caller's; the library only writes into
 * it, and keeps no pointer after a call returns. Output pointers must not be
 * null; an array argument must have room for the count the call names.
 *
 * Text. UTF-8. A text copied into a fixed field is cut at a character boundary
 * so that it fits with its terminating NUL; fields are NUL-terminated.
 *
 * Results (TvdbErrorCode). Every function returns 0 on success, or:
 *   0x2A0000nn  a condition of the library's own: database not open, an
 *               argument out of range, no row where one is needed, a Null
 *               column where a value is needed. nn is fixed per function and
 *               condition, listed with each function below.
 *   0x2Bss0000 + n   database step ss of the function failed with the
 *               engine's error number n (TVDB_ERR_* below). Each statement of
 *               each function has its own ss, listed below. A few conditions
 *               of the library's own use this form with n = 0 or 0x2A700000;
 *               they are listed with their functions.
 *   0x2B8F0000 + e   TvdbCopy: copying the master failed with system error e.
 *   0x2B810000 + e   TvdbRemove: deleting the working copy failed with
 *               system error e (2 when there is no working copy).
 *   0x2A0000FF  an unexpected failure inside the library (out of memory).
 * A failed call returns at once; outputs written before the failure stay
 * written. No exception leaves the library.
 */
#ifndef TVDBASE_H
#define TVDBASE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define TVDB_STATIC_ASSERT static_assert
#else
#define TVDB_STATIC_ASSERT _Static_assert
#endif

#if defined(__GNUC__)
#define TVDB_API __attribute__((visibility("default")))
#else
#define TVDB_API
#endif

typedef int32_t TvdbErrorCode;

#define TVDB_OK 0
#define TVDB_INTERNAL_FAILURE 0x2A0000FF

/* The parts of a result. */
#define TVDB_IS_OWN_CONDITION(code) (((uint32_t)(code)&0xFF000000u) == 0x2A000000u)
#define TVDB_IS_STEP_FAILURE(code) (((uint32_t)(code)&0xFF000000u) == 0x2B000000u)
#define TVDB_STEP_OF(code) (((uint32_t)(code) >> 16) & 0xFFu)
#define TVDB_ENGINE_ERROR_OF(code) ((int32_t)((uint32_t)(code)&0xFFFFu))

/* Engine error numbers added to a step code. */
#define TVDB_ERR_TYPE_MISMATCH 13       /* a value that is not a number */
#define TVDB_ERR_INVALID_USE_OF_NULL 94 /* a Null value where one is needed */
#define TVDB_ERR_ENGINE 3000            /* any other failure of the engine */
#define TVDB_ERR_TABLE_EXISTS 3010      /* a table made under a name already taken */
#define TVDB_ERR_NO_CURRENT_RECORD 3021 /* a row index at or beyond the rows, or below 0 */
#define TVDB_ERR_FILE_NOT_FOUND 3024    /* no working copy to open */
#define TVDB_ERR_NOT_A_DATABASE 3049    /* a damaged working copy */
#define TVDB_ERR_SYNTAX 3075            /* a statement the engine does not take */
#define TVDB_ERR_INVALID_OPERATION 3219 /* the database was closed meanwhile */
#define TVDB_ERR_OBJECT_NOT_FOUND 3265  /* a table or column that is not there */

/* Languages and special values of the build key. */
#define TVDB_LANGUAGE_JAPANESE 1
#define TVDB_LANGUAGE_ENGLISH 2
#define TVDB_NO_OPTION 0xFFFD          /* option id: no option unit */
#define TVDB_NO_QMOD 0xFFFF            /* Qmod version: no special variant (0 too) */
#define TVDB_NO_ENCODER_FIRMWARE 65535 /* encoder firmware: none of its own */

/* Records. Packed, little-endian; the caller owns them. */
#pragma pack(push, 1)

/* TvdbGetAlarmInfo. */
typedef struct TvdbAlarmRecord {
    int32_t alarm_code;
    char alarm_name[50];
    int16_t alo;         /* alarm output code */
    char help_path[128]; /* a help topic such as "servocell.chm::/no_info.htm" */
} TvdbAlarmRecord;
TVDB_STATIC_ASSERT(sizeof(TvdbAlarmRecord) == 184, "TvdbAlarmRecord is 184 bytes");

/* TvdbGetFuncSupport. */
typedef struct TvdbFunctionRecord {
    int16_t sfunction_id;
    char sfunction_name[100];
    int16_t use_flag;
} TvdbFunctionRecord;
TVDB_STATIC_ASSERT(sizeof(TvdbFunctionRecord) == 104, "TvdbFunctionRecord is 104 bytes");

/* TvdbGetModelNameInfo. help has the room of the database's help texts. */
typedef struct TvdbModelNameRecord {
    char name[30];
    char help[256];
} TvdbModelNameRecord;
TVDB_STATIC_ASSERT(sizeof(TvdbModelNameRecord) == 286, "TvdbModelNameRecord is 286 bytes");

/* TvdbGetMotorName. */
typedef struct TvdbMotorNameRecord {
    int16_t create_type;
    char motor_name[20];
} TvdbMotorNameRecord;
TVDB_STATIC_ASSERT(sizeof(TvdbMotorNameRecord) == 22, "TvdbMotorNameRecord is 22 bytes");

/* TvdbGetMotorInfo. */
typedef struct TvdbMotorInfoRecord {
    char motor_name[20];
    char motor_help[128];
    int32_t encodor_ability;
    char encodor_type[20];
    int32_t eFirm_id;
} TvdbMotorInfoRecord;
TVDB_STATIC_ASSERT(sizeof(TvdbMotorInfoRecord) == 176, "TvdbMotorInfoRecord is 176 bytes");

/* TvdbGetEncodor. encodor_type has the room of the database's type texts. */
typedef struct TvdbEncoderRecord {
    int32_t encodor_ability;
    char encodor_type[20];
} TvdbEncoderRecord;
TVDB_STATIC_ASSERT(sizeof(TvdbEncoderRecord) == 24, "TvdbEncoderRecord is 24 bytes");

/* TvdbGetUParaInfo, TvdbGetAllUParaInfo. */
typedef struct TvdbParameterRecord {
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
} TvdbParameterRecord;
TVDB_STATIC_ASSERT(sizeof(TvdbParameterRecord) == 446, "TvdbParameterRecord is 446 bytes");

/* TvdbGetMonitorInfo, TvdbGetAllMonitorInfo. */
typedef struct TvdbMonitorRecord {
    int32_t monitor_id;
    int16_t category_name_id; /* monitor category 1 to 4 */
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
    int16_t fixed_id;
    char parameter_help[128];
} TvdbMonitorRecord;
TVDB_STATIC_ASSERT(sizeof(TvdbMonitorRecord) == 766, "TvdbMonitorRecord is 766 bytes");

/* One digit of a nibble-coded parameter; bit_contents[k] describes value k. */
typedef struct TvdbNibbleDigit {
    char nibble_str[128];
    int16_t nibble_initial;
    int16_t use_bit;
    char bit_contents[16][128];
} TvdbNibbleDigit;
TVDB_STATIC_ASSERT(sizeof(TvdbNibbleDigit) == 2180, "TvdbNibbleDigit is 2180 bytes");

/* TvdbGetNibbleInfo: digits 0 to 3. */
typedef struct TvdbNibbleRecord {
    int16_t use_digit;
    TvdbNibbleDigit digits[4];
} TvdbNibbleRecord;
TVDB_STATIC_ASSERT(sizeof(TvdbNibbleRecord) == 8722, "TvdbNibbleRecord is 8722 bytes");

/* TvdbGetIOInfo, TvdbGetZR10IOInfo. A cleared entry is all zero. */
typedef struct TvdbIOEntry {
    char logical_name[20];
    char physical_name[20];
    int16_t positive_logic;
    int16_t reverse;
} TvdbIOEntry;
TVDB_STATIC_ASSERT(sizeof(TvdbIOEntry) == 44, "TvdbIOEntry is 44 bytes");

#pragma pack(pop)

/*
 * Working copy. TvdbCopy and TvdbRemove take no lock and do not look at the
 * connection: call them while the database is closed.
 */

/* Copies IdeInfoJ.mdb (language 1) or IdeInfo.mdb (any other value) to this
 * process's working copy, replacing an existing one. 0x2B8F0000 + system error
 * (2 for a missing master); a failed copy leaves no working copy. */
TVDB_API TvdbErrorCode TvdbCopy(int16_t language);
/* Opens the working copy, closing what was open. Step 0x01 (3024: no copy). */
TVDB_API TvdbErrorCode TvdbOpen(void);
/* Closes the working copy; 0 also when nothing was open. Step 0x02. */
TVDB_API TvdbErrorCode TvdbClose(void);
/* Deletes the working copy. 0x2B810000 + system error (2: no copy). */
TVDB_API TvdbErrorCode TvdbRemove(void);

/*
 * Builders. Build key: language (1 Japanese, 2 English), servo id (model
 * family), servo firmware, servo Qmod version, power-rating id (capacity code,
 * 0: none), option id (TVDB_NO_OPTION: none), option firmware, option Qmod
 * version; and the axis (-1: the off-line dummy). Axes with the same key share
 * one working table, named from the key (for example ZR20_3_0_4_DispAl). A
 * failed build leaves no table of its own behind, and the axis keeps the
 * tables it had. Step codes (ss) are listed per builder.
 */

/* Display alarms. Not open 0x2A00000B; no alarm name in the language
 * 0x2A00000C. Steps 0x39 model name, 0x3A reuse check, 0x3B scratch copy,
 * 0x3C/0x3D firmware change count and highest version, 0x3E-0x40 firmware
 * update/insert/delete, 0x41-0x43 Qmod update/insert/delete, 0x44 names,
 * 0x45 dropping the scratch table, 0x46 ordered copy, 0x47 dropping the
 * scratch table, 0x48-0x4A counting/inserting/reading the axis's row, 0x4B
 * counting the users of the previous table and dropping it, 0x4C updating
 * the axis's row. */
TVDB_API TvdbErrorCode TvdbAlarmCreate(int16_t language, int32_t servo_id, int32_t servo_firm,
                                       int32_t servo_qmod, int32_t prate_id, int32_t option_id,
                                       int32_t option_firm, int32_t option_qmod, int16_t axis);

/* Records the drive of an axis (ids, versions, encoder ability and type) in
 * its row. Not open 0x2A000072. Steps 0x86-0x88 counting/inserting/updating
 * the row, 0x89/0x8A reading and storing the encoder without firmware,
 * 0x97 scratch copy, 0x98-0x9A firmware update/insert/delete, 0x8B reading the
 * changed encoder, 0x9B dropping the scratch table, 0x8C storing it. */
TVDB_API TvdbErrorCode TvdbModelInfoCreate(int32_t servo_id, int32_t servo_firm, int32_t servo_qmod,
                                           int32_t prate_id, int32_t option_id, int32_t option_firm,
                                           int32_t option_qmod, int32_t motor_id, int32_t encoder_id,
                                           int32_t encoder_firm, int16_t axis);

/* Monitor and I/O tables. Not open 0x2A000075; no monitor category name
 * 0x2A000076, monitor name 0x2A000077, bit text 0x2A000078, unit text
 * 0x2A000079 in the language. Steps 0x9C model name, 0x9D/0xB5 reuse checks,
 * 0x9E monitor copy, 0x9F/0xA0 firmware count and highest version, 0xA1-0xA3
 * firmware update/insert/delete, 0xA4-0xA6 Qmod update/insert/delete,
 * 0xA7/0xA9/0xAB/0xAC/0xAE names, 0xA8/0xAA/0xAD/0xAF dropping after a missing
 * name, 0xB6 I/O copy, 0xB7/0xB8 and 0xB9-0xBE the I/O changes, 0xB0-0xB2
 * counting/inserting/reading the axis's row, 0xB3 counting the users of the
 * previous monitor table and dropping it, 0xBF dropping the previous I/O
 * table, 0xB4 updating the axis's row. */
TVDB_API TvdbErrorCode TvdbMonCreate(int16_t language, int32_t servo_id, int32_t servo_firm,
                                     int32_t servo_qmod, int32_t prate_id, int32_t option_id,
                                     int32_t option_firm, int32_t option_qmod, int16_t axis);

/* Auxiliary functions. Not open 0x2A000009; no function name in the language
 * 0x2A00000A. Steps 0x27 model name, 0x28 reuse check, 0x29 copy, 0x2A/0x2B
 * firmware count and highest version, 0x2C-0x2E firmware and 0x2F-0x31 Qmod
 * update/insert/delete, 0x32 names, 0x33 dropping after missing names,
 * 0x34-0x36 counting/inserting/reading the axis's row, 0x37 counting the users
 * of the previous table and dropping it, 0x38 updating the axis's row. */
TVDB_API TvdbErrorCode TvdbSFuncCreate(int16_t language, int32_t servo_id, int32_t servo_firm,
                                       int32_t servo_qmod, int32_t prate_id, int32_t option_id,
                                       int32_t option_firm, int32_t option_qmod, int16_t axis);

/* User parameters, with the nibble and decimal tables they point to. Not
 * open 0x2A000002; no parameter category name 0x2A000005, parameter name
 * 0x2A000006, unit text 0x2A000007 in the language. Steps 0x03 model name,
 * 0x04-0x06 reuse checks, 0x07 scratch copy, 0x08/0x09 firmware count and
 * highest version, 0x0A-0x0C firmware and 0x0D-0x0F Qmod update/insert/delete,
 * 0x10/0x8D nibble table and dropping it when empty, 0x11/0x8E the same for
 * the decimal table, 0x12-0x17 names and dropping after missing names, 0x18
 * power-rating limits, 0x19-0x1B dropping the id columns, 0x1C ordered copy,
 * 0x1D dropping the scratch table, 0x1E-0x20 counting/inserting/reading the
 * axis's row, 0x21-0x23 counting the users of the previous parameter, nibble
 * and decimal tables and dropping them, 0x24 updating the axis's row. */
TVDB_API TvdbErrorCode TvdbUparaCreate(int16_t language, int32_t servo_id, int32_t servo_firm,
                                       int32_t servo_qmod, int32_t prate_id, int32_t option_id,
                                       int32_t option_firm, int32_t option_qmod, int16_t axis);

/*
 * Queries. "index" is a 0-based row number; an index below 0 or at or beyond
 * the rows gives the step code + TVDB_ERR_NO_CURRENT_RECORD. A Null column
 * leaves its output as it was unless a code is listed for it. Axis queries
 * read the axis's working table from its row; "no axis row" and "table name
 * Null" codes are listed where the query has them.
 */

/* Model catalogue. kind: 1 servo, 2 option. scope: 1 every model, other
 * values the models shown off line (off_flag 1). */

/* Distinct servo or option ids. Not open 0x2A00001E; kind 0x2A00001F.
 * Step 0x56 (no models: 3021). */
TVDB_API TvdbErrorCode TvdbGetModelNumber(int16_t kind, int16_t scope, int16_t* count);
/* The servo or option id of row index. Not open 0x2A000057; kind 0x2A000059;
 * no rows 0x2A000058; id Null 0x2A00005A. Step 0x76. */
TVDB_API TvdbErrorCode TvdbGetServocellId(int16_t kind, int16_t scope, int16_t index, int32_t* id);
/* Name of a servo (kind 1) or option (kind 2); "UNKNOWN(xxH)" or
 * "UNKNOWN(xxxxH)" for an id without a model. Not open 0x2A00001A; kind
 * 0x2A00001B (the 30 bytes are cleared). Step 0x53. */
TVDB_API TvdbErrorCode TvdbGetModelOnName(int16_t kind, int32_t id, char name[30]);
/* As TvdbGetModelOnName among the models shown off line. */
TVDB_API TvdbErrorCode TvdbGetModelOffName(int16_t kind, int32_t id, char name[30]);
/* Name and help of the axis's servo (item 1) or option (item 2). Not open
 * 0x2A00001C; item 0x2A00001D. Steps 0x54 axis row, 0x55 model row. */
TVDB_API TvdbErrorCode TvdbGetModelNameInfo(int16_t item, int16_t axis, TvdbModelNameRecord* record);
/* Item 1: servo firmware, servo Qmod, power rating; item 2: option firmware,
 * option Qmod, 0. Not open 0x2A000020; item 0x2A000021. Step 0x57. */
TVDB_API TvdbErrorCode TvdbGetModelValueInfo(int16_t item, int16_t axis, int32_t values[3]);
/* Power ratings of a servo model. Not open 0x2A00004D. Steps 0x84, 0x72. */
TVDB_API TvdbErrorCode TvdbGetServoPowerNum(int32_t servo_id, int16_t* count);
/* Not open 0x2A00004F; no rows 0x2A000051; Null 0x2A000052. Steps 0x85, 0x73. */
TVDB_API TvdbErrorCode TvdbGetServoPowerId(int32_t servo_id, int16_t index, int32_t* id);
/* As above, from the power-rating table's model_id. Not open 0x2A00004B.
 * Steps 0x83, 0x71. */
TVDB_API TvdbErrorCode TvdbGetPRateNum(int32_t servo_id, int16_t* count);
/* Not open 0x2A000047; no rows 0x2A000049; Null 0x2A00004A. Steps 0x82, 0x70. */
TVDB_API TvdbErrorCode TvdbGetPRateId(int32_t servo_id, int16_t index, int32_t* id);
/* Capacity symbol; "**" for an unknown id. Not open 0x2A00005B; Null
 * 0x2A00005C. Step 0x77. */
TVDB_API TvdbErrorCode TvdbGetServoPower(int32_t symbol_id, char symbol[20]);
/* Voltages of a servo model. Not open 0x2A000053. Step 0x74. */
TVDB_API TvdbErrorCode TvdbGetServoVoltageNum(int32_t model_id, int16_t* count);
/* Not open 0x2A000054; no rows 0x2A000055; Null 0x2A000056. Step 0x75. */
TVDB_API TvdbErrorCode TvdbGetServoVoltageId(int32_t model_id, int16_t index, int32_t* id);
/* Voltage symbol; "*" for an unknown id. Not open 0x2A00005D; Null
 * 0x2A00005E. Step 0x78. */
TVDB_API TvdbErrorCode TvdbGetServoVoltage(int32_t voltage_id, char symbol[4]);
/* Special variants of a servo: counts[0] of model type 1, counts[1] of type 2.
 * Not open 0x2A00006D; model_type Null 0x2A00006E. Step 0x80. */
TVDB_API TvdbErrorCode TvdbGetUserQmodNum(int32_t servo_id, int16_t counts[2]);
/* Not open 0x2A00006A; no rows 0x2A00006B; Null 0x2A00006C. Step 0x7F. */
TVDB_API TvdbErrorCode TvdbGetUserQmodId(int32_t servo_id, int16_t model_type, int16_t index,
                                         int16_t* qmod_id);

/* Motor catalogue. */

/* Not open 0x2A000030. Step 0x5E. */
TVDB_API TvdbErrorCode TvdbGetMotorNumber(int16_t* count);
/* Not open 0x2A000031; no motors 0x2A000073; Null 0x2A000032. Step 0x5F. */
TVDB_API TvdbErrorCode TvdbGetMotorId(int16_t index, int32_t* id);
/* Creation type and name; 0 and "UNKNOWN(xxH)" for an unknown motor. Not open
 * 0x2A00003F. Step 0x67. */
TVDB_API TvdbErrorCode TvdbGetMotorName(int32_t motor_id, TvdbMotorNameRecord* record);
/* The axis's motor and encoder. Not open 0x2A00003E. Steps 0x65, 0x66. */
TVDB_API TvdbErrorCode TvdbGetMotorInfo(int16_t axis, TvdbMotorInfoRecord* record);
/* Capacities of a motor. Not open 0x2A000033. Step 0x60. */
TVDB_API TvdbErrorCode TvdbGetMotorPowerNum(int32_t model_id, int16_t* count);
/* Not open 0x2A000034; no rows 0x2A000035; Null 0x2A000036. Step 0x61. */
TVDB_API TvdbErrorCode TvdbGetMotorPowerId(int32_t model_id, int16_t index, int32_t* id);
/* Capacity symbol of a motor; "**" when unknown. Not open 0x2A000040;
 * power_name Null 0x2B680000. Step 0x69. */
TVDB_API TvdbErrorCode TvdbGetMotorPower(int32_t model_id, int32_t power_id, char name[20]);
/* Not open 0x2A000037. Step 0x62. */
TVDB_API TvdbErrorCode TvdbGetMotorVoltageNum(int16_t* count);
/* Not open 0x2A000038; no rows 0x2A000039; Null 0x2A00003A. Step 0x63. */
TVDB_API TvdbErrorCode TvdbGetMotorVoltageId(int16_t index, int32_t* id);
/* Motor voltage symbol. Not open 0x2A00003B; unknown id 0x2A00003C with "*"
 * written all the same; Null 0x2A00003D. Step 0x64. */
TVDB_API TvdbErrorCode TvdbGetMotorVoltage(int32_t voltage_id, char symbol[3]);
/* Encoder ability and type at an encoder firmware (TVDB_NO_ENCODER_FIRMWARE:
 * as catalogued); 0 and "*" when unknown. Not open 0x2A000074. Steps 0x90
 * without firmware; 0x91 scratch copy, 0x92-0x94 firmware update/insert/
 * delete, 0x95 read, 0x96 drop with one. */
TVDB_API TvdbErrorCode TvdbGetEncodor(int32_t motor_id, int32_t encoder_id, int32_t encoder_firm,
                                      TvdbEncoderRecord* record);

/* Per-axis alarms and auxiliary functions. */

/* An alarm of the axis; an unknown code gives 0 with alarm_name "UNKOWN",
 * help_path "servocell.chm::/no_info.htm" and alo 0. Not open 0x2A000008.
 * Steps 0x25 axis row (none: 3021), 0x26 alarm row. */
TVDB_API TvdbErrorCode TvdbGetAlarmInfo(int16_t axis, int32_t alarm_code, TvdbAlarmRecord* record);
/* Not open 0x2A000017; no axis row 0x2A000018; Null 0x2A000019. Steps 0x51, 0x52. */
TVDB_API TvdbErrorCode TvdbGetFuncSupportNum(int16_t axis, int16_t* count);
/* Not open 0x2A000012; no axis row 0x2A000013; Null 0x2A000014; table empty
 * 0x2A000015. Steps 0x4F, 0x50. */
TVDB_API TvdbErrorCode TvdbGetFuncSupport(int16_t axis, int16_t index, TvdbFunctionRecord* record);

/* Per-axis user parameters and monitors. Record calls clear their records
 * once the axis row is found. */

/* Not open 0x2A000067; no axis row 0x2A000068; Null 0x2A000069. Steps 0x7D, 0x7E. */
TVDB_API TvdbErrorCode TvdbGetUParaNum(int16_t axis, int16_t* count);
/* Not open 0x2A00005F; no axis row 0x2A000060; Null 0x2A000061; empty
 * 0x2A000062; parameter_id Null 0x2A000063. Steps 0x79, 0x7A. */
TVDB_API TvdbErrorCode TvdbGetUParaId(int16_t axis, int16_t index, int32_t* parameter_id);
/* Not open 0x2A000064; no axis row 0x2A000065; Null 0x2A000066; no such
 * parameter 0x2A000071. Steps 0x7B, 0x7C. */
TVDB_API TvdbErrorCode TvdbGetUParaInfo(int16_t axis, int32_t parameter_id, TvdbParameterRecord* record);
/* The first count parameters in id order, codes as TvdbGetUParaInfo (empty
 * table 0x2A000071); more records than rows: step 0x7C + 3021. */
TVDB_API TvdbErrorCode TvdbGetAllUParaInfo(int16_t axis, int16_t count, TvdbParameterRecord records[]);
/* Not open 0x2A00000D; no axis row 0x2A00000E; Null 0x2A00000F; no parameter
 * with the fixed id 0x2A000010; Parameter_id Null 0x2A000011. Steps 0x4D, 0x4E. */
TVDB_API TvdbErrorCode TvdbGetFixedId(int16_t axis, int32_t fixed_id, int32_t* parameter_id);
/* Digit texts of a nibble-coded parameter. Not open 0x2A000041; no axis row
 * 0x2A000042; no nibble table 0x2A000043; no rows for the id 0x2A000044;
 * use_digit Null 0x2A000045; digit Null 0x2A000046; a digit outside 0 to 3
 * 0x2A700000. Steps 0x6A axis row, 0x6F nibble rows, 0x6B-0x6E the texts of
 * digits 0-3. */
TVDB_API TvdbErrorCode TvdbGetNibbleInfo(int16_t axis, int32_t nibble_data_id, TvdbNibbleRecord* record);
/* Monitors of a category (1 to 4). Not open 0x2A00002C; category 0x2A00002D;
 * no axis row 0x2A00002E; Null 0x2A00002F. Steps 0x5C, 0x5D. */
TVDB_API TvdbErrorCode TvdbGetMonitorNumber(int16_t axis, int16_t category, int16_t* count);
/* By monitor id within the category. Not open 0x2A000022; category
 * 0x2A000023; no axis row 0x2A000024; Null 0x2A000025; none in the category
 * 0x2A000026; monitor_id Null 0x2A000027. Steps 0x58, 0x59. */
TVDB_API TvdbErrorCode TvdbGetMonitorId(int16_t axis, int16_t category, int16_t index, int32_t* monitor_id);
/* Not open 0x2A000028; no axis row 0x2A000029; Null 0x2A00002A; no such
 * monitor 0x2A00002B. Steps 0x5A, 0x5B. */
TVDB_API TvdbErrorCode TvdbGetMonitorInfo(int16_t axis, int32_t monitor_id, TvdbMonitorRecord* record);
/* The first count monitors in table order, codes as TvdbGetMonitorInfo. */
TVDB_API TvdbErrorCode TvdbGetAllMonitorInfo(int16_t axis, int16_t count, TvdbMonitorRecord records[]);

/* Per-axis I/O signals. kind 1 inputs, 2 outputs. Not open 0x2A00002C and
 * table name Null 0x2A00002F for all. */

/* Allocation registers of the list (for inputs the mode-select register
 * too). No axis row 0x2A00002E. Steps 0xC1, 0xC2. */
TVDB_API TvdbErrorCode TvdbGetIONum(int16_t axis, int16_t kind, int16_t* count);
/* The register at index, ascending. No axis row 0x2A00002E; no registers
 * 0x2BC30000; address Null 0x2BC40000. Steps 0xC1, 0xC5. */
TVDB_API TvdbErrorCode TvdbGetIOAddress(int16_t axis, int16_t kind, int16_t index, int32_t* address);
/* The mode-select register of the list, -1 when it has none. No axis row
 * 0x2BC70000; address Null 0x2A00007C. Steps 0xCF, 0xD0. */
TVDB_API TvdbErrorCode TvdbGetIOSelectAddress(int16_t axis, int16_t kind, int32_t* address);
/* The four signals that a register value gives, or *fixed_flag = 1 when the
 * mode-select value asks for the fixed allocation (see TvdbGetZR10IOInfo).
 * *fixed_flag is cleared first, also before the not-open check. No axis row
 * 0x2BC70000; input_mode_select Null 0x2A00007A. Steps 0xC8 axis row, 0xCA
 * and 0xCB inputs, 0xCC and 0xCD outputs. */
TVDB_API TvdbErrorCode TvdbGetIOInfo(int16_t axis, int16_t kind, int32_t address, int32_t value,
                                     int32_t select_value, int16_t* fixed_flag, TvdbIOEntry entries[4]);
/* The seven signals of a fixed allocation. No rows 0x2A00007B; fewer than
 * seven: step 0xCE + 3021. Step 0xCE. */
TVDB_API TvdbErrorCode TvdbGetZR10IOInfo(int16_t fixed_value, TvdbIOEntry entries[7]);

#ifdef __cplusplus
}
#endif

#undef TVDB_STATIC_ASSERT

#endif /* TVDBASE_H */
