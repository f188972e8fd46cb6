#pragma once

// Field values to and from SQLite's storage classes.

#include <optional>

#include "platform/database/FieldType.h"
#include "platform/database/Value.h"

struct sqlite3_stmt;

namespace platform::database {

// Column `index` of the current row, as a value of the column's field type.
// Without a declared type the storage class decides: integers are Long (Double
// beyond 32 bits), reals Double, everything else Text.
Value readColumn(sqlite3_stmt* stmt, int index, std::optional<FieldType> type);

// The field type of an undeclared column whose first non-Null value is `value`.
FieldType fieldTypeOf(const Value& value);

// Binds `value` to parameter `index` (from 1); returns SQLite's result code.
int bindValue(sqlite3_stmt* stmt, int index, const Value& value);

}  // namespace platform::database
