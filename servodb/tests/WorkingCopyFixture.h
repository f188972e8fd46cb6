#pragma once

// The tests read the number fields of the packed records by value ("+field"):
// a reference to one may be misaligned.
//
// Working copies for the tests: a copy of a shipped master, or one made from
// the servo model schema and the fixture rows (fixtures/), opened through
// the library. A second connection looks at the copy, or changes it behind
// the library's back.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/database/Database.h"
#include "servodb/include/tvdbase.h"

namespace tvdb_test {

// Copies and opens the master of `language`.
void openMaster(std::int16_t language = TVDB_LANGUAGE_ENGLISH);
// Makes the working copy from the schema and the fixture rows, and opens it.
void openFixture();
// Closes and removes the working copy.
void closeWorkingCopy();

// A second connection to the working copy.
std::unique_ptr<platform::database::Database> rawWorkingCopy();
// The tables of the working copy.
std::set<std::string> tables();
// The first value of a query on the working copy, as text ("<null>" for
// Null, "<no row>" when there is none).
std::string valueOf(const std::string& query);

// The rows of a query on the working copy, each row's values joined by ':'
// ("-" for Null), the rows by ' '.
std::string rowsOf(const std::string& query);

struct OnMaster : ::testing::Test {
    void SetUp() override { openMaster(); }
    void TearDown() override { closeWorkingCopy(); }
};

struct OnFixture : ::testing::Test {
    void SetUp() override { openFixture(); }
    void TearDown() override { closeWorkingCopy(); }
};

}  // namespace tvdb_test
