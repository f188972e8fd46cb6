// The shipped catalog databases, read through the database layer with the
// statements KivoStudio runs on them, and checked against what the program
// relies on: the rows it names, limits that hold their defaults, arguments
// that fit their frame fields, and the per-build differences.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/database/Database.h"
#include "testing/TestRoot.h"

namespace {

using platform::database::Database;
using platform::database::Recordset;
using platform::database::Value;
namespace fs = std::filesystem;

struct Catalog {
    const char* file;
    int build;
};

void PrintTo(const Catalog& catalog, std::ostream* out) {
    *out << catalog.file;
}

const Catalog kCatalogs[] = {{"KivoStudio.mdb", 326},
                             {"KivoStudio_320.mdb", 320},
                             {"KivoStudio_300.mdb", 300},
                             {"KivoStudio_291.mdb", 291}};

using Row = std::vector<Value>;

std::vector<Row> rowsOf(Database& db, const std::string& statement) {
    Recordset rs = db.openRecordset(statement);
    std::vector<Row> rows;
    for (; !rs.isEOF(); rs.moveNext()) {
        Row row;
        for (int i = 0; i < rs.fieldCount(); ++i) row.push_back(rs.value(i));
        rows.push_back(row);
    }
    return rows;
}

bool isHexDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// A parameter that the program reads or writes by its number.
struct NamedParameter {
    const char* id;
    bool hex;
    int since = 291;                                 // first build that has it
    std::optional<std::int32_t> min = {}, max = {};  // where a dialog enforces a range of its own
};

const NamedParameter kNamedParameters[] = {
    // Control mode, absolute encoder and analog monitors.
    {"Pn000", true},
    {"Pn002", true},
    {"Pn003", true},
    // Motor definition file and motor selection.
    {"Pn080", true},
    {"Pn190", true},
    {"Pn191", true},
    {"Pn192", false},
    {"Pn193", false},
    {"Pn199", false},
    {"Pn205", false},
    {"Pn280", false, 291, 1, 65535},
    {"PnEA0", true},
    {"PnF03", true},
    {"PnF05", true},
    {"PnF06", true},
    {"PnF07", false},
    {"PnF08", false},
    {"PnF09", false},
    {"PnF0A", false},
    {"PnF0B", false},
    {"PnF0C", false},
    {"PnF0D", false},
    {"PnF0E", false},
    {"PnF0F", false},
    {"PnF10", false},
    {"PnF11", false},
    {"PnF12", false},
    {"PnF13", false},
    {"PnF15", false},
    // Gains of the gain tuning and autotuning.
    {"Pn100", false},
    {"Pn101", false},
    {"Pn102", false},
    {"Pn103", false, 291, 0, 10000},
    {"Pn10A", false},
    {"Pn111", false},
    {"Pn112", false},
    {"Pn119", false},
    {"Pn1A0", false},
    {"Pn1A2", false},
    {"Pn1A4", false},
    {"Pn1A5", false},
    {"Pn1A7", false},
    {"Pn1A9", false},
    {"Pn1AA", false},
    {"Pn1AB", false},
    {"Pn1AC", false},
    {"Pn1AD", false},
    {"Pn1AE", false},
    {"Pn1AF", false},
    {"Pn1B5", false},
    {"Pn1BB", false},
    {"Pn1BC", false},
    {"Pn1BD", false},
    {"Pn1BF", true},
    {"Pn1C0", false},
    {"Pn1C1", false},
    {"Pn216", false},
    {"Pn2C8", false},
    {"Pn2C9", false},
    {"Pn2CA", false},
    {"Pn2CB", false},
    {"Pn2D4", false},
    {"Pn408", false},
    {"Pn409", false},
    {"Pn40A", false},
    {"Pn802", false, 300},
    {"Pn804", false, 300},
    {"Pn808", false, 300},
    {"Pn809", false, 300},
    {"Pn80B", false, 300},
    // Pulse train, encoder output, analog inputs and jog.
    {"Pn200", true},
    {"Pn201", false},
    {"Pn202", false, 291, 1, 65535},
    {"Pn203", false, 291, 1, 65535},
    {"Pn281", false},
    {"Pn300", false, 291, 150, 3000},
    {"Pn304", false},
    {"Pn383", false},
    {"Pn400", false, 291, 10, 100},
    {"Pn401", false},
    {"Pn500", false, 291, 0, 250},
    // Input and output allocation.
    {"Pn50A", true},
    {"Pn50B", true},
    {"Pn50C", true},
    {"Pn50D", true},
    {"Pn2D1", true},
    {"Pn2C7", true},
    {"Pn50E", true},
    {"Pn50F", true},
    {"Pn510", true},
    {"Pn512", true},
    {"Pn2D2", true},
    // Motion profile, rotation base and user units of the programming mode.
    {"Pn2A0", false, 320},
    {"Pn2A1", false, 320},
    {"Pn2A2", false},
    {"Pn2A3", false},
    {"Pn2A4", false},
    {"Pn2A5", false},
    {"Pn2A6", false, 291, 0, 63999},
    {"Pn2C0", false, 291, 0, 250},
    {"Pn2C4", false, 291, 0, 250},
    {"Pn2B0", false},
    {"Pn2B1", false},
    {"Pn2B2", false},
    {"Pn2B3", false},
    {"Pn2B4", false},
    {"Pn2B5", false},
    {"Pn2B6", false},
    {"Pn2B7", false},
    {"Pn2B8", false},
    {"Pn2B9", false},
    {"Pn2BA", false},
    {"Pn2BB", false},
    // Communication.
    {"Pn2C6", false},
    {"Pn2F0", true, 320},
    {"Pn2F1", true, 320},
};

// The registers autotuning writes: its 28 results and the inertia ratio.
const char* const kAutotuningParameters[] = {
    "Pn1BB", "Pn1BC", "Pn1BD", "Pn1A2", "Pn1A4", "Pn1A5", "Pn1AE", "Pn408", "Pn409", "Pn40A",
    "Pn1A7", "Pn1BF", "Pn1C0", "Pn1C1", "Pn2D4", "Pn1AC", "Pn1A0", "Pn1A9", "Pn1AA", "Pn1AB",
    "Pn1AD", "Pn1AF", "Pn1B5", "Pn216", "Pn2C8", "Pn2C9", "Pn2CA", "Pn2CB", "Pn103"};

// What autotuning writes without asking the drive: register, value. The
// program clamps every result to the catalog's limits, which must therefore
// leave these values as they are.
const std::pair<const char*, std::int32_t> kAutotuningConstants[] = {
    {"Pn1BB", 2000}, {"Pn1BC", 0},  {"Pn1BD", 2000}, {"Pn1A2", 40},  {"Pn1A5", 0},    {"Pn1AE", 300},
    {"Pn408", 0},    {"Pn408", 1},  {"Pn409", 1300}, {"Pn40A", 70},  {"Pn1A7", 4385}, {"Pn1C0", 0},
    {"Pn1C1", 3},    {"Pn1A0", 60}, {"Pn1A0", 50},   {"Pn1AD", 0},   {"Pn1AF", 0},    {"Pn2C8", 400},
    {"Pn2D4", 0},    {"Pn2D4", 1},  {"Pn216", 50},   {"Pn1B5", 160}, {"Pn1B5", 300},  {"Pn2C9", 10},
    {"Pn2C9", 25},   {"Pn2CA", 50}, {"Pn2CB", 50},   {"Pn1BF", 3},
};

// The rows of the autotuning window.
const char* const kAutotuningGridRows[] = {"Pn1A4", "Pn1A5", "Pn1A9", "Pn1AA",
                                           "Pn1AB", "Pn1AC", "Pn1BB", "Pn1BD"};

// Op-codes of the program's own coded requests; no motion command may use them.
const int kServiceOpCodes[] = {0,  62, 63,  72,  86,  91,  92,  93,  94, 95,
                               96, 98, 106, 120, 123, 124, 125, 126, 127};

class CatalogTest : public ::testing::TestWithParam<Catalog> {
protected:
    void SetUp() override { db.open(kivo::testing::binDir() / GetParam().file); }
    int build() const { return GetParam().build; }

