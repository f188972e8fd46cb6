/*
 * Builds the test databases from SQL scripts: an older file of the same name is deleted, a new one
 * created, and the schema run before the rows that need its tables. The returned path is for the
 * caller to open with its own Database object.
 */
#include "platform/database/tests/Fixture.h"

#include <stdexcept>

#include "platform/database/Database.h"
#include "platform/files/Files.h"
#include "testing/TestRoot.h"

namespace kivo::database_test {

using platform::database::Database;

std::string readText(const std::filesystem::path& file) {
    auto text = platform::files::readFile(file);
    // Throws so that a missing script stops the test here instead of leaving a database without
    // tables.
    if (!text) throw std::runtime_error("cannot read " + file.string());
    return *text;
}

std::filesystem::path dataFile(std::string_view relative) {
    return std::filesystem::path(KIVO_DATA_DIR) / relative;
}

std::filesystem::path fixtureFile(std::string_view relative) {
    return std::filesystem::path(KIVO_FIXTURES_DIR) / relative;
}

std::filesystem::path makeCatalog(const std::string& fileName) {
    const auto path = kivo::testing::testRoot() / fileName;
    std::filesystem::remove(path);
    Database db;
    db.open(path, Database::OpenMode::Create);
    db.runScript(readText(dataFile("catalog/schema.sql")));
    db.runScript(readText(fixtureFile("catalog-rows.sql")));
    return path;
}

std::filesystem::path makeServoDatabase(const std::string& fileName) {
    const auto path = kivo::testing::testRoot() / fileName;
    std::filesystem::remove(path);
    Database db;
    db.open(path, Database::OpenMode::Create);
    db.runScript(readText(dataFile("servodb/schema.sql")));
    db.runScript(readText(fixtureFile("servodb-models.sql")));
    // The models must be in already, since each distinct model_name yields one set of tables; the
    // remaining rows come after those tables exist.
    db.runScriptForEach("SELECT DISTINCT model_name FROM model",
                        readText(dataFile("servodb/model-tables.sql")));
    db.runScript(readText(fixtureFile("servodb-rows.sql")));
    return path;
}

}  // namespace kivo::database_test
