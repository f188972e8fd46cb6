// The catalog tables read at start-up (limits, terminators, first rows) and
// the choice of the catalog file, on small fixture databases and on the
// catalogs the build ships.

#include <gtest/gtest.h>

#include <QSet>
#include <filesystem>
#include <string>

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "studio/app/CatalogChoice.h"
#include "studio/catalog/CatalogTables.h"
#include "testing/TestRoot.h"

namespace {

namespace fs = std::filesystem;
using platform::database::Database;
using platform::database::DatabaseError;

// Fixture tests fill a freshly created database by script, run a loader on it and check the table
// or version record it leaves: stored rows come first, then a slot whose code is kEndOfTable, and
// FindErrorText searches those slots by code. The CatalogChoice tests follow the path from a drive
// version through CatalogBaseName to CatalogFileName, which learns from a callback which files
// exist. That path runs first against an invented set of names, then against the shipped catalogs,
// whose tables go through the same loaders.
const char* const kErrorQuery = "Select ErrorMessages.ErrCode,ErrorMessages.ErrMessages From [ErrorMessages]";

class CatalogTables : public ::testing::Test {
protected:
    // Each test starts from new tables, also when the tests share a process.
    void SetUp() override {
        const fs::path file = kivo::testing::testRoot() / "catalog.mdb";
        // A file left by an earlier test has to go first, since CREATE TABLE fails on a table that
        // already exists.
        fs::remove(file);
        db.open(file, Database::OpenMode::Create);
        db.runScript(
            "CREATE TABLE ErrorMessages (ErrCode LONG, ErrMessages TEXT(255) COLLATE NOCASE);"
            "CREATE TABLE Versions (Database TEXT(50), Build LONG, KivoStudio TEXT(50));");
    }

    // Rows 1..count with the text "Error <n>".
    void AddErrors(int count) {
        // The first SELECT yields row 1 before any limit is tested, so the count must be at least
        // 1. With 3, i runs 1, 2, 3 and ends because 3 < 3 is false.
        db.runScript("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                     std::to_string(count) + ") INSERT INTO ErrorMessages SELECT i, 'Error ' || i FROM n;");
    }

    int Load() { return LoadErrorTextTable(db, kErrorQuery, "ErrCode", "ErrMessages", table); }