    // Default, hex flag, minimum and maximum of a parameter, read with the
    // program's default and limit look-ups; none without a row.
    std::optional<Row> parameter(const std::string& id) {
        auto row = rowsOf(db,
                          "Select Parameters.DefaultsValue,Parameters.HexNumber From [Parameters] "
                          "where Parameters.ID='" +
                              id + "';");
        const auto limits = rowsOf(db,
                                   "Select Parameters.Min,Parameters.Max From [Parameters] "
                                   "where Parameters.ID='" +
                                       id + "';");
        if (row.empty() || limits.empty()) return std::nullopt;
        row.front().insert(row.front().end(), limits.front().begin(), limits.front().end());
        return row.front();
    }

    Database db;
};

TEST_P(CatalogTest, VersionsRowNamesItsBuild) {
    const auto rows = rowsOf(db, "SELECT Database,Build,KivoStudio FROM Versions ;");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0][0].toText().empty());
    EXPECT_EQ(rows[0][1].toText(), std::to_string(build()));
    EXPECT_EQ(rows[0][2].toText(), "3.0.2");
}

// Both tables fit the program's 255 slots, and the codes the program looks up
// are there. Status codes 0xB0 to 0xBF are never reported as errors.
TEST_P(CatalogTest, ErrorAndAlarmTablesHoldTheCodesLookedUp) {
    const auto errors =
        rowsOf(db, "Select ErrorMessages.ErrCode,ErrorMessages.ErrMessages From [ErrorMessages]");
    const auto alarms = rowsOf(db, "Select Alarms.Code,Alarms.Description From [Alarms]");
    for (const auto* table : {&errors, &alarms}) {
        EXPECT_LT(table->size(), 255u);
        std::set<std::int32_t> codes;
        for (const auto& row : *table) {
            EXPECT_TRUE(codes.insert(row[0].toLong()).second) << "code twice: " << row[0].toLong();
            EXPECT_FALSE(row[1].toText().empty());
        }
    }
    std::set<std::int32_t> errorCodes, alarmCodes;
    for (const auto& row : errors) errorCodes.insert(row[0].toLong());
    for (const auto& row : alarms) alarmCodes.insert(row[0].toLong());
    for (int cam = 35; cam <= 46; ++cam) EXPECT_TRUE(errorCodes.count(cam)) << cam;
    EXPECT_TRUE(errorCodes.count(0x103));
    for (int status = 0xB0; status <= 0xBF; ++status) EXPECT_FALSE(errorCodes.count(status)) << status;
    for (int alarm : {204, 231, 0x99}) EXPECT_TRUE(alarmCodes.count(alarm)) << alarm;
}

