// Indexed tables: a QDB table with a primary index (ID) and a secondary
// index (NAME) against an SQLite table with the same two indexes, on the same
// rows in the same program. Each case reports both times and the ratio
// QDB/SQLite (below 1: QDB is faster), with the default cache sizes of both
// engines and with caches of 64 MB.
//
// Inserts go through the cursor's record writes (every index kept) inside one
// transaction, and row by row (each row its own write; SQLite in autocommit
// with synchronous off, as QDB does not sync either). Lookups, a 10% range of
// the primary index and going to the n-th row by name run on 1M-row tables
// built once per cache size.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchEngineSupport.h"
#include "BenchTempDirectory.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorFinder.h"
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

// 67,108,864 bytes. QDB gets this value for its index buffers and again for its data buffers;
// SQLite gets the same 64 MB as one cache, written in its own unit.
constexpr int32_t kBigCache = 64 * 1024 * 1024;
constexpr int32_t kLookups = 100000;

// The numbers 1 to 3 are how PutField, GetField and the index definitions refer to these columns,
// and the SQLite table declares its columns in the same order. Offsets are assigned once the list
// is complete.
std::vector<TFieldDefinition> RowFields() {
    using bench::Field;
    std::vector<TFieldDefinition> fields = {Field(1, "ID", NativeType::Integer, 0),
                                            Field(2, "NAME", NativeType::String, 40),
                                            Field(3, "PRICE", NativeType::Float, 0)};
    AssignFieldOffsets(fields);
    return fields;
}

struct QdbDatabase {
    QdbDatabase(const std::string& path, bool bigCache) {
        // The limits are in place before Initialize and before a table is opened. Without bigCache
        // they are not touched, so the engine's defaults apply.
        if (bigCache) {
            engine.MaxTableIndexBufferSize = kBigCache;
            engine.MaxTableDataBufferSize = kBigCache;
        }
        engine.Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", "");
        session = std::make_unique<TDataSession>(engine);
        directory = std::make_unique<TDataDirectory>(*session, "Bench", path + "/");
        RegisterTableFiles();
        std::vector<TFieldDefinition> fields = RowFields();
        // Only the first two slots are filled. Position 0 is the index on ID and position 1 the
        // one on NAME; SetIndexPos and Find in the cases below use these same positions, so the
        // order here must not change.
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = bench::FieldIndex(fields, "", 1, true, icNone);
        indexes[1] = bench::FieldIndex(fields, "Name", 2, false, icFull);
        TDataTable* table =
            directory->CreateDataTable("rivit", 0, 0, 0, false, "", "", 4096, 512, 0, uint16_t(fields.size()),
                                       fields.data(), 1, indexes.data(), false, false);
        directory->CloseDataTable(table, false, false, false, false);
        // One cursor serves the inserts and all reading cases, so its index position and range
        // carry over from one case to the next. Each reading case therefore sets the position it
        // needs.
        cursor = std::make_unique<TDataCursor>(*directory);
        cursor->SetTableName("rivit");
        cursor->OpenCursor();
    }
    // The cursor was made from the directory, the directory from the session and the session from
    // the engine, so they are released in the opposite order. The engine is a plain member and
    // still exists while this body runs.
    ~QdbDatabase() {
        cursor.reset();
        directory.reset();
        session.reset();
    }
    TDataEngine engine;
    std::unique_ptr<TDataSession> session;
    std::unique_ptr<TDataDirectory> directory;
    std::unique_ptr<TDataCursor> cursor;
};

// Builds a zero-filled record image and puts the three fields in it. PutField takes a pointer to
// the value, so the C++ type has to fit the column: int32_t, C string, double. The image serves as
// a row to append, and also as a search key and as a range bound. The price is exact in a double
// (id 7 gives 1.75), so both engines hold equal values.
std::vector<uint8_t> QdbRow(TDataCursor& cursor, int32_t id, const std::string& name) {
    std::vector<uint8_t> image(cursor.GetRecordSize());
    const double price = id * 0.25;
    cursor.PutField(1, image.data(), &id);
    cursor.PutField(2, image.data(), name.c_str());
    cursor.PutField(3, image.data(), &price);
    return image;
}

// IDs run from 1 to count. The names are derived from both the ID and count, so whoever looks a
// row up by name later must pass the same count.
void QdbInsert(QdbDatabase& db, int32_t count, bool oneTransaction) {
    if (oneTransaction) db.directory->StartTransaction(false, nullptr);
    for (int32_t id = 1; id <= count; ++id) {
        auto image = QdbRow(*db.cursor, id, bench::ScrambledName(id, count));
        db.cursor->AppendRecord(image.data(), false);
    }
    if (oneTransaction) db.directory->CommitTransaction(false, true, false);
}

