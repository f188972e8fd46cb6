/*
 * Looks up the axis's row in [tablemanager] within one step and returns the trimmed name from the
 * caller's column; a missing row and a Null name fail with separate codes that the caller
 * supplies.
 */
#include "servodb/AxisTable.h"

#include "platform/text/Text.h"
#include "servodb/ModelDatabase.h"
#include "servodb/RowValues.h"
#include "servodb/SqlText.h"

namespace tvdb {

std::string axisTableName(const AxisTable& table, std::int16_t axis) {
    const std::string sql = formatSql("SELECT * FROM [tablemanager] WHERE axis_num = %d", {axis});
    return ModelDatabase::instance().step(table.step, [&](platform::database::Database& db) {
        Recordset rs = db.openRecordset(sql);
        if (rs.isEOF()) fail(table.noRow);
        const auto name = textOf(rs, table.column);
        if (!name) fail(table.nullName);
        return std::string(platform::text::trim(*name));
    });
}

}  // namespace tvdb
