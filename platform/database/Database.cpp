/*
 * Runs Jet statements against an SQLite connection. A statement is translated first, and the kind
 * that comes back picks the path: load a recordset, run a command, make a table from a query, or
 * insert a query into an existing table. Rows are read into memory in full before a recordset is
 * returned, so it needs no live statement. Affected-record counts come from SQLite's running total
 * of changes, compared before and after. The script functions skip the translation and hand their
 * text to SQLite as it is. These paths need an open connection, which is shared with the
 * recordsets made from it.
 */
#include "platform/database/Database.h"

#include <sqlite3.h>

#include <map>
#include <optional>
#include <utility>

#include "platform/database/ColumnValues.h"
#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/JetTranslator.h"
#include "platform/database/Statement.h"

namespace platform::database {
namespace {

// Makes a multi-statement change all or nothing.
class Savepoint {
public:
    // If SAVEPOINT fails, the constructor throws and the destructor does not run, so nothing is
    // rolled back that was never begun.
    explicit Savepoint(sqlite3* db) : db_(db) { exec("SAVEPOINT kivo_step"); }
    // Without a successful release(), as when an exception unwinds, the changes are undone.
    // ROLLBACK TO leaves the savepoint itself in place, so RELEASE must follow to remove it. The
    // results are ignored because a destructor must not throw during unwinding.
    ~Savepoint() {
        if (!released_) {
            sqlite3_exec(db_, "ROLLBACK TO kivo_step", nullptr, nullptr, nullptr);
            sqlite3_exec(db_, "RELEASE kivo_step", nullptr, nullptr, nullptr);
        }
    }
    void release() {
        exec("RELEASE kivo_step");
        // Set only after RELEASE has succeeded. If that throws, the destructor still rolls back.
        released_ = true;
    }

private:
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw Statement::error(db_, sql);
    }
    sqlite3* db_;
    bool released_ = false;
};

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

// The declaration of result column `i` for a table made from it: name,
// declared type and collation of the column it comes from.
std::string columnDeclaration(sqlite3* db, sqlite3_stmt* stmt, int i) {
    std::string decl = quoteName(sqlite3_column_name(stmt, i));
    // An expression has no declared type, so its column is declared by name alone.
    if (const char* type = sqlite3_column_decltype(stmt, i)) decl += std::string(" ") + type;
    const char* table = sqlite3_column_table_name(stmt, i);
    const char* column = sqlite3_column_origin_name(stmt, i);
    const char* collation = nullptr;
    // An expression has no table or origin column either, and so no collation. BINARY is SQLite's
    // default and is left out. A column declared TEXT(50) COLLATE NOCASE keeps both parts in the
    // new table.
    if (table && column &&
        sqlite3_table_column_metadata(db, sqlite3_column_database_name(stmt, i), table, column, nullptr,
                                      &collation, nullptr, nullptr, nullptr) == SQLITE_OK &&
        collation && std::string_view(collation) != "BINARY")
        decl += std::string(" COLLATE ") + collation;
    return decl;
}

// Refuses the empty text as well, and with it a Null, which runScriptForEach turns into an empty
// text. The unsigned char keeps UTF-8 bytes from 0x80 up out of the control character range, so
// names with such letters pass.
bool isPlainValue(std::string_view value) {
    if (value.empty()) return false;
    for (unsigned char c : value)
        if (c < 0x20 || c == '"' || c == '\'' || c == '{' || c == '}' || c == 0x7F) return false;
    return true;
}

// Copies the template and puts values in place of the placeholders. With T = Log, "DROP TABLE
// {T};" has its braces at 11 and 13: the text before 11 and Log are appended, pos becomes 14, and
// the final append adds the ";". Inserted values are not searched again. Names must match the
// query's column names in case too.
std::string expandTemplate(std::string_view templ, const std::map<std::string, std::string>& values,
                           std::string_view query) {
    std::string out;
    std::size_t pos = 0;
    while (pos < templ.size()) {
        const std::size_t open = templ.find('{', pos);
        if (open == std::string_view::npos) break;
        const std::size_t close = templ.find('}', open);
        // An unclosed brace is treated like an unknown name and ends in the same error.
        const auto found = close == std::string_view::npos
                               ? values.end()
                               : values.find(std::string(templ.substr(open + 1, close - open - 1)));
        if (found == values.end())
            throw DatabaseError(DatabaseError::ObjectNotFound,
                                "Template placeholder at position " + std::to_string(open + 1) +
                                    " names no column of the query",
                                std::string(query));
        out.append(templ.substr(pos, open - pos)).append(found->second);
        pos = close + 1;
    }
    return out.append(templ.substr(std::min(pos, templ.size())));
}

}  // namespace

Database::Database() = default;
Database::~Database() {
    close();
}

