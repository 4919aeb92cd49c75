// Eight processes on one database: each appends 1,000 rows to one table and
// counts every row in a shared counter row under that row's record lock. QDB
// against SQLite on the same work in the same program; the counters give both
// times and the ratio QDB/SQLite (below 1: QDB is faster). Every run checks
// that nothing was lost: 8,000 rows and the counter at 8,000.
//
// QDB appends through cursors (record writes keeping the table's index) and
// increments the counter row under its record lock, as the multi-process
// test does with small counts.
// SQLite writes without syncing, as QDB does; each row is one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/dbengine/core/TableTestSupport.h"
#include "../tests/dbengine/cursor/CursorProcessSupport.h"

using namespace qdb;
using namespace qdb::tabletest;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kProcesses = 8;
constexpr int kRows = 1000;

std::string NewDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qdb-processes-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Runs work(p) in processes 1 to kProcesses; false when any failed.
bool RunProcesses(const std::function<int(int)>& work) {
    std::vector<pid_t> children;
    for (int p = 1; p <= kProcesses; ++p) children.push_back(StartChild([&, p] { return work(p); }));
    bool ok = true;
    for (pid_t child : children) ok &= WaitChild(child) == 0;
    return ok;
}

double RunQdb(bool& correct) {
    const std::string dir = NewDirectory();
    cursortest::MakeCountingTables(dir);
    const auto start = Clock::now();
    correct = RunProcesses([&](int p) {
        cursortest::AppendAndCountThroughCursors(dir, p, kRows);
        return 0;
    });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    correct = correct && cursortest::CheckCountingTables(dir, kProcesses, kRows).empty();
    std::filesystem::remove_all(dir);
    return seconds;
}

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int SqliteWorker(const std::string& file, int process) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return 1;
    sqlite3_busy_timeout(db, 60000);
    Exec(db, "PRAGMA synchronous=OFF");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO kassa VALUES (?)", -1, &insert, nullptr);
    int failures = 0;
    for (int i = 0; i < kRows; ++i) {
        sqlite3_bind_int(insert, 1, process * 1000000 + i);
        const bool ok = Exec(db, "BEGIN IMMEDIATE") && sqlite3_step(insert) == SQLITE_DONE &&
                        Exec(db, "UPDATE laskuri SET n = n + 1") && Exec(db, "COMMIT");
        sqlite3_reset(insert);
        if (!ok) ++failures;
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return failures == 0 ? 0 : 1;
}

double RunSqlite(bool& correct) {
    const std::string dir = NewDirectory();
    const std::string file = dir + "/peer.db";
    {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        Exec(db,
             "CREATE TABLE kassa (v INTEGER); CREATE TABLE laskuri (n INTEGER); INSERT INTO laskuri VALUES "
             "(0)");
        sqlite3_close(db);
    }
    const auto start = Clock::now();
    correct = RunProcesses([&](int p) { return SqliteWorker(file, p); });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "SELECT (SELECT count(*) FROM kassa), (SELECT n FROM laskuri)", -1, &check,
                       nullptr);
    correct = correct && sqlite3_step(check) == SQLITE_ROW &&
              sqlite3_column_int(check, 0) == kProcesses * kRows &&
              sqlite3_column_int(check, 1) == kProcesses * kRows;
    sqlite3_finalize(check);
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
    return seconds;
}

void BM_AppendAndCount(benchmark::State& state) {
    double qdb = 0, sqlite = 0;
    for (auto _ : state) {
        bool qdbCorrect = false, sqliteCorrect = false;
        const double q = RunQdb(qdbCorrect);
        const double s = RunSqlite(sqliteCorrect);
        if (!qdbCorrect || !sqliteCorrect) {
            state.SkipWithError(!qdbCorrect ? "QDB lost rows or counts" : "SQLite lost rows or counts");
            return;
        }
        state.SetIterationTime(q);
        qdb += q;
        sqlite += s;
    }
    state.counters["qdb_ms"] = benchmark::Counter(qdb * 1000, benchmark::Counter::kAvgIterations);
    state.counters["sqlite_ms"] = benchmark::Counter(sqlite * 1000, benchmark::Counter::kAvgIterations);
    state.counters["QDB/SQLite"] = qdb / sqlite;
    state.SetItemsProcessed(int64_t(state.iterations()) * kProcesses * kRows);
}

}  // namespace

BENCHMARK(BM_AppendAndCount)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
