// Lookups through the table component: FindKey on the primary index (ID) and
// on a secondary index (NAME), reading two fields of the row found, on a
// table opened shared and on the same table opened exclusive, against SQLite's
// prepared SELECT by the same key on the same rows, at 1k, 20k and 1M rows.
// An exclusive table takes no lock and looks for no one else's changes, so it
// must be no slower than a shared one. Both sides sum what they read and the
// sums must agree.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

// Loads the same generated rows into an engine table and a SQLite file, then times one list of
// random keys against both. Loaded keeps one data set per row count and BM_TableFindKey fetches it
// through Loaded::Get, so the first run at a size pays for the load and later runs at that size
// share it. Keys are drawn and the statement is prepared before the clock starts. In an iteration
// the engine does its lookups first, then SQLite, and the sums are compared once both times are
// taken.
constexpr int32_t kLookups = 20000;

struct Loaded {
    explicit Loaded(int32_t rows) : rows(rows) {
        database.SetDatabaseName("LookupBench" + std::to_string(rows));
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
            // One transaction spans the whole load, so a million appends do not each commit on
            // their own.
            directory.StartTransaction(false, nullptr);
            for (int32_t id = 1; id <= rows; ++id) {
                const std::string name = bench::ScrambledName(id, rows);
                // Quarters are exact in a double, as is their sum here, which is what allows the
                // exact comparison of sums in BM_TableFindKey.
                const double price = id * 0.25;
                // The image is reused from row to row, so it is cleared before the new fields go
                // in.
                cursor.ClearRecord(image.data());
                cursor.PutField(1, image.data(), &id);
                cursor.PutField(2, image.data(), name.c_str());
                cursor.PutField(3, image.data(), &price);
                cursor.AppendRecord(image.data(), false);
            }
            directory.CommitTransaction(false, true, false);
            // The exclusive cursor is closed before BM_TableFindKey opens the same table through
            // its own component.
            cursor.CloseCursor();
        }
        Check(sqlite3_open((dir.Path() + "/rivit.sqlite").c_str(), &sqlite), sqlite);
        Exec("PRAGMA synchronous=OFF");
        Exec("CREATE TABLE rivit (id INTEGER PRIMARY KEY, name TEXT, price REAL)");
        // Gives SQLite a secondary index on name to match the engine's index chosen in the by-name
        // runs.
        Exec("CREATE INDEX rivit_name ON rivit (name)");
        bench::InsertSqliteRows(sqlite, rows);
    }
    ~Loaded() { sqlite3_close(sqlite); }
    void Exec(const char* sql) { Check(sqlite3_exec(sqlite, sql, nullptr, nullptr, nullptr), sqlite); }

    static Loaded& Get(int32_t rows) {
        // A size seen for the first time gets an empty slot here. If loading throws, the slot
        // stays empty and the next call tries again.
        auto& slot = All()[rows];
        if (!slot) slot = std::make_unique<Loaded>(rows);
        return *slot;
    }
    static std::map<int32_t, std::unique_ptr<Loaded>>& All() {
        static std::map<int32_t, std::unique_ptr<Loaded>> loaded;
        return loaded;
    }

    int32_t rows;
    // Declared before the database, so it is destroyed after it: the directory outlives the open
    // database.
    TempDirectory dir;
    TQDBDatabase database;
    sqlite3* sqlite = nullptr;
};

// Args: rows, by name (1) or by ID (0), the table opened exclusive (1).
void BM_TableFindKey(benchmark::State& state) {
    const int32_t rows = int32_t(state.range(0));
    const bool byName = state.range(1) != 0;
    Loaded& data = Loaded::Get(rows);
    TQDBTable table;
    table.SetDatabaseName(data.database.DatabaseName());
    table.SetTableName("rivit");
    // The mode and the index are both chosen before Open. Without an index name the lookups go by
    // the primary index on ID.
    table.SetExclusive(state.range(2) != 0);
    if (byName) table.SetIndexName("Name");
    table.Open();
    vcl::TField* idField = table.FieldByName("ID");
    vcl::TField* nameField = table.FieldByName("NAME");
    vcl::TField* priceField = table.FieldByName("PRICE");
    // The fixed seed gives every mode the same keys at a given size. The remainder plus one keeps
    // ids in 1 to rows, and an id may come up more than once.
    std::mt19937 random(42);
    std::vector<int32_t> ids(kLookups);
    for (int32_t& id : ids) id = 1 + int32_t(random() % uint32_t(rows));
    std::vector<std::string> names;
    for (int32_t id : ids) names.push_back(bench::ScrambledName(id, rows));
    sqlite3_stmt* select = nullptr;
    // By ID the name's length stands for reading it. SQLite's length counts characters while
    // text.size() below counts bytes, so the sums rely on names where the two are equal.
    Check(sqlite3_prepare_v2(data.sqlite,
                             byName ? "SELECT id, price FROM rivit WHERE name = ?"
                                    : "SELECT length(name), price FROM rivit WHERE id = ?",
                             -1, &select, nullptr),
          data.sqlite);
    TTimes times;
    std::string text;
    for (auto _ : state) {
        double qdbSum = 0;
        auto start = Clock::now();
        for (int32_t k = 0; k < kLookups; ++k) {
            const bool found = byName ? table.FindKey({vcl::Variant(names[size_t(k)])})
                                      : table.FindKey({vcl::Variant(ids[size_t(k)])});
            // A miss adds nothing, so a row found by only one engine shows up as a difference in
            // the sums.
            if (!found) continue;
            if (byName) {
                qdbSum += idField->AsInteger();
            } else {
                nameField->AsString(text);
                qdbSum += double(text.size());
            }
            qdbSum += priceField->AsFloat();
        }
        const double qdbTime = Seconds(start);
        double sqliteSum = 0;
        start = Clock::now();
        for (int32_t k = 0; k < kLookups; ++k) {
            // SQLITE_STATIC makes SQLite use the string in place. That holds because names is not
            // changed while the statement is in use.
            if (byName)
                sqlite3_bind_text(select, 1, names[size_t(k)].c_str(), int(names[size_t(k)].size()),
                                  SQLITE_STATIC);
            else
                sqlite3_bind_int(select, 1, ids[size_t(k)]);
            // This reads every match while FindKey stops on one row, so by name the sums agree
            // only if names are unique.
            while (sqlite3_step(select) == SQLITE_ROW)
                sqliteSum += sqlite3_column_int(select, 0) + sqlite3_column_double(select, 1);
            // A stepped statement must be reset before the next key can be bound to it.
            sqlite3_reset(select);
        }
        times.Add(state, qdbTime, Seconds(start));
        if (qdbSum != sqliteSum) state.SkipWithError("the two engines found different rows");
    }
    sqlite3_finalize(select);
    table.Close();
    times.Report(state, kLookups);
}

}  // namespace

// Three sizes, two keys and two modes make twelve runs of three iterations each.
BENCHMARK(BM_TableFindKey)
    ->ArgNames({"rows", "by_name", "exclusive"})
    ->ArgsProduct({{1000, 20000, 1000000}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The loaded tables close before the engine's own statics go.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize takes the flags it knows out of argv. Anything left ends the program before a
    // table is loaded.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Loaded::All().clear();
    return 0;
}
