/*
 * Keeps a list of table names that the destructor discards, so a build must strike out each table
 * it drops or hands on.
 */
#include "servodb/BuildCleanup.h"

#include <algorithm>

#include "servodb/ModelDatabase.h"

namespace tvdb {

BuildCleanup::~BuildCleanup() {
    for (const auto& table : tables_) ModelDatabase::instance().discardTable(table);
}

void BuildCleanup::made(std::string_view table) {
    tables_.emplace_back(table);
}

void BuildCleanup::dropped(std::string_view table) {
    tables_.erase(std::remove(tables_.begin(), tables_.end(), table), tables_.end());
}

}  // namespace tvdb
