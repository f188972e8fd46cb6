// Opening a catalog database and reading a table of 2,000 rows, as the
// parameter view does at start-up, must stay well under 50 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/database/Database.h"
#include "platform/files/Files.h"

namespace {

namespace fs = std::filesystem;
using platform::database::Database;
using platform::database::Recordset;

// The process id in the file name keeps benchmarks running at the same time apart. The constructor
// fills the file and closes it again, so the timed code opens a finished database.
struct BenchDatabase {
    fs::path path = fs::temp_directory_path() / ("kivo-bench-" + std::to_string(::getpid()) + ".mdb");

    BenchDatabase() {
        fs::remove(path);
        Database db;
        db.open(path, Database::OpenMode::Create);
        db.runScript(platform::files::readFile(fs::path(KIVO_DATA_DIR) / "catalog/schema.sql").value_or(""));
        // Counts i from 0 to 1999, which gives the 2000 rows the benchmark checks for. The ID is i
        // in hexadecimal: row 15 is Pn00F and the last row Pn7CF.
        db.runScript(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
            "INSERT INTO \"Parameters\" SELECT printf('Pn%03X', i), i % 2, i, 0, 65535, 'unit', "
            "'Parameter number ' || i, i % 3 = 0, 'Group ' || (i % 10), i % 5 = 0, 0 FROM n;");
    }
    ~BenchDatabase() { fs::remove(path); }
};

const fs::path& benchDatabase() {
    // Built on the first call and kept until the program exits, so repeated runs of the benchmark
    // share one file.
    static const BenchDatabase db;
    return db.path;
}

void BM_OpenAndRead2000Rows(benchmark::State& state) {
    // Fetched before the loop, so that filling the database is not timed.
    const fs::path& path = benchDatabase();
    for (auto _ : state) {
        Database db;
        db.open(path);
        Recordset rs = db.openRecordset(
            "Select Parameters.ID,Parameters.NeedRestart,Parameters.DefaultsValue, Parameters.Min, "
            "Parameters.Max, "
            "Parameters.Units,  Parameters.DefaultsValue, Parameters.Description,Parameters.HexNumber,"
            "Parameters.Group,Parameters.AutoTuning,Parameters.NeedPassword From [Parameters]");
        rs.moveLast();
        if (rs.recordCount() != 2000) state.SkipWithError("wrong row count");
        // Goes back to the first row after moveLast(), then reads every field, so that the time
        // covers the values and not just the stepping.
        for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
            for (int i = 0; i < rs.fieldCount(); ++i) benchmark::DoNotOptimize(rs.value(i));
    }
}
BENCHMARK(BM_OpenAndRead2000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