// The parameter grid's own statement: every row in a listed group, within the
// grid's row limit, and with limits that hold the default and fit a register.
TEST_P(CatalogTest, ParameterGridLoadsEveryParameterWithinItsLimits) {
    const auto rows = rowsOf(db,
                             "Select Parameters.ID,Parameters.NeedRestart,Parameters.DefaultsValue, "
                             "Parameters.Min, Parameters.Max, Parameters.Units,  Parameters.DefaultsValue, "
                             "Parameters.Description,Parameters.HexNumber,Parameters.Group,"
                             "Parameters.AutoTuning,Parameters.NeedPassword From [Parameters]");
    EXPECT_GE(rows.size(), 150u);
    EXPECT_LT(rows.size(), 200u);  // 200 rows and more raise the row-limit notice

    std::set<std::string> groups;
    for (const auto& row : rowsOf(db, "Select * From [Parameters Group]")) {
        ASSERT_EQ(row.size(), 1u);  // the group list shows every field as a group
        groups.insert(row[0].toText());
    }
    std::set<std::string> ids, used;
    for (const auto& row : rows) {
        const std::string id = row[0].toText();
        SCOPED_TRACE(id);
        EXPECT_TRUE(ids.insert(id).second);
        const std::string number = id.substr(2);  // upper case, as the program writes it
        EXPECT_TRUE(
            id.size() == 5 && id.starts_with("Pn") && isHexDigits(number) &&
            std::none_of(number.begin(), number.end(), [](unsigned char c) { return std::islower(c); }));
        const std::int32_t value = row[2].toLong(), min = row[3].toLong(), max = row[4].toLong();
        EXPECT_LE(min, value);
        EXPECT_LE(value, max);
        EXPECT_GE(min, 0);  // a register holds 16 bits without sign
        EXPECT_LE(max, 0xFFFF);
        EXPECT_FALSE(row[7].toText().empty());
        EXPECT_TRUE(groups.count(row[9].toText())) << row[9].toText();
        used.insert(row[9].toText());
    }
    EXPECT_EQ(used, groups);
}

