-- Servo model database (IdeInfo.mdb, IdeInfoJ.mdb): the tables every model
-- shares. The tables each model has under its own name are in
-- model-tables.sql. Declared types give the field types the programs see:
--   BOOLEAN Boolean, BYTE Byte, SMALLINT Integer, LONG Long, REAL Single,
--   DOUBLE Double, DATETIME Date, TEXT(n) Text, LONGTEXT Memo.
-- Text compares without regard to case (COLLATE NOCASE).
-- change_type of the change tables: 1 update, 2 insert, 3 delete.
-- country_id of the language tables: 1 Japanese, 2 English, 100 every language.

-- Models and combinations of a servo with an option unit. model_id is the
-- servo id in decimal, or servo id "_" option id; option_id 65533 or more
-- means no option unit. model_name is the stem of the model's own tables.
CREATE TABLE "model" (
  "model_id"               TEXT(20) COLLATE NOCASE,
  "servo_id"               LONG,
  "option_id"              LONG,
  "off_flag"               SMALLINT,
  "model_name"             TEXT(31) COLLATE NOCASE,
  "servo_name_string"      TEXT(29) COLLATE NOCASE,
  "option_name_string"     TEXT(29) COLLATE NOCASE,
  "on_servo_name_string"   TEXT(29) COLLATE NOCASE,
  "on_option_name_string"  TEXT(29) COLLATE NOCASE,
  "servo_help"             TEXT(255) COLLATE NOCASE,
  "option_help"            TEXT(255) COLLATE NOCASE
);

CREATE TABLE "PowerRateSymbol" (
  "symbol_id"     LONG,
  "prate_symbol"  TEXT(19) COLLATE NOCASE
);

CREATE TABLE "voltagesymbol" (
  "voltage_symbol_id"  LONG,
  "voltage_symbol"     TEXT(3) COLLATE NOCASE
);

CREATE TABLE "servovoltage" (
  "model_id"           LONG,
  "voltage_symbol_id"  LONG
);

CREATE TABLE "motor" (
  "motor_id"     LONG,
  "motor_name"   TEXT(19) COLLATE NOCASE,
  "motor_help"   TEXT(127) COLLATE NOCASE,
  "create_type"  SMALLINT
);

CREATE TABLE "motorpower" (
  "model_id"    LONG,
  "power_id"    LONG,
  "power_name"  TEXT(19) COLLATE NOCASE
);

CREATE TABLE "motorvoltage" (
  "voltage_symbol_id"  LONG,
  "voltage_symbol"     TEXT(2) COLLATE NOCASE
);

CREATE TABLE "encodor" (
  "encodor_id"       LONG,
  "motor_id"         LONG,
  "encodor_ability"  LONG,
  "encodor_type"     TEXT(19) COLLATE NOCASE,
  "encodor_help"     TEXT(255) COLLATE NOCASE
);

-- Encoder changes by encoder firmware version.
CREATE TABLE "Firmencodor" (
  "encodor_id"       LONG,
  "motor_id"         LONG,
  "encodor_ability"  LONG,
  "encodor_type"     TEXT(19) COLLATE NOCASE,
  "encodor_help"     TEXT(255) COLLATE NOCASE,
  "firm_id"          LONG,
  "change_type"      SMALLINT
);

-- One row per drive axis (axis_num -1 is the offline dummy): the axis's
-- working tables, built in the working copy, and the ids of its drive.
CREATE TABLE "tablemanager" (
  "axis_num"             SMALLINT,
  "dispalarm_table"      TEXT(69) COLLATE NOCASE,
  "userparameter_table"  TEXT(69) COLLATE NOCASE,
  "nibble_table"         TEXT(69) COLLATE NOCASE,
  "dec_table"            TEXT(69) COLLATE NOCASE,
  "monitor_table"        TEXT(69) COLLATE NOCASE,
  "io_table"             TEXT(69) COLLATE NOCASE,
  "sfunction_table"      TEXT(69) COLLATE NOCASE,
  "servo_id"             LONG,
  "sFirm_version"        LONG,
  "sQmod_version"        LONG,
  "prate"                LONG,
  "option_id"            LONG,
  "oFirm_version"        LONG,
  "oQmod_version"        LONG,
  "motor_id"             LONG,
  "eFirm_id"             LONG,
  "encodor_ability"      LONG,
  "encodor_type"         TEXT(19) COLLATE NOCASE
);

