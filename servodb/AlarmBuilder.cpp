// The display-alarm table of an axis: the model's alarms brought to the
// firmware and variant of the key in a scratch copy, named in the language,
// and stored in alarm_display order.

#include <string>

#include "servodb/BuildCleanup.h"
#include "servodb/BuildKey.h"
#include "servodb/ChangePasses.h"
#include "servodb/Exported.h"
#include "servodb/ModelDatabase.h"
#include "servodb/SqlText.h"
#include "servodb/TableManager.h"

namespace {

using tvdb::formatSql;

// The entries fill ChangeStatements by position, so their order must follow its fields. In the
// change records, change_type 1 updates a row, 2 inserts one and 3 deletes one. Firmware
// statements compare with <= and so gather all versions up to the limit, while Qmod statements
// compare with =: version 3 takes firm_id 1, 2 and 3, but only qmod_id 3.
const tvdb::ChangeStatements kChanges = {
    {"SELECT COUNT (*) AS [Record] FROM [FirmDispAlarm] WHERE [model_id] = %ld", 0x3C},
    {"SELECT * FROM [FirmDispAlarm] WHERE [model_id] = %ld ORDER BY [firm_id]", 0x3D},
    {"UPDATE [%s] INNER JOIN [FirmDispAlarm] ON [%s].[alarm_code] = [FirmDispAlarm].[alarm_code] SET "
     "[%s].[alarm_display] = [FirmDispAlarm].[alarm_display],[%s].[alarm_level] = "
     "[FirmDispAlarm].[alarm_level], "
     "[%s].[alarm_meaning_id] = [FirmDispAlarm].[alarm_meaning_id],[%s].[alarm_type] = "
     "[FirmDispAlarm].[alarm_type], "
     "[%s].[alarm_category_id] = [FirmDispAlarm].[alarm_category_id],[%s].[alarm_name_id] = "
     "[FirmDispAlarm].[alarm_name_id], [%s].[alo] = [FirmDispAlarm].[alo],[%s].[help_path] = "
     "[FirmDispAlarm].[help_path] WHERE ([FirmDispAlarm].[change_type] = 1 AND [FirmDispAlarm].[firm_id] <= "
     "%ld AND "
     "[FirmDispAlarm].[model_id] = %ld)",
     0x3E},
    {"INSERT INTO [%s] SELECT [FirmDispAlarm].[alarm_code],[FirmDispAlarm].[alarm_display],"
     "[FirmDispAlarm].[alarm_type],[FirmDispAlarm].[alarm_level],[FirmDispAlarm].[alarm_category_id],"
     "[FirmDispAlarm].[alarm_name_id], [FirmDispAlarm].[alarm_meaning_id],[FirmDispAlarm].[alo],"
     "[FirmDispAlarm].[help_path] FROM [FirmDispAlarm] WHERE ([change_type] = 2 AND [firm_id] <= %ld AND "
     "[model_id] = %ld) ",
     0x3F},
    {"DELETE * FROM [%s] WHERE [alarm_code] = ANY (SELECT [alarm_code] FROM [FirmDispAlarm] WHERE "
     "([FirmDispAlarm].[change_type] = 3 AND [FirmDispAlarm].[firm_id] <= %ld AND [FirmDispAlarm].[model_id] "
     "= "
     "%ld))",
     0x40},
    {"UPDATE [%s] INNER JOIN [QmodDispAlarm] ON [%s].[alarm_code] = [QmodDispAlarm].[alarm_code] SET "
     "[%s].[alarm_display] = [QmodDispAlarm].[alarm_display],[%s].[alarm_level] = "
     "[QmodDispAlarm].[alarm_level], "
     "[%s].[alarm_meaning_id] = [QmodDispAlarm].[alarm_meaning_id],[%s].[alarm_type] = "
     "[QmodDispAlarm].[alarm_type], "
     "[%s].[alarm_category_id] = [QmodDispAlarm].[alarm_category_id],[%s].[alarm_name_id] = "
     "[QmodDispAlarm].[alarm_name_id], [%s].[alo] = [QmodDispAlarm].[alo],[%s].[help_path] = "
     "[QmodDispAlarm].[help_path] WHERE ([QmodDispAlarm].[change_type] = 1 AND [QmodDispAlarm].[qmod_id] = "
     "%ld AND "
     "[QmodDispAlarm].[model_id] = %ld)",
     0x41},
    {"INSERT INTO [%s] SELECT [QmodDispAlarm].[alarm_code],[QmodDispAlarm].[alarm_display],"
     "[QmodDispAlarm].[alarm_type],[QmodDispAlarm].[alarm_level],[QmodDispAlarm].[alarm_category_id],"
     "[QmodDispAlarm].[alarm_name_id], [QmodDispAlarm].[alarm_meaning_id],[QmodDispAlarm].[alo],"
     "[QmodDispAlarm].[help_path] FROM [QmodDispAlarm] WHERE ([change_type] = 2 AND [qmod_id] = %ld AND "
     "[model_id] = %ld) ",
     0x42},
    {"DELETE * FROM [%s] WHERE [alarm_code] = ANY (SELECT [alarm_code] FROM [QmodDispAlarm] WHERE "
     "([QmodDispAlarm].[change_type] = 3 AND [QmodDispAlarm].[qmod_id] = %ld AND [QmodDispAlarm].[model_id] "
     "= "
     "%ld))",
     0x43},
};

// Copies the name in one country_id to each alarm through its alarm_name_id. It has to run after
// the change passes, because they can change that id and insert rows whose alarm_name is not yet
// filled.
constexpr const char* kNames =
    "UPDATE [%s] INNER JOIN [alarmname] ON [%s].[alarm_name_id] = [alarmname].[alarm_name_id] SET "
    "[%s].[alarm_name] = [alarmname].[alarm_name] WHERE ([alarmname].[country_id] = %d)";

}  // namespace