TEST_P(CatalogTest, NamedParametersHaveTheFormAndRangeTheProgramUses) {
    for (const auto& named : kNamedParameters) {
        SCOPED_TRACE(named.id);
        const auto row = parameter(named.id);
        if (build() < named.since) {
            EXPECT_FALSE(row) << "only from build " << named.since;
            continue;
        }
        ASSERT_TRUE(row);
        EXPECT_EQ((*row)[1].toBool(), named.hex);
        if (named.min) {
            EXPECT_EQ((*row)[2].toLong(), *named.min);
        }
        if (named.max) {
            EXPECT_EQ((*row)[3].toLong(), *named.max);
        }
    }
}

TEST_P(CatalogTest, AutotuningFindsItsParametersAndKeepsItsConstants) {
    std::map<std::string, std::string> descriptions;
    for (const auto& row : rowsOf(db,
                                  "SELECT Parameters.ID,Parameters.AutoTuning,Parameters.Description "
                                  "FROM [Parameters] WHERE Parameters.AutoTuning=YES ;"))
        descriptions[row[0].toText()] = row[2].toText();
    std::set<std::string> marked;
    for (const auto& entry : descriptions) marked.insert(entry.first);
    EXPECT_EQ(marked,
              std::set<std::string>(std::begin(kAutotuningParameters), std::end(kAutotuningParameters)));
    // The limit look-up hands the limits over as 16-bit integers.
    for (const char* id : kAutotuningParameters) {
        const auto row = parameter(id);
        ASSERT_TRUE(row) << id;
        EXPECT_LE((*row)[3].toLong(), 32767) << id;
    }
    for (const auto& [id, value] : kAutotuningConstants) {
        SCOPED_TRACE(id);
        const auto limits = rowsOf(db, std::string("Select Parameters.Min,Parameters.Max From [Parameters] "
                                                   "where Parameters.ID='") +
                                           id + "';");
        ASSERT_EQ(limits.size(), 1u);
        EXPECT_LE(limits[0][0].toLong(), value);
        EXPECT_GE(limits[0][1].toLong(), value);
    }
    // The window names each row by the text in brackets of its description.
    for (const char* id : kAutotuningGridRows) {
        const std::string& text = descriptions[id];
        const auto open = text.find('('), close = text.find(')', open);
        EXPECT_TRUE(open != std::string::npos && close != std::string::npos && close > open + 1) << id;
    }
}

