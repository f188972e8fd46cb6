// The auxiliary-function table of an axis, built in place under its name;
// its names are put in the language at every call.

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

// The first two statements count and list the firmware changes of a model; then come update,
// insert and delete for firmware, and the same three for qmod, picked by change_type 1, 2 and 3.
// Firmware changes add up, as firm_id <= the wanted one: firmware 3 takes rows 1, 2 and 3. A qmod
// takes only rows with exactly its id.
const tvdb::ChangeStatements kChanges = {
    {"SELECT COUNT (*) AS [Record] FROM [Firmsfunc] WHERE [model_id] = %ld", 0x2A},
    {"SELECT * FROM [Firmsfunc] WHERE [model_id] = %ld ORDER BY [firm_id]", 0x2B},
    {"UPDATE [%s] INNER JOIN [Firmsfunc] ON [%s].[sfunction_id] = [Firmsfunc].[sfunction_id] SET "
     "[%s].[sfunction_name_id] = [Firmsfunc].[sfunction_name_id], [%s].[use_flag] = [Firmsfunc].[use_flag] "
     "WHERE "
     "([Firmsfunc].[change_type] = 1 AND [Firmsfunc].[firm_id] <= %ld AND [Firmsfunc].[model_id] = %ld)",
     0x2C},
    {"INSERT INTO [%s] SELECT "
     "[Firmsfunc].[sfunction_id],[Firmsfunc].[sfunction_name_id],[Firmsfunc].[use_flag] FROM "
     "[Firmsfunc] WHERE ([change_type] = 2 AND [firm_id] <= %ld AND [model_id] = %ld) ",
     0x2D},
    {"DELETE * FROM [%s] WHERE [sfunction_id] = ANY (SELECT [sfunction_id] FROM [Firmsfunc] WHERE "
     "([Firmsfunc].[change_type] = 3 AND [Firmsfunc].[firm_id] <= %ld AND [Firmsfunc].[model_id] = %ld))",
     0x2E},
    {"UPDATE [%s] INNER JOIN [Qmodsfunc] ON [%s].[sfunction_id] = [Qmodsfunc].[sfunction_id] SET "
     "[%s].[sfunction_name_id] = [Qmodsfunc].[sfunction_name_id], [%s].[use_flag] = [Qmodsfunc].[use_flag] "
     "WHERE "
     "([Qmodsfunc].[change_type] = 1 AND [Qmodsfunc].[qmod_id] = %ld AND [Qmodsfunc].[model_id] = %ld)",
     0x2F},
    {"INSERT INTO [%s] SELECT "
     "[Qmodsfunc].[sfunction_id],[Qmodsfunc].[sfunction_name_id],[Qmodsfunc].[use_flag] FROM "
     "[Qmodsfunc] WHERE ([change_type] = 2 AND [qmod_id] = %ld AND [model_id] = %ld) ",
     0x30},
    {"DELETE * FROM [%s] WHERE [sfunction_id] = ANY (SELECT [sfunction_id] FROM [Qmodsfunc] WHERE "
     "([Qmodsfunc].[change_type] = 3 AND [Qmodsfunc].[qmod_id] = %ld AND [Qmodsfunc].[model_id] = %ld))",
     0x31},
};

// Fills sfunction_name by joining on the name id. The change statements set only the id, so this
// has to run after them for new or altered rows to get the right text.
constexpr const char* kNames =
    "UPDATE [%s] INNER JOIN [sfuncname] ON [%s].[sfunction_name_id] = [sfuncname].[sfunction_name_id] SET "
    "[%s].[sfunction_name] = [sfuncname].[sfunction_name] WHERE ([sfuncname].[country_id] = %d)";
constexpr const char* kColumn = "sfunction_table";

}  // namespace

// A table that other axes already use is named again but never dropped here:
// a language without names leaves it to them.
TvdbErrorCode TvdbSFuncCreate(int16_t language, int32_t servo_id, int32_t servo_firm, int32_t servo_qmod,
                              int32_t prate_id, int32_t option_id, int32_t option_firm, int32_t option_qmod,
                              int16_t axis) {
    return tvdb::guarded([&] {
        tvdb::ModelDatabase& database = tvdb::ModelDatabase::instance();
        database.requireOpen(0x09);
        const tvdb::BuildKey key{language,  servo_id,    servo_firm,  servo_qmod, prate_id,
                                 option_id, option_firm, option_qmod, axis};
        const std::string model = key.modelName(0x27);
        const std::string table = tvdb::tableName(key.baseName(model), "SFunc");
        tvdb::BuildCleanup cleanup;
        // True when some axis already names this table. The copy and the change passes are then
        // skipped, and the cleanup is not told about the table, so a later failure leaves it in
        // place.
        const bool registered =
            database.count(0x28,
                           formatSql("SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [%s] = %c%s%c",
                                     {kColumn, table})) > 0;
        if (!registered) {
            // Creates the table as a copy of the model's own _sfunc table, which the change passes
            // then edit.
            database.execute(0x29, formatSql("SELECT * INTO [%s] FROM [%s_sfunc]", {table, model}));
            // Noted as soon as the table exists, so that it is covered while the change passes and
            // later steps can still fail.
            cleanup.made(table);
            tvdb::ChangePasses::apply(key, table, kChanges);
        }
        // Runs for an existing table too, which switches the names for every axis that shares it.
        // Zero updated rows means the language has no matching names; nothing was changed then, so
        // a shared table keeps its old ones.
        if (database.execute(0x32, tvdb::formatSqlWithName(kNames, table, {language})) == 0) {
            if (!registered) {
                database.dropTable(0x33, table);
                // Tells the cleanup that the table is already gone, before the failure below
                // unwinds through it.
                cleanup.dropped(table);
            }
            tvdb::fail(tvdb::ownCode(0x0A));
        }
        // Comes last, so tablemanager does not point the axis at a table that is still being
        // built. Both an insert and an update are supplied, for an axis without a row and for one
        // that has it.
        tvdb::registerTable(
            {0x34, 0x35, 0x36, 0x37, 0x38, kColumn,
             "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [sfunction_table] = %c%s%c"},
            axis, table,
            formatSql("INSERT INTO  [tablemanager] ([axis_num],[%s]) VALUES (%d,%c%s%c)",
                      {kColumn, axis, table}),
            formatSql("UPDATE [tablemanager]  SET [%s] = %c%s%c WHERE [axis_num] = %d",
                      {kColumn, table, axis}));
        // Only after registration succeeds; until then the new table still counts as unfinished.
        cleanup.kept(table);
    });
}
