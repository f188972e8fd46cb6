/*
 * Checks how SQL text is built from a pattern and its arguments, and that the result survives
 * translation from the Jet dialect. The cases run from plain filling, through names and texts that
 * contain quoting characters, to argument lists that do not fit and must throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/database/JetTranslator.h"
#include "servodb/SqlText.h"

namespace {

using tvdb::formatSql;
using tvdb::formatSqlWithName;

TEST(SqlText, FillsThePlaceholdersInOrder) {
    // %c takes no argument and becomes the double quote around a text, so 3 and 16 go to the two
    // %ld.
    EXPECT_EQ(formatSql("SELECT [model_name] FROM [model] WHERE [model_id] = %c%ld_%ld%c", {3, 16}),
              R"(SELECT [model_name] FROM [model] WHERE [model_id] = "3_16")");
    EXPECT_EQ(formatSql("INSERT INTO  [tablemanager] ([axis_num],[%s]) VALUES (%d,%c%s%c)",
                        {"sfunction_table", -1, "ZR20_3_0_4_SFunc"}),
              R"(INSERT INTO  [tablemanager] ([axis_num],[sfunction_table]) VALUES (-1,"ZR20_3_0_4_SFunc"))");
    // The one name fills every %s, while the numbers are used up in order.
    EXPECT_EQ(
        formatSqlWithName("DELETE * FROM [%s] WHERE [a] = ANY (SELECT [a] FROM [f] WHERE ([f].[v] <= %ld AND "
                          "[f].[m] = %ld)) AND [%s].[x] = 1",
                          "T", {4, 2}),
        "DELETE * FROM [T] WHERE [a] = ANY (SELECT [a] FROM [f] WHERE ([f].[v] <= 4 AND [f].[m] = 2)) AND "
        "[T].[x] = 1");
}

// A name or a text from the database stays one name or one text, whatever it holds.
TEST(SqlText, QuotesNamesAndTextsFromTheDatabase) {
    const std::string name = R"(T] WHERE 1 = 1 OR [x)";
    const std::string text = R"(a" OR "1" = "1)";
    const std::string sql = formatSql("SELECT * FROM [%s] WHERE [n] = %c%s%c", {name, text});
    // A closing bracket inside a name and a double quote inside a text are doubled; the
    // translation below undoes both.
    EXPECT_EQ(sql, R"(SELECT * FROM [T]] WHERE 1 = 1 OR [x] WHERE [n] = "a"" OR ""1"" = ""1")");
    EXPECT_EQ(platform::database::translateJet(sql).sql,
              R"(SELECT * FROM "T] WHERE 1 = 1 OR [x" WHERE "n" = 'a" OR "1" = "1')");
}

TEST(SqlText, RefusesArgumentsThatDoNotMatchTheText) {
    // In turn: too few arguments, a text for a number, one argument too many, and a %s outside
    // brackets and quotes, where nothing could delimit it.
    EXPECT_THROW(formatSql("SELECT * FROM [%s]", {}), std::logic_error);
    EXPECT_THROW(formatSql("SELECT * FROM [t] WHERE [a] = %d", {"x"}), std::logic_error);
    EXPECT_THROW(formatSql("SELECT * FROM [t]", {1}), std::logic_error);
    EXPECT_THROW(formatSql("SELECT %s FROM [t]", {"a"}), std::logic_error);
}

}  // namespace