// The command catalog's statements, and arguments that fit their frame fields.
TEST_P(CatalogTest, CommandsLoadWithArgumentsThatFitTheirFields) {
    std::set<std::string> groups;
    for (const auto& row : rowsOf(db, "SELECT [Commands Group].Name FROM [Commands Group] "))
        groups.insert(row[0].toText());
    Recordset commands = db.openRecordset(
        "Select Commands.Name, Commands.[Op-Code], Commands.Group, Commands.Description, Commands.ArgNumber, "
        "Commands.Immediate, Commands.Program, Commands.Sequential, Commands.Arg1, Commands.Arg2, "
        "Commands.Arg3, "
        "Commands.Arg4, Commands.Arg5,Commands.Arg6,Commands.Color From [Commands]ORDER BY Commands.Name;");
    EXPECT_LT(commands.recordCount(), 200);
    const std::set<std::string> logicalTypes = {
        "Boolean", "List", "Variables", "VarWrite", "Var&Number", "Var&WriteNumber", "Number"};
    std::set<std::int32_t> opCodes;
    for (; !commands.isEOF(); commands.moveNext()) {
        const std::string name = commands.value("Name").toText();
        SCOPED_TRACE(name);
        EXPECT_TRUE(!name.empty() &&
                    name.find_first_of(" ,") == std::string::npos);  // a program line's separators
        const std::int32_t opCode = commands.value("Op-Code").toLong();
        EXPECT_TRUE(opCodes.insert(opCode).second);
        EXPECT_TRUE(opCode >= 1 && opCode <= 255);  // two hexadecimal digits in the frame
        EXPECT_EQ(std::count(std::begin(kServiceOpCodes), std::end(kServiceOpCodes), opCode), 0);
        EXPECT_TRUE(groups.count(commands.value("Group").toText()));
        EXPECT_TRUE(commands.value("Immediate").toBool() || commands.value("Program").toBool() ||
                    commands.value("Sequential").toBool());
        const int argCount = commands.value("ArgNumber").toLong();
        ASSERT_TRUE(argCount >= 0 && argCount <= 6);
        for (int j = 1; j <= 6; ++j) {
            const Value& argName = commands.value("Arg" + std::to_string(j));
            if (j > argCount) {
                EXPECT_TRUE(argName.isNull()) << "Arg" << j;
                continue;
            }
            SCOPED_TRACE(argName.toText());
            Recordset arg = db.openRecordset("Select * From [Command Arguments] WHERE ArgName=\"" +
                                             argName.toText() + "\"");
            ASSERT_EQ(arg.recordCount(), 1);
            const int width = arg.value("Physical Type").toLong();
            EXPECT_TRUE(width == 8 || width == 16 || width == 32);
            EXPECT_TRUE(logicalTypes.count(arg.value("Logical Type").toText()));
            EXPECT_TRUE(arg.value("Required").toBool());
            const std::int64_t min = arg.value("Min").toLong(), max = arg.value("Max").toLong();
            EXPECT_LE(min, max);
            const std::int64_t span = std::int64_t{1} << width;  // signed when Min is negative
            EXPECT_TRUE(min < 0 ? (min >= -span / 2 && max < span / 2) : max < span);
            if (arg.value("Logical Type").toText() != "List") continue;
            const std::string list = arg.value("List").toText();
            int items = 0;
            for (std::size_t start = 0; start <= list.size(); ++items) {
                const std::size_t end = std::min(list.find('|', start), list.size());
                const std::string item = list.substr(start, end - start);
                const std::size_t eq = item.find('=');
                ASSERT_TRUE(eq != std::string::npos && eq > 0 && eq + 1 < item.size()) << item;
                const long value = std::stol(item.substr(eq + 1));
                EXPECT_TRUE(value >= min && value <= max) << item;
                start = end + 1;
            }
            EXPECT_LE(items, 20);
        }
    }
}

