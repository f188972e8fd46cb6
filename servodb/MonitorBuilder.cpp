// The monitor and I/O tables of an axis, built in place under their names:
// the monitors named in the language, the I/O signals as they are.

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
using tvdb::formatSqlWithName;

// Special variants of monitors and signals take the records of every variant
// up to theirs.
const tvdb::ChangeStatements kMonitorChanges = {
    {"SELECT COUNT (*) AS [Record] FROM [FirmMon] WHERE [model_id] = %ld", 0x9F},
    {"SELECT * FROM [FirmMon] WHERE [model_id] = %ld ORDER BY [firm_id]", 0xA0},
    {"UPDATE [%s] INNER JOIN [FirmMon] ON [%s].[monitor_id] = [FirmMon].[monitor_id] SET "
     "[%s].[user_constant] = "
     "[FirmMon].[user_constant],[%s].[category_name_id] = [FirmMon].[category_name_id], "
     "[%s].[monitor_name_id] = "
     "[FirmMon].[monitor_name_id],[%s].[display_type] = [FirmMon].[display_type], [%s].[on_content_id] = "
     "[FirmMon].[on_content_id], [%s].[off_content_id] = [FirmMon].[off_content_id],[%s].[unit_str_id] = "
     "[FirmMon].[unit_str_id], [%s].[size] = [FirmMon].[size],[%s].[bit_position] = "
     "[FirmMon].[bit_position],[%s].[address] = [FirmMon].[address], [%s].[user_level] = "
     "[FirmMon].[user_level],[%s].[control_mode] = [FirmMon].[control_mode],[%s].[fixed_id] = "
     "[FirmMon].[fixed_id], "
     "[%s].[parameter_help] = [FirmMon].[parameter_help] WHERE ([FirmMon].[change_type] = 1 AND "
     "[FirmMon].[firm_id] <= %ld AND [FirmMon].[model_id] = %ld)",
     0xA1},
    {"INSERT INTO [%s] SELECT [FirmMon].[monitor_id],[FirmMon].[user_constant],[FirmMon].[category_name_id],"
     "[FirmMon].[monitor_name_id],[FirmMon].[display_type],[FirmMon].[on_content_id],[FirmMon].[off_content_"
     "id], "
     "[FirmMon].[unit_str_id],[FirmMon].[size],[FirmMon].[bit_position],[FirmMon].[address],[FirmMon].[user_"
     "level],"
     "[FirmMon].[control_mode],[FirmMon].[fixed_id],[FirmMon].[parameter_help] FROM [FirmMon] WHERE "
     "([change_type] = "
     "2 AND [firm_id] <= %ld AND [model_id] = %ld) ",
     0xA2},
    {"DELETE * FROM [%s] WHERE [monitor_id] = ANY (SELECT [monitor_id] FROM [FirmMon] WHERE "
     "([FirmMon].[change_type] "
     "= 3 AND [FirmMon].[firm_id] <= %ld AND [FirmMon].[model_id] = %ld))",
     0xA3},
    {"UPDATE [%s] INNER JOIN [QmodMon] ON [%s].[monitor_id] = [QmodMon].[monitor_id] SET "
     "[%s].[user_constant] = "
     "[QmodMon].[user_constant],[%s].[category_name_id] = [QmodMon].[category_name_id], "
     "[%s].[monitor_name_id] = "
     "[QmodMon].[monitor_name_id],[%s].[display_type] = [QmodMon].[display_type], [%s].[on_content_id] = "
     "[QmodMon].[on_content_id], [%s].[off_content_id] = [QmodMon].[off_content_id],[%s].[unit_str_id] = "
     "[QmodMon].[unit_str_id], [%s].[size] = [QmodMon].[size],[%s].[bit_position] = "
     "[QmodMon].[bit_position],[%s].[address] = [QmodMon].[address], [%s].[user_level] = "
     "[QmodMon].[user_level],[%s].[control_mode] = [QmodMon].[control_mode],[%s].[fixed_id] = "
     "[QmodMon].[fixed_id], "
     "[%s].[parameter_help] = [QmodMon].[parameter_help] WHERE ([QmodMon].[change_type] = 1 AND "
     "[QmodMon].[Qmod_id] <= %ld AND [QmodMon].[model_id] = %ld)",
     0xA4},
    {"INSERT INTO [%s] SELECT [QmodMon].[monitor_id],[QmodMon].[user_constant],[QmodMon].[category_name_id],"
     "[QmodMon].[monitor_name_id],[QmodMon].[display_type],[QmodMon].[on_content_id],[QmodMon].[off_content_"
     "id], "
     "[QmodMon].[unit_str_id],[QmodMon].[size],[QmodMon].[bit_position],[QmodMon].[address],[QmodMon].[user_"
     "level],"
     "[QmodMon].[control_mode],[QmodMon].[fixed_id],[QmodMon].[parameter_help] FROM [QmodMon] WHERE "
     "([change_type] = "
     "2 AND [Qmod_id] <= %ld AND [model_id] = %ld) ",
     0xA5},
    {"DELETE * FROM [%s] WHERE [monitor_id] = ANY (SELECT [monitor_id] FROM [QmodMon] WHERE "
     "([QmodMon].[change_type] "
     "= 3 AND [QmodMon].[Qmod_id] <= %ld AND [QmodMon].[model_id] = %ld))",
     0xA6},
};

