// The user-parameter tables of an axis: the parameters brought to the
// firmware and variant of the key in a scratch copy, beside them the digit
// (nibble) and value (dec) texts they point to, the parameters named in the
// language and limited for the power rating, and stored in Parameter_id order.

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

// Change type 1 overwrites parameters with the same [user_constant], 2 adds rows and 3 deletes
// them. The [FirmUPara] statements take rows with a [firm_id] up to the given number, so changes
// add up: for 3, those of 1, 2 and 3 apply. The [QmodUPara] statements take only rows whose
// [qmod_id] equals the number. Updates and inserts set [Parameter_id] to the id of the change row,
// which later decides the parameter's place in the final table.
const tvdb::ChangeStatements kChanges = {
    {"SELECT COUNT (*) AS [Record] FROM [FirmUPara] WHERE [model_id] = %ld", 0x08},
    {"SELECT * FROM [FirmUPara] WHERE [model_id] = %ld ORDER BY [firm_id]", 0x09},
    {"UPDATE [%s] INNER JOIN [FirmUPara] ON [%s].[user_constant] = [FirmUPara].[user_constant] SET "
     "[%s].[Parameter_id] = [FirmUPara].[FirmUPara_id],[%s].[category_name_id] = "
     "[FirmUPara].[category_name_id], "
     "[%s].[parameter_name_id] = [FirmUPara].[parameter_name_id],[%s].[nibble_data_id] = "
     "[FirmUPara].[nibble_data_id], [%s].[dec_data_id] = [FirmUPara].[dec_data_id], [%s].[decdata_num] = "
     "[FirmUPara].[decdata_num],[%s].[nonvolatile_address] = [FirmUPara].[nonvolatile_address], "
     "[%s].[volatile_address] = [FirmUPara].[volatile_address],[%s].[size] = [FirmUPara].[size],[%s].[max] = "
     "[FirmUPara].[max], [%s].[min] = [FirmUPara].[min], [%s].[max_check] = "
     "[FirmUPara].[max_check],[%s].[min_check] "
     "= [FirmUPara].[min_check],[%s].[initial_value] = [FirmUPara].[initial_value], [%s].[unit_str_id] = "
     "[FirmUPara].[unit_str_id], [%s].[edit_type] = [FirmUPara].[edit_type],[%s].[disp_type] = "
     "[FirmUPara].[disp_type], [%s].[user_level] = [FirmUPara].[user_level], [%s].[control_mode] = "
     "[FirmUPara].[control_mode],[%s].[effective_timing] = [FirmUPara].[effective_timing],[%s].[fixed_id] = "
     "[FirmUPara].[fixed_id], [%s].[parameter_help] = [FirmUPara].[parameter_help] WHERE "
     "([FirmUPara].[change_type] "
     "= 1 AND [FirmUPara].[firm_id] <= %ld AND [FirmUPara].[model_id] = %ld)",
     0x0A},
    {"INSERT INTO [%s] SELECT [FirmUPara].[FirmUPara_id] AS [Parameter_id],[FirmUPara].[user_constant],"
     "[FirmUPara].[category_name_id],[FirmUPara].[parameter_name_id],[FirmUPara].[nibble_data_id],"
     "[FirmUPara].[dec_data_id],[FirmUPara].[decdata_num], [FirmUPara].[nonvolatile_address],"
     "[FirmUPara].[volatile_address],[FirmUPara].[size],[FirmUPara].[max],[FirmUPara].[min],[FirmUPara].[max_"
     "check],"
     "[FirmUPara].[min_check],[FirmUPara].[initial_value],[FirmUPara].[unit_str_id],[FirmUPara].[edit_type],"
     "[FirmUPara].[disp_type],[FirmUPara].[user_level],[FirmUPara].[control_mode],[FirmUPara].[effective_"
     "timing],"
     "[FirmUPara].[fixed_id],[FirmUPara].[parameter_help] FROM [FirmUPara] WHERE ([change_type] = 2 AND "
     "[firm_id] <= "
     "%ld AND [model_id] = %ld) ",
     0x0B},
    {"DELETE * FROM [%s] WHERE [user_constant] = ANY (SELECT [user_constant] FROM [FirmUPara] WHERE "
     "([FirmUPara].[change_type] = 3 AND [FirmUPara].[firm_id] <= %ld AND [FirmUPara].[model_id] = %ld))",
     0x0C},
    {"UPDATE [%s] INNER JOIN [QmodUPara] ON [%s].[user_constant] = [QmodUPara].[user_constant] SET "
     "[%s].[Parameter_id] = [QmodUPara].[qmodUPara_id],[%s].[category_name_id] = "
     "[QmodUPara].[category_name_id], "
     "[%s].[parameter_name_id] = [QmodUPara].[parameter_name_id],[%s].[nibble_data_id] = "
     "[QmodUPara].[nibble_data_id], [%s].[dec_data_id] = [QmodUPara].[dec_data_id],[%s].[decdata_num] = "
     "[QmodUPara].[decdata_num], [%s].[nonvolatile_address] = [QmodUPara].[nonvolatile_address], "
     "[%s].[volatile_address] = [QmodUPara].[volatile_address],[%s].[size] = [QmodUPara].[size],[%s].[max] = "
     "[QmodUPara].[max], [%s].[min] = [QmodUPara].[min], [%s].[max_check] = [QmodUPara].[max_check], "
     "[%s].[min_check] = [QmodUPara]![min_check],[%s].[initial_value] = [QmodUPara]![initial_value], "
     "[%s].[unit_str_id] = [QmodUPara]![unit_str_id], [%s].[edit_type] = "
     "[QmodUPara]![edit_type],[%s].[disp_type] = "
     "[QmodUPara].[disp_type], [%s].[user_level] = [QmodUPara].[user_level], [%s].[control_mode] = "
     "[QmodUPara].[control_mode],[%s].[effective_timing] = [QmodUPara].[effective_timing],[%s].[fixed_id] = "
     "[QmodUPara].[fixed_id], [%s].[parameter_help] = [QmodUPara].[parameter_help] WHERE "
     "([QmodUPara].[change_type] "
     "= 1 AND [QmodUPara].[qmod_id] = %ld AND [QmodUPara].[model_id] = %ld)",
     0x0D},
    {"INSERT INTO [%s] SELECT [QmodUPara].[qmodUPara_id] AS [Parameter_id],[QmodUPara].[user_constant],"
     "[QmodUPara].[category_name_id],[QmodUPara].[parameter_name_id],[QmodUPara].[nibble_data_id],"
     "[QmodUPara].[dec_data_id],[QmodUPara].[decdata_num], [QmodUPara].[nonvolatile_address],"
     "[QmodUPara].[volatile_address],[QmodUPara].[size],[QmodUPara].[max],[QmodUPara].[min],[QmodUPara].[max_"
     "check],"
     "[QmodUPara].[min_check],[QmodUPara].[initial_value],[QmodUPara].[unit_str_id],[QmodUPara].[edit_type],"
     "[QmodUPara].[disp_type],[QmodUPara].[user_level],[QmodUPara].[control_mode],[QmodUPara].[effective_"
     "timing],"
     "[QmodUPara].[fixed_id],[QmodUPara].[parameter_help] FROM [QmodUPara] WHERE ([change_type] = 2 AND "
     "[qmod_id] = "
     "%ld AND [model_id] = %ld) ",
     0x0E},
    {"DELETE * FROM [%s] WHERE [user_constant] = ANY (SELECT [user_constant] FROM [QmodUPara] WHERE "
     "([QmodUPara].[change_type] = 3 AND [QmodUPara].[qmod_id] = %ld AND [QmodUPara].[model_id] = %ld))",
     0x0F},
};

