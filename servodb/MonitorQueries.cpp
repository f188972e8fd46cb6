// The monitors of an axis.

#include <cstring>
#include <string>

#include "servodb/AxisTable.h"
#include "servodb/Exported.h"
#include "servodb/ModelDatabase.h"
#include "servodb/QuerySteps.h"
#include "servodb/RowValues.h"
#include "servodb/SqlText.h"

namespace {

using tvdb::database;
using tvdb::fail;
using tvdb::formatSql;
using tvdb::ownCode;
using tvdb::Recordset;

// Finds the name of the monitor table that belongs to the axis. Callers pass `noRow` and
// `nullName` as plain numbers and ownCode turns them into failure codes here, so each entry point
// can report its own numbers for the same lookup.
std::string monitorTable(int step, int noRow, int nullName, int16_t axis) {
    return tvdb::axisTableName({step, "monitor_table", ownCode(noRow), ownCode(nullName)}, axis);
}

bool isCategory(int16_t category) {
    return category >= 1 && category <= 4;
}

// Copies the current row column by column. A Null column leaves its field alone, so the zeros that
// readMonitors writes beforehand are what the caller sees for it. The int16 fields take the low 16
// bits of the column.
void readMonitor(const Recordset& rs, TvdbMonitorRecord& r) {
    if (const auto v = tvdb::longOf(rs, "monitor_id")) r.monitor_id = *v;
    if (const auto v = tvdb::shortOf(rs, "category_name_id")) r.category_name_id = *v;
    tvdb::readText(rs, "category_name", r.category_name);
    tvdb::readText(rs, "monitor_name", r.monitor_name);
    if (const auto v = tvdb::shortOf(rs, "display_type")) r.display_type = *v;
    tvdb::readText(rs, "on_content", r.on_content);
    tvdb::readText(rs, "off_content", r.off_content);
    if (const auto v = tvdb::shortOf(rs, "size")) r.size = *v;
    tvdb::readText(rs, "unit", r.unit);
    if (const auto v = tvdb::singleOf(rs, "unit_multiplier")) r.unit_multiplier = *v;
    tvdb::readText(rs, "unit_name", r.unit_name);
    if (const auto v = tvdb::shortOf(rs, "bit_position")) r.bit_position = *v;
    if (const auto v = tvdb::longOf(rs, "address")) r.address = *v;
    if (const auto v = tvdb::shortOf(rs, "user_level")) r.user_level = *v;
    if (const auto v = tvdb::shortOf(rs, "control_mode")) r.control_mode = *v;
    if (const auto v = tvdb::shortOf(rs, "fixed_id")) r.fixed_id = *v;
    tvdb::readText(rs, "parameter_help", r.parameter_help);
}

// Clears `count` records, then fills them from the rows of `sql` in order.
void readMonitors(const std::string& sql, int16_t count, TvdbMonitorRecord* records) {
    // The test on `count` matters because a negative one, cast to size_t, would become a huge
    // length. Clearing comes before the query, so an id that is not found leaves the record zeroed
    // as well as failing.
    if (count > 0) std::memset(records, 0, sizeof(TvdbMonitorRecord) * static_cast<size_t>(count));
    // With a count of 0 the statement still runs, and an empty result still fails. Asking for 3
    // records when there are 2 rows fills the first two and then fails on the third.
    tvdb::readRows(0x5B, sql, ownCode(0x2B), count,
                   [&](const Recordset& rs, int i) { readMonitor(rs, records[i]); });
}

}  // namespace

TvdbErrorCode TvdbGetMonitorNumber(int16_t axis, int16_t category, int16_t* count) {
    return tvdb::guarded([&] {
        database().requireOpen(0x2C);
        // The category is checked before the table lookup, so a value outside 1 to 4 gives this
        // code even when the axis has no table.
        if (!isCategory(category)) fail(ownCode(0x2D));
        const std::string table = monitorTable(0x5C, 0x2E, 0x2F, axis);
        *count = tvdb::rowCount(
            0x5D, formatSql("SELECT * FROM [%s] WHERE category_name_id = %d", {table, category}));
    });
}

// The index counts from 0 within one category. Sorting by monitor_id ties it to a fixed row: index
// 0 is the lowest id of that category, whatever order the rows are stored in.
TvdbErrorCode TvdbGetMonitorId(int16_t axis, int16_t category, int16_t index, int32_t* monitor_id) {
    return tvdb::guarded([&] {
        database().requireOpen(0x22);
        if (!isCategory(category)) fail(ownCode(0x23));
        const std::string table = monitorTable(0x58, 0x24, 0x25, axis);
        *monitor_id = tvdb::longAtIndex(
            0x59,
            formatSql("SELECT * FROM [%s] WHERE category_name_id = %d ORDER BY [monitor_id]",
                      {table, category}),
            index, "monitor_id", ownCode(0x26), ownCode(0x27));
    });
}

TvdbErrorCode TvdbGetMonitorInfo(int16_t axis, int32_t monitor_id, TvdbMonitorRecord* record) {
    return tvdb::guarded([&] {
        database().requireOpen(0x28);
        const std::string table = monitorTable(0x5A, 0x29, 0x2A, axis);
        readMonitors(formatSql("SELECT * FROM [%s] WHERE monitor_id = %d", {table, monitor_id}), 1, record);
    });
}

// Uses the same step and failure numbers as TvdbGetMonitorInfo, so a code alone does not tell
// which of the two calls failed. The statement has no ORDER BY, so records arrive in the order the
// database returns them.
TvdbErrorCode TvdbGetAllMonitorInfo(int16_t axis, int16_t count, TvdbMonitorRecord records[]) {
    return tvdb::guarded([&] {
        database().requireOpen(0x28);
        const std::string table = monitorTable(0x5A, 0x29, 0x2A, axis);
        readMonitors(formatSql("SELECT * FROM [%s]", {table}), count, records);
    });
}
