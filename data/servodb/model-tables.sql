-- The tables that each model of [model] has under its model_name: run once
-- per model with {model_name} replaced (kivo-mkdb --each). Declared types as
-- in schema.sql.

-- Power ratings of the model.
CREATE TABLE "{model_name}_prate" (
  "model_id"        LONG,
  "powerrating_id"  LONG
);

-- Display alarms; alarm_name is filled in the language of the working table.
CREATE TABLE "{model_name}_DispAl" (
  "alarm_code"         LONG,
  "alarm_display"      TEXT(10) COLLATE NOCASE,
  "alarm_type"         SMALLINT,
  "alarm_level"        SMALLINT,
  "alarm_category_id"  LONG,
  "alarm_name_id"      LONG,
  "alarm_meaning_id"   LONG,
  "alo"                SMALLINT,
  "help_path"          TEXT(127) COLLATE NOCASE,
  "alarm_name"         TEXT(49) COLLATE NOCASE
);

-- Monitors; the columns from category_name on are filled in the language.
CREATE TABLE "{model_name}_Mon" (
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
  "parameter_help"    TEXT(127) COLLATE NOCASE,
  "category_name"     TEXT(127) COLLATE NOCASE,
  "monitor_name"      TEXT(127) COLLATE NOCASE,
  "on_content"        TEXT(255) COLLATE NOCASE,
  "off_content"       TEXT(255) COLLATE NOCASE,
  "unit"              TEXT(49) COLLATE NOCASE,
  "unit_multiplier"   REAL,
  "unit_name"         TEXT(49) COLLATE NOCASE
);

-- I/O signal assignments. io_code 1 inputs, 2 outputs; mode_select 1 marks
-- the rows of the mode-select register.
CREATE TABLE "{model_name}_Io" (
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

-- Auxiliary functions; sfunction_name is filled in the language.
CREATE TABLE "{model_name}_sfunc" (
  "sfunction_id"       SMALLINT,
  "sfunction_name_id"  LONG,
  "use_flag"           SMALLINT,
  "sfunction_name"     TEXT(99) COLLATE NOCASE
);

-- User parameters; the columns from category_name on are filled in the
-- language, and the three *_id columns they come from are dropped from the
-- working table.
CREATE TABLE "{model_name}_Upara" (
  "Parameter_id"         LONG,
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
  "parameter_help"       TEXT(127) COLLATE NOCASE,
  "category_name"        TEXT(127) COLLATE NOCASE,
  "parameter_name"       TEXT(59) COLLATE NOCASE,
  "unit"                 TEXT(29) COLLATE NOCASE,
  "unit_multiplier"      REAL,
  "unit_name"            TEXT(19) COLLATE NOCASE
);