// Works on the I/O table as kMonitorChanges works on the monitors, with [Parameter_id] as the
// matching column. The Firm statements come before the Qmod ones, and in each group change_type 1
// updates, 2 inserts and 3 deletes. The first %ld is the highest variant taken: with 5, records of
// variants 2 and 5 apply and those of 6 do not.
const tvdb::ChangeStatements kIoChanges = {
    {"SELECT COUNT (*) AS [Record] FROM [FirmIo] WHERE [model_id] = %ld", 0xB7},
    {"SELECT * FROM [FirmIo] WHERE [model_id] = %ld ORDER BY [firm_id]", 0xB8},
    {"UPDATE [%s] INNER JOIN [FirmIo] ON [%s].[Parameter_id] = [FirmIo].[Parameter_id] SET [%s].[io_code] = "
     "[FirmIo].[io_code],[%s].[address] = [FirmIo].[address], [%s].[digit] = [FirmIo].[digit],[%s].[value] = "
     "[FirmIo].[value], [%s].[logical_name] = [FirmIo].[logical_name], [%s].[physical_name] = "
     "[FirmIo].[physical_name],[%s].[positive_logic] = [FirmIo].[positive_logic], [%s].[reverse] = "
     "[FirmIo].[reverse],[%s].[mode_select] = [FirmIo].[mode_select],[%s].[input_mode_select] = "
     "[FirmIo].[input_mode_select], [%s].[reverse_address] = [FirmIo].[reverse_address] WHERE "
     "([FirmIo].[change_type] = 1 AND [FirmIo].[firm_id] <= %ld AND [FirmIo].[model_id] = %ld)",
     0xB9},
    {"INSERT INTO [%s] SELECT [FirmIo].[Parameter_id],[FirmIo].[io_code],[FirmIo].[address],[FirmIo].[digit],"
     "[FirmIo].[value],[FirmIo].[logical_name],[FirmIo].[physical_name], "
     "[FirmIo].[positive_logic],[FirmIo].[reverse],"
     "[FirmIo].[mode_select],[FirmIo].[input_mode_select],[FirmIo].[reverse_address] FROM [FirmIo] WHERE "
     "([change_type] = 2 AND [firm_id] <= %ld AND [model_id] = %ld) ",
     0xBA},
    {"DELETE * FROM [%s] WHERE [Parameter_id] = ANY (SELECT [Parameter_id] FROM [FirmIo] WHERE "
     "([FirmIo].[change_type] = 3 AND [FirmIo].[firm_id] <= %ld AND [FirmIo].[model_id] = %ld))",
     0xBB},
    {"UPDATE [%s] INNER JOIN [QmodIo] ON [%s].[Parameter_id] = [QmodIo].[Parameter_id] SET [%s].[io_code] = "
     "[QmodIo].[io_code],[%s].[address] = [QmodIo].[address], [%s].[digit] = [QmodIo].[digit],[%s].[value] = "
     "[QmodIo].[value], [%s].[logical_name] = [QmodIo].[logical_name], [%s].[physical_name] = "
     "[QmodIo].[physical_name],[%s].[positive_logic] = [QmodIo].[positive_logic], [%s].[reverse] = "
     "[QmodIo].[reverse],[%s].[mode_select] = [QmodIo].[mode_select],[%s].[input_mode_select] = "
     "[QmodIo].[input_mode_select], [%s].[reverse_address] = [QmodIo].[reverse_address] WHERE "
     "([QmodIo].[change_type] = 1 AND [QmodIo].[qmod_id] <= %ld AND [QmodIo].[model_id] = %ld)",
     0xBC},
    {"INSERT INTO [%s] SELECT [QmodIo].[Parameter_id],[QmodIo].[io_code],[QmodIo].[address],[QmodIo].[digit],"
     "[QmodIo].[value],[QmodIo].[logical_name],[QmodIo].[physical_name], "
     "[QmodIo].[positive_logic],[QmodIo].[reverse],"
     "[QmodIo].[mode_select],[QmodIo].[input_mode_select],[QmodIo].[reverse_address] FROM [QmodIo] WHERE "
     "([change_type] = 2 AND [qmod_id] <= %ld AND [model_id] = %ld) ",
     0xBD},
    {"DELETE * FROM [%s] WHERE [Parameter_id] = ANY (SELECT [Parameter_id] FROM [QmodIo] WHERE "
     "([QmodIo].[change_type] = 3 AND [QmodIo].[qmod_id] <= %ld AND [QmodIo].[model_id] = %ld))",
     0xBE},
};

