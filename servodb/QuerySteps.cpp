/*
 * Runs each query as one numbered step on the shared ModelDatabase instance. The recordset is
 * opened and read inside the step's lambda, so errors from both fall under the same step number,
 * and only plain values or callback results leave it.
 */
#include "servodb/QuerySteps.h"

#include "servodb/ModelDatabase.h"
#include "servodb/RowValues.h"

namespace tvdb {

using platform::database::Database;

// The cast wraps for large results: 40000 rows come back as -25536.
std::int16_t rowCount(int step, const std::string& sql) {
    return ModelDatabase::instance().step(
        step, [&](Database& db) { return static_cast<std::int16_t>(db.openRecordset(sql).recordCount()); });
}

std::int32_t longAtIndex(int step, const std::string& sql, int index, std::string_view field,
                         std::int32_t noRows, std::int32_t nullValue) {
    return ModelDatabase::instance().step(step, [&](Database& db) {
        Recordset rs = db.openRecordset(sql);
        // Tested first so that an empty result gets its own code; an index beyond existing rows
        // fails later, at the read.
        if (rs.isEOF()) fail(noRows);
        moveToIndex(rs, index);
        return requiredLong(rs, field, nullValue);
    });
}

std::optional<std::string> firstText(int step, const std::string& sql, std::string_view field,
                                     std::int32_t nullValue) {
    // The return type is spelled out because nullopt and the optional text have different types.
    return ModelDatabase::instance().step(step, [&](Database& db) -> std::optional<std::string> {
        Recordset rs = db.openRecordset(sql);
        if (rs.isEOF()) return std::nullopt;
        auto text = textOf(rs, field);
        if (!text) fail(nullValue);
        return text;
    });
}

std::string neededText(int step, const std::string& sql, std::string_view field) {
    return ModelDatabase::instance().step(
        step, [&](Database& db) { return db.openRecordset(sql).value(field).toText(); });
}

void readRows(int step, const std::string& sql, std::int32_t noRows, int count,
              const std::function<void(const Recordset&, int)>& read) {
    ModelDatabase::instance().step(step, [&](Database& db) {
        Recordset rs = db.openRecordset(sql);
        if (rs.isEOF()) fail(noRows);
        for (int i = 0; i < count; ++i) {
            // Advancing before each later read, not after it, avoids stepping past the last wanted
            // row.
            if (i > 0) rs.moveNext();
            read(rs, i);
        }
    });
}

}  // namespace tvdb