// The main frame's own commands: servo on and off, stop, run and home.
TEST_P(CatalogTest, MainFrameFindsItsCommandsByOpCode) {
    auto commandArgs = [&](int opCode) {
        const auto rows =
            rowsOf(db,
                   "Select Commands.ArgNumber, Commands.Arg1, Commands.Arg2, Commands.Sequential "
                   "From [Commands] where Commands.[Op-Code]=" +
                       std::to_string(opCode));
        EXPECT_EQ(rows.size(), 1u) << opCode;
        return rows.empty() ? Row{} : rows.front();
    };
    auto argument = [&](const Value& name) {
        const auto rows = rowsOf(db,
                                 "Select [Logical Type], List, Min, Max From [Command Arguments] "
                                 "WHERE ArgName=\"" +
                                     name.toText() + "\"");
        EXPECT_EQ(rows.size(), 1u) << name.toText();
        return rows.empty() ? Row{} : rows.front();
    };
    for (int opCode : {69, 84}) {  // sent with "On" and "Off"
        const Row command = commandArgs(opCode);
        ASSERT_EQ(command.size(), 4u);
        EXPECT_EQ(command[0].toLong(), 1);
        const Row arg = argument(command[1]);
        ASSERT_EQ(arg.size(), 4u);
        EXPECT_EQ(arg[0].toText(), "List");
        const std::string list = "|" + arg[1].toText() + "|";
        EXPECT_NE(list.find("|On="), std::string::npos) << opCode;
        EXPECT_NE(list.find("|Off="), std::string::npos) << opCode;
    }
    const Row run = commandArgs(78);  // sent with "0"
    ASSERT_EQ(run.size(), 4u);
    ASSERT_EQ(run[0].toLong(), 1);
    const Row start = argument(run[1]);
    ASSERT_EQ(start.size(), 4u);
    EXPECT_LE(start[2].toLong(), 0);
    EXPECT_GE(start[3].toLong(), 0);

    const Row home = commandArgs(130);  // sent without arguments, in Sequential mode
    ASSERT_EQ(home.size(), 4u);
    EXPECT_EQ(home[0].toLong(), 0);
    EXPECT_TRUE(home[3].toBool());

    const Row set = commandArgs(81);  // a variable and the value typed for it
    ASSERT_EQ(set.size(), 4u);
    ASSERT_EQ(set[0].toLong(), 2);
    EXPECT_EQ(argument(set[1])[0].toText(), "VarWrite");
    EXPECT_NE(argument(set[2])[0].toText().find("Number"), std::string::npos);
}

// Drive 2.91 has no argument mask to tell a variable from a number.
TEST_P(CatalogTest, VariableOrNumberArgumentsNeedTheExtendedEncoding) {
    const auto mixed = rowsOf(db,
                              "SELECT ArgName FROM [Command Arguments] "
                              "WHERE [Logical Type] = 'Var&Number' OR [Logical Type] = 'Var&WriteNumber'");
    EXPECT_EQ(mixed.empty(), build() < 300);
}

TEST_P(CatalogTest, VariablesHaveUniqueNamesAndIndices) {
    const auto rows = rowsOf(db,
                             "Select Variables.Name,Variables.Index,Variables.Unit,Variables.Description,"
                             "Variables.Group,Variables.ReadOnly,Variables.Min,Variables.Max From Variables "
                             "ORDER BY Variables.Group,Variables.Name;");
    ASSERT_FALSE(rows.empty());
    std::set<std::string> names;
    std::set<std::int32_t> indices;
    for (const auto& row : rows) {
        std::string name = row[0].toText();
        SCOPED_TRACE(name);
        EXPECT_EQ(name.find_first_of(" ,"), std::string::npos);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(names.insert(name).second);  // names are matched without regard to case
        const std::int32_t index = row[1].toLong();
        EXPECT_TRUE(indices.insert(index).second);
        EXPECT_TRUE(index >= 0 && index <= 255);  // the range of a variable argument
        EXPECT_LE(row[6].toLong(), row[7].toLong());
    }
    EXPECT_TRUE(names.count("follower_synchronized"));
}

// The trace's I/O lists: word A0 goes to I/O 1 only, word A1 to I/O 2 only,
// bit 00 of other words to both. Each default signal is followed by another
// entry of its list, which the name look-up needs.
TEST_P(CatalogTest, TraceSignalListsHoldTheDefaultSignals) {
    std::vector<std::string> io1, io2;
    for (const auto& row : rowsOf(db,
                                  "SELECT [I/O Selection].SettingValue, [I/O Selection].Object "
                                  "FROM [I/O Selection] ")) {
        const std::string code = row[0].toText();
        ASSERT_TRUE(code.size() == 4 && isHexDigits(code)) << code;
        EXPECT_FALSE(row[1].toText().empty());
        const std::string word = code.substr(2);
        if ((code.starts_with("00") && word != "A1") || word == "A0") io1.push_back(code);
        if ((code.starts_with("00") && word != "A0") || word == "A1") io2.push_back(code);
    }
    for (const auto& [list, code] : {std::pair{&io1, "00A0"}, std::pair{&io2, "00A1"}}) {
        const auto at = std::find(list->begin(), list->end(), code);
        ASSERT_NE(at, list->end()) << code;
        EXPECT_NE(at + 1, list->end()) << code;
    }
}

