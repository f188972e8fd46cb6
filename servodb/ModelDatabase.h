#pragma once

// The library's one connection to this process's working copy, and the lock
// around every statement run on it. A step is one statement with what is
// read from it; the lock is held for the step only, so steps of different
// threads interleave. A database failure inside a step ends the export with
// the step's code plus the engine's error number.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "servodb/TvdbFailure.h"

namespace tvdb {

class ModelDatabase {
public:
    static ModelDatabase& instance();
    ModelDatabase(const ModelDatabase&) = delete;
    ModelDatabase& operator=(const ModelDatabase&) = delete;

    // Open from a successful open() to the next close(). Read without the
    // lock: each export looks once, before its first step.
    bool isOpen() const { return open_; }
    // Fails with the not-open code `nn` (0x2A0000nn) when the database is not open.
    void requireOpen(int nn) const;

    // Opens the working copy, closing what was open; 0 or 0x2B010000 + error.
    std::int32_t open();
    void close();

    template <typename Action>
    auto step(int code, Action&& action) {
        std::lock_guard lock(mutex_);
        try {
            return action(db_);
        } catch (const platform::database::DatabaseError& e) {
            fail(stepCode(code) + e.number());
        }
    }

    // One action statement; the number of records it affected.
    std::int32_t execute(int code, const std::string& statement);
    // The column Record of the one row of a "SELECT COUNT (*) AS [Record]" statement.
    std::int32_t count(int code, const std::string& statement);
    // "DROP TABLE [name]".
    void dropTable(int code, std::string_view name);
    // Removes a table that a failed build made; failures are ignored.
    void discardTable(std::string_view name) noexcept;

private:
    ModelDatabase() = default;
    ~ModelDatabase();

    std::recursive_mutex mutex_;  // guards db_ and every statement on it
    platform::database::Database db_;
    std::atomic<bool> open_{false};
};

// The process's model database, as every query reaches it.
inline ModelDatabase& database() {
    return ModelDatabase::instance();
}

}  // namespace tvdb
