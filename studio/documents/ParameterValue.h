#pragma once

// The parameter grid's columns and the forms a parameter's value takes: as
// the grid shows it, as four hexadecimal digits on the drive, and as the
// number the edit rules and the digit editor compare with the limits.
//
// A bit-field row (Hex cell "TRUE") shows "0x" and hexadecimal digits; any
// other row decimal text. A row whose Min is below zero holds a signed
// quantity: the drive keeps it as its 16-bit two's complement, and the grid
// shows it with its sign.

#include <QString>
#include <optional>

// The fixed columns of the parameter grid; the main frame's transfers, the
// project file and the set-up wizard read and write the cells by them.
enum ParameterGridColumns : int {
    PARAM_COL_MARKER = 0,  // "*" while the drive has not confirmed the value
    PARAM_COL_ID = 1,
    PARAM_COL_NEED_RESTART = 2,
    PARAM_COL_VALUE = 3,
    PARAM_COL_MIN = 4,
    PARAM_COL_MAX = 5,
    PARAM_COL_UNITS = 6,
    PARAM_COL_DEFAULT = 7,
    PARAM_COL_DESCRIPTION = 8,
    PARAM_COL_HEX = 9,
    PARAM_COL_GROUP = 10,
    PARAM_COL_AUTOTUNING = 11,
    PARAM_COL_NEED_PASSWORD = 12,
    PARAM_COL_COUNT = 13,
};

inline constexpr const char* kTrueText = "TRUE";

// The drive register of a parameter ID: "Pn2A0" gives "02A0".
QString ParameterRegister(const QString& id);

// A limit or default cell as a number: after its "0x" in a hexadecimal row,
// else its leading decimal integer.
long long CellNumber(const QString& text, bool bHex);

// The value a user typed into a row, or nullopt when it is no number of the
// row's form: a hexadecimal row takes "0x" and one to four hexadecimal
// digits, a decimal row an integer.
std::optional<long long> TypedValue(const QString& text, bool bHex);

// A value as the set-up wizard reads it: a hexadecimal value of the row's
// form with four upper-case digits ("0x12" gives "0x0012"); any other text
// as it stands. The grid holds values as they were typed or read.
QString HeldValue(const QString& text, bool bHex);

// The four upper-case hexadecimal digits the drive is sent for a value, or
// nullopt when the value cannot be a register's: not a number of the row's
// form, or outside 0 to 65535 (-32768 to 32767 for a signed row).
std::optional<QString> RegisterData(const QString& value, bool bHex, bool bSigned);

// The value as the grid shows it from four hexadecimal digits the drive sent.
QString ReceivedValue(const QString& data, bool bHex, bool bSigned);