    Database db;
    ErrorTextTable table;
};

TEST_F(CatalogTables, RowsUpToTheLimitEndWithTheTerminator) {
    // The 300-row pass must lose code 300, so this holds only while kMaxCatalogTextRows is below
    // 300. The table also needs one slot more than that limit, for the terminator at index
    // `stored`.
    for (const int rows : {1, 254, 255, 300}) {
        SCOPED_TRACE(rows);
        db.execute("DELETE * FROM ErrorMessages");
        AddErrors(rows);
        // Without the reset, rows left from the previous, smaller pass could hide a load that
        // stores too little.
        table = {};
        const int stored = std::min(rows, kMaxCatalogTextRows);
        EXPECT_EQ(Load(), stored);
        EXPECT_EQ(table[0].code, 1);
        EXPECT_EQ(table[stored - 1].code, stored);
        EXPECT_EQ(table[stored - 1].text, QString("Error %1").arg(stored));
        EXPECT_EQ(table[stored].code, kEndOfTable);
        EXPECT_EQ(FindErrorText(table, 300), nullptr);
    }
}

TEST_F(CatalogTables, AnEmptyTableLeavesEverySlotEmpty) {
    EXPECT_EQ(Load(), 0);
    for (const ErrorTextEntry& entry : table) {
        EXPECT_EQ(entry.code, 0);
        EXPECT_TRUE(entry.text.isEmpty());
    }
}

TEST_F(CatalogTables, TheFirstOfTwoEqualCodesWins) {
    // The query has no ORDER BY, so "first" means the order in which the database returns the
    // rows. Code 8 lands in slot 1, which a search limited to one slot does not reach.
    db.runScript("INSERT INTO ErrorMessages VALUES (7, 'first'), (8, 'other'), (7, 'second');");
    Load();
    ASSERT_NE(FindErrorText(table, 7), nullptr);
    EXPECT_EQ(*FindErrorText(table, 7), "first");
    // A search looks at no more slots than it is allowed.
    EXPECT_EQ(FindErrorText(table, 8, 1), nullptr);
}

TEST_F(CatalogTables, AFailingRowKeepsTheRowsBeforeIt) {
    // The NULL code in the third row makes the load throw. The two rows before it stay, and slot 2
    // already holds the terminator, so a caller that catches the error can still search the table.
    db.runScript("INSERT INTO ErrorMessages VALUES (1, 'one'), (2, 'two'), (NULL, 'none'), (4, 'four');");
    EXPECT_THROW(Load(), DatabaseError);
    EXPECT_EQ(table[1].text, "two");
    EXPECT_EQ(table[2].code, kEndOfTable);

    // Here the query itself fails, because the fixture creates no Alarms table.
    ErrorTextTable untouched;
    EXPECT_THROW(LoadErrorTextTable(db, "Select Code From [Alarms]", "Code", "Description", untouched),
                 DatabaseError);
}

TEST_F(CatalogTables, OnlyTheFirstVersionRowCounts) {
    // The seeded values show that a load from an empty Versions table returns false and leaves the
    // build as it was.
    CatalogVersion version{"kept", "kept"};
    EXPECT_FALSE(LoadCatalogVersion(db, version));
    EXPECT_EQ(version.build, "kept");

    db.runScript("INSERT INTO Versions VALUES ('1.3.0', 326, '3.0.2'), ('0.9', 291, '2.0');");
    ASSERT_TRUE(LoadCatalogVersion(db, version));
    EXPECT_EQ(version.database, "1.3.0");
    EXPECT_EQ(version.build, "326");  // a numeric column arrives as its decimal text
}

TEST(CatalogChoice, FileByDriveVersionLanguageAndExistingFiles) {
    // KivoStudio.mdb and KivoStudio_320.mdb are left out on purpose: the name without a language
    // is the fallback and is returned even when no such file exists. For 326 with DEU,
    // KivoStudioDEU.mdb is not in the set, so the answer is KivoStudio.mdb.
    const QSet<QString> present = {"KivoStudioENG.mdb", "KivoStudio_291DEU.mdb", "KivoStudio_300.mdb"};
    const auto exists = [&](const QString& name) { return present.contains(name); };
    struct Case {
        int version;
        const char* language;
        const char* expected;  // null: the file does not change
    } cases[] = {
        {326, "ENG", "KivoStudioENG.mdb"},
        {326, "DEU", "KivoStudio.mdb"},
        {326, "", "KivoStudio.mdb"},
        {291, "DEU", "KivoStudio_291DEU.mdb"},
        {291, "ENG", "KivoStudio_291.mdb"},
        {300, "ENG", "KivoStudio_300.mdb"},
        {320, "ENG", "KivoStudio_320.mdb"},
        {-1, "ENG", nullptr},
        {325, "ENG", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const auto base = CatalogBaseName(c.version);
        // Versions such as 325 give no base name, so the loop must move on before the optional is
        // dereferenced.
        if (!c.expected) {
            EXPECT_FALSE(base);
            continue;
        }
        ASSERT_TRUE(base);
        EXPECT_EQ(CatalogFileName(*base, c.language, exists), c.expected);
    }
}

// What start-up reads from each shipped catalog.
TEST(CatalogChoice, ShippedCatalogsOpenWithTheirBuild) {
    const fs::path bin = kivo::testing::binDir();
    const auto exists = [&](const QString& name) { return fs::exists(bin / name.toStdString()); };
    for (const int version : {291, 300, 320, 326}) {
        SCOPED_TRACE(version);
        const QString file = CatalogFileName(*CatalogBaseName(version), "ENG", exists);
        // The ending proves that the language's own catalog was found, as the fallback name would
        // lack ENG.
        EXPECT_TRUE(file.endsWith("ENG.mdb"));
        Database db;
        db.open(bin / file.toStdString());
        CatalogVersion catalog;
        ASSERT_TRUE(LoadCatalogVersion(db, catalog));
        EXPECT_EQ(catalog.build, QString::number(version));

        ErrorTextTable errors;
        const int rows = LoadErrorTextTable(db, kErrorQuery, "ErrCode", "ErrMessages", errors);
        EXPECT_GT(rows, 0);
        // The returned count is also the index of the slot just after the last row.
        EXPECT_EQ(errors[rows].code, kEndOfTable);
        ErrorTextTable alarms;
        EXPECT_GT(LoadErrorTextTable(db, "Select Alarms.Code,Alarms.Description From [Alarms]", "Code",
                                     "Description", alarms),
                  0);
    }
}

}  // namespace
