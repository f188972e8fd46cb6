#pragma once

// The field types that the programs' database code was written against, with
// their established numbers, and how our schemas declare them.
//
//   declared type   field type   SQLite affinity
//   BOOLEAN         Boolean      NUMERIC  (stored 1 / 0)
//   BYTE            Byte         NUMERIC
//   SMALLINT        Integer      INTEGER  (16 bits)
//   LONG            Long         NUMERIC  (32 bits)
//   REAL            Single       REAL
//   DOUBLE          Double       REAL
//   DATETIME        Date         NUMERIC  (stored as 'YYYY-MM-DD HH:MM:SS')
//   TEXT(n)         Text         TEXT
//   LONGTEXT        Memo         TEXT
//
// Text and Memo columns are declared COLLATE NOCASE.

#include <optional>
#include <string>
#include <string_view>

namespace platform::database {

enum class FieldType : int {
    Boolean = 1,
    Byte = 2,
    Integer = 3,
    Long = 4,
    Single = 6,
    Double = 7,
    Date = 8,
    Text = 10,
    Memo = 12,
};

struct FieldInfo {
    std::string name;
    FieldType type = FieldType::Text;
};

// The field type of a column declared as `declared` ("TEXT(50)", "long" ...);
// nullopt for a type outside the table above (and for undeclared columns).
std::optional<FieldType> fieldTypeFromDeclared(std::string_view declared);

}  // namespace platform::database