-- Display alarms: changes by firmware and by special variant (Qmod), names.
CREATE TABLE "FirmDispAlarm" (
  "model_id"           LONG,
  "firm_id"            LONG,
  "change_type"        SMALLINT,
  "alarm_code"         LONG,
  "alarm_display"      TEXT(10) COLLATE NOCASE,
  "alarm_type"         SMALLINT,
  "alarm_level"        SMALLINT,
  "alarm_category_id"  LONG,
  "alarm_name_id"      LONG,
  "alarm_meaning_id"   LONG,
  "alo"                SMALLINT,
  "help_path"          TEXT(127) COLLATE NOCASE
);

CREATE TABLE "QmodDispAlarm" (
  "model_id"           LONG,
  "qmod_id"            LONG,
  "change_type"        SMALLINT,
  "alarm_code"         LONG,
  "alarm_display"      TEXT(10) COLLATE NOCASE,
  "alarm_type"         SMALLINT,
  "alarm_level"        SMALLINT,
  "alarm_category_id"  LONG,
  "alarm_name_id"      LONG,
  "alarm_meaning_id"   LONG,
  "alo"                SMALLINT,
  "help_path"          TEXT(127) COLLATE NOCASE
);

CREATE TABLE "alarmname" (
  "alarm_name_id"  LONG,
  "country_id"     SMALLINT,
  "alarm_name"     TEXT(49) COLLATE NOCASE
);

-- Monitors: changes and the language tables of their texts.
CREATE TABLE "FirmMon" (
  "model_id"          LONG,
  "firm_id"           LONG,
  "change_type"       SMALLINT,
  "monitor_id"        LONG,
  "user_constant"     TEXT(19) COLLATE NOCASE,
  "category_name_id"  LONG,
  "monitor_name_id"   LONG,
  "display_type"      SMALLINT,
  "on_content_id"     LONG,
  "off_content_id"    LONG,
  "unit_str_id"       LONG,
  "size"              SMALLINT,
  "bit_position"      SMALLINT,
  "address"           LONG,
  "user_level"        SMALLINT,
  "control_mode"      SMALLINT,
  "fixed_id"          SMALLINT,
  "parameter_help"    TEXT(127) COLLATE NOCASE
);

CREATE TABLE "QmodMon" (
  "model_id"          LONG,
  "Qmod_id"           LONG,
  "change_type"       SMALLINT,
  "monitor_id"        LONG,
  "user_constant"     TEXT(19) COLLATE NOCASE,
  "category_name_id"  LONG,
  "monitor_name_id"   LONG,
  "display_type"      SMALLINT,
  "on_content_id"     LONG,
  "off_content_id"    LONG,
  "unit_str_id"       LONG,
  "size"              SMALLINT,
  "bit_position"      SMALLINT,
  "address"           LONG,
  "user_level"        SMALLINT,
  "control_mode"      SMALLINT,
  "fixed_id"          SMALLINT,
  "parameter_help"    TEXT(127) COLLATE NOCASE
);

CREATE TABLE "moncategory" (
  "category_name_id"  LONG,
  "country_id"        SMALLINT,
  "category_name"     TEXT(127) COLLATE NOCASE
);

CREATE TABLE "monname" (
  "mon_name_id"   LONG,
  "country_id"    SMALLINT,
  "monitor_name"  TEXT(127) COLLATE NOCASE
);

-- Texts of the two states of bit monitors.
CREATE TABLE "monbit" (
  "onoff_content_id"  LONG,
  "country_id"        SMALLINT,
  "onoff_content"     TEXT(255) COLLATE NOCASE
);

