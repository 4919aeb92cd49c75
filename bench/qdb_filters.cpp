// Filters against SQLite's WHERE over the same rows in one program: a
// selective (0.1 %) and an unselective (50 %) condition, on a column with an
// index and on one without. Each case sets the condition, reads every row
// that passes and sums its IDs; QDB through an activated cursor filter,
// SQLite through a prepared SELECT. The counters give both times and the
// ratio QDB/SQLite (below 1: QDB is faster).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchEngineSupport.h"
#include "BenchTempDirectory.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"

using namespace qdb;
using bench::Check;
using bench::Clock;
using bench::QdbEngine;
using bench::Seconds;
using bench::TTimes;

namespace {

constexpr int32_t kRows = 1'000'000;

// GRP (indexed) and FREE (not) hold the same scrambled numbers 0 .. rows - 1.
int32_t Scrambled(int32_t i) {
    return int32_t((int64_t(i) * 7919) % kRows);
}

std::vector<TFieldDefinition> RowFields() {
    using bench::Field;
    std::vector<TFieldDefinition> fields = {
        Field(1, "ID", NativeType::Integer, 0), Field(2, "GRP", NativeType::Integer, 0),
        Field(3, "FREE", NativeType::Integer, 0), Field(4, "NAME", NativeType::String, 30)};
    AssignFieldOffsets(fields);
    return fields;
}

struct QdbTable : QdbEngine {
    explicit QdbTable(const std::string& path) : directory(session, "Bench", path + "/") {
        RegisterTableFiles();
        std::vector<TFieldDefinition> fields = RowFields();
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = TIndexDefinition::DefaultPrimary();
        indexes[1].Name = "GRP";
        indexes[1].FieldCount = 1;
        indexes[1].FieldNumbers[0] = 2;
        indexes[1].KeySize = 9;
        TDataTable* table =
            directory.CreateDataTable("rivit", 0, 0, 0, false, "", "", 4096, 512, 0, uint16_t(fields.size()),
                                      fields.data(), 1, indexes.data(), false, false);
        directory.CloseDataTable(table, false, false, false, false);
        Load();
        cursor = std::make_unique<TDataCursor>(directory);
        cursor->SetTableName("rivit");
        cursor->OpenCursor();
    }
    // Through the record writer, so the index on GRP is kept.
    void Load() {
        TDataCursor writer(directory);
        writer.SetTableName("rivit");
        writer.Exclusive = true;
        writer.OpenCursor();
        std::vector<uint8_t> image(writer.GetRecordSize());
        char name[32];
        for (int32_t i = 1; i <= kRows; ++i) {
            const int32_t group = Scrambled(i);
            std::snprintf(name, sizeof name, "Asiakas %07d", i);
            writer.ClearRecord(image.data());
            writer.PutField(1, image.data(), &i);
            writer.PutField(2, image.data(), &group);
            writer.PutField(3, image.data(), &group);
            writer.PutField(4, image.data(), name);
            writer.AppendRecord(image.data(), false);
        }
        writer.FlushBuffers(true, true, true, true, false);
        writer.CloseCursor();
    }
    TDataSession session{engine};
    TDataDirectory directory;
    std::unique_ptr<TDataCursor> cursor;
};

// Physical order sums the IDs; in the order of GRP the result also depends
// on the order the rows come in.
uint64_t Fold(uint64_t result, int32_t id, bool ordered) {
    return ordered ? result * 31 + uint64_t(id) : result + uint64_t(id);
}

uint64_t QdbFiltered(QdbTable& db, const std::string& condition, bool ordered = false) {
    TDataCursor& cursor = *db.cursor;
    cursor.SetIndexPos(ordered ? 1 : kPhysicalIndexPos);
    TFilter* filter =
        cursor.Filters().AddFilter(0, condition.c_str(), nullptr, true, nullptr, false, true, false, false);
    cursor.Filters().ActivateFilter(filter);
    std::vector<uint8_t> image(cursor.GetRecordSize());
    uint64_t result = 0;
    int32_t id = 0;
    bool isNull;
    cursor.SetToBegin();
    while (cursor.GetNextRecord(image.data()) == 0) {
        cursor.GetField(1, image.data(), &id, isNull);
        result = Fold(result, id, ordered);
    }
    cursor.Filters().DropFilter(filter);
    return result;
}

struct SqliteTable {
    explicit SqliteTable(const std::string& path) {
        Check(sqlite3_open((path + "/rivit.sqlite").c_str(), &db), db);
        Check(sqlite3_exec(db, "CREATE TABLE rivit (id INTEGER, grp INTEGER, free INTEGER, name TEXT)",
                           nullptr, nullptr, nullptr),
              db);
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(db, "INSERT INTO rivit VALUES (?, ?, ?, ?)", -1, &insert, nullptr), db);
        char name[32];
        for (int32_t i = 1; i <= kRows; ++i) {
            std::snprintf(name, sizeof name, "Asiakas %07d", i);
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_int(insert, 2, Scrambled(i));
            sqlite3_bind_int(insert, 3, Scrambled(i));
            sqlite3_bind_text(insert, 4, name, -1, SQLITE_TRANSIENT);
            Check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        Check(sqlite3_exec(db, "CREATE INDEX rivit_grp ON rivit (grp)", nullptr, nullptr, nullptr), db);
    }
    ~SqliteTable() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

uint64_t SqliteFiltered(SqliteTable& table, const std::string& condition, bool ordered = false) {
    sqlite3* db = table.db;
    sqlite3_stmt* select = nullptr;
    const std::string sql = "SELECT id FROM rivit WHERE " + condition + (ordered ? " ORDER BY grp" : "");
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr), db);
    uint64_t result = 0;
    while (sqlite3_step(select) == SQLITE_ROW) result = Fold(result, sqlite3_column_int(select, 0), ordered);
    sqlite3_finalize(select);
    return result;
}

