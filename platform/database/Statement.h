#pragma once

// A prepared SQLite statement, finalized when it goes. Failures become
// DatabaseError with the statement the caller wrote (`origin`).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/database/DatabaseError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::database {

class Value;

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql, std::string_view origin);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // True when a row is ready, false when the statement is done.
    bool step();
    void bind(int index, const Value& value);  // index from 1
    void bind(int index, std::int64_t value);

    sqlite3_stmt* handle() const { return stmt_; }
    int columnCount() const;
    std::string columnName(int index) const;

    // The error for a failed SQLite call, with our number for it.
    static DatabaseError error(sqlite3* db, std::string_view origin);

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string origin_;
};

}  // namespace platform::database
