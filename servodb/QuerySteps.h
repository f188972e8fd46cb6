#pragma once

// Steps that many queries share: counting the rows of a statement, taking a
// value from the row at an index, taking a text from the first row.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::database {
class Recordset;
}

namespace tvdb {

// The number of rows of `sql` (the low 16 bits; 0 when there is none).
std::int16_t rowCount(int step, const std::string& sql);

// The column `field` of row `index` of `sql`: `noRows` when there is no row,
// `nullValue` when the column is Null.
std::int32_t longAtIndex(int step, const std::string& sql, int index, std::string_view field,
                         std::int32_t noRows, std::int32_t nullValue);

// The column `field` of the first row of `sql`, nullopt when there is no row;
// a Null column fails with `nullValue`.
std::optional<std::string> firstText(int step, const std::string& sql, std::string_view field,
                                     std::int32_t nullValue);

// The text column `field` of the current row of `sql`; no row, or a Null
// value, fails the step (the row and the value are needed).
std::string neededText(int step, const std::string& sql, std::string_view field);

// Hands the first `count` rows of `sql` in order to `read` with their index;
// `noRows` fails the step when there is no row at all, and reading past the
// last row fails it as the recordset does.
void readRows(int step, const std::string& sql, std::int32_t noRows, int count,
              const std::function<void(const platform::database::Recordset&, int)>& read);

}  // namespace tvdb
