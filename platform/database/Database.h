#pragma once

// A database file (SQLite) as the programs' database code uses it. Every
// statement is written in the Jet dialect and goes through translateJet.
// Failures throw DatabaseError. A Database may be used from several threads
// when its callers serialise their calls.
//
// There are no passwords: a database file is protected by its file mode, and
// shipped databases are read-only files, which open for reading.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/database/FieldType.h"
#include "platform/database/Recordset.h"

namespace platform::database {

class Connection;

class Database {
public:
    enum class OpenMode {
        Existing,  // the file must exist (FileNotFound otherwise)
        Create,    // an empty database is made when the file does not exist
    };

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Closes what was open first. A missing file throws FileNotFound, a damaged
    // file or one that is no database NotADatabase.
    void open(const std::filesystem::path& file, OpenMode mode = OpenMode::Existing);
    void close();
    bool isOpen() const;

    // A recordset on a table (a bare name such as "Parameters" or
    // "[I/O Selection]") or on a SELECT statement.
    Recordset openRecordset(std::string_view tableOrStatement);

    // Runs an action statement and returns the number of records it affected
    // (0 for DROP TABLE and ALTER TABLE). SELECT ... INTO makes its table with
    // the declared column types of the columns it selects.
    std::int32_t execute(std::string_view statement);

    bool tableExists(std::string_view table);
    std::vector<FieldInfo> tableFields(std::string_view table);
    void deleteTable(std::string_view table);

    // Runs SQL text of our own in SQLite's dialect, untranslated: schemas and
    // rows of the shipped databases and of test fixtures.
    void runScript(std::string_view sql);
    // Runs `templateSql` once for each row of `query`, with every "{column}"
    // replaced by that row's value of the column (a value may not contain
    // quotes, braces or control characters).
    void runScriptForEach(std::string_view query, std::string_view templateSql);

private:
    std::int32_t run(const std::string& sql, std::string_view origin);
    std::int32_t selectInto(const std::string& select, const std::string& table, std::string_view origin);
    std::int32_t insertSelect(const std::string& select, const std::string& table, std::string_view origin);
    Recordset load(const std::string& sql, std::string_view origin, const std::string& table);

    std::shared_ptr<Connection> connection_;
};

}  // namespace platform::database
