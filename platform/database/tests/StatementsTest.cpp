// Every statement the programs run on their databases, in the programs' own
// text, run through the layer against the fixture rows: the catalog loads and
// look-ups of KivoStudio, and the queries and table builders of the servo
// model database in the order a build runs them. Each step names the records
// a query returns (or an action affects) and, for some, a field of the first
// record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/tests/Fixture.h"

namespace {

using platform::database::Database;
using platform::database::DatabaseError;
using platform::database::Recordset;

// A SELECT INTO belongs under X, because it makes a table and returns a count; openRecordset takes
// statements that return records. Under the wrong action a step fails with InvalidOperation, which
// runSteps reports.
enum Run { Q, X };  // open a recordset and count its records, or execute and count the records affected

// One statement with its arguments and its expected outcome. Steps are written as brace lists, so
// the order of the members is part of the format: a new member belongs at the end, with a default,
// or the existing steps would be read wrongly. Names and numbers sit in separate lists because
// each kind of placeholder draws from its own, whatever their order in the text.
struct Step {
    // Decides what `expected` counts and whether `field` and `value` are looked at; they have no
    // effect on an X step.
    Run run;
    // Spacing, capitals and spelling are kept as they are, since the translator has to cope with
    // them. Long texts are split across adjacent literals, which the compiler joins without a
    // space, so a name may be cut in the middle: "[oFi" and "rm_version]" make [oFirm_version]. A
    // blank wanted between two pieces must stand inside one of the quotes.
    const char* text;                // with the placeholders of the programs' format strings
    // The repetition serves statements that name one table many times. The alarm UPDATE has ten
    // %s, one after UPDATE, one in the join condition and eight in SET, and a list with one name
    // fills them. With two names, the first goes to the first %s and the second to the rest. A
    // text with a %s needs at least one name.
    std::vector<std::string> names;  // for %s, in order; the last one repeats
    // Numbers do not repeat: each placeholder takes the next one, so a value used twice is listed
    // twice, as in {2, 10, 10} for the encoder DELETE, whose motor number appears in the subquery
    // and again outside it. Surplus numbers are not noticed.
    std::vector<long> numbers;       // for %d and %ld, in order
    // A COUNT query returns one record, so its step expects 1 here and gives the count itself in
    // `value`, under the field Record. For X steps it is the number of rows copied, changed,
    // inserted or deleted, and 0 for DROP TABLE and ALTER TABLE.
    int expected;
    // Null means that just the number of records is checked. For a query without ORDER BY, "first"
    // relies on the order in which the table gives its rows.
    const char* field = nullptr;  // a field of the first record, and its value as text
    // Written as toText gives it: numbers in shortest form such as "0.5", booleans as "True" or
    // "False". A step that names a field must give a value too, since the comparison reads this
    // pointer as a C string.
    const char* value = nullptr;
};

// %c is the double quote that encloses text values.
std::string fill(const Step& step) {
    // The text is copied from left to right with the placeholders replaced. For example,
    // `[encodor_ability] = %ld,[encodor_type] = %c%s%c WHERE([axis_num] = %d)` with the name ABS20
    // and the numbers 20 and 0 becomes `[encodor_ability] = 20,[encodor_type] = "ABS20"
    // WHERE([axis_num] = 0)`. A real printf would need the arguments in the order of the text;
    // here the two lists are used up independently.
    std::string out;
    // Positions of the next unused entry in step.names and step.numbers. They advance separately,
    // so in `(%d,%c%s%c)` the number and the name are each entry 0 of their own list.
    std::size_t name = 0, number = 0;
    // A std::string gives the length and a bounded compare: compare(i, 3, ...) takes fewer
    // characters near the end of the text, so a placeholder that closes the statement is not read
    // past.
    const std::string text = step.text;
    // Each branch leaves i on the last character it has used, and the loop's increment steps over
    // that one.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
        } else if (text.compare(i, 2, "%c") == 0) {
            // Takes nothing from either list. Together with numbers it makes a text value:
            // `%c%ld_%ld%c` with 1 and 2 gives "1_2" in double quotes, the form in which the model
            // table stores the id of a model with an option.
            out += '"';
            i += 1;
        } else if (text.compare(i, 2, "%s") == 0) {
            // `name` goes on counting past the end of the list while min holds the index at the
            // last entry: with one name, the indexes 0, 1, 2 all become 0. If the list is empty,
            // size() - 1 wraps around to a huge number, min returns 0 and at() throws instead of
            // reading outside the vector.
            out += step.names.at(std::min(name++, step.names.size() - 1));
            i += 1;
        } else {
            // Any other percent sign is taken for a number, so a statement with a literal percent
            // sign cannot be written as a step. When the numbers run out, at() throws
            // std::out_of_range.
            out += std::to_string(step.numbers.at(number++));
            // %ld has three characters and %d two, so i moves on by 2 or 1 here and by one more in
            // the loop. With %ld at position 10, i becomes 12 and copying resumes at 13. Moving by
            // 1 in both cases would leave a stray 'd' in the statement.
            i += text.compare(i, 3, "%ld") == 0 ? 2 : 1;
        }
    }
    return out;
}

// Runs the steps in order on one open database, so a step sees the tables and rows that earlier
// steps left behind. The order within a list is therefore part of the test: a table must be made
// before it is changed and dropped after its last use. Failures are recorded without stopping the
// run, so when several steps fail, the first one is the place to look; the later ones may just
// follow from it.
void runSteps(Database& db, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        // Filled outside the try block: a step with too few arguments throws std::out_of_range,
        // which is not a DatabaseError, and so ends the whole test instead of being reported as a
        // failure of the database.
        const std::string statement = fill(step);
        // Adds the finished statement to the failures reported during this step. Without it the
        // message would point at the shared lines below and not tell which step was meant.
        SCOPED_TRACE(statement);
        try {
            // Actions are finished once their count is compared, so the field check further down
            // concerns queries alone.
            if (step.run == X) {
                // The count comes from the layer and not from the statement's text, so it also
                // shows whether a join or a subquery hit the intended rows: the first encoder
                // UPDATE must change one row of three.
                EXPECT_EQ(db.execute(statement), step.expected);
                continue;
            }
            // The recordset lives inside the loop body and is gone before the next step starts, so
            // a following DROP TABLE or ALTER TABLE does not meet one still open on the table.
            Recordset rs = db.openRecordset(statement);
            // EXPECT and not ASSERT: after a wrong count the field of the first record is still
            // compared, which often tells what was returned instead.
            EXPECT_EQ(rs.recordCount(), step.expected);
            // On an empty result, reading a field would throw NoCurrentRecord and add a second
            // failure to the wrong count already reported. The other side of this guard is that a
            // step expecting 0 records cannot check a field; its value would go unread.
            if (step.field && !rs.isEOF()) {
                // The field is looked up by name in the result, so an alias works as well as a
                // column: Record is the name that the COUNT queries give their column. A name that
                // the result lacks throws ObjectNotFound, which the handler below reports.
                const auto& value = rs.value(step.field);
                // toText throws on Null, so Null is replaced by a marker that a step can expect
                // like other text. The comparison is between plain strings and so depends on case,
                // unlike the comparisons inside the database: a query may look for pn100, but the
                // expected value has to be spelled as stored.
                EXPECT_EQ(value.isNull() ? "<null>" : value.toText(), step.value);
            }
        } catch (const DatabaseError& e) {
            // An error from the layer counts as the failure of this step, and the loop continues
            // with the next one. Its message contains the statement and the reason.
            ADD_FAILURE() << e.what();
        }
    }
}

// The build key of the fixture: servo 1 firmware 3 Qmod 1, power rating 5,
// option unit 2 firmware 2 Qmod 0, English (2), axis 0.
const std::string kBase = "M1X_3_1_5_2_0";
// A built table is named after its build key and its content, here M1X_3_1_5_2_0_DispAl. Some
// steps below spell such names out as expected values, so a change of kBase or of a suffix has to
// be made there too. The scratch table takes the changes first; the final table is then a sorted
// copy of it, after which the scratch table is dropped.
const std::string kAlarms = kBase + "_DispAl", kAlarmScratch = kBase + "_TempDispAl";
// These two tables have no scratch counterpart: they are copied from the model's tables under
// their final names and changed in place, because no sorted copy is made of them.
const std::string kMonitors = kBase + "_Mon", kIo = kBase + "_Io";
// Differs from the name of the source table, M1X_sfunc, by the key and not just by the capitals.
// Table names ignore case, so a difference in capitals alone would make the copy collide with its
// source.
const std::string kFunctions = kBase + "_SFunc";
// The scratch table is needed here for two reasons: the rows are sorted by Parameter_id at the
// end, and three id columns are dropped before the final copy is made.
const std::string kParameters = kBase + "_Upara", kParameterScratch = kBase + "_TempUpara";
// Built from kParameters, so they follow its name: M1X_3_1_5_2_0_Upara_nibble and
// M1X_3_1_5_2_0_Upara_dec. Constants of one source file are initialised from top to bottom, so
// both have to stay below it, just as the names above have to stay below kBase.
const std::string kNibbles = kParameters + "_nibble", kDecs = kParameters + "_dec";

