-- Catalog database of KivoStudio (one per drive version): the tables the
-- programs read. Declared types give the field types the programs see:
--   BOOLEAN Boolean, BYTE Byte, SMALLINT Integer, LONG Long, REAL Single,
--   DOUBLE Double, DATETIME Date, TEXT(n) Text, LONGTEXT Memo.
-- Text compares without regard to case (COLLATE NOCASE).
-- Booleans are stored as 1 (TRUE) and 0 (FALSE).

CREATE TABLE "Versions" (
  "Database"    TEXT(50) COLLATE NOCASE,
  "Build"       TEXT(10) COLLATE NOCASE,  -- drive version in hundredths: "326" is 3.26
  "KivoStudio"  TEXT(50) COLLATE NOCASE
);

-- Drive error codes and their texts.
CREATE TABLE "ErrorMessages" (
  "ErrCode"      LONG,
  "ErrMessages"  TEXT(255) COLLATE NOCASE
);

CREATE TABLE "Alarms" (
  "Code"         LONG,
  "Description"  TEXT(255) COLLATE NOCASE
);

-- Motion commands: a command and the names of its argument descriptions.
CREATE TABLE "Commands" (
  "Name"         TEXT(50) COLLATE NOCASE,
  "Op-Code"      LONG,
  "Group"        TEXT(50) COLLATE NOCASE,
  "Description"  TEXT(255) COLLATE NOCASE,
  "ArgNumber"    LONG,
  "Immediate"    BOOLEAN,
  "Program"      BOOLEAN,
  "Sequential"   BOOLEAN,
  "Arg1"         TEXT(50) COLLATE NOCASE,
  "Arg2"         TEXT(50) COLLATE NOCASE,
  "Arg3"         TEXT(50) COLLATE NOCASE,
  "Arg4"         TEXT(50) COLLATE NOCASE,
  "Arg5"         TEXT(50) COLLATE NOCASE,
  "Arg6"         TEXT(50) COLLATE NOCASE,
  "Color"        LONG
);

-- One argument description; "List" holds name=value items separated by "|".
CREATE TABLE "Command Arguments" (
  "ArgName"        TEXT(50) COLLATE NOCASE,
  "Physical Type"  TEXT(10) COLLATE NOCASE,  -- width in the drive frame in bits
  "Logical Type"   TEXT(20) COLLATE NOCASE,
  "Description"    TEXT(255) COLLATE NOCASE,
  "Units"          TEXT(50) COLLATE NOCASE,
  "Required"       BOOLEAN,
  "List"           LONGTEXT COLLATE NOCASE,
  "Min"            LONG,
  "Max"            LONG
);

-- Groups of the command tree.
CREATE TABLE "Commands Group" (
  "Name"  TEXT(50) COLLATE NOCASE
);

-- Program variables of the drive.
CREATE TABLE "Variables" (
  "Name"         TEXT(50) COLLATE NOCASE,
  "Index"        LONG,
  "Unit"         TEXT(50) COLLATE NOCASE,
  "Description"  TEXT(255) COLLATE NOCASE,
  "Group"        TEXT(50) COLLATE NOCASE,
  "ReadOnly"     BOOLEAN,
  "Min"          LONG,
  "Max"          LONG
);

-- Drive parameters ("Pn" and three hexadecimal digits) with limits and default.
CREATE TABLE "Parameters" (
  "ID"             TEXT(10) COLLATE NOCASE,
  "NeedRestart"    BOOLEAN,
  "DefaultsValue"  LONG,
  "Min"            LONG,
  "Max"            LONG,
  "Units"          TEXT(50) COLLATE NOCASE,
  "Description"    TEXT(255) COLLATE NOCASE,
  "HexNumber"      BOOLEAN,
  "Group"          TEXT(50) COLLATE NOCASE,
  "AutoTuning"     BOOLEAN,
  "NeedPassword"   BOOLEAN
);

-- The group names of the parameter list: the table's only column.
CREATE TABLE "Parameters Group" (
  "Name"  TEXT(50) COLLATE NOCASE
);

-- Trace I/O signals: a four-digit code and the signal's name.
CREATE TABLE "I/O Selection" (
  "SettingValue"  TEXT(4) COLLATE NOCASE,
  "Object"        TEXT(50) COLLATE NOCASE
);