// The localisations of the monitors.
constexpr tvdb::SqlStep kCategories = {
    "UPDATE [%s] INNER JOIN [moncategory] ON [%s].[category_name_id] = [moncategory].[category_name_id] SET "
    "[%s].[category_name] = [moncategory].[category_name] WHERE ([moncategory].[country_id] = %d)",
    0xA7};
// The id column is [mon_name_id] in the text table and [monitor_name_id] in the built table, so
// the join names both.
constexpr tvdb::SqlStep kMonitorNames = {
    "UPDATE [%s] INNER JOIN [monname] ON [%s].[monitor_name_id] = [monname].[mon_name_id] SET "
    "[%s].[monitor_name] = "
    "[monname].[monitor_name] WHERE ([monname].[country_id] = %d)",
    0xA9};
// On and off texts come from one table, [monbit]; the two statements differ in which id column
// they join on and which text column they fill.
constexpr tvdb::SqlStep kOnTexts = {
    "UPDATE [%s] INNER JOIN [monbit] ON [%s].[on_content_id] = [monbit].[onoff_content_id] SET "
    "[%s].[on_content] = "
    "[monbit].[onoff_content] WHERE ([monbit].[country_id] = %d)",
    0xAB};
constexpr tvdb::SqlStep kOffTexts = {
    "UPDATE [%s] INNER JOIN [monbit] ON [%s].[off_content_id] = [monbit].[onoff_content_id] SET "
    "[%s].[off_content] "
    "= [monbit].[onoff_content] WHERE ([monbit].[country_id] = %d)",
    0xAC};
// Rows under country_id 100 match whatever language is asked for, so a unit kept only there is
// still found: for language 3, rows with 3 or 100 apply.
constexpr tvdb::SqlStep kUnits = {
    "UPDATE [%s] INNER JOIN [unit] ON [%s].[unit_str_id] = [unit].[unit_str_id] SET [%s].[unit] = "
    "[unit].[unit], "
    "[%s].[unit_multiplier] = [unit].[unit_multiplier],[%s].[unit_name] = [unit].[unit_name] WHERE "
    "([unit].[country_id] = %d OR [unit].[country_id] = 100)",
    0xAE};

// Counts the axis rows that name a monitor table. The count decides both whether TvdbMonCreate
// builds the table and whether registerBoth drops the one an axis leaves.
constexpr const char* kMonitorUsers =
    "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [monitor_table] = %c%s%c";
// Used only to decide on building; dropping an I/O table follows the monitor table's count.
constexpr const char* kIoUsers = "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [io_table] = %c%s%c";

// Builds the tables of one key and points the axis row at them. buildMonitors and buildIo are
// called only for a table that no axis row names yet; registerBoth comes last, because it marks
// the tables as kept. Until then cleanup_ has been told of each table this build made.
class MonitorBuild {
public:
    // Keeps a reference to the key, so the key has to outlive this object; TvdbMonCreate declares
    // it first. The names are taken over by move.
    MonitorBuild(const tvdb::BuildKey& key, std::string model, std::string monitors, std::string io)
        : key_(key), model_(std::move(model)), monitors_(std::move(monitors)), io_(std::move(io)) {}

    // Copies the model's monitor table, applies the variants' changes, then fills in the texts of
    // the language. The changes go first because they insert monitors and replace text ids; texts
    // filled in earlier would miss the new rows and could belong to old ids.
    void buildMonitors() {
        database_.execute(0x9E, formatSql("SELECT * INTO [%s] FROM [%s_Mon]", {monitors_, model_}));
        // Reported only after the copy succeeded, so cleanup_ never hears of a table that was not
        // created.
        cleanup_.made(monitors_);
        tvdb::ChangePasses::apply(key_, monitors_, kMonitorChanges);
        requireNames(named(kCategories), 0xA8, 0x76);
        requireNames(named(kMonitorNames), 0xAA, 0x77);
        // A model may have texts for only one of the two states of its bits.
        const int onTexts = named(kOnTexts);
        // With 0 records given an on text and 12 an off text, the sum is 12 and the build goes on;
        // only 0 + 0 fails.
        requireNames(onTexts + named(kOffTexts), 0xAD, 0x78);
        requireNames(named(kUnits), 0xAF, 0x79);
    }

