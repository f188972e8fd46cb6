// The alarms and auxiliary functions of an axis.

#include <string>

#include "servodb/AxisTable.h"
#include "servodb/Exported.h"
#include "servodb/FieldText.h"
#include "servodb/ModelDatabase.h"
#include "servodb/QuerySteps.h"
#include "servodb/RowValues.h"
#include "servodb/SqlText.h"

namespace {

using platform::database::Database;
using tvdb::database;
using tvdb::fail;
using tvdb::formatSql;
using tvdb::ownCode;

}  // namespace

// An alarm code that the axis's table does not know still gets an answer.
TvdbErrorCode TvdbGetAlarmInfo(int16_t axis, int32_t alarm_code, TvdbAlarmRecord* record) {
    return tvdb::guarded([&] {
        database().requireOpen(0x08);
        // The table is found through the axis's row in [tablemanager], so TvdbAlarmCreate has to
        // have registered one for this axis before.
        const std::string table = tvdb::neededText(
            0x25, formatSql("SELECT [dispalarm_table] FROM [tablemanager] WHERE [axis_num] = %d", {axis}),
            "dispalarm_table");
        const std::string sql = formatSql("SELECT * FROM [%s] WHERE [alarm_code] = %ld", {table, alarm_code});
        database().step(0x26, [&](Database& db) {
            tvdb::Recordset rs = db.openRecordset(sql);
            // Set before the row is looked at, so the record carries the requested code also when
            // the table lacks it.
            record->alarm_code = alarm_code;
            // This return leaves only the step's lambda, so an unknown code ends as TVDB_OK with
            // the substitute texts and alo 0.
            if (rs.isEOF()) {
                tvdb::copyText(record->alarm_name, "UNKOWN");
                tvdb::copyText(record->help_path, "servocell.chm::/no_info.htm");
                record->alo = 0;
                return;
            }
            // A column without a value leaves the caller's field untouched, so what the record
            // held before the call can remain in it.
            if (const auto name = tvdb::textOf(rs, "alarm_name")) tvdb::copyText(record->alarm_name, *name);
            if (const auto help = tvdb::textOf(rs, "help_path")) tvdb::copyText(record->help_path, *help);
            if (const auto alo = tvdb::shortOf(rs, "alo")) record->alo = *alo;
        });
    });
}

// The count is written only once the table name and the row count have both been read; after a
// failure it keeps its old value.
TvdbErrorCode TvdbGetFuncSupportNum(int16_t axis, int16_t* count) {
    return tvdb::guarded([&] {
        database().requireOpen(0x17);
        const std::string table =
            tvdb::axisTableName({0x51, "sfunction_table", ownCode(0x18), ownCode(0x19)}, axis);
        *count = tvdb::rowCount(0x52, formatSql("SELECT * FROM [%s]", {table}));
    });
}

TvdbErrorCode TvdbGetFuncSupport(int16_t axis, int16_t index, TvdbFunctionRecord* record) {
    return tvdb::guarded([&] {
        database().requireOpen(0x12);
        // The two own codes tell an axis without a row from a row whose sfunction_table is Null.
        const std::string table =
            tvdb::axisTableName({0x4F, "sfunction_table", ownCode(0x13), ownCode(0x14)}, axis);
        database().step(0x50, [&](Database& db) {
            tvdb::Recordset rs = db.openRecordset(formatSql("SELECT * FROM [%s]", {table}));
            // An empty table gets its own result here, before the move to a row is tried.
            if (rs.isEOF()) fail(ownCode(0x15));
            // The query has no ORDER BY, so index refers to the order in which the table delivers
            // its rows.
            tvdb::moveToIndex(rs, index);
            if (const auto id = tvdb::shortOf(rs, "sfunction_id")) record->sfunction_id = *id;
            if (const auto name = tvdb::textOf(rs, "sfunction_name"))
                tvdb::copyText(record->sfunction_name, *name);
            if (const auto flag = tvdb::shortOf(rs, "use_flag")) record->use_flag = *flag;
        });
    });
}
