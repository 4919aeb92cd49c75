// Scanning a million rows through the table component (Next and two field
// reads per row) against the same scan on the cursor directly and against
// SQLite's step loop over the same rows, in one program. The counters give
// the three times, the ratios TQDBTable/cursor and TQDBTable/SQLite, and the
// target of the latter.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchEngineSupport.h"
#include "BenchTempDirectory.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBEngine.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"

using namespace qdb;
using bench::Check;
using bench::Clock;
using bench::Seconds;

namespace {

// QDB_DATASET_ROWS gives a smaller table for profiling under valgrind.
const int32_t kRows = [] {
    // Unset, non-numeric, zero and negative values all fall back to a million rows; "5000" gives
    // 5000. It is read once at program start, so both tables get the same number of rows.
    const char* rows = std::getenv("QDB_DATASET_ROWS");
    return rows != nullptr && std::atoi(rows) > 0 ? std::atoi(rows) : 1'000'000;
}();
// The scan through the table component may take this many times SQLite's.
constexpr double kTableSqliteTarget = 1.5;

// Both tables take their names from here, which the comparison of the sums depends on. Row 42 is
// "Asiakas 0000042", 15 characters, well within the 30 of the NAME field.
std::string NameOf(int32_t i) {
    char name[32];
    std::snprintf(name, sizeof name, "Asiakas %07d", i);
    return name;
}

// The rows are written straight into the data file, then the primary index is
// built over them once.
void LoadQdb(TQDBDatabase& database) {
    TFieldDefinition id, name;
    id.FieldNo = 1;
    id.Name = "ID";
    id.DataType = NativeType::Integer;
    name.FieldNo = 2;
    name.Name = "NAME";
    name.DataType = NativeType::String;
    name.Size = 30;
    std::vector<TFieldDefinition> fields = {id, name};
    for (TFieldDefinition& field : fields) UpdateFieldSize(field);
    std::vector<TIndexDefinition> indexes(32);
    indexes[0] = TIndexDefinition::DefaultPrimary();
    TDataCursor writer(*database.Handle());
    writer.SetTableName("rivit");
    writer.Exclusive = true;
    TTableOperations(writer).CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, false,
                                         uint16_t(fields.size()), fields.data(), 0, indexes.data(), true);
    // The data file is reached after CreateTable, which makes the table behind the cursor. The
    // cast relies on that table's files being a TTableFiles.
    TDataFile& file = static_cast<TTableFiles&>(writer.GetDataTable()->Files()).Data();
    std::vector<uint8_t> image(writer.GetRecordSize());
    for (int32_t i = 1; i <= kRows; ++i) {
        const std::string text = NameOf(i);
        // The image is reused for every row, so it is cleared before the new values go in.
        writer.ClearRecord(image.data());
        writer.PutField(1, image.data(), &i);
        writer.PutField(2, image.data(), text.c_str());
        TRecord* record = nullptr;
        // Repeats until a free record is delivered; record is not used before the call returns
        // true.
        while (!writer.FreeChains().GetNextFreeRecord(record)) {
        }
        std::copy(image.begin(), image.end(), record->Data());
        // The ID is written into the record's own bytes, so it has to come before the hash is
        // calculated over them. The record is marked live only once its contents are complete, and
        // is then handed back with PutRecord.
        writer.Rules().SetRecordID(record->Data(), false);
        record->SetHash(writer.CalcRecordHash(record->Data()));
        record->SetStatus(kRecordLive);
        writer.PutRecord(record);
        // Counted by hand, because the rows do not pass through an insert that would do it.
        file.IncRecordCount();
    }
    // The rows are flushed before the index is built from them, and a second flush follows for
    // what the build changed.
    writer.FlushBuffers(true, true, true, false, false);
    TIndexMaintenance(writer).AddAutoPrimaryIndex();
    writer.FlushBuffers(true, true, true, true, false);
    writer.CloseCursor();
}

