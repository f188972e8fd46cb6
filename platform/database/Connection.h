#pragma once

// One open SQLite database handle, shared by a Database and the recordsets
// opened on it. Closing it makes every later use fail with InvalidOperation.

#include <filesystem>

struct sqlite3;

namespace platform::database {

class Connection {
public:
    // Opens `file`; `create` makes an empty database when there is none.
    // A write-protected file opens for reading only.
    Connection(const std::filesystem::path& file, bool create);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const;
    bool isOpen() const { return db_ != nullptr; }
    void close();

private:
    sqlite3* db_ = nullptr;
};

}  // namespace platform::database
