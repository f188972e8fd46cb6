#pragma once

// The description of one command argument, a row of the catalog's table
// "Command Arguments": its width in the drive frame, what kind of value it
// takes, its limits and, for a list, its named values.

#include <QString>
#include <vector>

#include "studio/catalog/ArgListEntry.h"

// Logical types with a meaning of their own; any other text is a number.
inline constexpr const char* kArgTypeBoolean = "Boolean";
inline constexpr const char* kArgTypeList = "List";
inline constexpr const char* kArgTypeVariables = "Variables";
inline constexpr const char* kArgTypeVarWrite = "VarWrite";
inline constexpr const char* kArgTypeVarNumber = "Var&Number";
inline constexpr const char* kArgTypeVarWriteNumber = "Var&WriteNumber";

// A list argument keeps at most this many named values.
inline constexpr int kMaxArgListEntries = 20;
// Argument values are 32-bit: no field in a frame is wider than 8 digits.
inline constexpr int kMaxArgDigits = 8;

class CCommandArg {
public:
    // Digits the argument takes in a frame: its width in bits / 4, within
    // 0 and kMaxArgDigits whatever the catalog says.
    int DigitCount() const;

    QString m_strArgName;
    QString m_strPhysicalType;  // width in bits, as decimal text
    QString m_strLogicalType;
    QString m_strDescription;  // the column title of the argument dialog
    QString m_strUnits;
    bool m_bRequired = false;
    // A list argument's names joined by "|" once parsed (ParseArgumentList).
    QString m_strList;
    int32_t m_nMin = 0;
    int32_t m_nMax = 0;
    // The parsed values of a list argument, in list order.
    std::vector<CArgListEntry> m_listEntries;
};