struct SqliteTable {
    explicit SqliteTable(const std::string& path) {
        Check(sqlite3_open((path + "/rivit.sqlite").c_str(), &db), db);
        Check(sqlite3_exec(db, "CREATE TABLE rivit (id INTEGER PRIMARY KEY, name TEXT)", nullptr, nullptr, nullptr),
              db);
        // One transaction around all the inserts; without it SQLite would commit each row
        // separately, and loading would take far longer.
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(db, "INSERT INTO rivit VALUES (?, ?)", -1, &insert, nullptr), db);
        for (int32_t i = 1; i <= kRows; ++i) {
            const std::string text = NameOf(i);
            sqlite3_bind_int(insert, 1, i);
            // SQLITE_TRANSIENT makes SQLite take its own copy, since the string is gone at the end
            // of this turn.
            sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            Check(sqlite3_step(insert), db);
            // A statement must be reset before it can be bound and run for the next row.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    ~SqliteTable() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

struct Tables {
    Tables() {
        // The database must be open before it is loaded, and the loader's exclusive cursor is
        // closed again before the table component and the scan cursor open the same table.
        database = std::make_unique<TQDBDatabase>();
        database->SetDatabaseName("Bench");
        database->SetDirectory(dir.Path());
        database->Open();
        LoadQdb(*database);
        table = std::make_unique<TQDBTable>();
        table->SetDatabaseName("Bench");
        table->SetTableName("rivit");
        table->Open();
        cursor = std::make_unique<TDataCursor>(*database->Handle());
        cursor->SetTableName("rivit");
        cursor->OpenCursor();
        cursor->SetIndexName("");
    }
    ~Tables() {
        // The cursor was made from the database's handle, so it is closed and released before the
        // database goes.
        cursor->CloseCursor();
        cursor.reset();
        table.reset();
        database.reset();
    }
    // Declared first because the SQLite member needs its path during construction. It is also
    // destroyed last, after that database has been closed.
    TempDirectory dir;
    std::unique_ptr<TQDBDatabase> database;
    std::unique_ptr<TQDBTable> table;
    std::unique_ptr<TDataCursor> cursor;
    SqliteTable sqlite{dir.Path()};
};

std::unique_ptr<Tables> g_tables;

// Loads both databases on the first call, so a run that only lists benchmarks does not pay for it.
Tables& SharedTables() {
    if (!g_tables) g_tables = std::make_unique<Tables>();
    return *g_tables;
}

// Each scan sums the IDs and the name lengths, so every value is read. The
// name goes into one string kept for the scan, as a report's loop keeps it.
int64_t ScanTable(TQDBTable& table) {
    // The fields are looked up once, outside the loop, so the scan measures reading values and not
    // finding columns by name.
    vcl::TField* id = table.FieldByName("ID");
    vcl::TField* name = table.FieldByName("NAME");
    std::string text;
    // Needs 64 bits: a million rows of 15-character names sum to 500,015,000,000.
    int64_t sum = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        name->AsString(text);
        sum += id->AsInteger() + int64_t(text.size());
    }
    return sum;
}

int64_t ScanCursor(TDataCursor& cursor) {
    std::vector<uint8_t> image(cursor.GetRecordSize());
    // Room for the 30 characters of the field and a terminating zero, which strlen below depends
    // on.
    char name[32];
    int32_t id = 0;
    bool isNull = false;
    int64_t sum = 0;
    // Puts the cursor ahead of the rows, so the first GetNextRecord delivers the first one. A
    // result other than 0 ends the scan.
    cursor.SetToBegin();
    while (cursor.GetNextRecord(image.data()) == 0) {
        cursor.GetField(1, image.data(), &id, isNull);
        cursor.GetField(2, image.data(), name, isNull);
        sum += id + int64_t(std::strlen(name));
    }
    return sum;
}

int64_t ScanSqlite(sqlite3* db) {
    sqlite3_stmt* select = nullptr;
    // The id column is SQLite's row key, so this order follows the table itself and needs no
    // sorting. The byte count of a name equals its length because the names are plain ASCII.
    Check(sqlite3_prepare_v2(db, "SELECT id, name FROM rivit ORDER BY id", -1, &select, nullptr), db);
    int64_t sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW)
        sum += sqlite3_column_int(select, 0) + int64_t(sqlite3_column_bytes(select, 1));
    sqlite3_finalize(select);
    return sum;
}

void BM_Scan(benchmark::State& state) {
    // Fetched before the loop, so loading is not part of any measured time.
    Tables& tables = SharedTables();
    double tableTotal = 0, cursorTotal = 0, sqliteTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const int64_t tableSum = ScanTable(*tables.table);
        const double tableTime = Seconds(start);
        start = Clock::now();
        const int64_t cursorSum = ScanCursor(*tables.cursor);
        const double cursorTime = Seconds(start);
        start = Clock::now();
        const int64_t sqliteSum = ScanSqlite(tables.sqlite.db);
        const double sqliteTime = Seconds(start);
        // Equal sums show that the three scans read the same values; a difference is reported as
        // an error. Only the table component's time becomes the iteration time, while the other
        // two appear in the counters.
        if (tableSum != cursorSum || tableSum != sqliteSum) state.SkipWithError("the scans disagree");
        state.SetIterationTime(tableTime);
        tableTotal += tableTime;
        cursorTotal += cursorTime;
        sqliteTotal += sqliteTime;
    }
    using benchmark::Counter;
    // The totals cover all iterations and the flag divides them by their number, so 900 ms over
    // three iterations is shown as 300. The ratios below need no such flag, as it would cancel
    // out.
    state.counters["table_ms"] = Counter(tableTotal * 1000, Counter::kAvgIterations);
    state.counters["cursor_ms"] = Counter(cursorTotal * 1000, Counter::kAvgIterations);
    state.counters["sqlite_ms"] = Counter(sqliteTotal * 1000, Counter::kAvgIterations);
    state.counters["Table/cursor"] = tableTotal / cursorTotal;
    state.counters["Table/SQLite"] = tableTotal / sqliteTotal;
    // Shown beside the ratio for comparison only; exceeding it does not fail the run.
    state.counters["target"] = kTableSqliteTarget;
}

}  // namespace

BENCHMARK(BM_Scan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Written out instead of using the library's macro so that the tables can be released before main
// returns, rather than during the destruction of static objects.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_tables.reset();
    return 0;
}
