// The fixed cost of a statement on a small table, against SQLite on the same
// rows in the same program, at 1k, 20k and 1M rows: a prepared SELECT by key
// (primary, secondary, primary and an unindexed condition) opened, read and
// closed per run; a prepared ORDER BY an unindexed column
// with TOP 10 opened, read and closed per run; a 10 % range of the primary
// index walked through a table component (SetRange, every row, two fields
// read). SQLite runs its prepared statements (bind, step, reset). Both sides
// sum what they read and the sums must agree; the counters give both times
// and the ratio QDB/SQLite.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchEngineSupport.h"
#include "BenchRowTable.h"
#include "BenchTempDirectory.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"

using namespace qdb;
using bench::Check;
using bench::Clock;
using bench::Seconds;
using bench::TTimes;

namespace {

// An unindexed number in an order unrelated to the IDs, a few of them equal.
int32_t UOf(int32_t id, int32_t count) {
    return int32_t((int64_t(id) * 104729) % (int64_t(count) / 2 + 1));
}

struct Loaded {
    explicit Loaded(int32_t rows) : rows(rows) {
        database.SetDatabaseName("StatementBench" + std::to_string(rows));
        database.SetDirectory(dir.Path());
        database.Open();
        RegisterTableFiles();
        TDataDirectory& directory = *database.Handle();
        bench::CreateRowTable(directory);
        {
            TDataCursor cursor(directory);
            cursor.SetTableName("rivit");
            cursor.Exclusive = true;
            cursor.OpenCursor();
            std::vector<uint8_t> image(cursor.GetRecordSize());
            directory.StartTransaction(false, nullptr);
            for (int32_t id = 1; id <= rows; ++id) {
                const std::string name = bench::ScrambledName(id, rows);
                const double price = id * 0.25;
                cursor.ClearRecord(image.data());
                cursor.PutField(1, image.data(), &id);
                cursor.PutField(2, image.data(), name.c_str());
                const int32_t u = UOf(id, rows);
                cursor.PutField(3, image.data(), &price);
                cursor.PutField(4, image.data(), &u);
                cursor.AppendRecord(image.data(), false);
            }
            directory.CommitTransaction(false, true, false);
            cursor.CloseCursor();
        }
        Check(sqlite3_open((dir.Path() + "/rivit.sqlite").c_str(), &sqlite), sqlite);
        Exec("PRAGMA synchronous=OFF");
        Exec("CREATE TABLE rivit (id INTEGER PRIMARY KEY, name TEXT, price REAL, u INTEGER)");
        Exec("CREATE INDEX rivit_name ON rivit (name)");
        bench::InsertSqliteRows(sqlite, rows, [rows](int32_t id) { return UOf(id, rows); });
    }
    ~Loaded() { sqlite3_close(sqlite); }
    void Exec(const char* sql) { Check(sqlite3_exec(sqlite, sql, nullptr, nullptr, nullptr), sqlite); }

    static Loaded& Get(int32_t rows) {
        auto& slot = All()[rows];
        if (!slot) slot = std::make_unique<Loaded>(rows);
        return *slot;
    }
    static std::map<int32_t, std::unique_ptr<Loaded>>& All() {
        static std::map<int32_t, std::unique_ptr<Loaded>> loaded;
        return loaded;
    }