// The tests derived from this write to the shared tablemanager and create tables with fixed names,
// so they cannot share a database: a second build would find its target tables present, and the
// steps expecting a count of 0 for axis 0 would fail.
class ServoDatabase : public ::testing::Test {
protected:
    // Builds the whole servo database again before each test: schema, models, the tables of each
    // model, then the rows. The tests can therefore run alone or in a different order.
    void SetUp() override { db.open(kivo::database_test::makeServoDatabase("servo.mdb")); }
    // Open for the whole test; the steps and the checks after them use this one connection.
    Database db;
};

// Read-only queries, so their order does not matter. Besides the counts they show rules the
// programs depend on: "state" finds the argument State and 'pn100' the parameter Pn100, since text
// compares without regard to case; YES selects the three parameters with AutoTuning set; Group and
// Index work as column names without brackets; and `[Commands]ORDER` is read as two words. One
// query even lists DefaultsValue twice, which has to be accepted.
TEST(CatalogStatements, LoadAndLookUpTheCatalogs) {
    // A local object and not the ServoDatabase fixture, because these statements need the catalog
    // schema instead of the servo one.
    Database db;
    db.open(kivo::database_test::makeCatalog("catalog.mdb"));
    // clang-format off
    runSteps(db, {
        {Q, "Select ErrorMessages.ErrCode,ErrorMessages.ErrMessages From [ErrorMessages]",
         {}, {}, 3, "ErrMessages", "Checksum error"},
        {Q, "Select Alarms.Code,Alarms.Description From [Alarms]",
         {}, {}, 2, "Code", "32"},
        {Q, "SELECT Database,Build,KivoStudio FROM Versions ;",
         {}, {}, 1, "Build", "326"},
        {Q, "Select Commands.Name, Commands.[Op-Code], Commands.Group, Commands.Description, "
            "Commands.ArgNumber, Commands.Immediate, Commands.Program, Commands.Sequential, "
            "Commands.Arg1, Commands.Arg2, Commands.Arg3, Commands.Arg4, Commands.Arg5,Commands.Arg6,"
            "Commands.Color From [Commands]ORDER BY Commands.Name;",
         {}, {}, 4, "Name", "home"},
        {Q, "Select * From [Command Arguments] WHERE ArgName=%c%s%c",
         {"state"}, {}, 1, "List", "Off=0|On=1"},
        {Q, "SELECT [Commands Group].Name FROM [Commands Group] ",
         {}, {}, 3, "Name", "Motion"},
        {Q, "Select Variables.Name,Variables.Index,Variables.Unit,Variables.Description,"
            "Variables.Group,Variables.ReadOnly,Variables.Min,Variables.Max From Variables "
            "ORDER BY Variables.Group,Variables.Name;",
         {}, {}, 3, "Name", "Acc"},
        {Q, "Select Parameters.DefaultsValue,Parameters.HexNumber From [Parameters] "
            "where Parameters.ID='%s';",
         {"pn100"}, {}, 1, "DefaultsValue", "40"},
        {Q, "Select Parameters.Min,Parameters.Max From [Parameters] where Parameters.ID='%s';",
         {"Pn1A4"}, {}, 1, "Max", "2500"},
        {Q, "Select * From [Parameters Group]",
         {}, {}, 3, "Name", "Basic"},
        {Q, "Select Parameters.ID,Parameters.NeedRestart,Parameters.DefaultsValue, Parameters.Min, "
            "Parameters.Max, Parameters.Units,  Parameters.DefaultsValue, Parameters.Description,"
            "Parameters.HexNumber,Parameters.Group,Parameters.AutoTuning,Parameters.NeedPassword "
            "From [Parameters]",
         {}, {}, 5, "NeedPassword", "True"},
        {Q, "SELECT [I/O Selection].SettingValue, [I/O Selection].Object FROM [I/O Selection] ",
         {}, {}, 4, "Object", "Not used"},
        {Q, "SELECT Parameters.ID,Parameters.AutoTuning,Parameters.Description FROM [Parameters] "
            "WHERE Parameters.AutoTuning=YES ;",
         {}, {}, 3, "ID", "Pn100"},
    });
    // clang-format on
}

// Nothing is written here, so the counts are those of the fixture rows. The model table has three
// rows: the steps with option_id >= 65533 and < 65533 divide them into 2 and 1, the one being M1X.
// In this table model_id is compared as text, hence the quotes around %ld, while tables such as
// M1_prate are queried with a bare number. Servo 1 finds two models because M1X is M1's servo with
// an option. Queries spell QmodUPara in two ways and must reach the same table.
TEST_F(ServoDatabase, ModelMotorAndVoltageQueries) {
    // clang-format off
    runSteps(db, {
        {Q, "SELECT * FROM [model]",
         {}, {}, 3},
        {Q, "SELECT * FROM [model] WHERE [off_flag] = 1",
         {}, {}, 1, "model_name", "M1"},
        {Q, "SELECT * FROM [model] WHERE [option_id] >= 65533",
         {}, {}, 2},
        {Q, "SELECT * FROM [model] WHERE ([option_id] >= 65533 AND [off_flag] = 1)",
         {}, {}, 1},
        {Q, "SELECT * FROM [model] WHERE [option_id] < 65533",
         {}, {}, 1, "model_name", "M1X"},
        {Q, "SELECT * FROM [model] WHERE ([option_id] < 65533 AND [off_flag] = 1)",
         {}, {}, 0},
        {Q, "SELECT * FROM [model] WHERE servo_id = %ld",
         {}, {1}, 2},
        {Q, "SELECT * FROM [model] WHERE option_id = %ld",
         {}, {2}, 1, "option_name_string", "OPT-2"},
        {Q, "SELECT * FROM [model] WHERE (servo_id = %ld AND off_flag = 1)",
         {}, {1}, 1},
        {Q, "SELECT * FROM [model] WHERE (option_id = %ld AND off_flag = 1)",
         {}, {2}, 0},
        {Q, "SELECT * FROM [tablemanager] WHERE [axis_num] = %d",
         {}, {0}, 0},
        {Q, "SELECT * FROM [model] WHERE [servo_id] = %ld",
         {}, {3}, 1, "on_servo_name_string", "SRV-3 online"},
        {Q, "SELECT * FROM [model] WHERE [option_id] = %ld",
         {}, {2}, 1, "option_help", "opt2.htm"},
        {Q, "SELECT [model_name] FROM [model] WHERE [model_id] = %c%ld%c",
         {}, {1}, 1, "model_name", "M1"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [%s]",
         {"M1_prate"}, {}, 1, "Record", "2"},
        {Q, "SELECT * FROM [%s]",
         {"M1_prate"}, {}, 2, "powerrating_id", "5"},
        {Q, "SELECT [model_name] FROM [model] WHERE [servo_id] = %d",
         {}, {1}, 2, "model_name", "M1"},
        {Q, "SELECT [model_name] FROM [model] WHERE [servo_id] = %ld",
         {}, {1}, 2},
        {Q, "SELECT * FROM [%s_prate] WHERE model_id = %ld",
         {"M1"}, {1}, 2},
        {Q, "SELECT * FROM [PowerRateSymbol] WHERE [symbol_id] = %ld",
         {}, {5}, 1, "prate_symbol", "400W"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [servovoltage] WHERE [model_id] = %ld",
         {}, {1}, 1, "Record", "1"},
        {Q, "SELECT * FROM [servovoltage] WHERE [model_id] = %ld",
         {}, {1}, 1, "voltage_symbol_id", "1"},
        {Q, "SELECT * FROM [voltagesymbol] WHERE [voltage_symbol_id] = %ld",
         {}, {1}, 1, "voltage_symbol", "200"},
        {Q, "SELECT DISTINCT [qmod_id], [model_type] FROM [QmodUPara] WHERE model_id = %ld ORDER BY "
        "[qmod_id]",
         {}, {1}, 2, "model_type", "1"},
        {Q, "SELECT DISTINCT [qmod_id] FROM [QmodUpara] WHERE (model_id = %ld AND model_type = %d) ORDER "
        "BY [qmod_id]",
         {}, {1, 1}, 1, "qmod_id", "1"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [motor]",
         {}, {}, 1, "Record", "2"},
        {Q, "SELECT * FROM [motor]",
         {}, {}, 2},
        {Q, "SELECT * FROM [motor] WHERE [motor_id] = %ld",
         {}, {11}, 1, "create_type", "1"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [motorpower] WHERE [model_id] = %ld",
         {}, {10}, 1, "Record", "2"},
        {Q, "SELECT * FROM [motorpower] WHERE [model_id] = %ld",
         {}, {10}, 2},
        {Q, "SELECT * FROM [motorpower] WHERE (model_id = %ld AND power_id = %ld)",
         {}, {10, 2}, 1, "power_name", "750W"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [motorvoltage]",
         {}, {}, 1, "Record", "2"},
        {Q, "SELECT * FROM [motorvoltage]",
         {}, {}, 2},
        {Q, "SELECT [voltage_symbol] FROM [motorvoltage] WHERE [voltage_symbol_id] = %ld",
         {}, {2}, 1, "voltage_symbol", "4"},
    });
    // clang-format on
}

