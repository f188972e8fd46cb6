#include "platform/database/Connection.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "platform/database/DatabaseError.h"
#include "platform/files/Files.h"
#include "platform/text/Text.h"

namespace platform::database {
namespace {

// Text compares as the Windows comparisons do: without regard to case, for
// Latin, Greek and Cyrillic letters, not only ASCII ones. Schemas declare
// their text columns COLLATE NOCASE; this replaces SQLite's ASCII-only NOCASE.
int compareNoCase(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return text::compareNoCase(
        std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(lengthA)),
        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lengthB)));
}

}  // namespace

Connection::Connection(const std::filesystem::path& file, bool create) {
    if (!create && !files::fileExists(file))
        throw DatabaseError(DatabaseError::FileNotFound,
                            "Cannot find the database file '" + file.string() + "'");
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation_v2(db_, "NOCASE", SQLITE_UTF8, nullptr, compareNoCase, nullptr);
    // A name in double quotes that names no column must be an error, never a text value.
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    if (rc != SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        throw DatabaseError(DatabaseError::EngineError,
                            "Cannot open the database file '" + file.string() + "' (" + reason + ")");
    }
    // SQLite reads the file lazily: a damaged file or one that is no database
    // shows up here rather than at the first statement.
    rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const std::string reason = sqlite3_errmsg(db_);
        close();
        throw DatabaseError(
            DatabaseError::NotADatabase,
            "The file '" + file.string() + "' is not a database or is damaged (" + reason + ")");
    }
}

Connection::~Connection() {
    close();
}

sqlite3* Connection::handle() const {
    if (!db_) throw DatabaseError(DatabaseError::InvalidOperation, "The database is not open");
    return db_;
}

void Connection::close() {
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

}  // namespace platform::database
