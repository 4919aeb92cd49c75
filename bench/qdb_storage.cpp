// Appending and scanning 100-byte records in physical order: a QDB table
// through its cursor against an SQLite table with the same rows, in the same
// program. Each case runs both and reports the times and the ratio QDB/SQLite
// (below 1: QDB is faster). QDB appends through an exclusive cursor and
// SQLite inside one transaction, so both write the rows in bulk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"
#include "BenchEngineSupport.h"
#include "BenchTempDirectory.h"

using namespace qdb;
using bench::Check;
using bench::Clock;
using bench::Seconds;
using bench::QdbEngine;
using bench::TTimes;

namespace {

// 25-byte header + ID (4 + 1) + NAME (51 + 1) + PRICE (8 + 1) + TOTAL (8 + 1) = 100.
std::vector<TFieldDefinition> RowFields() {
    using bench::Field;
    // Field numbers are 1-based and are what PutField and GetField address below; the last
    // argument is the text length, 0 for the numeric fields.
    std::vector<TFieldDefinition> fields = {
        Field(1, "ID", NativeType::Integer, 0), Field(2, "NAME", NativeType::String, 50),
        Field(3, "PRICE", NativeType::Float, 0), Field(4, "TOTAL", NativeType::LargeInt, 0)};
    AssignFieldOffsets(fields);
    return fields;
}

// Row 100 gives "Asiakas 0000100, Esimerkkikatu 3", since 100 % 97 = 3. With seven digits or fewer
// the text is at most 33 characters, so it fits both the buffer and the 50 characters of NAME.
std::string NameOf(int32_t i) {
    char text[64];
    std::snprintf(text, sizeof text, "Asiakas %07d, Esimerkkikatu %d", i, i % 97);
    return text;
}


// The engine is set up before the database opens its lock file.
struct QdbTable : QdbEngine {
    explicit QdbTable(const std::string& path) : directory(session, "Bench", path + "/") {
        RegisterTableFiles();
        std::vector<TFieldDefinition> fields = RowFields();
        // Only slot 0 is filled and the index count passed below is 0, so no secondary index is
        // kept up during the append.
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = TIndexDefinition::DefaultPrimary();
        TDataTable* table =
            directory.CreateDataTable("rivit", 0, 0, 0, false, "", "", 4096, 512, 0, uint16_t(fields.size()),
                                      fields.data(), 0, indexes.data(), false, false);
        // Creation ends here with the table closed; QdbAppend and QdbScan each open it again by
        // name through their own cursor.
        directory.CloseDataTable(table, false, false, false, false);
    }
    // Must stay declared before directory: members are built in declaration order, and directory
    // takes the session in its constructor. Destruction runs the other way, directory first.
    TDataSession session{engine};
    TDataDirectory directory;
};

// Writes rows 1..count by filling storage records directly instead of calling AppendRecord, so the
// ID, hash, status and record count are all set by hand here. The open, the flush and the close
// are part of the time BM_Append measures.
void QdbAppend(QdbTable& db, int32_t count) {
    TDataCursor cursor(db.directory);
    cursor.SetTableName("rivit");
    cursor.Exclusive = true;
    cursor.OpenCursor();
    // The cast is unchecked: it relies on the table's files being TTableFiles, the kind registered
    // in the QdbTable constructor.
    TDataFile& file = static_cast<TTableFiles&>(cursor.GetDataTable()->Files()).Data();
    std::vector<uint8_t> image(cursor.GetRecordSize());
    for (int32_t i = 1; i <= count; ++i) {
        const std::string name = NameOf(i);
        const double price = i * 0.5;
        const int64_t total = int64_t(i) * 3;
        // One image serves every row, so it is cleared before the fields of the next one go in.
        cursor.ClearRecord(image.data());
        cursor.PutField(1, image.data(), &i);
        cursor.PutField(2, image.data(), name.c_str());
        cursor.PutField(3, image.data(), &price);
        cursor.PutField(4, image.data(), &total);
        TRecord* record = nullptr;
        // The work is in the condition: the call is repeated until it returns true, with record
        // then pointing at the slot to fill.
        while (!cursor.FreeChains().GetNextFreeRecord(record)) {
        }
        // The copy overwrites the whole record, so it has to come before the record ID is set. The
        // hash is calculated from those same bytes and therefore follows both.
        std::copy(image.begin(), image.end(), record->Data());
        cursor.Rules().SetRecordID(record->Data(), false);
        record->SetHash(cursor.CalcRecordHash(record->Data()));
        record->SetStatus(kRecordLive);
        cursor.PutRecord(record);
        file.IncRecordCount();
    }
    cursor.FlushBuffers(true, true, true, false, false);
    cursor.CloseCursor();
}

// Adds up a checksum over all four fields, which forces each one to be read. Row 1 gives 1 + 3 + 0
// + 65 = 69: ID, TOTAL, 0.5 cut to 0, and the letter A. SqliteScan must use the same formula, as
// BM_PhysicalScan compares the two sums.
int64_t QdbScan(QdbTable& db) {
    TDataCursor cursor(db.directory);
    cursor.SetTableName("rivit");
    cursor.OpenCursor();
    std::vector<uint8_t> image(cursor.GetRecordSize());
    int64_t sum = 0;
    int32_t id = 0;
    double price = 0;
    int64_t total = 0;
    char name[52];
    // Filled by GetField but not looked at, because QdbAppend gives every field of every row a
    // value.
    bool isNull;
    cursor.SetToBegin();
    // 0 means a row was read; any other result ends the scan.
    while (cursor.GetNextRecord(image.data()) == 0) {
        cursor.GetField(1, image.data(), &id, isNull);
        cursor.GetField(2, image.data(), name, isNull);
        cursor.GetField(3, image.data(), &price, isNull);
        cursor.GetField(4, image.data(), &total, isNull);
        sum += id + total + int64_t(price) + name[0];
    }
    cursor.CloseCursor();
    return sum;
}

struct SqliteTable {
    explicit SqliteTable(const std::string& path) {
        Check(sqlite3_open((path + "/rivit.sqlite").c_str(), &db), db);
        // The id is a plain INTEGER, not a PRIMARY KEY, so SQLite numbers the rows itself and has
        // no index to maintain, and a full scan follows insertion order.
        Check(sqlite3_exec(db, "CREATE TABLE rivit (id INTEGER, name TEXT, price REAL, total INTEGER)",
                           nullptr, nullptr, nullptr),
              db);
    }
    ~SqliteTable() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

void SqliteAppend(SqliteTable& table, int32_t count) {
    sqlite3* db = table.db;
    // Without an explicit transaction SQLite would commit after each INSERT, and the commits would
    // dominate the time.
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO rivit VALUES (?, ?, ?, ?)", -1, &insert, nullptr), db);
    for (int32_t i = 1; i <= count; ++i) {
        const std::string name = NameOf(i);
        sqlite3_bind_int(insert, 1, i);
        // SQLITE_TRANSIENT makes SQLite take its own copy; name dies at the end of each pass while
        // the binding outlives sqlite3_reset.
        sqlite3_bind_text(insert, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, i * 0.5);
        sqlite3_bind_int64(insert, 4, int64_t(i) * 3);
        Check(sqlite3_step(insert), db);
        // The statement has to be reset before new values can be bound for the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// The counterpart of QdbScan with the same checksum. The sum needs 64 bits: at 1M rows it passes 2
// * 10^12.
int64_t SqliteScan(SqliteTable& table) {
    sqlite3* db = table.db;
    sqlite3_stmt* select = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT id, name, price, total FROM rivit", -1, &select, nullptr), db);
    int64_t sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        // The pointer belongs to SQLite and holds only until the next step, so the first character
        // is used at once.
        const unsigned char* name = sqlite3_column_text(select, 1);
        sum += sqlite3_column_int(select, 0) + sqlite3_column_int64(select, 3) +
               int64_t(sqlite3_column_double(select, 2)) + (name ? name[0] : 0);
    }
    sqlite3_finalize(select);
    return sum;
}

void BM_Append(benchmark::State& state) {
    const int32_t count = int32_t(state.range(0));
    TTimes times;
    for (auto _ : state) {
        // Every iteration starts from empty tables, created before the clock starts. Declared
        // first, dir is destroyed last, after both databases have closed.
        TempDirectory dir;
        QdbTable qdb(dir.Path());
        SqliteTable sqlite(dir.Path());
        auto start = Clock::now();
        QdbAppend(qdb, count);
        const double qdbTime = Seconds(start);
        start = Clock::now();
        SqliteAppend(sqlite, count);
        times.Add(state, qdbTime, Seconds(start));
    }
    times.Report(state, count);
}

void BM_PhysicalScan(benchmark::State& state) {
    const int32_t count = int32_t(state.range(0));
    TempDirectory dir;
    QdbTable qdb(dir.Path());
    SqliteTable sqlite(dir.Path());
    // Both tables are filled once, outside the loop, as the scans only read them.
    QdbAppend(qdb, count);
    SqliteAppend(sqlite, count);
    TTimes times;
    for (auto _ : state) {
        auto start = Clock::now();
        const int64_t qdbSum = QdbScan(qdb);
        const double qdbTime = Seconds(start);
        start = Clock::now();
        const int64_t sqliteSum = SqliteScan(sqlite);
        const double sqliteTime = Seconds(start);
        // Compared after both times are taken, so the check costs neither engine anything.
        if (qdbSum != sqliteSum) state.SkipWithError("the two scans disagree");
        times.Add(state, qdbTime, sqliteTime);
    }
    times.Report(state, count);
}

}  // namespace

// With manual time the setup inside the loop stays out of the result; the fixed iteration count
// limits how often the tables are rebuilt.
BENCHMARK(BM_Append)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_PhysicalScan)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