// The localisations of the parameters: the statement, the step that drops
// the scratch table when the language names nothing, and the code then.
struct Names {
    tvdb::SqlStep update;
    int drop;
    // The number goes through ownCode, so 0x05 leaves as 0x2A000005.
    int missing;
};
// The joins match the id columns of the scratch table, so they must run before kDropColumns
// removes those. The unit statement also takes rows of [country_id] 100, whatever the language, so
// units stored only there are still found.
const Names kNames[] = {
    {{"UPDATE [%s] INNER JOIN [paracategory] ON [%s].[category_name_id] = [paracategory].[category_name_id] "
      "SET "
      "[%s].[category_name] = [paracategory].[category_name] WHERE ([paracategory].[country_id] = %d)",
      0x12},
     0x13,
     0x05},
    {{"UPDATE [%s] INNER JOIN [paraname] ON [%s].[parameter_name_id] = [paraname].[name_id] SET "
      "[%s].[parameter_name] = [paraname].[parameter_name] WHERE ([paraname].[country_id] = %d)",
      0x14},
     0x15,
     0x06},
    {{"UPDATE [%s] INNER JOIN [unit] ON [%s].[unit_str_id] = [unit].[unit_str_id] SET [%s].[unit] = "
      "[unit].[unit], "
      "[%s].[unit_multiplier] = [unit].[unit_multiplier],[%s].[unit_name] = [unit].[unit_name] WHERE "
      "([unit].[country_id] = %d OR [unit].[country_id] = 100)",
      0x16},
     0x17,
     0x07},
};