void Database::open(const std::filesystem::path& file, OpenMode mode) {
    // Comes before the new connection is made, so a file that cannot be opened leaves the database
    // closed, not still on the old file.
    close();
    connection_ = std::make_shared<Connection>(file, mode == OpenMode::Create);
}

// Recordsets still open keep their rows; they can no longer write.
void Database::close() {
    // Dropping the pointer alone would not do: a recordset that shares the connection would keep
    // it open.
    if (connection_) connection_->close();
    connection_.reset();
}

bool Database::isOpen() const {
    return connection_ && connection_->isOpen();
}

Recordset Database::openRecordset(std::string_view tableOrStatement) {
    const JetStatement st = translateJet(tableOrStatement);
    switch (st.kind) {
        case JetStatement::Kind::Table:
            // The row id goes last, where load() expects it whenever it is given a table name.
            return load("SELECT *, _rowid_ FROM " + quoteName(st.table), tableOrStatement, st.table);
        case JetStatement::Kind::Select:
            return load(st.sql, tableOrStatement, {});
        default:
            throw DatabaseError(DatabaseError::InvalidOperation,
                                "A recordset needs a table or a SELECT statement",
                                std::string(tableOrStatement));
    }
}

Recordset Database::load(const std::string& sql, std::string_view origin, const std::string& table) {
    if (!connection_)
        throw DatabaseError(DatabaseError::InvalidOperation, "The database is not open", std::string(origin));
    Statement stmt(connection_->handle(), sql, origin);
    // The trailing row id is no field. A table of 3 columns gives 4 result columns: count is 3,
    // and the row id is read at index 3.
    const int count = stmt.columnCount() - (table.empty() ? 0 : 1);
    std::vector<FieldInfo> fields;
    std::vector<std::optional<FieldType>> declared;
    for (int i = 0; i < count; ++i) {
        const char* decl = sqlite3_column_decltype(stmt.handle(), i);
        // A declared type that fieldTypeFromDeclared does not know is handled like a missing one:
        // the values decide.
        declared.push_back(decl ? fieldTypeFromDeclared(decl) : std::nullopt);
        fields.push_back({stmt.columnName(i), declared.back().value_or(FieldType::Text)});
    }
    std::vector<std::vector<Value>> rows;
    std::vector<std::int64_t> rowids;
    while (stmt.step()) {
        std::vector<Value> row;
        row.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            row.push_back(readColumn(stmt.handle(), i, declared[static_cast<std::size_t>(i)]));
        if (!table.empty()) rowids.push_back(sqlite3_column_int64(stmt.handle(), count));
        rows.push_back(std::move(row));
    }
    // An undeclared column (an expression, COUNT (*)) has the type of its values.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (declared[i]) continue;
        for (const auto& row : rows) {
            // Nulls tell nothing about the type. A column with no other value, or a result without
            // rows, keeps the Text set above.
            if (row[i].isNull()) continue;
            fields[i].type = fieldTypeOf(row[i]);
            break;
        }
    }
    return Recordset(connection_, std::string(origin), table, std::move(fields), std::move(rows),
                     std::move(rowids));
}

std::int32_t Database::execute(std::string_view statement) {
    const JetStatement st = translateJet(statement);
    switch (st.kind) {
        case JetStatement::Kind::SelectInto:
            return selectInto(st.sql, st.table, statement);
        case JetStatement::Kind::InsertSelect:
            return insertSelect(st.sql, st.table, statement);
        case JetStatement::Kind::Command:
            return run(st.sql, statement);
        default:
            throw DatabaseError(DatabaseError::InvalidOperation,
                                "A query cannot be executed; open a recordset on it", std::string(statement));
    }
}

std::int32_t Database::run(const std::string& sql, std::string_view origin) {
    if (!connection_)
        throw DatabaseError(DatabaseError::InvalidOperation, "The database is not open", std::string(origin));
    sqlite3* db = connection_->handle();
    // The difference of the totals is 0 for a statement that changes no records, where
    // sqlite3_changes would still give the count of an earlier one. A total of 40 before and 43
    // after returns 3. Changes made by triggers are included.
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    Statement stmt(db, sql, origin);
    while (stmt.step()) {
    }
    return static_cast<std::int32_t>(sqlite3_total_changes64(db) - before);
}