// Encoder firmware 2 of motor 10: encoder 1 changes, 3 comes, 2 goes.
TEST_F(ServoDatabase, ModelInformationAndEncoderFirmware) {
    // clang-format off
    runSteps(db, {
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [axis_num] = %d",
         {}, {0}, 1, "Record", "0"},
        {X, "INSERT INTO "
        "[tablemanager]([axis_num],[servo_id],[sFirm_version],[sQmod_version],[prate],[option_id],[oFi"
        "rm_version],[oQmod_version],[motor_id],[eFirm_id]) "
        "VALUES(%d,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld,%ld)",
         {}, {0, 1, 3, 1, 5, 2, 2, 0, 10, 2}, 1},
        {X, "UPDATE [tablemanager] SET [tablemanager].[servo_id] = %ld,[tablemanager].[sFirm_version] = "
        "%ld,[tablemanager].[sQmod_version] = %ld,[tablemanager].[prate] = "
        "%ld,[tablemanager].[option_id] = %ld,[tablemanager].[oFirm_version] = "
        "%ld,[tablemanager].[oQmod_version] = %ld,[tablemanager].[motor_id] = "
        "%ld,[tablemanager].[eFirm_id] = %ld WHERE([tablemanager].[axis_num] = %d)",
         {}, {1, 3, 1, 5, 2, 2, 0, 10, 2, 0}, 1},
        {Q, "SELECT * FROM [encodor] WHERE ([encodor_id] = %ld AND [motor_id] = %ld)",
         {}, {1, 10}, 1, "encodor_ability", "17"},
        {X, "SELECT * INTO [ModelEFencodor] FROM [encodor]",
         {}, {}, 3},
        {X, "UPDATE [ModelEFencodor] INNER JOIN [Firmencodor] ON ([ModelEFencodor].[motor_id] = "
        "[Firmencodor].[motor_id]) AND ([ModelEFencodor].[encodor_id] = [Firmencodor].[encodor_id]) "
        "SET [ModelEFencodor].[encodor_ability] = "
        "[Firmencodor].[encodor_ability],[ModelEFencodor].[encodor_type] = "
        "[Firmencodor].[encodor_type],[ModelEFencodor].[encodor_help] = [Firmencodor].[encodor_help] "
        "WHERE ([FirmEncodor].[change_type] = 1 AND [FirmEncodor].[firm_id] <= %ld AND "
        "[FirmEncodor].[motor_id] = %ld)",
         {}, {2, 10}, 1},
        {X, "INSERT INTO [ModelEFencodor] SELECT "
        "[Firmencodor].[encodor_id],[Firmencodor].[motor_id],[Firmencodor].[encodor_ability], "
        "[Firmencodor].[encodor_type],[Firmencodor].[encodor_help] FROM [Firmencodor] WHERE "
        "([change_type] = 2 AND [firm_id] <= %ld AND [motor_id] = %ld) ",
         {}, {2, 10}, 1},
        {X, "DELETE * FROM [ModelEFencodor] WHERE ([encodor_id] = ANY (SELECT [encodor_id] FROM "
        "[Firmencodor] WHERE ([Firmencodor].[change_type] = 3 AND [Firmencodor].[firm_id] <= %ld AND "
        "[Firmencodor].[motor_id] = %ld))) AND ([motor_id] = %ld)",
         {}, {2, 10, 10}, 1},
        {Q, "SELECT * FROM [ModelEFencodor] WHERE ([encodor_id] = %ld AND [motor_id] = %ld)",
         {}, {1, 10}, 1, "encodor_ability", "20"},
        {Q, "SELECT * FROM [ModelEFencodor] WHERE ([encodor_id] = %ld AND [motor_id] = %ld)",
         {}, {3, 10}, 1, "encodor_type", "ABS24"},
        {Q, "SELECT * FROM [ModelEFencodor] WHERE ([encodor_id] = %ld AND [motor_id] = %ld)",
         {}, {2, 10}, 0},
        {X, "DROP TABLE [ModelEFencodor]",
         {}, {}, 0},
        {X, "UPDATE [tablemanager] SET [encodor_ability] = %ld,[encodor_type] = %c%s%c WHERE([axis_num] "
        "= %d)",
         {"ABS20"}, {20, 0}, 1},
        {Q, "SELECT * FROM [tablemanager] WHERE [axis_num] = %d",
         {}, {0}, 1, "encodor_type", "ABS20"},
        {X, "SELECT * INTO [EFencodor] FROM [encodor]",
         {}, {}, 3},
        {X, "UPDATE [EFencodor] INNER JOIN [Firmencodor] ON ([EFencodor].[motor_id] = "
        "[Firmencodor].[motor_id]) AND ([EFencodor].[encodor_id] = [Firmencodor].[encodor_id]) SET "
        "[EFencodor].[encodor_ability] = [Firmencodor].[encodor_ability],[EFencodor].[encodor_type] "
        "= [Firmencodor].[encodor_type],[EFencodor].[encodor_help] = [Firmencodor].[encodor_help] "
        "WHERE ([FirmEncodor].[change_type] = 1 AND [FirmEncodor].[firm_id] <= %ld AND "
        "[FirmEncodor].[motor_id] = %ld)",
         {}, {2, 10}, 1},
        {X, "INSERT INTO [EFencodor] SELECT "
        "[Firmencodor].[encodor_id],[Firmencodor].[motor_id],[Firmencodor].[encodor_ability], "
        "[Firmencodor].[encodor_type],[Firmencodor].[encodor_help] FROM [Firmencodor] WHERE "
        "([change_type] = 2 AND [firm_id] <= %ld AND [motor_id] = %ld) ",
         {}, {2, 10}, 1},
        {X, "DELETE * FROM [EFencodor] WHERE ([encodor_id] = ANY (SELECT [encodor_id] FROM [Firmencodor] "
        "WHERE ([Firmencodor].[change_type] = 3 AND [Firmencodor].[firm_id] <= %ld AND "
        "[Firmencodor].[motor_id] = %ld))) AND ([motor_id] = %ld)",
         {}, {2, 10, 10}, 1},
        {Q, "SELECT * FROM [EFencodor] WHERE ([encodor_id] = %ld AND [motor_id] = %ld)",
         {}, {1, 10}, 1, "encodor_type", "ABS20"},
        {X, "DROP TABLE [EFencodor]",
         {}, {}, 0},
    });
    // clang-format on
    EXPECT_FALSE(db.tableExists("EFencodor"));
}

