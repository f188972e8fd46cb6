// The per-axis build of the five working tables on the shipped master, as
// the servo drive library runs it when it selects a servo, against the same
// SQLite statements run directly on a fresh copy of the master. The
// difference is what the Jet-dialect translator and the recordset layer
// add; it must stay a small share of the build.
//
// The statements are taken from SQLite itself while the library builds: every
// connection gets a statement trace, so the replay runs exactly what reached
// the engine, in order.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "bench/BenchRoot.h"
#include "servodb/WorkingCopy.h"
#include "servodb/include/tvdbase.h"

namespace {

using kivo::bench::BenchRoot;

std::vector<std::string> recorded;
bool recording = false;

int traceStatement(unsigned, void*, void* statement, void*) {
    if (recording) {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        recorded.emplace_back(sql ? sql : "");
        sqlite3_free(sql);
    }
    return 0;
}

int traceEveryConnection(sqlite3* db, const char**, const void*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, nullptr);
    return SQLITE_OK;
}

// A value as its storage class gives it, as the recordsets read them.
void readColumn(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            benchmark::DoNotOptimize(sqlite3_column_int64(stmt, i));
            break;
        case SQLITE_FLOAT:
            benchmark::DoNotOptimize(sqlite3_column_double(stmt, i));
            break;
        case SQLITE_TEXT:
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
            break;
        default:
            break;
    }
}

void freshWorkingCopy() {
    TvdbClose();
    TvdbCopy(TVDB_LANGUAGE_ENGLISH);
}

// The servo of the mechanical analysis at firmware 3, 200 W, motor 1 with its
// absolute encoder at encoder firmware 2.
bool buildAxis() {
    const int16_t lang = TVDB_LANGUAGE_ENGLISH;
    return TvdbUparaCreate(lang, 2, 3, 0, 4, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, 0) == 0 &&
           TvdbMonCreate(lang, 2, 3, 0, 4, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, 0) == 0 &&
           TvdbAlarmCreate(lang, 2, 3, 0, 4, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, 0) == 0 &&
           TvdbModelInfoCreate(2, 3, 0, 4, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, 1, 273, 2, 0) == 0 &&
           TvdbSFuncCreate(lang, 2, 3, 0, 4, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, 0) == 0;
}

const BenchRoot& benchRoot() {
    static const BenchRoot root;
    return root;
}

// The statements that one build sends to SQLite, after the working copy is open.
const std::vector<std::string>& buildStatements() {
    static const bool once = [] {
        benchRoot();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceEveryConnection));
        freshWorkingCopy();
        TvdbOpen();
        recording = true;
        const bool built = buildAxis();
        recording = false;
        TvdbClose();
        return built;
    }();
    if (!once) recorded.clear();
    return recorded;
}

void BM_BuildAxisTablesThroughTheLibrary(benchmark::State& state) {
    benchRoot();
    for (auto _ : state) {
        state.PauseTiming();
        freshWorkingCopy();
        state.ResumeTiming();
        TvdbOpen();
        if (!buildAxis()) state.SkipWithError("a build failed");
    }
    TvdbClose();
    TvdbRemove();
}
BENCHMARK(BM_BuildAxisTablesThroughTheLibrary)->Unit(benchmark::kMillisecond);

// The same statements on a fresh copy, each prepared, stepped to its end
// with every column of every row read, and finalized.
void BM_BuildAxisTablesDirectlyOnSqlite(benchmark::State& state) {
    const std::vector<std::string>& statements = buildStatements();
    if (statements.empty()) return state.SkipWithError("the build to record failed");
    for (auto _ : state) {
        state.PauseTiming();
        freshWorkingCopy();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(tvdb::WorkingCopy::path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;", nullptr, nullptr,
                     nullptr);
        for (const std::string& sql : statements) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) readColumn(stmt, i);
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
    }
    state.counters["statements"] = static_cast<double>(statements.size());
    TvdbRemove();
}
BENCHMARK(BM_BuildAxisTablesDirectlyOnSqlite)->Unit(benchmark::kMillisecond);

}  // namespace