struct SqliteDatabase {
    SqliteDatabase(const std::string& path, bool bigCache) {
        Check(sqlite3_open((path + "/rivit.sqlite").c_str(), &db), db);
        Exec("PRAGMA synchronous=OFF");
        // A negative cache_size is in units of 1024 bytes: 65536 * 1024 = 67,108,864, equal to
        // kBigCache.
        if (bigCache) Exec("PRAGMA cache_size=-65536");
        Exec("CREATE TABLE rivit (id INTEGER PRIMARY KEY, name TEXT, price REAL)");
        // Created while the table is empty, so that every insert has to maintain it, as in the QDB
        // table.
        Exec("CREATE INDEX rivit_name ON rivit (name)");
    }
    // sqlite3_close refuses to close while a statement is still open, so each user of Prepare
    // finalizes its statement before the database goes.
    ~SqliteDatabase() { sqlite3_close(db); }
    void Exec(const char* sql) { Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        Check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db);
        return statement;
    }
    sqlite3* db = nullptr;
};

void SqliteInsert(SqliteDatabase& db, int32_t count, bool oneTransaction) {
    if (oneTransaction) db.Exec("BEGIN");
    sqlite3_stmt* insert = db.Prepare("INSERT INTO rivit VALUES (?, ?, ?)");
    for (int32_t id = 1; id <= count; ++id) {
        const std::string name = bench::ScrambledName(id, count);
        sqlite3_bind_int(insert, 1, id);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on the life
        // of name, which ends with this pass of the loop.
        sqlite3_bind_text(insert, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, id * 0.25);
        Check(sqlite3_step(insert), db.db);
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (oneTransaction) db.Exec("COMMIT");
}

// Args: rows, one transaction (1) or row by row (0), big caches (1).
void BM_Insert(benchmark::State& state) {
    // The environment variable takes precedence over the case's row argument, for both engines and
    // for the report.
    const int32_t count = getenv("QDB_BENCH_ROWS") ? atoi(getenv("QDB_BENCH_ROWS")) : int32_t(state.range(0));
    const bool oneTransaction = state.range(1) != 0;
    const bool bigCache = state.range(2) != 0;
    TTimes times;
    for (auto _ : state) {
        // Each iteration starts from empty tables, made before the clock starts. The directory is
        // declared first and so destroyed last, after both databases have closed their files.
        TempDirectory dir;
        QdbDatabase qdb(dir.Path(), bigCache);
        SqliteDatabase sqlite(dir.Path(), bigCache);
        auto start = Clock::now();
        QdbInsert(qdb, count, oneTransaction);
        const double qdbTime = Seconds(start);
        start = Clock::now();
        SqliteInsert(sqlite, count, oneTransaction);
        times.Add(state, qdbTime, Seconds(start));
        if (qdb.cursor->GetTotalRecordCount() != count) state.SkipWithError("rows missing");
    }
    times.Report(state, count);
}

// The 1M-row tables of one cache size, built once for the reading cases.
struct Loaded {
    // Read once at program start. It must be positive, because the cases below take random numbers
    // modulo kRows.
    static inline const int32_t kRows = getenv("QDB_BENCH_ROWS") ? atoi(getenv("QDB_BENCH_ROWS")) : 1000000;
    explicit Loaded(bool bigCache) : qdb(dir.Path(), bigCache), sqlite(dir.Path(), bigCache) {
        QdbInsert(qdb, kRows, true);
        SqliteInsert(sqlite, kRows, true);
    }
    // Keyed by big cache or not. The map is reached through a function so that main can empty it
    // while the program is still running.
    static std::map<bool, std::unique_ptr<Loaded>>& All() {
        static std::map<bool, std::unique_ptr<Loaded>> loaded;
        return loaded;
    }
    static Loaded& Get(bool bigCache) {
        // A new key gives an empty slot, and the loading happens then. Callers ask for the tables
        // before their timed loop, so this cost stays out of the results. The reference is valid
        // until main clears the map.
        auto& slot = All()[bigCache];
        if (!slot) slot = std::make_unique<Loaded>(bigCache);
        return *slot;
    }
    TempDirectory dir;
    QdbDatabase qdb;
    SqliteDatabase sqlite;
};

// The table's cursor reopened exclusive for the scope's life, then shared again.
struct ExclusiveCursor {
    // The flag is changed only while the cursor is closed. The cursor object itself stays the
    // same, so references to it remain valid.
    ExclusiveCursor(QdbDatabase& db, bool exclusive) : db(db), exclusive(exclusive) {
        if (!exclusive) return;
        db.cursor->CloseCursor();
        db.cursor->Exclusive = true;
        db.cursor->OpenCursor();
    }
    // The next case gets the same loaded tables and expects the cursor shared.
    ~ExclusiveCursor() {
        if (!exclusive) return;
        db.cursor->CloseCursor();
        db.cursor->Exclusive = false;
        db.cursor->OpenCursor();
    }
    QdbDatabase& db;
    bool exclusive;
};

// Args: 0 by ID, 1 by name; big caches; the table opened exclusive.
void BM_PointLookup(benchmark::State& state) {
    const bool byName = state.range(0) != 0;
    Loaded& data = Loaded::Get(state.range(1) != 0);
    ExclusiveCursor exclusive(data.qdb, state.range(2) != 0);
    TDataCursor& cursor = *data.qdb.cursor;
    std::mt19937 random(42);
    std::vector<int32_t> ids(kLookups);
    // The fixed seed gives both engines, and every variant of the case, the same IDs. They lie in
    // 1 .. kRows, so each one exists; with a million rows a draw of 2,500,007 becomes ID 500,008.
    // Repeats are possible and count each time.
    for (int32_t& id : ids) id = 1 + int32_t(random() % uint32_t(Loaded::kRows));
    sqlite3_stmt* select = data.sqlite.Prepare(byName ? "SELECT id, price FROM rivit WHERE name = ?"
                                                      : "SELECT name, price FROM rivit WHERE id = ?");
    std::vector<uint8_t> result(cursor.GetRecordSize());
    TTimes times;
    for (auto _ : state) {
        cursor.SetIndexPos(byName ? 1 : 0);
        int64_t found = 0;
        auto start = Clock::now();
        for (int32_t id : ids) {
            // The key is passed as a whole record image; the index position given to Find decides
            // which index is searched.
            auto search = QdbRow(cursor, id, bench::ScrambledName(id, Loaded::kRows));
            found +=
                cursor.Finder().Find(false, search.data(), byName ? 1 : 0, false, 0, result.data()) ? 1 : 0;
        }
        const double qdbTime = Seconds(start);
        int64_t sqliteFound = 0;
        start = Clock::now();
        for (int32_t id : ids) {
            if (byName) {
                const std::string name = bench::ScrambledName(id, Loaded::kRows);
                sqlite3_bind_text(select, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int(select, 1, id);
            }
            while (sqlite3_step(select) == SQLITE_ROW) ++sqliteFound;
            sqlite3_reset(select);
        }
        times.Add(state, qdbTime, Seconds(start));
        // The counts must match exactly. As every row SQLite returns is counted, a name shared by
        // two rows would fail the run just as a missing one would.
        if (found != kLookups || sqliteFound != kLookups) state.SkipWithError("lookups missed");
    }
    sqlite3_finalize(select);
    times.Report(state, kLookups);
}

// 10% of the rows by a range of the primary index, every field read.
void BM_RangeScan(benchmark::State& state) {
    Loaded& data = Loaded::Get(state.range(0) != 0);
    TDataCursor& cursor = *data.qdb.cursor;
    // With a million rows the range is 450,000 to 549,999, both ends included: 100,000 rows, the
    // number given to Report. The product stays within int32_t up to 47,721,858 rows.
    const int32_t low = Loaded::kRows * 45 / 100;
    const int32_t high = low + Loaded::kRows / 10 - 1;
    sqlite3_stmt* select = data.sqlite.Prepare("SELECT id, name, price FROM rivit WHERE id BETWEEN ? AND ?");
    std::vector<uint8_t> image(cursor.GetRecordSize());
    TTimes times;
    for (auto _ : state) {
        cursor.SetIndexPos(0);
        auto start = Clock::now();
        // The range is on the ID alone, so the names in the two bounds are left empty.
        auto begin = QdbRow(cursor, low, "");
        auto end = QdbRow(cursor, high, "");
        cursor.SetRange(false, begin.data(), 0, end.data(), 0);
        // Moves to the first row of the range just set, from which GetNextRecord goes on until it
        // returns something other than 0.
        cursor.SetToBegin();
        int64_t sum = 0;
        int32_t id = 0;
        double price = 0;
        // Room for the 40 characters of NAME and the terminator.
        char name[48];
        bool isNull;
        while (cursor.GetNextRecord(image.data()) == 0) {
            cursor.GetField(1, image.data(), &id, isNull);
            cursor.GetField(2, image.data(), name, isNull);
            cursor.GetField(3, image.data(), &price, isNull);
            // Using a part of every field shows that all three were read alike. Prices are cut to
            // whole numbers: ID 450,001 adds 112,500 for 112,500.25. The first letter is a signed
            // or unsigned char here and an unsigned one below, which agree for ASCII names.
            sum += id + name[0] + int64_t(price);
        }
        // Without this the shared cursor would stay limited to these rows in later cases.
        cursor.ResetRange();
        const double qdbTime = Seconds(start);
        int64_t sqliteSum = 0;
        start = Clock::now();
        sqlite3_bind_int(select, 1, low);
        sqlite3_bind_int(select, 2, high);
        while (sqlite3_step(select) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(select, 1);
            sqliteSum += sqlite3_column_int(select, 0) + (text ? text[0] : 0) +
                         int64_t(sqlite3_column_double(select, 2));
        }
        sqlite3_reset(select);
        times.Add(state, qdbTime, Seconds(start));
        if (sum != sqliteSum) state.SkipWithError("the two ranges disagree");
    }
    sqlite3_finalize(select);
    times.Report(state, Loaded::kRows / 10);
}

// The n-th row in name order: QDB descends by its subtree counts, SQLite
// steps over n rows of its index (OFFSET).
void BM_GotoRecordNumber(benchmark::State& state) {
    // Kept small because of SQLite's side: at an average offset near 500,000 rows, 200 gotos step
    // over about 100 million index entries per iteration.
    constexpr int32_t kGotos = 200;
    Loaded& data = Loaded::Get(state.range(0) != 0);
    TDataCursor& cursor = *data.qdb.cursor;
    std::mt19937 random(7);
    std::vector<int32_t> numbers(kGotos);
    for (int32_t& n : numbers) n = 1 + int32_t(random() % uint32_t(Loaded::kRows));
    sqlite3_stmt* select = data.sqlite.Prepare("SELECT id FROM rivit ORDER BY name LIMIT 1 OFFSET ?");
    std::vector<uint8_t> image(cursor.GetRecordSize());
    TTimes times;
    for (auto _ : state) {
        cursor.SetIndexPos(1);
        std::vector<int32_t> qdbIds, sqliteIds;
        auto start = Clock::now();
        for (int32_t n : numbers) {
            cursor.SetToRecordNumber(n);
            cursor.GetCurrentRecord(image.data(), false);
            int32_t id = 0;
            bool isNull;
            cursor.GetField(1, image.data(), &id, isNull);
            qdbIds.push_back(id);
        }
        const double qdbTime = Seconds(start);
        start = Clock::now();
        for (int32_t n : numbers) {
            // Record numbers start at 1 and OFFSET at 0, so record 1 is OFFSET 0.
            sqlite3_bind_int(select, 1, n - 1);
            if (sqlite3_step(select) == SQLITE_ROW) sqliteIds.push_back(sqlite3_column_int(select, 0));
            sqlite3_reset(select);
        }
        times.Add(state, qdbTime, Seconds(start));
        // Compared position by position; a row SQLite does not find adds nothing, so the lists
        // then differ in length. Equality depends on both engines sorting the names alike and on
        // no two names being equal.
        if (qdbIds != sqliteIds) state.SkipWithError("the n-th rows disagree");
    }
    sqlite3_finalize(select);
    times.Report(state, kGotos);
}

}  // namespace

// The arguments arrive as state.range(0), (1) and (2) in the order of the names. One iteration is
// enough work, as each builds and fills both tables anew.
BENCHMARK(BM_Insert)
    ->ArgNames({"rows", "one_txn", "big_cache"})
    ->Args({1000000, 1, 0})
    ->Args({1000000, 1, 1})
    ->Args({1000000, 0, 0})
    ->Args({1000000, 0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// The exclusive variants run by ID only, on the tables already loaded for the shared ones.
BENCHMARK(BM_PointLookup)
    ->ArgNames({"by_name", "big_cache", "exclusive"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_RangeScan)
    ->ArgNames({"big_cache"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_GotoRecordNumber)
    ->ArgNames({"big_cache"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The loaded tables close before the engine's own statics go.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows; anything left over ends the program before a
    // table is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Loaded::All().clear();
    return 0;
}
