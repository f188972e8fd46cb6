/*
 * Compares translateJet's output with expected SQLite text, without opening a database. Accepted
 * statements come back as SQL plus a kind, and a table name where the caller needs one, as for
 * SELECT INTO. Refused statements must throw a DatabaseError, since a guess could run something
 * other than what was written.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/database/DatabaseError.h"
#include "platform/database/JetTranslator.h"

namespace {

using namespace std::string_literals;
using platform::database::DatabaseError;
using platform::database::JetStatement;
using platform::database::translateJet;

// The comparison is on exact text, so spacing, capitals of keywords and quoting are part of the
// contract. Names, even reserved words such as Group and Index, come out in double quotes and text
// values in single quotes, because SQLite reads a double-quoted word as a name first. YES and TRUE
// become 1, NO and FALSE 0.
TEST(JetTranslator, RewritesTheDialectIntoSqlite) {
    // Some pairs guard the meaning and not just the form. `--1` must become `- -1`, as two
    // adjacent hyphens start a comment in SQLite. SQLite has no `= ANY`, so it turns into IN. An
    // UPDATE with INNER JOIN becomes UPDATE ... FROM: the join condition moves into WHERE, both
    // conditions are put in parentheses of their own so that an OR in one cannot escape the AND,
    // and the SET targets lose their table name, which SQLite does not accept there.
    const struct {
        const char* jet;
        const char* sqlite;
    } cases[] = {
        {"Select ErrorMessages.ErrCode,ErrorMessages.ErrMessages From [ErrorMessages]",
         R"(SELECT "ErrorMessages"."ErrCode", "ErrorMessages"."ErrMessages" FROM "ErrorMessages")"},
        // Reserved words as names, a bracket touching ORDER, a trailing semicolon.
        {"Select Commands.Name, Commands.[Op-Code], Commands.Group From [Commands]ORDER BY Commands.Name;",
         R"(SELECT "Commands"."Name", "Commands"."Op-Code", "Commands"."Group" FROM "Commands" )"
         R"(ORDER BY "Commands"."Name")"},
        {"SELECT Name, Index, Group FROM Variables ORDER BY Group",
         R"(SELECT "Name", "Index", "Group" FROM "Variables" ORDER BY "Group")"},
        {"SELECT Database,Build,KivoStudio FROM Versions ;",
         R"(SELECT "Database", "Build", "KivoStudio" FROM "Versions")"},
        {"SELECT [I/O Selection].SettingValue, [I/O Selection].Object FROM [I/O Selection] ",
         R"(SELECT "I/O Selection"."SettingValue", "I/O Selection"."Object" FROM "I/O Selection")"},
        // Text values in either quote, with their quotes inside.
        {R"(Select * From [Command Arguments] WHERE ArgName="It's ""x""")",
         R"(SELECT * FROM "Command Arguments" WHERE "ArgName" = 'It''s "x"')"},
        {"Select Parameters.Min From [Parameters] where Parameters.ID='Pn1''0';",
         R"(SELECT "Parameters"."Min" FROM "Parameters" WHERE "Parameters"."ID" = 'Pn1''0')"},
        {"SELECT * FROM t WHERE a=YES OR b = no OR c = True OR d = False",
         R"(SELECT * FROM "t" WHERE "a" = 1 OR "b" = 0 OR "c" = 1 OR "d" = 0)"},
        {"SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [axis_num] = -1",
         R"(SELECT COUNT(*) AS "Record" FROM "tablemanager" WHERE "axis_num" = -1)"},
        {"SELECT DISTINCT [qmod_id], [model_type] FROM [QmodUPara] WHERE model_id = 1 ORDER BY [qmod_id]",
         R"(SELECT DISTINCT "qmod_id", "model_type" FROM "QmodUPara" WHERE "model_id" = 1 )"
         R"(ORDER BY "qmod_id")"},
        {"SELECT * FROM t WHERE a = --1 OR a = -(-2)",
         R"(SELECT * FROM "t" WHERE "a" = - -1 OR "a" = -(-2))"},
        {"DELETE * FROM [x] WHERE [a] = ANY (SELECT [a] FROM [y] WHERE ([y].[t] = 3))",
         R"(DELETE FROM "x" WHERE "a" IN (SELECT "a" FROM "y" WHERE ("y"."t" = 3)))"},
        {"UPDATE [s] INNER JOIN [f] ON [s].[k] = [f].[k] SET [s].[a] = [f].[a],[s].[b] = [f]![b] "
         "WHERE ([f].[c] = 1 AND [f].[d] <= 3)",
         R"(UPDATE "s" SET "a" = "f"."a", "b" = "f"."b" FROM "f" WHERE ("s"."k" = "f"."k") )"
         R"(AND (("f"."c" = 1 AND "f"."d" <= 3)))"},
        {"UPDATE [s] INNER JOIN [f] ON ([s].[m] = [f].[m]) AND ([s].[e] = [f].[e]) SET [s].[a] = [f].[a]",
         R"(UPDATE "s" SET "a" = "f"."a" FROM "f" WHERE (("s"."m" = "f"."m") AND ("s"."e" = "f"."e")))"},
        {"UPDATE [tablemanager] SET [tablemanager].[servo_id] = 1,[tablemanager].[prate] = 5 "
         "WHERE([tablemanager].[axis_num] = 0)",
         R"(UPDATE "tablemanager" SET "servo_id" = 1, "prate" = 5 WHERE ("tablemanager"."axis_num" = 0))"},
        {R"(INSERT INTO  [tablemanager] ([axis_num],[dispalarm_table]) VALUES (-1,"M1_3_0_5_DispAl"))",
         R"(INSERT INTO "tablemanager" ("axis_num", "dispalarm_table") VALUES (-1, 'M1_3_0_5_DispAl'))"},
        {"ALTER TABLE [t] DROP COLUMN [unit_str_id]", R"(ALTER TABLE "t" DROP COLUMN "unit_str_id")"},
        {"DROP TABLE [EFencodor]", R"(DROP TABLE "EFencodor")"},
        // A name holding ']' and '"' stays one name.
        {R"(SELECT * FROM [a]]) OR "x"] WHERE [b]]] = 1)", R"(SELECT * FROM "a]) OR ""x""" WHERE "b]" = 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet);
        EXPECT_EQ(translateJet(c.jet).sql, c.sqlite);
    }
}

// These kinds need the target table's name apart from the SQL. For SELECT INTO and INSERT SELECT,
// `sql` holds just the query, since the new table's column types and the matching of columns by
// name cannot come from the text alone.
TEST(JetTranslator, SeparatesTablesAndStatementsThatNeedTheSchema) {
    const JetStatement into = translateJet("SELECT * INTO [new] FROM [old] ORDER BY [a]");
    EXPECT_EQ(into.kind, JetStatement::Kind::SelectInto);
    EXPECT_EQ(into.table, "new");
    EXPECT_EQ(into.sql, R"(SELECT * FROM "old" ORDER BY "a")");

    const JetStatement insert =
        translateJet("INSERT INTO [t] SELECT [f].[a] AS [b] FROM [f] WHERE ([change_type] = 2) ");
    EXPECT_EQ(insert.kind, JetStatement::Kind::InsertSelect);
    EXPECT_EQ(insert.table, "t");
    EXPECT_EQ(insert.sql, R"(SELECT "f"."a" AS "b" FROM "f" WHERE ("change_type" = 2))");

    // A bare name, bracketed or not, is a request to open the table itself and comes back without
    // its brackets.
    EXPECT_EQ(translateJet("[I/O Selection]").kind, JetStatement::Kind::Table);
    EXPECT_EQ(translateJet("[I/O Selection]").table, "I/O Selection");
    EXPECT_EQ(translateJet("Parameters").table, "Parameters");
    EXPECT_EQ(translateJet("SELECT * FROM t").kind, JetStatement::Kind::Select);
    EXPECT_EQ(translateJet("DELETE FROM t").kind, JetStatement::Kind::Command);
}

// The list holds constructs that the translator does not support as well as broken ones. Refusing
// is the default: a construct has to be known to pass, so new syntax needs support in the
// translator before a program may use it.
TEST(JetTranslator, RefusesWhatItDoesNotKnowWithTheStatement) {
    const char* refused[] = {
        "",
        "SELECT * FROM t WHERE a LIKE 'x*'",
        "SELECT a & b FROM t",
        "SELECT * FROM t WHERE d = #1/1/2000#",
        "SELECT * FROM t WHERE x = ?",
        "SELECT * FROM t WHERE a < ANY (SELECT b FROM u)",
        "SELECT Group, COUNT(*) FROM t GROUP BY Group",
        "SELECT Format(a) FROM t",
        "SELECT TOP 5 * FROM t",
        "SELECT a FROM t UNION SELECT b FROM u",
        "CREATE TABLE t (a LONG)",
        "SELECT * FROM t; DROP TABLE t",
        "SELECT * FROM [t",
        "SELECT 'abc FROM t",
        "SELECT [ ] FROM t",
        "SELECT ! FROM t",
        "UPDATE [a] INNER JOIN [b] ON [a].[k] = [b].[k] SET [b].[x] = 1",
        "ALTER TABLE [t] ADD COLUMN [c] LONG",
        "DELETE [t].* FROM [t]",
        "DROP INDEX [i] ON [t]",
        "INSERT INTO [t] DEFAULT VALUES",
        // Parentheses that do not pair would let a value close the translator's
        // own grouping and widen a condition to every row.
        "UPDATE a INNER JOIN b ON a.k = b.k SET a.x = b.y WHERE a.w = 1) OR (1 = 1",
        "SELECT * FROM t WHERE (a = 1",
        "SELECT * FROM t WHERE a = 1)",
        "SELECT * FROM t WHERE a IN (1, 2))(",
        "DELETE FROM t WHERE a = ANY (SELECT a FROM u",
        "UPDATE t SET a = 1 WHERE b = 2) OR (1 = 1",
    };
    // The text is copied into a std::string so that it can be compared with the error's statement
    // and searched for in its message.
    for (const std::string jet : refused) {
        SCOPED_TRACE(jet);
        try {
            translateJet(jet);
            // Reached only when translateJet returns. It records a failure without leaving the
            // loop, so the remaining statements are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.number(), DatabaseError::SyntaxError);
            EXPECT_EQ(e.statement(), jet);
            EXPECT_NE(std::string(e.what()).find(jet), std::string::npos);
        }
    }
}

// The `s` suffix keeps the whole literal; made from a plain C string, the statements would stop at
// the NUL and the test would check something else. The character after \0 must not be an octal
// digit, or it would become part of the escape.
TEST(JetTranslator, RefusesNulInsideNamesAndTexts) {
    // SQLite would end the name or text at the NUL and read the rest as more statement.
    for (const std::string& jet : {"SELECT * FROM [a\0b]"s, "SELECT * FROM t WHERE a = 'x\0y'"s,
                                   "SELECT * FROM t WHERE a = \"x\0 OR 1\""s, "SELECT * FROM t\0"s}) {
        // PrintToString shows the NUL as an escape, so the trace does not break off at it.
        SCOPED_TRACE(testing::PrintToString(jet));
        EXPECT_THROW(translateJet(jet), DatabaseError);
    }
}

TEST(JetTranslator, RewritesEveryEqualsAnyOfALongStatement) {
    // Tvdbase's builders join long lists of conditions: the rewrite takes one
    // pass, however many there are.
    constexpr int kConditions = 100000;
    // The two texts are built side by side, one condition at a time. Each added condition is 35
    // characters, which makes a statement of about 3.5 million characters with 100001 rewrites;
    // searching again from the start after each one would cost well over a hundred billion steps.
    // No time limit is checked, so a slow rewrite shows as a test that hardly ends.
    std::string jet = "DELETE FROM [t] WHERE [a] = ANY (SELECT [a] FROM [u])";
    std::string sqlite = R"(DELETE FROM "t" WHERE "a" IN (SELECT "a" FROM "u"))";
    for (int i = 0; i < kConditions; ++i) {
        jet += " OR [b] = ANY (SELECT [b] FROM [u])";
        sqlite += R"( OR "b" IN (SELECT "b" FROM "u"))";
    }
    EXPECT_EQ(translateJet(jet).sql, sqlite);
}

}  // namespace
