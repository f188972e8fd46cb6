/*
 * Checks the database layer from the outside: how a Recordset moves, reads and edits, how
 * statements make, fill and drop tables, and which error number a failing call carries. The
 * DatabaseTest cases start from a catalog file that SetUp builds anew, so changes made by one test
 * do not reach the next, while the DatabaseFile cases make the missing, damaged, read-only or new
 * file they need themselves. errorOf turns a thrown DatabaseError into a number to compare, and
 * column drains a recordset into a list of texts. Text given to execute and openRecordset is in
 * the Jet dialect; runScript takes SQLite's own SQL.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/tests/Fixture.h"
#include "testing/TestRoot.h"

namespace {

using namespace platform::database;
using kivo::database_test::makeCatalog;
namespace fs = std::filesystem;

// The number of the DatabaseError that `call` throws; its statement goes to `statement`.
int errorOf(auto&& call, std::string* statement = nullptr) {
    // Only DatabaseError is caught. An exception of another type leaves the helper and fails the
    // test through gtest, so it cannot pass for an error number.
    try {
        call();
    } catch (const DatabaseError& e) {
        if (statement) *statement = e.statement();
        return e.number();
    }
    // 0 means that the call returned without throwing; `statement` then keeps what it held before.
    return 0;
}

std::vector<std::string> column(Recordset& rs, const char* field) {
    std::vector<std::string> out;
    // The walk begins at the record `rs` stands on and stops at EOF, so a second call on the same
    // recordset gives an empty list unless it is moved back first. toText throws on Null, so the
    // column read must hold a value in each record.
    for (; !rs.isEOF(); rs.moveNext()) out.push_back(rs.value(field).toText());
    return out;
}

class DatabaseTest : public ::testing::Test {
protected:
    // makeCatalog deletes the file left by the previous test before building it again, and `db`
    // belongs to the fixture object gtest creates per test, so both start fresh.
    void SetUp() override { db.open(makeCatalog("catalog.mdb")); }
    Database db;
};

// Follows the current record through the three groups Basic, Gain and Position, at indexes 0 to 2,
// including the places before the first and after the last one. Stepping off an end is allowed
// once; reading or moving further from there throws NoCurrentRecord.
TEST_F(DatabaseTest, MovesThroughRecordsLikeTheProgramsRecordsets) {
    Recordset rs = db.openRecordset("SELECT * FROM [Parameters Group]");
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.isBOF());
    EXPECT_EQ(rs.value(0).toText(), "Basic");
    rs.moveLast();
    EXPECT_EQ(rs.value("name").toText(), "Position");
    rs.moveNext();
    EXPECT_TRUE(rs.isEOF());
    EXPECT_EQ(errorOf([&] { rs.value(0); }), DatabaseError::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.moveNext(); }), DatabaseError::NoCurrentRecord);
    // EOF counts as the place just after the last record, so one step back lands on index 2. The
    // following move(-2) then gives 2 - 2 = 0, Basic.
    rs.movePrevious();
    EXPECT_EQ(rs.value(0).toText(), "Position");
    rs.move(-2);
    EXPECT_EQ(rs.value(0).toText(), "Basic");
    rs.move(-1);
    EXPECT_TRUE(rs.isBOF());
    // A relative move from BOF throws instead of landing on the first record, which is why
    // moveFirst has to come before the next move.
    EXPECT_EQ(errorOf([&] { rs.move(1); }), DatabaseError::NoCurrentRecord);
    rs.moveFirst();
    rs.move(1);
    EXPECT_EQ(rs.value(0).toText(), "Gain");
    // From index 1 this would be index 6 of 3 records; the recordset goes to EOF and does not
    // throw.
    rs.move(5);  // beyond the end: no current record, as when an index is too large
    EXPECT_TRUE(rs.isEOF());

    // A result without records is at BOF and EOF at the same time, and even the absolute moves
    // throw, so callers have to test isEOF before moveFirst or moveLast.
    Recordset empty = db.openRecordset("SELECT * FROM [Alarms] WHERE Code = 0");
    EXPECT_TRUE(empty.isBOF());
    EXPECT_TRUE(empty.isEOF());
    EXPECT_EQ(empty.recordCount(), 0);
    EXPECT_EQ(errorOf([&] { empty.moveFirst(); }), DatabaseError::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { empty.moveLast(); }), DatabaseError::NoCurrentRecord);
}

// The field type comes from the column's declaration and the Value kind follows from it; Text and
// Memo differ as field types but both give Text values. The COUNT column has no declaration and is
// reported as Long.
TEST_F(DatabaseTest, FieldsReportTheTypesOfTheirDeclaredColumns) {
    // Each condition picks a single row of its table, so the cross join of the two tables yields
    // one record to inspect.
    Recordset rs = db.openRecordset(
        "SELECT Parameters.ID, Parameters.NeedRestart, Parameters.DefaultsValue, [Command Arguments].List, "
        "COUNT (*) AS [Record] FROM Parameters, [Command Arguments] WHERE Parameters.ID = 'Pn000' AND "
        "[Command Arguments].ArgName = 'State'");
    ASSERT_EQ(rs.fieldCount(), 5);
    const FieldType expected[] = {FieldType::Text, FieldType::Boolean, FieldType::Long, FieldType::Memo,
                                  FieldType::Long};
    const Value::Kind kinds[] = {Value::Kind::Text, Value::Kind::Boolean, Value::Kind::Long,
                                 Value::Kind::Text, Value::Kind::Long};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rs.field(i).type, expected[i]) << rs.field(i).name;
        EXPECT_EQ(rs.value(i).kind(), kinds[i]) << rs.field(i).name;
    }
    EXPECT_EQ(rs.field(4).name, "Record");
    EXPECT_TRUE(rs.value("NeedRestart").toBool());
    // True reads as -1 in toLong, although the translator writes TRUE as 1 in statements. Code
    // that compares the number with 1 would miss it.
    EXPECT_EQ(rs.value("NeedRestart").toLong(), -1);

    // A Null value has no kind of its own to tell the type from, so field() must still answer Text
    // from the declaration.
    Recordset nulls = db.openRecordset("SELECT Arg2 FROM Commands WHERE Name = 'SERVO'");
    EXPECT_TRUE(nulls.value("Arg2").isNull());
    EXPECT_EQ(nulls.field(0).type, FieldType::Text);
}

// SQLite's built-in NOCASE folds ASCII letters only, so finding 'ärger' by 'ÄRGER' proves that the
// layer compares with a wider folding. In the sort, Drive comes after alpha regardless of case,
// while ä stays behind the plain letters.
TEST_F(DatabaseTest, TextComparesAndSortsWithoutRegardToCase) {
    db.runScript("INSERT INTO \"Commands Group\" VALUES ('ärger'), ('alpha')");
    // Double quotes enclose a text value in this dialect, so "MOTION" is compared with the names
    // and is not taken for a column.
    Recordset hit = db.openRecordset("SELECT * FROM [Commands Group] WHERE Name = \"MOTION\"");
    EXPECT_EQ(hit.recordCount(), 1);
    Recordset umlaut = db.openRecordset("SELECT * FROM [Commands Group] WHERE Name = 'ÄRGER'");
    EXPECT_EQ(umlaut.recordCount(), 1);
    Recordset sorted = db.openRecordset("SELECT Name FROM [Commands Group] ORDER BY Name");
    EXPECT_EQ(column(sorted, "Name"),
              (std::vector<std::string>{"alpha", "Drive", "Flow", "Motion", "ärger"}));
}

TEST_F(DatabaseTest, SelectIntoKeepsTheSourceTypesAndCountsItsRecords) {
    // The result is the number of records copied. ORDER BY decides the order in which they are
    // written, and the recordset on the copy below expects to read them back in that order.
    EXPECT_EQ(db.execute("SELECT * INTO [Copy] FROM [Parameters] WHERE AutoTuning = TRUE ORDER BY ID DESC"),
              3);
    const std::vector<FieldInfo> fields = db.tableFields("Copy");
    const std::vector<FieldInfo> source = db.tableFields("Parameters");
    ASSERT_EQ(fields.size(), source.size());
    // The new table must declare the source's types; otherwise Boolean columns, for example, would
    // read back as plain numbers from the copy.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, source[i].name);
        EXPECT_EQ(fields[i].type, source[i].type) << fields[i].name;
    }
    Recordset copy = db.openRecordset("Copy");
    EXPECT_EQ(column(copy, "ID"), (std::vector<std::string>{"Pn1A4", "Pn101", "Pn100"}));
    // The copy's text columns keep their case-blind comparison.
    EXPECT_EQ(db.openRecordset("SELECT * FROM Copy WHERE ID = 'pn1a4'").recordCount(), 1);

    std::string statement;
    // SELECT INTO does not replace a table that exists. The error carries the statement as the
    // caller wrote it, not the SQLite text made from it.
    EXPECT_EQ(errorOf([&] { db.execute("SELECT * INTO [Copy] FROM [Parameters]"); }, &statement),
              DatabaseError::TableExists);
    EXPECT_EQ(statement, "SELECT * INTO [Copy] FROM [Parameters]");
}

TEST_F(DatabaseTest, AFailedSelectIntoLeavesNoTable) {
    // The new table is made before its rows fail to come (the sum overflows).
    db.runScript("CREATE TABLE Big (n LONG); INSERT INTO Big VALUES (9223372036854775807), (1);");
    // The first value is the largest 64-bit integer, so adding 1 makes SQLite's SUM fail while the
    // row is computed. By then the target table has been created, and it has to be taken back.
    EXPECT_EQ(errorOf([&] { db.execute("SELECT SUM(n) AS [Total] INTO [Total] FROM [Big]"); }),
              DatabaseError::EngineError);
    EXPECT_FALSE(db.tableExists("Total"));
}

// The query lists Text before Code while the table declares Code before Text. Matched by position,
// the message would land in Code; matched by name, Code 1 gets "Checksum error".
TEST_F(DatabaseTest, InsertSelectMatchesColumnsByName) {
    db.runScript("CREATE TABLE \"Pairs\" (\"Code\" LONG, \"Text\" TEXT(50) COLLATE NOCASE)");
    EXPECT_EQ(
        db.execute(
            "INSERT INTO [Pairs] SELECT [ErrMessages] AS [Text], [ErrCode] AS [Code] FROM [ErrorMessages]"),
        3);
    Recordset rs = db.openRecordset("SELECT * FROM Pairs WHERE Code = 1");
    EXPECT_EQ(rs.value("Text").toText(), "Checksum error");
    // An output name that the target table does not have is refused rather than dropped or matched
    // by position.
    EXPECT_EQ(
        errorOf([&] { db.execute("INSERT INTO [Pairs] SELECT [ErrCode] AS [Number] FROM [ErrorMessages]"); }),
        DatabaseError::ObjectNotFound);
}

TEST_F(DatabaseTest, DropsColumnsAndTables) {
    db.execute("SELECT * INTO [Copy] FROM [Variables]");
    // Changing the table's structure affects no records, hence 0. Variables has eight columns, so
    // seven remain, and dropping the same one again finds nothing.
    EXPECT_EQ(db.execute("ALTER TABLE [Copy] DROP COLUMN [Index]"), 0);
    EXPECT_EQ(db.tableFields("Copy").size(), 7u);
    EXPECT_EQ(errorOf([&] { db.execute("ALTER TABLE [Copy] DROP COLUMN [Index]"); }),
              DatabaseError::ObjectNotFound);
    // Table names are looked up without regard to case.
    EXPECT_TRUE(db.tableExists("copy"));
    db.deleteTable("Copy");
    EXPECT_FALSE(db.tableExists("Copy"));
    EXPECT_EQ(errorOf([&] { db.deleteTable("Copy"); }), DatabaseError::ObjectNotFound);
    EXPECT_EQ(db.tableFields("Parameters Group").size(), 1u);
}

// Only a recordset opened on a table by its bare name can be changed. Edits go through addNew or
// edit, then setValue, then update, which writes them.
TEST_F(DatabaseTest, TableRecordsetsAddEditAndDelete) {
    Recordset rs = db.openRecordset("[Alarms]");
    ASSERT_TRUE(rs.isUpdatable());
    rs.addNew();
    rs.setValue("Code", Value::ofLong(7));
    rs.setValue("Description", Value::ofText("Overload"));
    rs.update();
    // The new record is counted at once, 2 + 1 = 3, but the recordset does not move to it.
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.value("Code").toLong(), 32);  // the current record stays

    rs.edit();
    rs.setValue("Description", Value::ofText("Checksum"));
    rs.update();
    EXPECT_EQ(rs.value("Description").toText(), "Checksum");

    // Deleting leaves the recordset without a current record, yet it remembers the place: moveNext
    // goes on to alarm 129, the one after the deleted 32.
    rs.deleteRecord();
    EXPECT_EQ(errorOf([&] { rs.value(0); }), DatabaseError::NoCurrentRecord);
    rs.moveNext();
    EXPECT_EQ(rs.value("Code").toLong(), 129);

    // A second recordset reads the table afresh, which shows that the changes reached the
    // database: code 7 was added, 32 is gone and 129 is untouched.
    Recordset after = db.openRecordset("SELECT Code, Description FROM Alarms ORDER BY Code");
    EXPECT_EQ(column(after, "Description"), (std::vector<std::string>{"Overload", "Encoder backup error"}));

    // Without a preceding addNew or edit there is nothing to write. The query recordset below is
    // read-only even though it selects from a single table.
    EXPECT_EQ(errorOf([&] { rs.update(); }), DatabaseError::InvalidOperation);
    Recordset query = db.openRecordset("SELECT * FROM Alarms");
    EXPECT_EQ(errorOf([&] { query.addNew(); }), DatabaseError::ReadOnly);
}

// openRecordset and execute each refuse the other's kind of statement with InvalidOperation. The
// thrown error holds the caller's own text, so a failing statement can be found from the error
// alone.
TEST_F(DatabaseTest, ErrorsNameTheReasonAndTheStatement) {
    const struct {
        const char* statement;
        int number;
    } cases[] = {
        {"SELECT * FROM [No Such Table]", DatabaseError::ObjectNotFound},
        {"SELECT NoSuchColumn FROM Alarms", DatabaseError::ObjectNotFound},
        {"SELECT * FROM Alarms WHERE", DatabaseError::SyntaxError},
        {"SELECT * FROM Alarms WHERE Code LIKE '1*'", DatabaseError::SyntaxError},
        {"DELETE * FROM Alarms", DatabaseError::InvalidOperation},  // not a recordset
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        std::string statement;
        EXPECT_EQ(errorOf([&] { db.openRecordset(c.statement); }, &statement), c.number);
        EXPECT_EQ(statement, c.statement);
    }
    EXPECT_EQ(errorOf([&] { db.execute("SELECT * FROM Alarms"); }), DatabaseError::InvalidOperation);
    // Errors raised later, while reading fields, name the text the recordset was opened with, here
    // just the table name.
    Recordset rs = db.openRecordset("Alarms");
    std::string statement;
    EXPECT_EQ(errorOf([&] { rs.value("Colour"); }, &statement), DatabaseError::ObjectNotFound);
    EXPECT_EQ(statement, "Alarms");
}

TEST(DatabaseFile, MissingOrDamagedFilesThrowTheirErrors) {
    const fs::path dir = kivo::testing::testRoot();
    Database db;
    std::string statement;
    EXPECT_EQ(errorOf([&] { db.open(dir / "missing.mdb"); }), DatabaseError::FileNotFound);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before open reads it. The 4096 bytes lack the header that SQLite files begin with.
    std::ofstream(dir / "damaged.mdb") << std::string(4096, 'x');
    EXPECT_EQ(errorOf([&] { db.open(dir / "damaged.mdb"); }), DatabaseError::NotADatabase);
    // A failed open leaves the object closed, so later calls fail with InvalidOperation instead of
    // working on half a connection.
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(errorOf([&] { db.openRecordset("Alarms"); }), DatabaseError::InvalidOperation);
}

// The default open mode must fall back to reading when the file cannot be written; the refusal
// then comes with the first statement that writes.
TEST(DatabaseFile, AReadOnlyFileOpensForReading) {
    const fs::path path = makeCatalog("readonly.mdb");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Database db;
    db.open(path);
    EXPECT_EQ(db.openRecordset("Alarms").recordCount(), 2);
    if (::geteuid() != 0) {  // root may write whatever the file mode says
        EXPECT_EQ(errorOf([&] { db.execute("DELETE FROM Alarms"); }), DatabaseError::ReadOnly);
    }
}

// The script runs once per record of the query, with {n} replaced by that record's field n: rows A
// and B give the tables A_t and B_t.
TEST(DatabaseFile, TemplatesRunOncePerRowAndRefuseValuesThatAreNoNames) {
    Database db;
    db.open(kivo::testing::testRoot() / "template.mdb", Database::OpenMode::Create);
    db.runScript("CREATE TABLE m (n TEXT(10)); INSERT INTO m VALUES ('A'), ('B');");
    db.runScriptForEach("SELECT n FROM m", "CREATE TABLE \"{n}_t\" (x LONG);");
    EXPECT_TRUE(db.tableExists("A_t"));
    EXPECT_TRUE(db.tableExists("B_t"));
    // Put into the template unchanged, this value would end the quoted name at its own quote and
    // run DROP TABLE m as a further statement. The value is refused with TypeMismatch, and m must
    // still exist afterwards.
    db.runScript("INSERT INTO m VALUES ('x\"; DROP TABLE m; --')");
    EXPECT_EQ(errorOf([&] { db.runScriptForEach("SELECT n FROM m", "CREATE TABLE \"{n}_u\" (x LONG);"); }),
              DatabaseError::TypeMismatch);
    EXPECT_TRUE(db.tableExists("m"));
    // A placeholder has to name a column of the query; {other} does not, so the lookup fails.
    EXPECT_EQ(errorOf([&] { db.runScriptForEach("SELECT n FROM m WHERE n = 'A'", "SELECT {other};"); }),
              DatabaseError::ObjectNotFound);
}

}  // namespace