TEST_F(ServoDatabase, AlarmTableBuildAndQueries) {
    // clang-format off
    runSteps(db, {
        {Q, "SELECT [model_name] FROM [model] WHERE [model_id] = %c%ld%c",
         {}, {1}, 1, "model_name", "M1"},
        {Q, "SELECT [model_name] FROM [model] WHERE [model_id] = %c%ld_%ld%c",
         {}, {1, 2}, 1, "model_name", "M1X"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [dispalarm_table] = %c%s%c",
         {kAlarms}, {}, 1, "Record", "0"},
        {X, "SELECT * INTO [%s] FROM [%s_DispAl]",
         {kAlarmScratch, "M1X"}, {}, 3},
        // option pass: firmware 2, capped at 1
        {Q, "SELECT COUNT (*) AS [Record] FROM [FirmDispAlarm] WHERE [model_id] = %ld",
         {}, {2}, 1, "Record", "1"},
        {Q, "SELECT * FROM [FirmDispAlarm] WHERE [model_id] = %ld ORDER BY [firm_id]",
         {}, {2}, 1, "firm_id", "1"},
        {X, "UPDATE [%s] INNER JOIN [FirmDispAlarm] ON [%s].[alarm_code] = [FirmDispAlarm].[alarm_code] "
        "SET [%s].[alarm_display] = [FirmDispAlarm].[alarm_display],[%s].[alarm_level] = "
        "[FirmDispAlarm].[alarm_level], [%s].[alarm_meaning_id] = "
        "[FirmDispAlarm].[alarm_meaning_id],[%s].[alarm_type] = [FirmDispAlarm].[alarm_type], "
        "[%s].[alarm_category_id] = [FirmDispAlarm].[alarm_category_id],[%s].[alarm_name_id] = "
        "[FirmDispAlarm].[alarm_name_id], [%s].[alo] = [FirmDispAlarm].[alo],[%s].[help_path] = "
        "[FirmDispAlarm].[help_path] WHERE ([FirmDispAlarm].[change_type] = 1 AND "
        "[FirmDispAlarm].[firm_id] <= %ld AND [FirmDispAlarm].[model_id] = %ld)",
         {kAlarmScratch}, {1, 2}, 1},
        {X, "INSERT INTO [%s] SELECT "
        "[FirmDispAlarm].[alarm_code],[FirmDispAlarm].[alarm_display],[FirmDispAlarm].[alarm_type],[Fi"
        "rmDispAlarm].[alarm_level],[FirmDispAlarm].[alarm_category_id],[FirmDispAlarm].[alarm_name_id"
        "], [FirmDispAlarm].[alarm_meaning_id],[FirmDispAlarm].[alo],[FirmDispAlarm].[help_path] "
        "FROM [FirmDispAlarm] WHERE ([change_type] = 2 AND [firm_id] <= %ld AND [model_id] = %ld) ",
         {kAlarmScratch}, {1, 2}, 0},
        {X, "DELETE * FROM [%s] WHERE [alarm_code] = ANY (SELECT [alarm_code] FROM [FirmDispAlarm] WHERE "
        "([FirmDispAlarm].[change_type] = 3 AND [FirmDispAlarm].[firm_id] <= %ld AND "
        "[FirmDispAlarm].[model_id] = %ld))",
         {kAlarmScratch}, {1, 2}, 0},
        // servo pass: firmware 3, Qmod 1
        {Q, "SELECT COUNT (*) AS [Record] FROM [FirmDispAlarm] WHERE [model_id] = %ld",
         {}, {1}, 1, "Record", "4"},
        {Q, "SELECT * FROM [FirmDispAlarm] WHERE [model_id] = %ld ORDER BY [firm_id]",
         {}, {1}, 4, "firm_id", "1"},
        {X, "UPDATE [%s] INNER JOIN [FirmDispAlarm] ON [%s].[alarm_code] = [FirmDispAlarm].[alarm_code] "
        "SET [%s].[alarm_display] = [FirmDispAlarm].[alarm_display],[%s].[alarm_level] = "
        "[FirmDispAlarm].[alarm_level], [%s].[alarm_meaning_id] = "
        "[FirmDispAlarm].[alarm_meaning_id],[%s].[alarm_type] = [FirmDispAlarm].[alarm_type], "
        "[%s].[alarm_category_id] = [FirmDispAlarm].[alarm_category_id],[%s].[alarm_name_id] = "
        "[FirmDispAlarm].[alarm_name_id], [%s].[alo] = [FirmDispAlarm].[alo],[%s].[help_path] = "
        "[FirmDispAlarm].[help_path] WHERE ([FirmDispAlarm].[change_type] = 1 AND "
        "[FirmDispAlarm].[firm_id] <= %ld AND [FirmDispAlarm].[model_id] = %ld)",
         {kAlarmScratch}, {3, 1}, 1},
        {X, "INSERT INTO [%s] SELECT "
        "[FirmDispAlarm].[alarm_code],[FirmDispAlarm].[alarm_display],[FirmDispAlarm].[alarm_type],[Fi"
        "rmDispAlarm].[alarm_level],[FirmDispAlarm].[alarm_category_id],[FirmDispAlarm].[alarm_name_id"
        "], [FirmDispAlarm].[alarm_meaning_id],[FirmDispAlarm].[alo],[FirmDispAlarm].[help_path] "
        "FROM [FirmDispAlarm] WHERE ([change_type] = 2 AND [firm_id] <= %ld AND [model_id] = %ld) ",
         {kAlarmScratch}, {3, 1}, 1},
        {X, "DELETE * FROM [%s] WHERE [alarm_code] = ANY (SELECT [alarm_code] FROM [FirmDispAlarm] WHERE "
        "([FirmDispAlarm].[change_type] = 3 AND [FirmDispAlarm].[firm_id] <= %ld AND "
        "[FirmDispAlarm].[model_id] = %ld))",
         {kAlarmScratch}, {3, 1}, 1},
        {X, "UPDATE [%s] INNER JOIN [QmodDispAlarm] ON [%s].[alarm_code] = [QmodDispAlarm].[alarm_code] "
        "SET [%s].[alarm_display] = [QmodDispAlarm].[alarm_display],[%s].[alarm_level] = "
        "[QmodDispAlarm].[alarm_level], [%s].[alarm_meaning_id] = "
        "[QmodDispAlarm].[alarm_meaning_id],[%s].[alarm_type] = [QmodDispAlarm].[alarm_type], "
        "[%s].[alarm_category_id] = [QmodDispAlarm].[alarm_category_id],[%s].[alarm_name_id] = "
        "[QmodDispAlarm].[alarm_name_id], [%s].[alo] = [QmodDispAlarm].[alo],[%s].[help_path] = "
        "[QmodDispAlarm].[help_path] WHERE ([QmodDispAlarm].[change_type] = 1 AND "
        "[QmodDispAlarm].[qmod_id] = %ld AND [QmodDispAlarm].[model_id] = %ld)",
         {kAlarmScratch}, {1, 1}, 1},
        {X, "INSERT INTO [%s] SELECT "
        "[QmodDispAlarm].[alarm_code],[QmodDispAlarm].[alarm_display],[QmodDispAlarm].[alarm_type],[Qm"
        "odDispAlarm].[alarm_level],[QmodDispAlarm].[alarm_category_id],[QmodDispAlarm].[alarm_name_id"
        "], [QmodDispAlarm].[alarm_meaning_id],[QmodDispAlarm].[alo],[QmodDispAlarm].[help_path] "
        "FROM [QmodDispAlarm] WHERE ([change_type] = 2 AND [qmod_id] = %ld AND [model_id] = %ld) ",
         {kAlarmScratch}, {1, 1}, 0},
        {X, "DELETE * FROM [%s] WHERE [alarm_code] = ANY (SELECT [alarm_code] FROM [QmodDispAlarm] WHERE "
        "([QmodDispAlarm].[change_type] = 3 AND [QmodDispAlarm].[qmod_id] = %ld AND "
        "[QmodDispAlarm].[model_id] = %ld))",
         {kAlarmScratch}, {1, 1}, 0},
        {X, "UPDATE [%s] INNER JOIN [alarmname] ON [%s].[alarm_name_id] = [alarmname].[alarm_name_id] "
        "SET [%s].[alarm_name] = [alarmname].[alarm_name] WHERE ([alarmname].[country_id] = %d)",
         {kAlarmScratch}, {2}, 3},
        {X, "SELECT * INTO [%s] FROM [%s] ORDER BY [alarm_display]",
         {kAlarms, kAlarmScratch}, {}, 3},
        {X, "DROP TABLE [%s]",
         {kAlarmScratch}, {}, 0},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [axis_num] = %d",
         {}, {0}, 1, "Record", "0"},
        {X, "INSERT INTO  [tablemanager] ([axis_num],[dispalarm_table]) VALUES (%d,%c%s%c)",
         {kAlarms}, {0}, 1},
        {Q, "SELECT * FROM [tablemanager] WHERE [axis_num] = %d",
         {}, {0}, 1, "dispalarm_table", "M1X_3_1_5_2_0_DispAl"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [dispalarm_table] = %c%s%c",
         {kAlarms}, {}, 1, "Record", "1"},
        {X, "UPDATE [tablemanager]  SET [dispalarm_table] = %c%s%c WHERE [axis_num] = %d",
         {kAlarms}, {0}, 1},
        // queries
        {Q, "SELECT [dispalarm_table] FROM [tablemanager] WHERE [axis_num] = %d",
         {}, {0}, 1, "dispalarm_table", "M1X_3_1_5_2_0_DispAl"},
        {Q, "SELECT * FROM [%s] WHERE [alarm_code] = %ld",
         {kAlarms}, {32}, 1, "alarm_name", "Parameter checksum"},
        {Q, "SELECT * FROM [%s] WHERE [alarm_code] = %ld",
         {kAlarms}, {32}, 1, "alo", "0"},
        {Q, "SELECT * FROM [%s] WHERE [alarm_code] = %ld",
         {kAlarms}, {48}, 0},
        {Q, "SELECT * FROM [%s]",
         {kAlarms}, {}, 3, "alarm_display", "A.011"},
    });
    // clang-format on
}

