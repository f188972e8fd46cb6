#include "servodb/ModelDatabase.h"

#include "servodb/SqlText.h"
#include "servodb/WorkingCopy.h"

namespace tvdb {

using platform::database::Database;
using platform::database::DatabaseError;

ModelDatabase& ModelDatabase::instance() {
    static ModelDatabase database;
    return database;
}

// The working copy belongs to this process alone; it goes with the library.
ModelDatabase::~ModelDatabase() {
    close();
    WorkingCopy::remove();
}

void ModelDatabase::requireOpen(int nn) const {
    if (!isOpen()) fail(ownCode(nn));
}

// The working copy is rebuilt at every start, so nothing is lost when the
// machine stops in the middle of a statement: its writes need not reach the disk.
std::int32_t ModelDatabase::open() {
    std::lock_guard lock(mutex_);
    open_ = false;
    try {
        db_.open(WorkingCopy::path());
        db_.runScript("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;");
    } catch (const DatabaseError& e) {
        db_.close();
        return stepCode(0x01) + e.number();
    }
    open_ = true;
    return 0;
}

void ModelDatabase::close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    db_.close();
}

std::int32_t ModelDatabase::execute(int code, const std::string& statement) {
    return step(code, [&](Database& db) { return db.execute(statement); });
}

std::int32_t ModelDatabase::count(int code, const std::string& statement) {
    return step(code, [&](Database& db) { return db.openRecordset(statement).value("Record").toLong(); });
}

void ModelDatabase::dropTable(int code, std::string_view name) {
    execute(code, formatSql("DROP TABLE [%s]", {name}));
}

void ModelDatabase::discardTable(std::string_view name) noexcept {
    try {
        std::lock_guard lock(mutex_);
        if (db_.isOpen() && db_.tableExists(name)) db_.deleteTable(name);
    } catch (...) {
        // The build already reports its own failure.
    }
}

}  // namespace tvdb
