#pragma once

// The working table of an axis, named in the axis's row of [tablemanager]:
// the first step of every per-axis query.

#include <cstdint>
#include <string>
#include <string_view>

namespace tvdb {

struct AxisTable {
    int step;                 // the step's number
    std::string_view column;  // the column that names the table
    std::int32_t noRow;       // the result when the axis has no row
    std::int32_t nullName;    // the result when the column is Null
};

// The table's name, without surrounding white space.
std::string axisTableName(const AxisTable& table, std::int16_t axis);

}  // namespace tvdb
