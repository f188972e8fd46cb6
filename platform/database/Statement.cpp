/*
 * Wraps preparing, binding, stepping and finalizing of one SQLite statement and turns failures
 * into DatabaseError. Parameters are bound before the first step(). error() reads its details from
 * the connection, so it has to run before another call on that connection replaces them.
 */
#include "platform/database/Statement.h"

#include <sqlite3.h>

#include "platform/database/ColumnValues.h"

namespace platform::database {
namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

int numberFor(int rc, std::string_view message) {
    // The low byte of an extended code is the primary one: 1032 & 0xFF is 8, SQLITE_READONLY.
    // Missing tables and syntax errors share the general SQLITE_ERROR, so those are told apart by
    // the message text below.
    switch (rc & 0xFF) {
        case SQLITE_READONLY:
            return DatabaseError::ReadOnly;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return DatabaseError::NotADatabase;
        default:
            break;
    }
    if (contains(message, "no such table") || contains(message, "no such column") ||
        contains(message, "has no column named"))
        return DatabaseError::ObjectNotFound;
    if (contains(message, "already exists")) return DatabaseError::TableExists;
    if (contains(message, "syntax error") || contains(message, "incomplete input"))
        return DatabaseError::SyntaxError;
    return DatabaseError::EngineError;
}

}  // namespace

DatabaseError Statement::error(sqlite3* db, std::string_view origin) {
    const std::string message = sqlite3_errmsg(db);
    return DatabaseError(numberFor(sqlite3_extended_errcode(db), message), "Database error: " + message,
                         std::string(origin));
}

Statement::Statement(sqlite3* db, std::string_view sql, std::string_view origin) : db_(db), origin_(origin) {
    const char* tail = nullptr;
    // A failed prepare leaves stmt_ null, so nothing leaks although the destructor does not run
    // for a constructor that throws.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK)
        throw error(db, origin);
    // Blank text or a lone comment prepares without error but yields no statement.
    if (!stmt_) throw DatabaseError(DatabaseError::SyntaxError, "Empty statement", std::string(origin));
}

// The result is ignored because it only repeats an error that step() has already thrown.
Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw error(db_, origin_);
}

void Statement::bind(int index, const Value& value) {
    if (bindValue(stmt_, index, value) != SQLITE_OK) throw error(db_, origin_);
}

void Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) throw error(db_, origin_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

std::string Statement::columnName(int index) const {
    const char* name = sqlite3_column_name(stmt_, index);
    return name ? name : "";
}

}  // namespace platform::database