std::int32_t Database::selectInto(const std::string& select, const std::string& table,
                                  std::string_view origin) {
    // This also throws when the database is not open, so connection_ is used below without another
    // check.
    if (tableExists(table))
        throw DatabaseError(DatabaseError::TableExists, "Table '" + table + "' already exists",
                            std::string(origin));
    sqlite3* db = connection_->handle();
    std::vector<std::string> columns;
    {
        // Prepared only to describe its columns and not stepped. The block ends its life before
        // the table is created.
        Statement stmt(db, select, origin);
        for (int i = 0; i < stmt.columnCount(); ++i)
            columns.push_back(columnDeclaration(db, stmt.handle(), i));
    }
    // Covers both steps: if the INSERT fails, the new table disappears as well.
    Savepoint savepoint(db);
    // CREATE TABLE ... AS SELECT would reduce the declared types to their affinities, TEXT(50) to
    // TEXT, and lose the collations. The table is therefore declared column by column and filled
    // afterwards.
    run("CREATE TABLE " + quoteName(table) + " (" + joined(columns) + ")", origin);
    const std::int32_t affected = run("INSERT INTO " + quoteName(table) + " " + select, origin);
    savepoint.release();
    return affected;
}

// The selected columns go to the target's columns of the same names.
std::int32_t Database::insertSelect(const std::string& select, const std::string& table,
                                    std::string_view origin) {
    if (!connection_)
        throw DatabaseError(DatabaseError::InvalidOperation, "The database is not open", std::string(origin));
    std::vector<std::string> names;
    {
        Statement stmt(connection_->handle(), select, origin);
        // Without this list SQLite would fill the target by position. The order of the names
        // follows the SELECT, so each value meets its own column.
        for (int i = 0; i < stmt.columnCount(); ++i) names.push_back(quoteName(stmt.columnName(i)));
    }
    return run("INSERT INTO " + quoteName(table) + " (" + joined(names) + ") " + select, origin);
}

bool Database::tableExists(std::string_view table) {
    if (!connection_) throw DatabaseError(DatabaseError::InvalidOperation, "The database is not open");
    // SQLite needs a text ending in NUL, which a string_view does not promise.
    const std::string name(table);
    // With no column name given, SQLite only checks that the table exists. A view counts as
    // missing, and so does a table outside the main database.
    return sqlite3_table_column_metadata(connection_->handle(), "main", name.c_str(), nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::vector<FieldInfo> Database::tableFields(std::string_view table) {
    if (!connection_) throw DatabaseError(DatabaseError::InvalidOperation, "The database is not open");
    // The statement is not stepped: the columns are known once it is prepared, so an empty table
    // works too.
    Statement stmt(connection_->handle(), "SELECT * FROM " + quoteName(table), table);
    std::vector<FieldInfo> fields;
    for (int i = 0; i < stmt.columnCount(); ++i) {
        const char* decl = sqlite3_column_decltype(stmt.handle(), i);
        // No values are looked at here, so an undeclared column is Text, while load() may find
        // another type for it.
        fields.push_back(
            {stmt.columnName(i), fieldTypeFromDeclared(decl ? decl : "").value_or(FieldType::Text)});
    }
    return fields;
}

void Database::deleteTable(std::string_view table) {
    // The bracketed text is only what an error reports as its statement.
    run("DROP TABLE " + quoteName(table), "DROP TABLE [" + std::string(table) + "]");
}

void Database::runScript(std::string_view sql) {
    if (!connection_) throw DatabaseError(DatabaseError::InvalidOperation, "The database is not open");
    sqlite3* db = connection_->handle();
    while (!sql.empty()) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        // Compiles one statement and sets tail to the text after it. Each statement runs before
        // the next is compiled, because a later one may use a table that an earlier one makes.
        // There is no savepoint here: what ran before a failure stays, unless the script opens its
        // own transaction.
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK)
            throw Statement::error(db, sql.substr(0, sql.find(';')));
        const std::string_view text = sql.substr(0, static_cast<std::size_t>(tail - sql.data()));
        sql.remove_prefix(text.size());
        // Blanks or a comment, such as a line end after the last statement, compile to nothing.
        // Their text has been removed already, so the loop still advances.
        if (!raw) continue;
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) throw Statement::error(db, text);
    }
}

void Database::runScriptForEach(std::string_view query, std::string_view templateSql) {
    if (!connection_) throw DatabaseError(DatabaseError::InvalidOperation, "The database is not open");
    // The rows are collected and checked before any script runs. A refused value therefore stops
    // the work before it changes anything, and the finished query cannot block a script that drops
    // a table it read.
    std::vector<std::map<std::string, std::string>> rows;
    {
        Statement stmt(connection_->handle(), query, query);
        while (stmt.step()) {
            std::map<std::string, std::string> row;
            for (int i = 0; i < stmt.columnCount(); ++i) {
                const Value value = readColumn(stmt.handle(), i, FieldType::Text);
                const std::string text = value.isNull() ? std::string() : value.toText();
                if (!isPlainValue(text))
                    throw DatabaseError(DatabaseError::TypeMismatch,
                                        "Template value '" + text + "' is not a plain name",
                                        std::string(query));
                row[stmt.columnName(i)] = text;
            }
            rows.push_back(std::move(row));
        }
    }
    for (const auto& row : rows) runScript(expandTemplate(templateSql, row, query));
}

}  // namespace platform::database
