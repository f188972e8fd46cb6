/*
 * Looks up and changes the row of an axis in [tablemanager], passing the caller's step number to
 * ModelDatabase with each statement. registerTable inserts a row for a new axis; otherwise it
 * reads the old table name, decides whether that table loses its last user, updates the row and
 * only then drops the table.
 */
#include "servodb/TableManager.h"

#include "servodb/ModelDatabase.h"
#include "servodb/RowValues.h"
#include "servodb/SqlText.h"

namespace tvdb {

bool TableManager::hasRow(int step, std::int16_t axis) {
    return ModelDatabase::instance().count(
               step, formatSql("SELECT COUNT (*) AS [Record] FROM [tablemanager] WHERE [axis_num] = %d",
                               {axis})) > 0;
}

std::vector<std::string> TableManager::read(int step, std::int16_t axis,
                                            std::initializer_list<std::string_view> columns) {
    const std::string sql = formatSql("SELECT * FROM [tablemanager] WHERE [axis_num] = %d", {axis});
    return ModelDatabase::instance().step(step, [&](platform::database::Database& db) {
        Recordset rs = db.openRecordset(sql);
        std::vector<std::string> names;
        for (std::string_view column : columns) names.push_back(textOf(rs, column).value_or(""));
        return names;
    });
}

std::int32_t TableManager::users(int step, std::string_view countText, std::string_view table) {
    return ModelDatabase::instance().count(step, formatSql(countText, {table}));
}

bool TableManager::lastUserLeaves(int step, std::string_view countText, const std::string& previous,
                                  const std::string& next) {
    // A count of 1 is the axis's own row, so this must be asked before the row is updated. With
    // two axes on the table the count is 2 and it stays; an empty or unchanged name gives false as
    // well.
    return !previous.empty() && users(step, countText, previous) == 1 && previous != next;
}

void registerTable(const Registration& steps, std::int16_t axis, const std::string& table,
                   const std::string& insertStatement, const std::string& updateStatement) {
    ModelDatabase& database = ModelDatabase::instance();
    if (!TableManager::hasRow(steps.countRow, axis)) {
        database.execute(steps.insert, insertStatement);
        return;
    }
    const std::string previous = TableManager::read(steps.read, axis, {steps.column}).front();
    const bool dropPrevious = TableManager::lastUserLeaves(steps.users, steps.usersText, previous, table);
    database.execute(steps.update, updateStatement);
    if (dropPrevious) database.dropTable(steps.users, previous);
}

}  // namespace tvdb