CREATE TABLE "unit" (
  "unit_str_id"      LONG,
  "country_id"       SMALLINT,
  "unit"             TEXT(49) COLLATE NOCASE,
  "unit_multiplier"  REAL,
  "unit_name"        TEXT(49) COLLATE NOCASE
);

-- I/O signal assignments: changes, and the fixed assignments (seven rows per zr10value).
CREATE TABLE "FirmIo" (
  "model_id"           LONG,
  "firm_id"            LONG,
  "change_type"        SMALLINT,
  "Parameter_id"       LONG,
  "io_code"            SMALLINT,
  "address"            LONG,
  "digit"              SMALLINT,
  "value"              LONG,
  "logical_name"       TEXT(19) COLLATE NOCASE,
  "physical_name"      TEXT(19) COLLATE NOCASE,
  "positive_logic"     SMALLINT,
  "reverse"            SMALLINT,
  "mode_select"        SMALLINT,
  "input_mode_select"  SMALLINT,
  "reverse_address"    SMALLINT
);

CREATE TABLE "QmodIo" (
  "model_id"           LONG,
  "qmod_id"            LONG,
  "change_type"        SMALLINT,
  "Parameter_id"       LONG,
  "io_code"            SMALLINT,
  "address"            LONG,
  "digit"              SMALLINT,
  "value"              LONG,
  "logical_name"       TEXT(19) COLLATE NOCASE,
  "physical_name"      TEXT(19) COLLATE NOCASE,
  "positive_logic"     SMALLINT,
  "reverse"            SMALLINT,
  "mode_select"        SMALLINT,
  "input_mode_select"  SMALLINT,
  "reverse_address"    SMALLINT
);

CREATE TABLE "ZR10_Io" (
  "zr10value"       SMALLINT,
  "logical_name"    TEXT(19) COLLATE NOCASE,
  "physical_name"   TEXT(19) COLLATE NOCASE,
  "positive_logic"  SMALLINT,
  "reverse"         SMALLINT
);

-- Auxiliary functions: changes and names.
CREATE TABLE "Firmsfunc" (
  "model_id"           LONG,
  "firm_id"            LONG,
  "change_type"        SMALLINT,
  "sfunction_id"       SMALLINT,
  "sfunction_name_id"  LONG,
  "use_flag"           SMALLINT
);

CREATE TABLE "Qmodsfunc" (
  "model_id"           LONG,
  "qmod_id"            LONG,
  "change_type"        SMALLINT,
  "sfunction_id"       SMALLINT,
  "sfunction_name_id"  LONG,
  "use_flag"           SMALLINT
);

CREATE TABLE "sfuncname" (
  "sfunction_name_id"  LONG,
  "country_id"         SMALLINT,
  "sfunction_name"     TEXT(99) COLLATE NOCASE
);

-- User parameters: changes (the *_id column gives the changed parameter's
-- id), digit descriptions of nibble-coded parameters, decimal value texts,
-- names, categories and the limits of each power rating.
CREATE TABLE "FirmUPara" (
  "model_id"             LONG,
  "firm_id"              LONG,
  "change_type"          SMALLINT,
  "FirmUPara_id"         LONG,
  "user_constant"        TEXT(19) COLLATE NOCASE,
  "category_name_id"     LONG,
  "parameter_name_id"    LONG,
  "nibble_data_id"       LONG,
  "dec_data_id"          LONG,
  "decdata_num"          LONG,
  "nonvolatile_address"  LONG,
  "volatile_address"     LONG,
  "size"                 SMALLINT,
  "max"                  LONG,
  "min"                  LONG,
  "max_check"            SMALLINT,
  "min_check"            SMALLINT,
  "initial_value"        LONG,
  "unit_str_id"          LONG,
  "edit_type"            SMALLINT,
  "disp_type"            SMALLINT,
  "user_level"           SMALLINT,
  "control_mode"         SMALLINT,
  "effective_timing"     SMALLINT,
  "fixed_id"             LONG,
  "parameter_help"       TEXT(127) COLLATE NOCASE
);