// One table pair for all cases: loading a million rows twice per case would
// dwarf what is measured.
struct Tables {
    TempDirectory dir;
    QdbTable qdb{dir.Path()};
    SqliteTable sqlite{dir.Path()};
};

// Made on first use and removed by main before the engine's static state goes.
std::unique_ptr<Tables> g_tables;

Tables& SharedTables() {
    if (!g_tables) g_tables = std::make_unique<Tables>();
    return *g_tables;
}

// range(0): 1 for the indexed column; range(1): rows passing per million;
// range(2): 1 to read them in the order of the index on GRP.
void BM_Filter(benchmark::State& state) {
    const std::string column = state.range(0) ? "GRP" : "FREE";
    const std::string condition = column + " < " + std::to_string(state.range(1) * (kRows / 1'000'000));
    const bool ordered = state.range(2) != 0;
    Tables& tables = SharedTables();
    double qdbTotal = 0, sqliteTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const uint64_t qdbSum = QdbFiltered(tables.qdb, condition, ordered);
        const double qdbTime = Seconds(start);
        start = Clock::now();
        const uint64_t sqliteSum = SqliteFiltered(tables.sqlite, condition, ordered);
        const double sqliteTime = Seconds(start);
        if (qdbSum != sqliteSum) state.SkipWithError("the two results disagree");
        state.SetIterationTime(qdbTime);
        qdbTotal += qdbTime;
        sqliteTotal += sqliteTime;
    }
    state.counters["qdb_ms"] = benchmark::Counter(qdbTotal * 1000, benchmark::Counter::kAvgIterations);
    state.counters["sqlite_ms"] = benchmark::Counter(sqliteTotal * 1000, benchmark::Counter::kAvgIterations);
    state.counters["QDB/SQLite"] = qdbTotal / sqliteTotal;
    state.SetLabel(condition);
}

}  // namespace

BENCHMARK(BM_Filter)
    ->ArgNames({"indexed", "per_million", "in_grp_order"})
    ->Args({0, 1000, 0})
    ->Args({0, 500000, 0})
    ->Args({1, 1000, 0})
    ->Args({1, 500000, 0})
    ->Args({0, 1000, 1})
    ->Args({0, 100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_tables.reset();
    return 0;
}