// Monitors go 3 + 1 - 1 = 3 rows through the firmware pass, with one more update from the Qmod
// pass. The I/O table starts with 5, loses one to firmware and gains one from Qmod, so it ends
// with 5. Model 2 has no change rows here, so its passes are left out. Unlike the alarm build, the
// Qmod condition is <= and not =, so lower Qmod numbers apply as well. Units match country 2 or
// 100, which reaches all 3 monitors. Both table names are registered in a single tablemanager row.
TEST_F(ServoDatabase, MonitorAndIoTableBuildAndQueries) {
    // clang-format off
    runSteps(db, {
        {Q, "SELECT [model_name] FROM [model] WHERE [model_id] = %c%ld_%ld%c",
         {}, {1, 2}, 1, "model_name", "M1X"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [monitor_table] = %c%s%c",
         {kMonitors}, {}, 1, "Record", "0"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [io_table] = %c%s%c",
         {kIo}, {}, 1, "Record", "0"},
        {X, "SELECT * INTO [%s] FROM [%s_Mon]",
         {kMonitors, "M1X"}, {}, 3},
        {Q, "SELECT COUNT (*) AS [Record] FROM [FirmMon] WHERE [model_id] = %ld",
         {}, {2}, 1, "Record", "0"},
        {Q, "SELECT * FROM [FirmMon] WHERE [model_id] = %ld ORDER BY [firm_id]",
         {}, {2}, 0},
        {Q, "SELECT COUNT (*) AS [Record] FROM [FirmMon] WHERE [model_id] = %ld",
         {}, {1}, 1, "Record", "3"},
        {Q, "SELECT * FROM [FirmMon] WHERE [model_id] = %ld ORDER BY [firm_id]",
         {}, {1}, 3},
        {X, "UPDATE [%s] INNER JOIN [FirmMon] ON [%s].[monitor_id] = [FirmMon].[monitor_id] SET "
        "[%s].[user_constant] = [FirmMon].[user_constant],[%s].[category_name_id] = "
        "[FirmMon].[category_name_id], [%s].[monitor_name_id] = "
        "[FirmMon].[monitor_name_id],[%s].[display_type] = [FirmMon].[display_type], "
        "[%s].[on_content_id] = [FirmMon].[on_content_id], [%s].[off_content_id] = "
        "[FirmMon].[off_content_id],[%s].[unit_str_id] = [FirmMon].[unit_str_id], [%s].[size] = "
        "[FirmMon].[size],[%s].[bit_position] = [FirmMon].[bit_position],[%s].[address] = "
        "[FirmMon].[address], [%s].[user_level] = [FirmMon].[user_level],[%s].[control_mode] = "
        "[FirmMon].[control_mode],[%s].[fixed_id] = [FirmMon].[fixed_id], [%s].[parameter_help] = "
        "[FirmMon].[parameter_help] WHERE ([FirmMon].[change_type] = 1 AND [FirmMon].[firm_id] <= "
        "%ld AND [FirmMon].[model_id] = %ld)",
         {kMonitors}, {3, 1}, 1},
        {X, "INSERT INTO [%s] SELECT "
        "[FirmMon].[monitor_id],[FirmMon].[user_constant],[FirmMon].[category_name_id],[FirmMon].[moni"
        "tor_name_id],[FirmMon].[display_type],[FirmMon].[on_content_id],[FirmMon].[off_content_id], "
        "[FirmMon].[unit_str_id],[FirmMon].[size],[FirmMon].[bit_position],[FirmMon].[address],[FirmMo"
        "n].[user_level],[FirmMon].[control_mode],[FirmMon].[fixed_id],[FirmMon].[parameter_help] "
        "FROM [FirmMon] WHERE ([change_type] = 2 AND [firm_id] <= %ld AND [model_id] = %ld) ",
         {kMonitors}, {3, 1}, 1},
        {X, "DELETE * FROM [%s] WHERE [monitor_id] = ANY (SELECT [monitor_id] FROM [FirmMon] WHERE "
        "([FirmMon].[change_type] = 3 AND [FirmMon].[firm_id] <= %ld AND [FirmMon].[model_id] = %ld))",
         {kMonitors}, {3, 1}, 1},
        {X, "UPDATE [%s] INNER JOIN [QmodMon] ON [%s].[monitor_id] = [QmodMon].[monitor_id] SET "
        "[%s].[user_constant] = [QmodMon].[user_constant],[%s].[category_name_id] = "
        "[QmodMon].[category_name_id], [%s].[monitor_name_id] = "
        "[QmodMon].[monitor_name_id],[%s].[display_type] = [QmodMon].[display_type], "
        "[%s].[on_content_id] = [QmodMon].[on_content_id], [%s].[off_content_id] = "
        "[QmodMon].[off_content_id],[%s].[unit_str_id] = [QmodMon].[unit_str_id], [%s].[size] = "
        "[QmodMon].[size],[%s].[bit_position] = [QmodMon].[bit_position],[%s].[address] = "
        "[QmodMon].[address], [%s].[user_level] = [QmodMon].[user_level],[%s].[control_mode] = "
        "[QmodMon].[control_mode],[%s].[fixed_id] = [QmodMon].[fixed_id], [%s].[parameter_help] = "
        "[QmodMon].[parameter_help] WHERE ([QmodMon].[change_type] = 1 AND [QmodMon].[Qmod_id] <= "
        "%ld AND [QmodMon].[model_id] = %ld)",
         {kMonitors}, {1, 1}, 1},
        {X, "INSERT INTO [%s] SELECT "
        "[QmodMon].[monitor_id],[QmodMon].[user_constant],[QmodMon].[category_name_id],[QmodMon].[moni"
        "tor_name_id],[QmodMon].[display_type],[QmodMon].[on_content_id],[QmodMon].[off_content_id], "
        "[QmodMon].[unit_str_id],[QmodMon].[size],[QmodMon].[bit_position],[QmodMon].[address],[QmodMo"
        "n].[user_level],[QmodMon].[control_mode],[QmodMon].[fixed_id],[QmodMon].[parameter_help] "
        "FROM [QmodMon] WHERE ([change_type] = 2 AND [Qmod_id] <= %ld AND [model_id] = %ld) ",
         {kMonitors}, {1, 1}, 0},
        {X, "DELETE * FROM [%s] WHERE [monitor_id] = ANY (SELECT [monitor_id] FROM [QmodMon] WHERE "
        "([QmodMon].[change_type] = 3 AND [QmodMon].[Qmod_id] <= %ld AND [QmodMon].[model_id] = %ld))",
         {kMonitors}, {1, 1}, 0},
        {X, "UPDATE [%s] INNER JOIN [moncategory] ON [%s].[category_name_id] = "
        "[moncategory].[category_name_id] SET [%s].[category_name] = [moncategory].[category_name] "
        "WHERE ([moncategory].[country_id] = %d)",
         {kMonitors}, {2}, 3},
        {X, "UPDATE [%s] INNER JOIN [monname] ON [%s].[monitor_name_id] = [monname].[mon_name_id] SET "
        "[%s].[monitor_name] = [monname].[monitor_name] WHERE ([monname].[country_id] = %d)",
         {kMonitors}, {2}, 3},
        {X, "UPDATE [%s] INNER JOIN [monbit] ON [%s].[on_content_id] = [monbit].[onoff_content_id] SET "
        "[%s].[on_content] = [monbit].[onoff_content] WHERE ([monbit].[country_id] = %d)",
         {kMonitors}, {2}, 1},
        {X, "UPDATE [%s] INNER JOIN [monbit] ON [%s].[off_content_id] = [monbit].[onoff_content_id] SET "
        "[%s].[off_content] = [monbit].[onoff_content] WHERE ([monbit].[country_id] = %d)",
         {kMonitors}, {2}, 1},
        {X, "UPDATE [%s] INNER JOIN [unit] ON [%s].[unit_str_id] = [unit].[unit_str_id] SET [%s].[unit] "
        "= [unit].[unit], [%s].[unit_multiplier] = [unit].[unit_multiplier],[%s].[unit_name] = "
        "[unit].[unit_name] WHERE ([unit].[country_id] = %d OR [unit].[country_id] = 100)",
         {kMonitors}, {2}, 3},
        {X, "SELECT * INTO [%s] FROM [%s_Io]",
         {kIo, "M1X"}, {}, 5},
        {Q, "SELECT COUNT (*) AS [Record] FROM [FirmIo] WHERE [model_id] = %ld",
         {}, {2}, 1, "Record", "0"},
        {Q, "SELECT * FROM [FirmIo] WHERE [model_id] = %ld ORDER BY [firm_id]",
         {}, {2}, 0},
        {Q, "SELECT COUNT (*) AS [Record] FROM [FirmIo] WHERE [model_id] = %ld",
         {}, {1}, 1, "Record", "2"},
        {Q, "SELECT * FROM [FirmIo] WHERE [model_id] = %ld ORDER BY [firm_id]",
         {}, {1}, 2},
        {X, "UPDATE [%s] INNER JOIN [FirmIo] ON [%s].[Parameter_id] = [FirmIo].[Parameter_id] SET "
        "[%s].[io_code] = [FirmIo].[io_code],[%s].[address] = [FirmIo].[address], [%s].[digit] = "
        "[FirmIo].[digit],[%s].[value] = [FirmIo].[value], [%s].[logical_name] = "
        "[FirmIo].[logical_name], [%s].[physical_name] = "
        "[FirmIo].[physical_name],[%s].[positive_logic] = [FirmIo].[positive_logic], [%s].[reverse] "
        "= [FirmIo].[reverse],[%s].[mode_select] = [FirmIo].[mode_select],[%s].[input_mode_select] = "
        "[FirmIo].[input_mode_select], [%s].[reverse_address] = [FirmIo].[reverse_address] WHERE "
        "([FirmIo].[change_type] = 1 AND [FirmIo].[firm_id] <= %ld AND [FirmIo].[model_id] = %ld)",
         {kIo}, {3, 1}, 1},
        {X, "INSERT INTO [%s] SELECT "
        "[FirmIo].[Parameter_id],[FirmIo].[io_code],[FirmIo].[address],[FirmIo].[digit],[FirmIo].[valu"
        "e],[FirmIo].[logical_name],[FirmIo].[physical_name], "
        "[FirmIo].[positive_logic],[FirmIo].[reverse],[FirmIo].[mode_select],[FirmIo].[input_mode_sele"
        "ct],[FirmIo].[reverse_address] FROM [FirmIo] WHERE ([change_type] = 2 AND [firm_id] <= %ld "
        "AND [model_id] = %ld) ",
         {kIo}, {3, 1}, 0},
        {X, "DELETE * FROM [%s] WHERE [Parameter_id] = ANY (SELECT [Parameter_id] FROM [FirmIo] WHERE "
        "([FirmIo].[change_type] = 3 AND [FirmIo].[firm_id] <= %ld AND [FirmIo].[model_id] = %ld))",
         {kIo}, {3, 1}, 1},
        {X, "UPDATE [%s] INNER JOIN [QmodIo] ON [%s].[Parameter_id] = [QmodIo].[Parameter_id] SET "
        "[%s].[io_code] = [QmodIo].[io_code],[%s].[address] = [QmodIo].[address], [%s].[digit] = "
        "[QmodIo].[digit],[%s].[value] = [QmodIo].[value], [%s].[logical_name] = "
        "[QmodIo].[logical_name], [%s].[physical_name] = "
        "[QmodIo].[physical_name],[%s].[positive_logic] = [QmodIo].[positive_logic], [%s].[reverse] "
        "= [QmodIo].[reverse],[%s].[mode_select] = [QmodIo].[mode_select],[%s].[input_mode_select] = "
        "[QmodIo].[input_mode_select], [%s].[reverse_address] = [QmodIo].[reverse_address] WHERE "
        "([QmodIo].[change_type] = 1 AND [QmodIo].[qmod_id] <= %ld AND [QmodIo].[model_id] = %ld)",
         {kIo}, {1, 1}, 0},
        {X, "INSERT INTO [%s] SELECT "
        "[QmodIo].[Parameter_id],[QmodIo].[io_code],[QmodIo].[address],[QmodIo].[digit],[QmodIo].[valu"
        "e],[QmodIo].[logical_name],[QmodIo].[physical_name], "
        "[QmodIo].[positive_logic],[QmodIo].[reverse],[QmodIo].[mode_select],[QmodIo].[input_mode_sele"
        "ct],[QmodIo].[reverse_address] FROM [QmodIo] WHERE ([change_type] = 2 AND [qmod_id] <= %ld "
        "AND [model_id] = %ld) ",
         {kIo}, {1, 1}, 1},
        {X, "DELETE * FROM [%s] WHERE [Parameter_id] = ANY (SELECT [Parameter_id] FROM [QmodIo] WHERE "
        "([QmodIo].[change_type] = 3 AND [QmodIo].[qmod_id] <= %ld AND [QmodIo].[model_id] = %ld))",
         {kIo}, {1, 1}, 0},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [axis_num] = %d",
         {}, {0}, 1, "Record", "0"},
        {X, "INSERT INTO  [tablemanager] ([axis_num],[monitor_table],[io_table]) VALUES "
        "(%d,%c%s%c,%c%s%c)",
         {kMonitors, kIo}, {0}, 1},
        {Q, "SELECT * FROM [tablemanager] WHERE [axis_num] = %d",
         {}, {0}, 1, "io_table", "M1X_3_1_5_2_0_Io"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [monitor_table] = %c%s%c",
         {kMonitors}, {}, 1, "Record", "1"},
        {X, "UPDATE [tablemanager]  SET [monitor_table] = %c%s%c, [io_table] = %c%s%c WHERE [axis_num] = "
        "%d",
         {kMonitors, kIo}, {0}, 1},
        // monitor queries
        {Q, "SELECT * FROM [tablemanager] WHERE axis_num = %d",
         {}, {0}, 1, "monitor_table", "M1X_3_1_5_2_0_Mon"},
        {Q, "SELECT * FROM [%s] WHERE category_name_id = %d",
         {kMonitors}, {1}, 2},
        {Q, "SELECT * FROM [%s] WHERE category_name_id = %d ORDER BY [monitor_id]",
         {kMonitors}, {1}, 2, "monitor_name", "Motor speed"},
        {Q, "SELECT * FROM [%s] WHERE monitor_id = %d",
         {kMonitors}, {1}, 1, "display_type", "2"},
        {Q, "SELECT * FROM [%s] WHERE monitor_id = %d",
         {kMonitors}, {1}, 1, "unit", "min-1"},
        {Q, "SELECT * FROM [%s] WHERE monitor_id = %d",
         {kMonitors}, {2}, 1, "on_content", "ON"},
        {Q, "SELECT * FROM [%s] WHERE monitor_id = %d",
         {kMonitors}, {2}, 1, "off_content", "OFF"},
        {Q, "SELECT * FROM [%s] WHERE monitor_id = %d",
         {kMonitors}, {2}, 1, "unit_multiplier", "0.5"},
        {Q, "SELECT * FROM [%s]",
         {kMonitors}, {}, 3},
        // I/O queries
        {Q, "SELECT DISTINCT [address] FROM [%s] WHERE [io_code] = %d ORDER BY [address] ",
         {kIo}, {1}, 2, "address", "1290"},
        {Q, "SELECT DISTINCT [address] FROM [%s] WHERE ([io_code] = %d AND [mode_select] = 0) ORDER BY "
        "[address] ",
         {kIo}, {2}, 2, "address", "1294"},
        {Q, "SELECT * FROM [%s] WHERE ([io_code] = %d AND [mode_select] = 1)",
         {kIo}, {1}, 1, "address", "1291"},
        {Q, "SELECT * FROM [%s] WHERE ([io_code] = %d AND [mode_select] = 1 AND [digit] = %d AND [value] "
        "= %ld) ",
         {kIo}, {1, 0, 0}, 1, "input_mode_select", "2"},
        {Q, "SELECT * FROM [%s] WHERE ([io_code] = %d AND [mode_select] = 1 AND [digit] = %d AND [value] "
        "= %ld) ",
         {kIo}, {2, 0, 1}, 1, "reverse_address", "7"},
        {Q, "SELECT * FROM [%s] WHERE ([io_code] = %d AND [address] = %ld AND [digit] = %d AND [value] = "
        "%ld) ",
         {kIo}, {1, 1290, 0, 0}, 1, "physical_name", "SI0B"},
        {Q, "SELECT * FROM [%s] WHERE ([io_code] = %d AND [address] = %ld AND [digit] = %d AND [value] = "
        "%ld) ",
         {kIo}, {1, 1290, 1, 1}, 0},
        {Q, "SELECT * FROM [%s] WHERE ([io_code] = %d AND [address] = %ld AND [digit] = %d AND [value] = "
        "%ld) ",
         {kIo}, {2, 1295, 0, 2}, 1, "logical_name", "TGON"},
        {Q, "SELECT * FROM [%s] WHERE [zr10value] = %d ",
         {"ZR10_Io"}, {2}, 7, "logical_name", "S-ON"},
    });
    // clang-format on
}