    // Has no language step: the signals' names come as they stand in the model's table and the
    // change records.
    void buildIo() {
        database_.execute(0xB6, formatSql("SELECT * INTO [%s] FROM [%s_Io]", {io_, model_}));
        cleanup_.made(io_);
        tvdb::ChangePasses::apply(key_, io_, kIoChanges);
    }

    // Writes both names into the axis row, inserting it for a new axis. It runs even when neither
    // table had to be built, since the axis still has to point at them.
    void registerBoth() {
        const int16_t axis = key_.axis;
        if (!tvdb::TableManager::hasRow(0xB0, axis)) {
            database_.execute(0xB1,
                              formatSql("INSERT INTO  [tablemanager] ([axis_num],[monitor_table],[io_table]) "
                                        "VALUES (%d,%c%s%c,%c%s%c)",
                                        {axis, monitors_, io_}));
        } else {
            // Read before the UPDATE below overwrites the names; afterwards the old tables could
            // not be found through this row.
            const auto previous = tvdb::TableManager::read(0xB2, axis, {"monitor_table", "io_table"});
            // The I/O table goes with the monitor table: both come from one key.
            const bool dropPrevious =
                tvdb::TableManager::lastUserLeaves(0xB3, kMonitorUsers, previous[0], monitors_);
            // The users are counted before this statement and the drop comes after it, so this row
            // never names a table that has already been dropped.
            database_.execute(0xB4,
                              formatSql("UPDATE [tablemanager]  SET [monitor_table] = %c%s%c, [io_table] = "
                                        "%c%s%c WHERE [axis_num] = %d",
                                        {monitors_, io_, axis}));
            if (dropPrevious) {
                database_.dropTable(0xB3, previous[0]);
                // The old I/O name can be empty, and a DROP without a name would fail the export
                // after the row was already changed.
                if (!previous[1].empty()) database_.dropTable(0xBF, previous[1]);
            }
        }
        // Marked only now: if a statement above fails, the new tables are not yet marked as kept.
        // A table that was there before this build is marked too.
        cleanup_.kept(monitors_);
        cleanup_.kept(io_);
    }

private:
    // Gives the number of records affected. formatSqlWithName puts the monitor table's name into
    // the %s places, so the language is the only other value passed.
    int named(const tvdb::SqlStep& step) {
        return database_.execute(step.code, formatSqlWithName(step.text, monitors_, {key_.language}));
    }

    // A language that names none of the monitors drops the table and fails with `missing`.
    void requireNames(int affected, int dropStep, int missing) {
        // One named monitor is enough to pass; monitors without a text in the language do not stop
        // the build.
        if (affected > 0) return;
        // The drop comes before dropped(), so if it fails, cleanup_ has not been told that the
        // table is gone. fail comes last because it ends the export.
        database_.dropTable(dropStep, monitors_);
        cleanup_.dropped(monitors_);
        tvdb::fail(tvdb::ownCode(missing));
    }

    tvdb::ModelDatabase& database_ = tvdb::ModelDatabase::instance();
    tvdb::BuildCleanup cleanup_;
    const tvdb::BuildKey& key_;
    std::string model_, monitors_, io_;
};

}  // namespace

// Derives both table names from the key, builds what no axis row names yet, and registers the
// result for the axis. A table already in use is shared rather than built again.
TvdbErrorCode TvdbMonCreate(int16_t language, int32_t servo_id, int32_t servo_firm, int32_t servo_qmod,
                            int32_t prate_id, int32_t option_id, int32_t option_firm, int32_t option_qmod,
                            int16_t axis) {
    return tvdb::guarded([&] {
        tvdb::ModelDatabase::instance().requireOpen(0x75);
        const tvdb::BuildKey key{language,  servo_id,    servo_firm,  servo_qmod, prate_id,
                                 option_id, option_firm, option_qmod, axis};
        const std::string model = key.modelName(0x9C);
        const std::string base = key.baseName(model);
        const std::string monitors = tvdb::tableName(base, "Mon");
        const std::string io = tvdb::tableName(base, "Io");
        // A count above 0 means that some axis row already names this table. The two tables are
        // checked separately, so an unregistered I/O table is built even when the monitors are
        // registered.
        const bool monitorsRegistered = tvdb::TableManager::users(0x9D, kMonitorUsers, monitors) > 0;
        const bool ioRegistered = tvdb::TableManager::users(0xB5, kIoUsers, io) > 0;
        MonitorBuild build(key, model, monitors, io);
        if (!monitorsRegistered) build.buildMonitors();
        if (!ioRegistered) build.buildIo();
        // Comes last, so a failure in either build leaves the axis row with its previous tables.
        build.registerBoth();
    });
}
