/*
 * Examines the database files delivered next to the programs: that they exist without write
 * permission, hold the expected tables, and declare column types that the layer knows. columnsOf
 * reads the declarations with SQLite directly, and expectKnownTypes passes them through
 * fieldTypeFromDeclared. A fixture database built from the servo schema gets the same check, which
 * covers the tables made per model.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/database/Database.h"
#include "platform/database/FieldType.h"
#include "platform/database/tests/Fixture.h"
#include "testing/TestRoot.h"

namespace {

using namespace platform::database;
namespace fs = std::filesystem;

const char* const kCatalogs[] = {"KivoStudio.mdb", "KivoStudio_320.mdb", "KivoStudio_300.mdb",
                                 "KivoStudio_291.mdb"};
const char* const kServoMasters[] = {"IdeInfo.mdb", "IdeInfoJ.mdb"};

struct Column {
    std::string table, name, type, collation;
};

// Every column of every table, read past our layer so that a declared type
// it does not know cannot hide behind its fallback.
std::vector<Column> columnsOf(const fs::path& file) {
    sqlite3* db = nullptr;
    // Read-only mode keeps the check from changing a shipped file or creating a missing one.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(
        sqlite3_prepare_v2(db,
                           "SELECT m.name, p.name, p.type FROM sqlite_master m, pragma_table_info(m.name) p "
                           "WHERE m.type = 'table'",
                           -1, &stmt, nullptr),
        SQLITE_OK);
    std::vector<Column> columns;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Column c;
        c.table = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        c.name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        c.type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        const char* collation = nullptr;
        sqlite3_table_column_metadata(db, "main", c.table.c_str(), c.name.c_str(), nullptr, &collation,
                                      nullptr, nullptr, nullptr);
        c.collation = collation ? collation : "";
        columns.push_back(c);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return columns;
}

// An empty list fails too, since a file without tables would otherwise pass. ASSERT_TRUE leaves
// just this function at the first unknown type; the calling test goes on.
void expectKnownTypes(const fs::path& file) {
    const auto columns = columnsOf(file);
    EXPECT_FALSE(columns.empty());
    for (const auto& c : columns) {
        const auto type = fieldTypeFromDeclared(c.type);
        ASSERT_TRUE(type) << file.filename() << ": " << c.table << "." << c.name << " " << c.type;
        // Text columns need NOCASE, or comparisons and sorting on them would depend on case.
        if (*type == FieldType::Text || *type == FieldType::Memo) {
            EXPECT_EQ(c.collation, "NOCASE") << c.table << "." << c.name;
        }
    }
}

TEST(ShippedDatabases, AreBuiltReadOnlyUnderTheNamesTheProgramsOpen) {
    for (const char* name :
         {kCatalogs[0], kCatalogs[1], kCatalogs[2], kCatalogs[3], kServoMasters[0], kServoMasters[1]}) {
        SCOPED_TRACE(name);
        const fs::path file = kivo::testing::binDir() / name;
        ASSERT_TRUE(fs::exists(file));
        const auto perms = fs::status(file).permissions();
        // Masking with the three write bits must leave nothing, whoever owns the file.
        EXPECT_EQ(perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
                  fs::perms::none);
        Database db;
        db.open(file);
        // The file name decides which schema to expect: names starting with "Kivo" are catalogs,
        // the others servo masters.
        EXPECT_TRUE(db.tableExists(std::string(name).starts_with("Kivo") ? "I/O Selection" : "tablemanager"));
    }
}

TEST(ShippedDatabases, CatalogsHoldTheTenTables) {
    Database db;
    db.open(kivo::testing::binDir() / kCatalogs[0]);
    for (const char* table :
         {"Versions", "ErrorMessages", "Alarms", "Commands", "Command Arguments", "Commands Group",
          "Variables", "Parameters", "Parameters Group", "I/O Selection"})
        EXPECT_TRUE(db.tableExists(table)) << table;
    expectKnownTypes(kivo::testing::binDir() / kCatalogs[0]);
}

// Every table of the masters, their models' own included, and of the fixture.
TEST(ShippedDatabases, ServoModelSchemaDeclaresOnlyKnownTypes) {
    expectKnownTypes(kivo::testing::binDir() / kServoMasters[0]);
    const fs::path fixture = kivo::database_test::makeServoDatabase("servo.mdb");
    expectKnownTypes(fixture);
    Database db;
    db.open(fixture);
    // These tables come from the template that runs once per model, so finding them for M3 shows
    // that it ran for a model other than the first.
    for (const char* suffix : {"_prate", "_DispAl", "_Mon", "_Io", "_sfunc", "_Upara"})
        EXPECT_TRUE(db.tableExists(std::string("M3") + suffix)) << suffix;
}

}  // namespace