// Two rows are copied, firmware updates one and inserts one, making 3, and the Qmod pass deletes
// one, leaving 2; both then get their English names. This build also passes a column name as an
// argument: in `[%s] = %c%s%c` the first name, sfunction_table, goes into the brackets and the
// second, the table's name, between the quotes. Swapping the two entries would ask for a column
// that does not exist.
TEST_F(ServoDatabase, AuxiliaryFunctionTableBuildAndQueries) {
    // clang-format off
    runSteps(db, {
        {Q, "SELECT [model_name] FROM [model] WHERE [model_id] = %c%ld_%ld%c",
         {}, {1, 2}, 1, "model_name", "M1X"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [%s] = %c%s%c",
         {"sfunction_table", kFunctions}, {}, 1, "Record", "0"},
        {X, "SELECT * INTO [%s] FROM [%s_sfunc]",
         {kFunctions, "M1X"}, {}, 2},
        {Q, "SELECT COUNT (*) AS [Record] FROM [Firmsfunc] WHERE [model_id] = %ld",
         {}, {2}, 1, "Record", "0"},
        {Q, "SELECT * FROM [Firmsfunc] WHERE [model_id] = %ld ORDER BY [firm_id]",
         {}, {2}, 0},
        {Q, "SELECT COUNT (*) AS [Record] FROM [Firmsfunc] WHERE [model_id] = %ld",
         {}, {1}, 1, "Record", "2"},
        {Q, "SELECT * FROM [Firmsfunc] WHERE [model_id] = %ld ORDER BY [firm_id]",
         {}, {1}, 2, "firm_id", "2"},
        {X, "UPDATE [%s] INNER JOIN [Firmsfunc] ON [%s].[sfunction_id] = [Firmsfunc].[sfunction_id] SET "
        "[%s].[sfunction_name_id] = [Firmsfunc].[sfunction_name_id], [%s].[use_flag] = "
        "[Firmsfunc].[use_flag] WHERE ([Firmsfunc].[change_type] = 1 AND [Firmsfunc].[firm_id] <= "
        "%ld AND [Firmsfunc].[model_id] = %ld)",
         {kFunctions}, {3, 1}, 1},
        {X, "INSERT INTO [%s] SELECT "
        "[Firmsfunc].[sfunction_id],[Firmsfunc].[sfunction_name_id],[Firmsfunc].[use_flag] FROM "
        "[Firmsfunc] WHERE ([change_type] = 2 AND [firm_id] <= %ld AND [model_id] = %ld) ",
         {kFunctions}, {3, 1}, 1},
        {X, "DELETE * FROM [%s] WHERE [sfunction_id] = ANY (SELECT [sfunction_id] FROM [Firmsfunc] WHERE "
        "([Firmsfunc].[change_type] = 3 AND [Firmsfunc].[firm_id] <= %ld AND [Firmsfunc].[model_id] "
        "= %ld))",
         {kFunctions}, {3, 1}, 0},
        {X, "UPDATE [%s] INNER JOIN [Qmodsfunc] ON [%s].[sfunction_id] = [Qmodsfunc].[sfunction_id] SET "
        "[%s].[sfunction_name_id] = [Qmodsfunc].[sfunction_name_id], [%s].[use_flag] = "
        "[Qmodsfunc].[use_flag] WHERE ([Qmodsfunc].[change_type] = 1 AND [Qmodsfunc].[qmod_id] = %ld "
        "AND [Qmodsfunc].[model_id] = %ld)",
         {kFunctions}, {1, 1}, 0},
        {X, "INSERT INTO [%s] SELECT "
        "[Qmodsfunc].[sfunction_id],[Qmodsfunc].[sfunction_name_id],[Qmodsfunc].[use_flag] FROM "
        "[Qmodsfunc] WHERE ([change_type] = 2 AND [qmod_id] = %ld AND [model_id] = %ld) ",
         {kFunctions}, {1, 1}, 0},
        {X, "DELETE * FROM [%s] WHERE [sfunction_id] = ANY (SELECT [sfunction_id] FROM [Qmodsfunc] WHERE "
        "([Qmodsfunc].[change_type] = 3 AND [Qmodsfunc].[qmod_id] = %ld AND [Qmodsfunc].[model_id] = "
        "%ld))",
         {kFunctions}, {1, 1}, 1},
        {X, "UPDATE [%s] INNER JOIN [sfuncname] ON [%s].[sfunction_name_id] = "
        "[sfuncname].[sfunction_name_id] SET [%s].[sfunction_name] = [sfuncname].[sfunction_name] "
        "WHERE ([sfuncname].[country_id] = %d)",
         {kFunctions}, {2}, 2},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [axis_num] = %d",
         {}, {0}, 1, "Record", "0"},
        {X, "INSERT INTO  [tablemanager] ([axis_num],[%s]) VALUES (%d,%c%s%c)",
         {"sfunction_table", kFunctions}, {0}, 1},
        {Q, "SELECT * FROM [tablemanager] WHERE [axis_num] = %d",
         {}, {0}, 1, "sfunction_table", "M1X_3_1_5_2_0_SFunc"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [sfunction_table] = %c%s%c",
         {kFunctions}, {}, 1, "Record", "1"},
        {X, "UPDATE [tablemanager]  SET [%s] = %c%s%c WHERE [axis_num] = %d",
         {"sfunction_table", kFunctions}, {0}, 1},
        {Q, "SELECT * FROM [tablemanager] WHERE axis_num = %d",
         {}, {0}, 1, "sfunction_table", "M1X_3_1_5_2_0_SFunc"},
        {Q, "SELECT * FROM [%s]",
         {kFunctions}, {}, 2, "sfunction_name", "JOG"},
        {Q, "SELECT * FROM [%s]",
         {kFunctions}, {}, 2, "use_flag", "1"},
    });
    // clang-format on
}