// The seven %s are all the scratch table; the numbers are the power rating and then the model. The
// inner join leaves parameters without a matching [powerrating] row as they are.
constexpr tvdb::SqlStep kPowerRating = {
    "UPDATE [%s] INNER JOIN [powerrating] ON [%s].[user_constant] = [powerrating].[user_constant] SET "
    "[%s].[max] = "
    "[powerrating].[max], [%s].[min] = [powerrating].[min], [%s].[initial_value] = "
    "[powerrating].[initial_value], "
    "[%s].[max_check] = [powerrating].[max_check], [%s].[min_check] = [powerrating].[min_check] WHERE "
    "([powerrating].[powerrating_id] = %ld AND [powerrating].[model_id] = %ld)",
    0x18};

// The columns the names came from.
constexpr tvdb::SqlStep kDropColumns[] = {
    {"ALTER TABLE [%s] DROP COLUMN [category_name_id]", 0x19},
    {"ALTER TABLE [%s] DROP COLUMN [parameter_name_id]", 0x1A},
    {"ALTER TABLE [%s] DROP COLUMN [unit_str_id]", 0x1B},
};

// The value stands between two %c, so its %s follows a quote and has its own quotes doubled. No
// axis is named, so the count covers the rows of all axes.
constexpr const char* kParameterUsers =
    "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [userparameter_table] = %c%s%c";
constexpr const char* kNibbleUsers =
    "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [nibble_table] = %c%s%c";
constexpr const char* kDecUsers =
    "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [dec_table] = %c%s%c";

// The rows of [tablemanager] for the four combinations of nibble and dec
// tables, [neither, nibble only, dec only, both]. An update names every
// column, so that an axis whose new model has no nibble or dec table no
// longer names the one it had.
constexpr const char* kInserts[] = {
    "INSERT INTO  [tablemanager] ([axis_num],[userparameter_table]) VALUES (%d,%c%s%c)",
    "INSERT INTO  [tablemanager] ([axis_num],[userparameter_table],[nibble_table]) VALUES (%d,%c%s%c,%c%s%c)",
    "INSERT INTO  [tablemanager] ([axis_num],[userparameter_table],[dec_table]) VALUES (%d,%c%s%c,%c%s%c)",
    "INSERT INTO  [tablemanager] ([axis_num],[userparameter_table],[nibble_table],[dec_table]) VALUES "
    "(%d,%c%s%c,%c%s%c,%c%s%c)",
};
// The axis comes last here but first in kInserts, and formatSql fills placeholders by position, so
// the two need their arguments in a different order.
constexpr const char* kUpdates[] = {
    "UPDATE [tablemanager]  SET [userparameter_table] = %c%s%c,  [nibble_table] = NULL, [dec_table] = NULL "
    "WHERE "
    "[axis_num] = %d",
    "UPDATE [tablemanager]  SET [userparameter_table] = %c%s%c,  [nibble_table] = %c%s%c, [dec_table] = NULL "
    "WHERE "
    "[axis_num] = %d",
    "UPDATE [tablemanager]  SET [userparameter_table] = %c%s%c,  [nibble_table] = NULL, [dec_table] = %c%s%c "
    "WHERE "
    "[axis_num] = %d",
    "UPDATE [tablemanager]  SET [userparameter_table] = %c%s%c,  [nibble_table] = %c%s%c, [dec_table] = "
    "%c%s%c WHERE "
    "[axis_num] = %d",
};

