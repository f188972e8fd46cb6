#pragma once

// Database values and types as text, for the windows that show catalog rows.

#include <QString>

namespace platform::database {
class Value;
}

// Null: empty; Boolean: "TRUE"/"FALSE"; Byte: "0x%02hX"; Integer "%hd";
// Long "%d"; Single and Double "%e"; Date "%m %d %y"; Text as it is.
QString VariantToText(const platform::database::Value& value);

// "Bool", "Byte", "Integer", "Long", "Currency", "Single", "Double", "Date",
// "Text", "Long Binary", "Memo", "GUID" by field type number, else "Unknown".
QString DaoFieldTypeName(int type);

// "Select", "Crosstab", "Delete", ... by query type number, else "Unknown".
QString DaoQueryTypeName(int type);