// Rows go from 4 through firmware, 4 + 1 - 1, and Qmod, + 1, to 5. Changes are joined by
// user_constant, and the inserts rename their id to Parameter_id because columns match by name.
// The power rating's limits come after both passes, which would otherwise overwrite them. The name
// ids can be dropped only after the names are filled in; 28 columns become 25. Axes 10, 11, 12 and
// 0 try the four forms of registration: each stores the parameter table, so it counts 4, while
// nibble (11, 0) and dec (12, 0) count 2.
TEST_F(ServoDatabase, UserParameterTableBuildAndQueries) {
    // clang-format off
    runSteps(db, {
        {Q, "SELECT [model_name] FROM [model] WHERE [model_id] = %c%ld_%ld%c",
         {}, {1, 2}, 1, "model_name", "M1X"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [userparameter_table] = %c%s%c",
         {kParameters}, {}, 1, "Record", "0"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [nibble_table] = %c%s%c",
         {kNibbles}, {}, 1, "Record", "0"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [dec_table] = %c%s%c",
         {kDecs}, {}, 1, "Record", "0"},
        {X, "SELECT * INTO [%s] FROM [%s_Upara]",
         {kParameterScratch, "M1X"}, {}, 4},
        {Q, "SELECT COUNT (*) AS [Record] FROM [FirmUPara] WHERE [model_id] = %ld",
         {}, {2}, 1, "Record", "0"},
        {Q, "SELECT * FROM [FirmUPara] WHERE [model_id] = %ld ORDER BY [firm_id]",
         {}, {2}, 0},
        {Q, "SELECT COUNT (*) AS [Record] FROM [FirmUPara] WHERE [model_id] = %ld",
         {}, {1}, 1, "Record", "3"},
        {Q, "SELECT * FROM [FirmUPara] WHERE [model_id] = %ld ORDER BY [firm_id]",
         {}, {1}, 3, "firm_id", "1"},
        {X, "UPDATE [%s] INNER JOIN [FirmUPara] ON [%s].[user_constant] = [FirmUPara].[user_constant] "
        "SET [%s].[Parameter_id] = [FirmUPara].[FirmUPara_id],[%s].[category_name_id] = "
        "[FirmUPara].[category_name_id], [%s].[parameter_name_id] = "
        "[FirmUPara].[parameter_name_id],[%s].[nibble_data_id] = [FirmUPara].[nibble_data_id], "
        "[%s].[dec_data_id] = [FirmUPara].[dec_data_id], [%s].[decdata_num] = "
        "[FirmUPara].[decdata_num],[%s].[nonvolatile_address] = [FirmUPara].[nonvolatile_address], "
        "[%s].[volatile_address] = [FirmUPara].[volatile_address],[%s].[size] = "
        "[FirmUPara].[size],[%s].[max] = [FirmUPara].[max], [%s].[min] = [FirmUPara].[min], "
        "[%s].[max_check] = [FirmUPara].[max_check],[%s].[min_check] = "
        "[FirmUPara].[min_check],[%s].[initial_value] = [FirmUPara].[initial_value], "
        "[%s].[unit_str_id] = [FirmUPara].[unit_str_id], [%s].[edit_type] = "
        "[FirmUPara].[edit_type],[%s].[disp_type] = [FirmUPara].[disp_type], [%s].[user_level] = "
        "[FirmUPara].[user_level], [%s].[control_mode] = "
        "[FirmUPara].[control_mode],[%s].[effective_timing] = "
        "[FirmUPara].[effective_timing],[%s].[fixed_id] = [FirmUPara].[fixed_id], "
        "[%s].[parameter_help] = [FirmUPara].[parameter_help] WHERE ([FirmUPara].[change_type] = 1 "
        "AND [FirmUPara].[firm_id] <= %ld AND [FirmUPara].[model_id] = %ld)",
         {kParameterScratch}, {3, 1}, 1},
        {X, "INSERT INTO [%s] SELECT [FirmUPara].[FirmUPara_id] AS "
        "[Parameter_id],[FirmUPara].[user_constant],[FirmUPara].[category_name_id],[FirmUPara].[parame"
        "ter_name_id],[FirmUPara].[nibble_data_id],[FirmUPara].[dec_data_id],[FirmUPara].[decdata_num]"
        ", "
        "[FirmUPara].[nonvolatile_address],[FirmUPara].[volatile_address],[FirmUPara].[size],[FirmUPar"
        "a].[max],[FirmUPara].[min],[FirmUPara].[max_check],[FirmUPara].[min_check],[FirmUPara].[initi"
        "al_value],[FirmUPara].[unit_str_id],[FirmUPara].[edit_type],[FirmUPara].[disp_type],[FirmUPar"
        "a].[user_level],[FirmUPara].[control_mode],[FirmUPara].[effective_timing],[FirmUPara].[fixed_"
        "id],[FirmUPara].[parameter_help] FROM [FirmUPara] WHERE ([change_type] = 2 AND [firm_id] <= "
        "%ld AND [model_id] = %ld) ",
         {kParameterScratch}, {3, 1}, 1},
        {X, "DELETE * FROM [%s] WHERE [user_constant] = ANY (SELECT [user_constant] FROM [FirmUPara] "
        "WHERE ([FirmUPara].[change_type] = 3 AND [FirmUPara].[firm_id] <= %ld AND "
        "[FirmUPara].[model_id] = %ld))",
         {kParameterScratch}, {3, 1}, 1},
        {X, "UPDATE [%s] INNER JOIN [QmodUPara] ON [%s].[user_constant] = [QmodUPara].[user_constant] "
        "SET [%s].[Parameter_id] = [QmodUPara].[qmodUPara_id],[%s].[category_name_id] = "
        "[QmodUPara].[category_name_id], [%s].[parameter_name_id] = "
        "[QmodUPara].[parameter_name_id],[%s].[nibble_data_id] = [QmodUPara].[nibble_data_id], "
        "[%s].[dec_data_id] = [QmodUPara].[dec_data_id],[%s].[decdata_num] = "
        "[QmodUPara].[decdata_num], [%s].[nonvolatile_address] = [QmodUPara].[nonvolatile_address], "
        "[%s].[volatile_address] = [QmodUPara].[volatile_address],[%s].[size] = "
        "[QmodUPara].[size],[%s].[max] = [QmodUPara].[max], [%s].[min] = [QmodUPara].[min], "
        "[%s].[max_check] = [QmodUPara].[max_check], [%s].[min_check] = "
        "[QmodUPara]![min_check],[%s].[initial_value] = [QmodUPara]![initial_value], "
        "[%s].[unit_str_id] = [QmodUPara]![unit_str_id], [%s].[edit_type] = "
        "[QmodUPara]![edit_type],[%s].[disp_type] = [QmodUPara].[disp_type], [%s].[user_level] = "
        "[QmodUPara].[user_level], [%s].[control_mode] = "
        "[QmodUPara].[control_mode],[%s].[effective_timing] = "
        "[QmodUPara].[effective_timing],[%s].[fixed_id] = [QmodUPara].[fixed_id], "
        "[%s].[parameter_help] = [QmodUPara].[parameter_help] WHERE ([QmodUPara].[change_type] = 1 "
        "AND [QmodUPara].[qmod_id] = %ld AND [QmodUPara].[model_id] = %ld)",
         {kParameterScratch}, {1, 1}, 1},
        {X, "INSERT INTO [%s] SELECT [QmodUPara].[qmodUPara_id] AS "
        "[Parameter_id],[QmodUPara].[user_constant],[QmodUPara].[category_name_id],[QmodUPara].[parame"
        "ter_name_id],[QmodUPara].[nibble_data_id],[QmodUPara].[dec_data_id],[QmodUPara].[decdata_num]"
        ", "
        "[QmodUPara].[nonvolatile_address],[QmodUPara].[volatile_address],[QmodUPara].[size],[QmodUPar"
        "a].[max],[QmodUPara].[min],[QmodUPara].[max_check],[QmodUPara].[min_check],[QmodUPara].[initi"
        "al_value],[QmodUPara].[unit_str_id],[QmodUPara].[edit_type],[QmodUPara].[disp_type],[QmodUPar"
        "a].[user_level],[QmodUPara].[control_mode],[QmodUPara].[effective_timing],[QmodUPara].[fixed_"
        "id],[QmodUPara].[parameter_help] FROM [QmodUPara] WHERE ([change_type] = 2 AND [qmod_id] = "
        "%ld AND [model_id] = %ld) ",
         {kParameterScratch}, {1, 1}, 1},
        {X, "DELETE * FROM [%s] WHERE [user_constant] = ANY (SELECT [user_constant] FROM [QmodUPara] "
        "WHERE ([QmodUPara].[change_type] = 3 AND [QmodUPara].[qmod_id] = %ld AND "
        "[QmodUPara].[model_id] = %ld))",
         {kParameterScratch}, {1, 1}, 0},
        {X, "SELECT * INTO [%s] FROM [nibble] WHERE ([nibble_data_id] = ANY (SELECT [nibble_data_id] "
        "FROM [%s]) AND [nibble].[country_id] = %d)",
         {kNibbles, kParameterScratch}, {2}, 2},
        {X, "SELECT * INTO [%s] FROM [decdata] WHERE ([dec_data_id] = ANY (SELECT [dec_data_id] FROM "
        "[%s]) AND [decdata].[country_id] = %d)",
         {kDecs, kParameterScratch}, {2}, 2},
        {X, "UPDATE [%s] INNER JOIN [paracategory] ON [%s].[category_name_id] = "
        "[paracategory].[category_name_id] SET [%s].[category_name] = [paracategory].[category_name] "
        "WHERE ([paracategory].[country_id] = %d)",
         {kParameterScratch}, {2}, 5},
        {X, "UPDATE [%s] INNER JOIN [paraname] ON [%s].[parameter_name_id] = [paraname].[name_id] SET "
        "[%s].[parameter_name] = [paraname].[parameter_name] WHERE ([paraname].[country_id] = %d)",
         {kParameterScratch}, {2}, 5},
        {X, "UPDATE [%s] INNER JOIN [unit] ON [%s].[unit_str_id] = [unit].[unit_str_id] SET [%s].[unit] "
        "= [unit].[unit], [%s].[unit_multiplier] = [unit].[unit_multiplier],[%s].[unit_name] = "
        "[unit].[unit_name] WHERE ([unit].[country_id] = %d OR [unit].[country_id] = 100)",
         {kParameterScratch}, {2}, 5},
        {X, "UPDATE [%s] INNER JOIN [powerrating] ON [%s].[user_constant] = "
        "[powerrating].[user_constant] SET [%s].[max] = [powerrating].[max], [%s].[min] = "
        "[powerrating].[min], [%s].[initial_value] = [powerrating].[initial_value], [%s].[max_check] "
        "= [powerrating].[max_check], [%s].[min_check] = [powerrating].[min_check] WHERE "
        "([powerrating].[powerrating_id] = %ld AND [powerrating].[model_id] = %ld)",
         {kParameterScratch}, {5, 1}, 1},
        {X, "ALTER TABLE [%s] DROP COLUMN [category_name_id]",
         {kParameterScratch}, {}, 0},
        {X, "ALTER TABLE [%s] DROP COLUMN [parameter_name_id]",
         {kParameterScratch}, {}, 0},
        {X, "ALTER TABLE [%s] DROP COLUMN [unit_str_id]",
         {kParameterScratch}, {}, 0},
        {X, "SELECT * INTO [%s] FROM [%s] ORDER BY [Parameter_id]",
         {kParameters, kParameterScratch}, {}, 5},
        {X, "DROP TABLE [%s]",
         {kParameterScratch}, {}, 0},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [axis_num] = %d",
         {}, {0}, 1, "Record", "0"},
        {X, "INSERT INTO  [tablemanager] ([axis_num],[userparameter_table]) VALUES (%d,%c%s%c)",
         {kParameters}, {10}, 1},
        {X, "INSERT INTO  [tablemanager] ([axis_num],[userparameter_table],[nibble_table]) VALUES "
        "(%d,%c%s%c,%c%s%c)",
         {kParameters, kNibbles}, {11}, 1},
        {X, "INSERT INTO  [tablemanager] ([axis_num],[userparameter_table],[dec_table]) VALUES "
        "(%d,%c%s%c,%c%s%c)",
         {kParameters, kDecs}, {12}, 1},
        {X, "INSERT INTO  [tablemanager] ([axis_num],[userparameter_table],[nibble_table],[dec_table]) "
        "VALUES (%d,%c%s%c,%c%s%c,%c%s%c)",
         {kParameters, kNibbles, kDecs}, {0}, 1},
        {Q, "SELECT * FROM [tablemanager] WHERE [axis_num] = %d",
         {}, {0}, 1, "dec_table", "M1X_3_1_5_2_0_Upara_dec"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [userparameter_table] = %c%s%c",
         {kParameters}, {}, 1, "Record", "4"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [nibble_table] = %c%s%c",
         {kNibbles}, {}, 1, "Record", "2"},
        {Q, "SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [dec_table] = %c%s%c",
         {kDecs}, {}, 1, "Record", "2"},
        {X, "UPDATE [tablemanager]  SET [userparameter_table] = %c%s%c WHERE [axis_num] = %d",
         {kParameters}, {0}, 1},
        {X, "UPDATE [tablemanager]  SET [userparameter_table] = %c%s%c,  [nibble_table] = %c%s%c WHERE "
        "[axis_num] = %d",
         {kParameters, kNibbles}, {0}, 1},
        {X, "UPDATE [tablemanager]  SET [userparameter_table] = %c%s%c,  [dec_table] = %c%s%c WHERE "
        "[axis_num] = %d",
         {kParameters, kDecs}, {0}, 1},
        {X, "UPDATE [tablemanager]  SET [userparameter_table] = %c%s%c,  [nibble_table] = %c%s%c, "
        "[dec_table] = %c%s%c WHERE [axis_num] = %d",
         {kParameters, kNibbles, kDecs}, {0}, 1},
        // queries
        {Q, "SELECT * FROM [tablemanager] WHERE axis_num = %d",
         {}, {0}, 1, "userparameter_table", "M1X_3_1_5_2_0_Upara"},
        {Q, "SELECT * FROM [%s]",
         {kParameters}, {}, 5},
        {Q, "SELECT * FROM [%s] ORDER BY [Parameter_id]",
         {kParameters}, {}, 5, "user_constant", "Pn000"},
        {Q, "SELECT * FROM [%s] WHERE parameter_id = %ld",
         {kParameters}, {258}, 1, "parameter_name", "Speed loop integral time"},
        {Q, "SELECT * FROM [%s] WHERE parameter_id = %ld",
         {kParameters}, {256}, 1, "max", "3000"},
        {Q, "SELECT * FROM [%s] WHERE parameter_id = %ld",
         {kParameters}, {0}, 1, "max_check", "0"},
        {Q, "SELECT * FROM [%s] WHERE parameter_id = %ld",
         {kParameters}, {768}, 1, "category_name", "Basic"},
        {Q, "SELECT [Parameter_id] FROM [%s] WHERE [fixed_id] = %ld",
         {kParameters}, {101}, 1, "Parameter_id", "256"},
        {Q, "SELECT * FROM [%s] WHERE nibble_data_id = %d",
         {kNibbles}, {1}, 2, "nibble_str", "Direction"},
    });
    // clang-format on
    // The ids the localisation used are gone from the working table.
    EXPECT_EQ(db.tableFields(kParameters).size(), 25u);
}

}  // namespace