// Builds and registers the tables of one key. findRegistered comes first; when it returns false,
// build must run before registerTables, since these two set hasNibble_ and hasDec_, which choose
// the statement for the row. cleanup_ is told of each table as it is made, dropped or kept, so its
// record follows the state of the database if a later step fails.
class UparaBuild {
public:
    // nibble_ and dec_ extend parameters_, which works because members are initialised in
    // declaration order and parameters_ is declared before them. The key is held by reference and
    // must outlive the object.
    UparaBuild(const tvdb::BuildKey& key, std::string model, const std::string& base)
        : key_(key),
          model_(std::move(model)),
          scratch_(tvdb::tableName(base, "TempUpara")),
          parameters_(tvdb::tableName(base, "Upara")),
          nibble_(parameters_ + "_nibble"),
          dec_(parameters_ + "_dec") {}

    // Which tables the key has already: the parameter table is registered,
    // and the nibble and dec tables are present when a row names them.
    bool findRegistered() {
        // Rows of other axes count too, so tables that one axis has registered serve another with
        // the same names without a new build.
        const bool registered = tvdb::TableManager::users(0x04, kParameterUsers, parameters_) > 0;
        hasNibble_ = tvdb::TableManager::users(0x05, kNibbleUsers, nibble_) > 0;
        hasDec_ = tvdb::TableManager::users(0x06, kDecUsers, dec_) > 0;
        return registered;
    }

    void build() {
        // SELECT INTO creates the scratch table, so the changes that follow do not touch the
        // model's own table.
        database_.execute(0x07, formatSql("SELECT * INTO [%s] FROM [%s_Upara]", {scratch_, model_}));
        cleanup_.made(scratch_);
        // The changes can replace [nibble_data_id] and [dec_data_id] and can add or delete
        // parameters, so they must come before the text copies, which select by these ids.
        tvdb::ChangePasses::apply(key_, scratch_, kChanges);
        hasNibble_ = makeTexts(nibble_,
                               {"SELECT * INTO [%s] FROM [nibble] WHERE ([nibble_data_id] = ANY (SELECT "
                                "[nibble_data_id] FROM [%s]) AND [nibble].[country_id] = %d)",
                                0x10},
                               0x8D);
        hasDec_ =
            makeTexts(dec_,
                      {"SELECT * INTO [%s] FROM [decdata] WHERE ([dec_data_id] = ANY (SELECT [dec_data_id] "
                       "FROM [%s]) AND [decdata].[country_id] = %d)",
                       0x11},
                      0x8E);
        for (const Names& names : kNames) {
            // One changed row is enough to go on. With none, the scratch table is dropped before
            // the failure is thrown: when the unit statement changes nothing, step 0x17 drops the
            // table and the code is 0x2A000007.
            if (changeScratch(names.update, {key_.language}) > 0) continue;
            database_.dropTable(names.drop, scratch_);
            cleanup_.dropped(scratch_);
            tvdb::fail(tvdb::ownCode(names.missing));
        }
        // Parameters without limits for the power rating keep their own.
        if (key_.prateId != 0) changeScratch(kPowerRating, {key_.prateId, key_.servoId});
        // The joins above have used these columns by now. [nibble_data_id] and [dec_data_id] stay,
        // as they link the parameters to the text tables.
        for (const tvdb::SqlStep& step : kDropColumns) changeScratch(step, {});
        // The order is applied while rows are written to a new table, so the result is a second
        // copy. The scratch table is its source and can go only afterwards.
        database_.execute(
            0x1C, formatSql("SELECT * INTO [%s] FROM [%s] ORDER BY [Parameter_id]", {parameters_, scratch_}));
        cleanup_.made(parameters_);
        database_.dropTable(0x1D, scratch_);
        cleanup_.dropped(scratch_);
    }