    int32_t rows;
    TempDirectory dir;
    TQDBDatabase database;
    sqlite3* sqlite = nullptr;
};

// About the same work per iteration at every size.
int32_t RunsFor(int32_t rows, int32_t perThousand) {
    return std::max(3, perThousand * 1000 / rows);
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
    return statement;
}

// The statements of the key select: by the primary key, by the secondary
// name index, and by the primary key ANDed with an unindexed condition.
struct TKeySelect {
    const char* qdb;
    const char* sqlite;
    bool byName;
};
constexpr TKeySelect kKeySelects[] = {
    {"SELECT NAME, PRICE FROM rivit WHERE ID = :id", "SELECT length(name), price FROM rivit WHERE id = ?",
     false},
    {"SELECT NAME, PRICE FROM rivit WHERE NAME = :id", "SELECT length(name), price FROM rivit WHERE name = ?",
     true},
    {"SELECT NAME, PRICE FROM rivit WHERE ID = :id AND U >= 0",
     "SELECT length(name), price FROM rivit WHERE id = ? AND u >= 0", false},
};

// Args: rows, statement (kKeySelects). Per run: the key set, Open, the row read, Close.
void BM_PreparedKeySelect(benchmark::State& state) {
    const int32_t rows = int32_t(state.range(0));
    const TKeySelect& statement = kKeySelects[state.range(1)];
    Loaded& data = Loaded::Get(rows);
    constexpr int32_t kRuns = 5000;
    std::mt19937 random(11);
    std::vector<int32_t> ids(kRuns);
    for (int32_t& id : ids) id = 1 + int32_t(random() % uint32_t(rows));
    std::vector<std::string> names;
    if (statement.byName)
        for (int32_t id : ids) names.push_back(bench::ScrambledName(id, rows));
    TQDBQuery query;
    query.SetDatabaseName(data.database.DatabaseName());
    query.SetSQL(statement.qdb);
    query.Prepare();
    vcl::TParam* id = query.ParamByName("id");
    sqlite3_stmt* select = Prepare(data.sqlite, statement.sqlite);
    TTimes times;
    std::string text;
    for (auto _ : state) {
        double qdbSum = 0;
        auto start = Clock::now();
        for (size_t run = 0; run < ids.size(); ++run) {
            if (statement.byName)
                id->SetAsString(names[run]);
            else
                id->SetAsInteger(ids[run]);
            query.Open();
            for (; !query.Eof(); query.Next()) {
                query.Fields()[0]->AsString(text);
                qdbSum += double(text.size()) + query.Fields()[1]->AsFloat();
            }
            query.Close();
        }
        const double qdbTime = Seconds(start);
        double sqliteSum = 0;
        start = Clock::now();
        for (size_t run = 0; run < ids.size(); ++run) {
            if (statement.byName)
                sqlite3_bind_text(select, 1, names[run].c_str(), int(names[run].size()), SQLITE_STATIC);
            else
                sqlite3_bind_int(select, 1, ids[run]);
            while (sqlite3_step(select) == SQLITE_ROW)
                sqliteSum += sqlite3_column_int(select, 0) + sqlite3_column_double(select, 1);
            sqlite3_reset(select);
        }
        times.Add(state, qdbTime, Seconds(start));
        if (qdbSum != sqliteSum) state.SkipWithError("the two engines read different rows");
    }
    sqlite3_finalize(select);
    times.Report(state, kRuns);
}

// Args: rows. Per run: Open, the ten rows read, Close.
void BM_PreparedTop10(benchmark::State& state) {
    const int32_t rows = int32_t(state.range(0));
    Loaded& data = Loaded::Get(rows);
    const int32_t runs = RunsFor(rows, 100);
    TQDBQuery query;
    query.SetDatabaseName(data.database.DatabaseName());
    query.SetSQL("SELECT U, ID FROM rivit ORDER BY U, ID TOP 10");
    query.Prepare();
    sqlite3_stmt* select = Prepare(data.sqlite, "SELECT u, id FROM rivit ORDER BY u, id LIMIT 10");
    TTimes times;
    for (auto _ : state) {
        int64_t qdbSum = 0, qdbRows = 0;
        auto start = Clock::now();
        for (int32_t run = 0; run < runs; ++run) {
            query.Open();
            for (; !query.Eof(); query.Next()) {
                qdbSum += query.Fields()[0]->AsInteger() * 7 + query.Fields()[1]->AsInteger();
                ++qdbRows;
            }
            query.Close();
        }
        const double qdbTime = Seconds(start);
        int64_t sqliteSum = 0, sqliteRows = 0;
        start = Clock::now();
        for (int32_t run = 0; run < runs; ++run) {
            while (sqlite3_step(select) == SQLITE_ROW) {
                sqliteSum += sqlite3_column_int(select, 0) * 7 + sqlite3_column_int(select, 1);
                ++sqliteRows;
            }
            sqlite3_reset(select);
        }
        times.Add(state, qdbTime, Seconds(start));
        if (qdbSum != sqliteSum || qdbRows != sqliteRows || qdbRows != int64_t(runs) * 10)
            state.SkipWithError("the two engines gave different rows");
    }
    sqlite3_finalize(select);
    times.Report(state, runs);
}

// Args: rows. Per run: SetRange over 10 % of the IDs, every row walked, two fields read.
void BM_TableRange(benchmark::State& state) {
    const int32_t rows = int32_t(state.range(0));
    Loaded& data = Loaded::Get(rows);
    const int32_t runs = RunsFor(rows, 100);
    const int32_t low = rows * 45 / 100;
    const int32_t high = low + rows / 10 - 1;
    TQDBTable table;
    table.SetDatabaseName(data.database.DatabaseName());
    table.SetTableName("rivit");
    table.Open();
    vcl::TField* nameField = table.FieldByName("NAME");
    vcl::TField* priceField = table.FieldByName("PRICE");
    sqlite3_stmt* select =
        Prepare(data.sqlite, "SELECT length(name), price FROM rivit WHERE id BETWEEN ? AND ?");
    TTimes times;
    std::string text;
    for (auto _ : state) {
        double qdbSum = 0;
        auto start = Clock::now();
        for (int32_t run = 0; run < runs; ++run) {
            table.SetRange({vcl::Variant(low)}, {vcl::Variant(high)});
            for (; !table.Eof(); table.Next()) {
                nameField->AsString(text);
                qdbSum += double(text.size()) + priceField->AsFloat();
            }
            table.CancelRange();
        }
        const double qdbTime = Seconds(start);
        double sqliteSum = 0;
        start = Clock::now();
        for (int32_t run = 0; run < runs; ++run) {
            sqlite3_bind_int(select, 1, low);
            sqlite3_bind_int(select, 2, high);
            while (sqlite3_step(select) == SQLITE_ROW)
                sqliteSum += sqlite3_column_int(select, 0) + sqlite3_column_double(select, 1);
            sqlite3_reset(select);
        }
        times.Add(state, qdbTime, Seconds(start));
        if (qdbSum != sqliteSum) state.SkipWithError("the two ranges disagree");
    }
    sqlite3_finalize(select);
    table.Close();
    times.Report(state, runs);
}

}  // namespace

BENCHMARK(BM_PreparedKeySelect)
    ->ArgNames({"rows", "statement"})
    ->ArgsProduct({{1000, 20000, 1000000}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PreparedTop10)->Apply(bench::AtRowCounts);
BENCHMARK(BM_TableRange)->Apply(bench::AtRowCounts);

// The loaded tables close before the engine's own statics go.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Loaded::All().clear();
    return 0;
}