// Builds the table only when no axis uses it yet, then enters it for this axis in either case.
// Failures thrown in the body come back as the result through guarded.
TvdbErrorCode TvdbAlarmCreate(int16_t language, int32_t servo_id, int32_t servo_firm, int32_t servo_qmod,
                              int32_t prate_id, int32_t option_id, int32_t option_firm, int32_t option_qmod,
                              int16_t axis) {
    return tvdb::guarded([&] {
        tvdb::ModelDatabase& database = tvdb::ModelDatabase::instance();
        database.requireOpen(0x0B);
        // The values go in by position, and many neighbours have the same type, so a swapped pair
        // would still compile.
        const tvdb::BuildKey key{language,  servo_id,    servo_firm,  servo_qmod, prate_id,
                                 option_id, option_firm, option_qmod, axis};
        // The model name comes first because the master table and both working names derive from
        // it. Without an option unit, model M with versions 3, 0 and 5 gives M_3_0_5_DispAl and
        // the scratch table M_3_0_5_TempDispAl.
        const std::string model = key.modelName(0x39);
        const std::string base = key.baseName(model);
        const std::string table = tvdb::tableName(base, "DispAl");
        const std::string scratch = tvdb::tableName(base, "TempDispAl");
        // Declared before the first table is made, so that leaving the body by an exception drops
        // whatever is still listed.
        tvdb::BuildCleanup cleanup;
        // A count above 0 means that some axis already has this table, so it is shared instead of
        // built again.
        if (tvdb::TableManager::users(
                0x3A, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [dispalarm_table] = %c%s%c",
                table) == 0) {
            // The changes are made in this copy, which leaves the model's master table as it was.
            database.execute(0x3B, formatSql("SELECT * INTO [%s] FROM [%s_DispAl]", {scratch, model}));
            cleanup.made(scratch);
            tvdb::ChangePasses::apply(key, scratch, kChanges);
            // A result of 0 from the naming statement counts as a failure of the whole build. The
            // scratch table is dropped and struck from the list first, so the cleanup does not
            // drop it a second time.
            if (database.execute(0x44, tvdb::formatSqlWithName(kNames, scratch, {language})) == 0) {
                database.dropTable(0x45, scratch);
                cleanup.dropped(scratch);
                tvdb::fail(tvdb::ownCode(0x0C));
            }
            database.execute(
                0x46, formatSql("SELECT * INTO [%s] FROM [%s] ORDER BY [alarm_display]", {table, scratch}));
            // From here a failure in dropping the scratch table or in registering takes the
            // finished table away too.
            cleanup.made(table);
            database.dropTable(0x47, scratch);
            cleanup.dropped(scratch);
        }
        // This stands outside the branch because an axis that shares an existing table needs its
        // entry as well. The two statements take their values in opposite order: the INSERT axis
        // then table, the UPDATE table then axis.
        tvdb::registerTable(
            {0x48, 0x49, 0x4A, 0x4B, 0x4C, "dispalarm_table",
             "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [dispalarm_table] = %c%s%c"},
            axis, table,
            formatSql("INSERT INTO  [tablemanager] ([axis_num],[dispalarm_table]) VALUES (%d,%c%s%c)",
                      {axis, table}),
            formatSql("UPDATE [tablemanager]  SET [dispalarm_table] = %c%s%c WHERE [axis_num] = %d",
                      {table, axis}));
        // Only after registering is the table taken off the list. A shared table was never listed,
        // so a failed registration leaves it in place for the other axes.
        cleanup.kept(table);
    });
}
