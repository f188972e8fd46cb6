#pragma once

// The rows of [tablemanager], one per axis, that name each axis's working
// tables. A working table lives while a row names it.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tvdb {

class TableManager {
public:
    static bool hasRow(int step, std::int16_t axis);
    // The named columns of the axis's row; a Null column gives an empty name.
    static std::vector<std::string> read(int step, std::int16_t axis,
                                         std::initializer_list<std::string_view> columns);
    // The number of rows that name `table`, counted by `countText` (a
    // "SELECT COUNT (*) AS [Record] ... = %c%s%c" statement of its column).
    static std::int32_t users(int step, std::string_view countText, std::string_view table);
    // Whether the axis leaving its previous table `previous` for `next`
    // leaves that table without users: it was the only one to name it.
    static bool lastUserLeaves(int step, std::string_view countText, const std::string& previous,
                               const std::string& next);
};

// A working table of one column: the axis's row names `table` in `column`.
// The axis's previous table goes when no other axis names it. The row is
// written before the previous table is dropped, so that a failure never
// leaves the row naming a dropped table.
struct Registration {
    int countRow, insert, read, users, update;  // the step numbers
    std::string_view column;
    std::string_view usersText;  // counts the rows that name a table in `column`
};
void registerTable(const Registration& steps, std::int16_t axis, const std::string& table,
                   const std::string& insertStatement, const std::string& updateStatement);

}  // namespace tvdb