// Texts longer than their declared width would be cut by a Jet database.
void expectTextsFitTheirDeclaredWidths(const fs::path& file) {
    SCOPED_TRACE(file.filename());
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> sqlite(raw, sqlite3_close);
    auto each = [&](const std::string& sql, auto&& onRow) {
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(stmt) == SQLITE_ROW) onRow(stmt);
        sqlite3_finalize(stmt);
    };
    std::vector<std::tuple<std::string, std::string, int>> columns;
    each(
        "SELECT m.name, p.name, p.type FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = "
        "'table'",
        [&](sqlite3_stmt* stmt) {
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            if (type.starts_with("TEXT("))
                columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                     reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                                     std::stoi(type.substr(5)));
        });
    ASSERT_FALSE(columns.empty());
    for (const auto& [table, column, width] : columns)
        each("SELECT \"" + column + "\" FROM \"" + table + "\" WHERE length(\"" + column + "\") > " +
                 std::to_string(width),
             [&](sqlite3_stmt* stmt) {
                 ADD_FAILURE() << table << "." << column << " wider than " << width << ": "
                               << reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
             });
}

// The German texts run longer than the English ones: both must fit.
TEST_P(CatalogTest, TextsFitTheirDeclaredWidths) {
    const fs::path file = kivo::testing::binDir() / GetParam().file;
    expectTextsFitTheirDeclaredWidths(file);
    expectTextsFitTheirDeclaredWidths(file.parent_path() / (file.stem().string() + "DEU.mdb"));
}

INSTANTIATE_TEST_SUITE_P(Builds, CatalogTest, ::testing::ValuesIn(kCatalogs),
                         [](const auto& info) { return "Build" + std::to_string(info.param.build); });

// Every row of every table, as text, in table order.
std::vector<std::string> dump(const fs::path& file) {
    Database db;
    db.open(file);
    std::vector<std::string> lines;
    for (const char* table :
         {"Versions", "ErrorMessages", "Alarms", "Commands", "[Command Arguments]", "[Commands Group]",
          "Variables", "Parameters", "[Parameters Group]", "[I/O Selection]"}) {
        for (const auto& row : rowsOf(db, std::string("SELECT * FROM ") + table)) {
            std::string line = table;
            for (const auto& value : row)
                line += "|" + (value.isNull() ? std::string("(null)") : value.toText());
            lines.push_back(line);
        }
    }
    return lines;
}

// The catalog of the default language is the one its plain name falls back to.
TEST(LanguageCatalogs, EnglishCatalogsHoldTheRowsOfThePlainOnes) {
    for (const auto& catalog : kCatalogs) {
        const fs::path plain = kivo::testing::binDir() / catalog.file;
        fs::path english = plain;
        english.replace_filename(plain.stem().string() + "ENG.mdb");
        SCOPED_TRACE(english.filename());
        ASSERT_TRUE(fs::exists(english));
        EXPECT_EQ(dump(english), dump(plain));
    }
}

}  // namespace

namespace {

fs::path languageCatalog(const Catalog& catalog, const std::string& language) {
    const fs::path plain = kivo::testing::binDir() / catalog.file;
    fs::path localised = plain;
    localised.replace_filename(plain.stem().string() + language + ".mdb");
    return localised;
}

std::vector<std::string> column(const fs::path& file, const std::string& statement) {
    Database db;
    db.open(file);
    std::vector<std::string> values;
    for (const Row& row : rowsOf(db, statement))
        values.push_back(row.at(0).isNull() ? "" : row.at(0).toText());
    return values;
}

// A text needs German when it has a word in it: three letters or more in a
// row. Unit symbols ("0.1 %", "ms", "mΩ") have none, and "rpm" is the one
// longer symbol the catalogs use.
bool hasWord(const std::string& text) {
    std::size_t run = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
            ++run;
            continue;
        }
        if (run >= 3 && text.compare(i - run, run, "rpm") != 0) return true;
        run = 0;
    }
    return false;
}