    // Runs after a build as well as for tables found registered, so an axis can switch to existing
    // tables by a change of its row alone.
    void registerTables() {
        const int16_t axis = key_.axis;
        // Nibble adds 1 and dec adds 2, which gives the index into kInserts and kUpdates: with dec
        // alone it is 2, whose texts fill [userparameter_table] and [dec_table].
        const int which = (hasNibble_ ? 1 : 0) + (hasDec_ ? 2 : 0);
        if (!tvdb::TableManager::hasRow(0x1E, axis)) {
            // For index 2 the arguments are the axis, parameters_ and dec_, matching the %d and
            // the two %s in turn.
            database_.execute(0x1F, formatSql(kInserts[which], withPresent({axis, parameters_}, {})));
        } else {
            // The old names must be read now, as the update overwrites them.
            const auto previous =
                tvdb::TableManager::read(0x20, axis, {"userparameter_table", "nibble_table", "dec_table"});
            // Counted while the axis's old row still stands, so 1 means that no other axis names
            // the table. A Null column reads as an empty name and gives false. The answers are
            // stored because after the update the counts might no longer include this axis.
            const bool drop[] = {
                tvdb::TableManager::lastUserLeaves(0x21, kParameterUsers, previous[0], parameters_),
                tvdb::TableManager::lastUserLeaves(0x22, kNibbleUsers, previous[1], nibble_),
                tvdb::TableManager::lastUserLeaves(0x23, kDecUsers, previous[2], dec_)};
            database_.execute(0x24, formatSql(kUpdates[which], withPresent({parameters_}, {axis})));
            // The row names the new tables by now, so a failed drop leaves a table without users
            // rather than a row naming a lost table. A drop shares the step number of its count,
            // for example 0x22 for the nibble table.
            for (int i = 0; i < 3; ++i)
                if (drop[i]) database_.dropTable(0x21 + i, previous[i]);
        }
        // Told only once the row is written, so a failure before this point leaves the tables
        // unmarked. The names of absent nibble or dec tables are passed as well.
        for (const std::string* table : {&parameters_, &nibble_, &dec_}) cleanup_.kept(*table);
    }

private:
    // Copies the texts in the language that the parameters point to; an empty copy goes again.
    bool makeTexts(const std::string& table, const tvdb::SqlStep& copy, int dropStep) {
        const int rows = database_.execute(copy.code, formatSql(copy.text, {table, scratch_, key_.language}));
        // Noted before the count is looked at, because the table exists even when no row was
        // copied.
        cleanup_.made(table);
        if (rows > 0) return true;
        // The false result keeps the name out of [tablemanager], so without this drop an empty
        // table would remain that the axis's row does not name.
        database_.dropTable(dropStep, table);
        cleanup_.dropped(table);
        return false;
    }

    // Each %s of the text becomes scratch_, however often it is repeated, and the numbers fill the
    // rest in order. For an update the result is the number of rows changed, which the naming loop
    // in build tests.
    int changeScratch(const tvdb::SqlStep& step, std::initializer_list<std::int64_t> numbers) {
        return database_.execute(step.code, formatSqlWithName(step.text, scratch_, numbers));
    }

    // `first`, the names of the nibble and dec tables that are present, then `last`.
    std::vector<tvdb::SqlArg> withPresent(std::initializer_list<tvdb::SqlArg> first,
                                          std::initializer_list<tvdb::SqlArg> last) const {
        std::vector<tvdb::SqlArg> args(first);
        // Nibble goes before dec, as in the statement texts; swapped, each name would land in the
        // other's column. The views point into this object's strings, so the list must not outlive
        // it.
        if (hasNibble_) args.emplace_back(std::string_view(nibble_));
        if (hasDec_) args.emplace_back(std::string_view(dec_));
        args.insert(args.end(), last);
        return args;
    }

    tvdb::ModelDatabase& database_ = tvdb::ModelDatabase::instance();
    tvdb::BuildCleanup cleanup_;
    const tvdb::BuildKey& key_;
    std::string model_, scratch_, parameters_, nibble_, dec_;
    bool hasNibble_ = false, hasDec_ = false;
};

}  // namespace

// The order matters: the database must be open before the model name is looked up, and the table
// names derive from that model. key is declared before build, which refers to it. The build is
// skipped when the parameter table is registered, but the axis's row is written either way. A
// failure thrown inside passes through guarded, whose result is returned.
TvdbErrorCode TvdbUparaCreate(int16_t language, int32_t servo_id, int32_t servo_firm, int32_t servo_qmod,
                              int32_t prate_id, int32_t option_id, int32_t option_firm, int32_t option_qmod,
                              int16_t axis) {
    return tvdb::guarded([&] {
        tvdb::ModelDatabase::instance().requireOpen(0x02);
        const tvdb::BuildKey key{language,  servo_id,    servo_firm,  servo_qmod, prate_id,
                                 option_id, option_firm, option_qmod, axis};
        const std::string model = key.modelName(0x03);
        UparaBuild build(key, model, key.baseName(model));
        if (!build.findRegistered()) build.build();
        build.registerTables();
    });
}