-- model_type: 1 or 2, the two kinds of special variant.
CREATE TABLE "QmodUPara" (
  "model_id"             LONG,
  "qmod_id"              LONG,
  "model_type"           SMALLINT,
  "change_type"          SMALLINT,
  "qmodUPara_id"         LONG,
  "user_constant"        TEXT(19) COLLATE NOCASE,
  "category_name_id"     LONG,
  "parameter_name_id"    LONG,
  "nibble_data_id"       LONG,
  "dec_data_id"          LONG,
  "decdata_num"          LONG,
  "nonvolatile_address"  LONG,
  "volatile_address"     LONG,
  "size"                 SMALLINT,
  "max"                  LONG,
  "min"                  LONG,
  "max_check"            SMALLINT,
  "min_check"            SMALLINT,
  "initial_value"        LONG,
  "unit_str_id"          LONG,
  "edit_type"            SMALLINT,
  "disp_type"            SMALLINT,
  "user_level"           SMALLINT,
  "control_mode"         SMALLINT,
  "effective_timing"     SMALLINT,
  "fixed_id"             LONG,
  "parameter_help"       TEXT(127) COLLATE NOCASE
);

-- One row per digit (0 to 3) of a nibble-coded parameter.
CREATE TABLE "nibble" (
  "nibble_data_id"  LONG,
  "country_id"      SMALLINT,
  "digit"           SMALLINT,
  "use_digit"       SMALLINT,
  "nibble_str"      TEXT(127) COLLATE NOCASE,
  "nibble_initial"  SMALLINT,
  "use_bit"         SMALLINT,
  "bit_contents_0"  TEXT(127) COLLATE NOCASE,
  "bit_contents_1"  TEXT(127) COLLATE NOCASE,
  "bit_contents_2"  TEXT(127) COLLATE NOCASE,
  "bit_contents_3"  TEXT(127) COLLATE NOCASE,
  "bit_contents_4"  TEXT(127) COLLATE NOCASE,
  "bit_contents_5"  TEXT(127) COLLATE NOCASE,
  "bit_contents_6"  TEXT(127) COLLATE NOCASE,
  "bit_contents_7"  TEXT(127) COLLATE NOCASE,
  "bit_contents_8"  TEXT(127) COLLATE NOCASE,
  "bit_contents_9"  TEXT(127) COLLATE NOCASE,
  "bit_contents_A"  TEXT(127) COLLATE NOCASE,
  "bit_contents_B"  TEXT(127) COLLATE NOCASE,
  "bit_contents_C"  TEXT(127) COLLATE NOCASE,
  "bit_contents_D"  TEXT(127) COLLATE NOCASE,
  "bit_contents_E"  TEXT(127) COLLATE NOCASE,
  "bit_contents_F"  TEXT(127) COLLATE NOCASE
);

-- The texts of the values of decimal-coded parameters.
CREATE TABLE "decdata" (
  "dec_data_id"  LONG,
  "country_id"   SMALLINT,
  "dec_value"    LONG,
  "dec_str"      TEXT(127) COLLATE NOCASE
);

CREATE TABLE "paracategory" (
  "category_name_id"  LONG,
  "country_id"        SMALLINT,
  "category_name"     TEXT(127) COLLATE NOCASE
);

CREATE TABLE "paraname" (
  "name_id"         LONG,
  "country_id"      SMALLINT,
  "parameter_name"  TEXT(59) COLLATE NOCASE
);

-- Limits and default of a parameter for one power rating of a servo (model_id = servo id).
CREATE TABLE "powerrating" (
  "powerrating_id"  LONG,
  "model_id"        LONG,
  "user_constant"   TEXT(19) COLLATE NOCASE,
  "max"             LONG,
  "min"             LONG,
  "initial_value"   LONG,
  "max_check"       SMALLINT,
  "min_check"       SMALLINT
);
