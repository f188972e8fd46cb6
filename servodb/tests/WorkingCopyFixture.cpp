/*
 * Puts the working copy into a known state for a test and looks at it past the library. Both
 * openers first close and remove whatever copy is left, then have the library copy a master or
 * build the file from SQL scripts, and end with TvdbOpen. The query helpers each make a fresh
 * connection to the same path, so they read the file itself.
 */
#include "servodb/tests/WorkingCopyFixture.h"

#include <filesystem>

#include "platform/files/Files.h"
#include "servodb/WorkingCopy.h"

namespace tvdb_test {
namespace {

namespace fs = std::filesystem;
using platform::database::Database;

std::string readText(const fs::path& file) {
    // An unreadable file is recorded as a non-fatal failure and gives an empty text, so the caller
    // runs on.
    const auto text = platform::files::readFile(file);
    if (!text) ADD_FAILURE() << "cannot read " << file;
    return text.value_or("");
}

}  // namespace

void openMaster(std::int16_t language) {
    TvdbClose();
    TvdbRemove();
    ASSERT_EQ(TvdbCopy(language), 0);
    ASSERT_EQ(TvdbOpen(), 0);
}

void openFixture() {
    TvdbClose();
    TvdbRemove();
    {
        // The building connection lives only in this block, so it is gone before the library opens
        // the same file.
        Database db;
        db.open(tvdb::WorkingCopy::path(), Database::OpenMode::Create);
        const fs::path data = fs::path(KIVO_DATA_DIR) / "servodb";
        const fs::path fixtures(KIVO_SERVODB_FIXTURES_DIR);
        db.runScript(readText(data / "schema.sql"));
        db.runScript(readText(fixtures / "models.sql"));
        // The model rows must be in by now, because the query takes the model names from them.
        db.runScriptForEach("SELECT DISTINCT model_name FROM model", readText(data / "model-tables.sql"));
        db.runScript(readText(fixtures / "rows.sql"));
    }
    ASSERT_EQ(TvdbOpen(), 0);
}

void closeWorkingCopy() {
    // EXPECT rather than ASSERT, so the copy is removed even when closing it fails.
    EXPECT_EQ(TvdbClose(), 0);
    TvdbRemove();
}

std::unique_ptr<Database> rawWorkingCopy() {
    auto db = std::make_unique<Database>();
    db->open(tvdb::WorkingCopy::path());
    return db;
}

std::set<std::string> tables() {
    auto rs = rawWorkingCopy()->openRecordset("SELECT name FROM sqlite_master WHERE type = 'table'");
    std::set<std::string> names;
    for (; !rs.isEOF(); rs.moveNext()) names.insert(rs.value(0).toText());
    return names;
}

std::string valueOf(const std::string& query) {
    auto rs = rawWorkingCopy()->openRecordset(query);
    if (rs.isEOF()) return "<no row>";
    return rs.value(0).isNull() ? "<null>" : rs.value(0).toText();
}

}  // namespace tvdb_test

namespace tvdb_test {

// Two rows (1, Null) and (2, 7) give "1:- 2:7".
std::string rowsOf(const std::string& query) {
    auto rs = rawWorkingCopy()->openRecordset(query);
    std::string out;
    for (; !rs.isEOF(); rs.moveNext()) {
        if (!out.empty()) out += ' ';
        for (int i = 0; i < rs.fieldCount(); ++i) {
            if (i > 0) out += ':';
            out += rs.value(i).isNull() ? "-" : rs.value(i).toText();
        }
    }
    return out;
}

}  // namespace tvdb_test