// The German catalogs hold the rows of the English ones, with German texts
// wherever the program shows a catalog text, and every name, code and list
// item as it was: programs and project files are written with those.
TEST(LanguageCatalogs, GermanCatalogsTranslateTheShownTexts) {
    struct Text {
        const char* key;   // in the same order in both
        const char* text;  // German in every row with a word, but for the words both languages share
        std::set<std::string> shared;
    };
    const Text texts[] = {
        {"SELECT ErrCode FROM ErrorMessages ORDER BY ErrCode",
         "SELECT ErrMessages FROM ErrorMessages ORDER BY ErrCode",
         {}},
        {"SELECT Code FROM Alarms ORDER BY Code", "SELECT Description FROM Alarms ORDER BY Code", {}},
        {"SELECT Name FROM Commands ORDER BY Name", "SELECT Description FROM Commands ORDER BY Name", {}},
        {"SELECT Name FROM Commands ORDER BY Name", "SELECT [Group] FROM Commands ORDER BY Name", {}},
        {"SELECT rowid FROM [Commands Group] ORDER BY rowid",
         "SELECT Name FROM [Commands Group] ORDER BY rowid",
         {}},
        {"SELECT ArgName FROM [Command Arguments] ORDER BY ArgName",
         "SELECT Description FROM [Command Arguments] ORDER BY ArgName",
         {"Servo", "Variable"}},
        {"SELECT List FROM [Command Arguments] ORDER BY ArgName",
         "SELECT Units FROM [Command Arguments] ORDER BY ArgName",
         {}},
        {"SELECT Name FROM Variables ORDER BY Name", "SELECT Description FROM Variables ORDER BY Name", {}},
        {"SELECT Name FROM Variables ORDER BY Name",
         "SELECT [Group] FROM Variables ORDER BY Name",
         {"System"}},
        {"SELECT Name FROM Variables ORDER BY Name", "SELECT Unit FROM Variables ORDER BY Name", {}},
        {"SELECT ID FROM Parameters ORDER BY ID", "SELECT Description FROM Parameters ORDER BY ID", {}},
        {"SELECT ID FROM Parameters ORDER BY ID", "SELECT Units FROM Parameters ORDER BY ID", {}},
        {"SELECT ID FROM Parameters ORDER BY ID", "SELECT [Group] FROM Parameters ORDER BY ID", {}},
        {"SELECT rowid FROM [Parameters Group] ORDER BY rowid",
         "SELECT Name FROM [Parameters Group] ORDER BY rowid",
         {}},
        {"SELECT SettingValue FROM [I/O Selection] ORDER BY SettingValue",
         "SELECT Object FROM [I/O Selection] ORDER BY SettingValue",
         {}},
    };
    for (const auto& catalog : kCatalogs) {
        const fs::path english = kivo::testing::binDir() / catalog.file;
        const fs::path german = languageCatalog(catalog, "DEU");
        SCOPED_TRACE(german.filename());
        ASSERT_TRUE(fs::exists(german));
        for (const Text& text : texts) {
            SCOPED_TRACE(text.text);
            EXPECT_EQ(column(german, text.key), column(english, text.key));
            const auto englishTexts = column(english, text.text);
            const auto germanTexts = column(german, text.text);
            ASSERT_EQ(germanTexts.size(), englishTexts.size());
            for (std::size_t i = 0; i < germanTexts.size(); ++i)
                if (hasWord(englishTexts[i]) && !text.shared.count(englishTexts[i])) {
                    EXPECT_NE(germanTexts[i], englishTexts[i]);
                } else {
                    EXPECT_EQ(germanTexts[i], englishTexts[i]);
                }
        }
        // Every command and every parameter is in a group of its list.
        for (const auto& [groupList, groupOfRow] :
             {std::pair{"SELECT Name FROM [Commands Group]", "SELECT [Group] FROM Commands"},
              std::pair{"SELECT Name FROM [Parameters Group]", "SELECT [Group] FROM Parameters"}}) {
            const auto groups = column(german, groupList);
            for (const std::string& group : column(german, groupOfRow))
                EXPECT_NE(std::find(groups.begin(), groups.end(), group), groups.end()) << group;
        }
    }
}

}  // namespace
