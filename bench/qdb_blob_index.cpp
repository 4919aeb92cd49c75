// BLOBs and index creation: a QDB table through its cursor against an SQLite
// table with the same rows, in the same program. Each case runs both and
// reports the times and the ratio QDB/SQLite (below 1: QDB is faster).
//
// BM_BlobWrite / BM_BlobRead: values of 1 KB, 100 KB and 1 MB (about 32 MB in
// all per case), written in bulk (an exclusive QDB cursor; SQLite inside one
// transaction) and read back whole. BM_CreateIndex: a secondary index on an
// integer and a text field built over 1M rows (QDB AddSecondaryIndex, SQLite
// CREATE INDEX); the rows are loaded once, the index dropped between runs,
// with the default caches (argument 0) and enlarged ones (argument 1).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableOperations.h"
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

// Integer division sets the row count: 32768 values of 1 KB, 327 of 100 KB or 32 of 1 MB. The 100
// KB case thus stays a little under 32 MB, and the reports use count times size, not this
// constant.
constexpr int64_t kBlobBytesPerCase = 32 * 1024 * 1024;
constexpr int32_t kBlobBlockSize = 4096;
constexpr int32_t kIndexRows = 1000000;


// UpdateFieldSize runs last, once the type, subtype and Size it works from are filled in. Size
// stays 0 for the integer and BLOB fields and is 30 for the text field.
TFieldDefinition Field(uint16_t number, const char* name, uint8_t type, uint16_t size = 0,
                       uint8_t subType = 0) {
    TFieldDefinition f;
    f.FieldNo = number;
    f.Name = name;
    f.DataType = type;
    f.SubType = subType;
    f.Size = size;
    UpdateFieldSize(f);
    return f;
}

// The same size and seed give the same bytes on each run. A case makes one such value and stores
// it in all its rows on both sides.
std::vector<uint8_t> Value(int32_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::mt19937 random(seed);
    for (uint8_t& b : bytes) b = uint8_t(random());
    return bytes;
}

struct QdbDatabase {
    explicit QdbDatabase(const std::string& path) : directory(session, "Bench", path + "/") {}
    // Wrapping the engine lets Initialize run while the members are being built, so the session
    // declared next starts from an initialised engine.
    struct Engine {
        Engine() { engine.Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", ""); }
        TDataEngine engine;
    } e;
    TDataSession session{e.engine};
    TDataDirectory directory;

    // Creates a table without secondary indexes: the count passed is 0, though the array still has
    // its 32 slots. The cursor ends with the call, so Open can then take the table exclusively.
    void Create(const char* name, std::vector<TFieldDefinition> fields) {
        RegisterTableFiles();
        std::vector<TIndexDefinition> indexes(32);
        TDataCursor cursor(directory);
        cursor.SetTableName(name);
        cursor.Exclusive = true;
        TTableOperations(cursor).CreateTable(0, 0, 0, false, "", "", 4096, kBlobBlockSize, 0, false,
                                             uint16_t(fields.size()), fields.data(), 0, indexes.data(),
                                             false);
    }
    // The table must have been made by Create. The caller owns the cursor and with it the
    // exclusive hold on the table.
    std::unique_ptr<TDataCursor> Open(const char* name) {
        auto cursor = std::make_unique<TDataCursor>(directory);
        cursor->SetTableName(name);
        cursor->Exclusive = true;
        cursor->OpenCursor();
        return cursor;
    }
};

struct SqliteDatabase {
    explicit SqliteDatabase(const std::string& path) {
        Check(sqlite3_open((path + "/bench.sqlite").c_str(), &db), db);
    }
    // sqlite3_close refuses while a prepared statement is still alive, which is why the functions
    // below finalize theirs before returning.
    ~SqliteDatabase() { sqlite3_close(db); }
    void Exec(const char* sql) { Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }
    sqlite3* db = nullptr;
};

// --- BLOBs ------------------------------------------------------------------------------------

void QdbWriteBlobs(QdbDatabase& db, const std::vector<uint8_t>& value, int32_t count) {
    auto cursor = db.Open("liitteet");
    std::vector<uint8_t> image(cursor->GetRecordSize());
    for (int32_t i = 1; i <= count; ++i) {
        // One image serves all rows, so the previous row's contents are cleared first.
        cursor->ClearRecord(image.data());
        cursor->PutField(1, image.data(), &i);
        // The BLOB is opened and filled against this record image, and saved before AppendRecord
        // stores the image. The order of these calls must stay.
        cursor->Blobs().OpenBlob(2, image.data(), true, true, false, kBlobOpenReadWrite);
        cursor->Blobs().PutBlob(2, image.data(), 0, value.data(), int32_t(value.size()), false);
        cursor->Blobs().SaveRecordBlobs(image.data(), false, false);
        cursor->AppendRecord(image.data(), false);
    }
    // Part of the timed work, as COMMIT is on the SQLite side; without it, buffered data would be
    // left out of the QDB time.
    cursor->FlushBuffers(true, true, true, true, true);
}

// Returns a checksum to compare with SqliteReadBlobs: for each row the size plus the middle byte,
// so 1024 + value[512] for a 1 KB value. Both functions must use the same formula.
int64_t QdbReadBlobs(QdbDatabase& db) {
    auto cursor = db.Open("liitteet");
    std::vector<uint8_t> image(cursor->GetRecordSize());
    std::vector<uint8_t> value;
    int64_t sum = 0;
    cursor->SetToBegin();
    while (cursor->GetNextRecord(image.data()) == 0) {
        const int32_t size = cursor->Blobs().OpenBlob(2, image.data(), true, false, false, kBlobOpenRead);
        // The values of a case have one size, so the buffer is allocated for the first row and
        // reused after that.
        value.resize(size_t(size));
        cursor->Blobs().GetBlob(2, image.data(), 0, value.data(), size, false);
        // Releases this row's BLOB before the image is overwritten by the next record.
        cursor->Blobs().FreeBlob(2, image.data(), false);
        // The middle byte exists only for a non-empty value; the smallest case stores 1024 bytes.
        sum += size + value[size_t(size) / 2];
    }
    return sum;
}

void SqliteWriteBlobs(SqliteDatabase& db, const std::vector<uint8_t>& value, int32_t count) {
    db.Exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db.db, "INSERT INTO liitteet VALUES (?, ?)", -1, &insert, nullptr), db.db);
    for (int32_t i = 1; i <= count; ++i) {
        sqlite3_bind_int(insert, 1, i);
        // SQLITE_STATIC binds the caller's memory without a copy, which holds because value
        // outlives the statement.
        sqlite3_bind_blob(insert, 2, value.data(), int(value.size()), SQLITE_STATIC);
        Check(sqlite3_step(insert), db.db);
        // A statement has to be reset before new values can be bound for the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    db.Exec("COMMIT");
}

int64_t SqliteReadBlobs(SqliteDatabase& db) {
    sqlite3_stmt* select = nullptr;
    Check(sqlite3_prepare_v2(db.db, "SELECT id, data FROM liitteet", -1, &select, nullptr), db.db);
    std::vector<uint8_t> value;
    int64_t sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(select, 1));
        const int size = sqlite3_column_bytes(select, 1);
        // SQLite's pointer is valid only until the next step. Copying the bytes out also matches
        // GetBlob, which fills a buffer of ours.
        value.assign(data, data + size);
        sum += size + value[size_t(size) / 2];
    }
    sqlite3_finalize(select);
    return sum;
}

// The same two-column table in both engines, side by side in one directory. The directory must
// exist first and outlive this object.
struct BlobTables {
    explicit BlobTables(const std::string& path) : qdb(path), sqlite(path) {
        qdb.Create("liitteet", {Field(1, "N", NativeType::Integer),
                                Field(2, "LIITE", NativeType::Blob, 0, NativeSubType::Graphic)});
        sqlite.Exec("CREATE TABLE liitteet (id INTEGER, data BLOB)");
    }
    QdbDatabase qdb;
    SqliteDatabase sqlite;
};

void BM_BlobWrite(benchmark::State& state) {
    const int32_t size = int32_t(state.range(0));
    const int32_t count = int32_t(kBlobBytesPerCase / size);
    const std::vector<uint8_t> value = Value(size, 1);
    TTimes times;
    for (auto _ : state) {
        // Fresh tables for each iteration, so no run appends to the rows of the one before. They
        // are built before the clock starts, and being declared after dir, they close before it is
        // removed.
        TempDirectory dir;
        BlobTables tables(dir.Path());
        auto start = Clock::now();
        QdbWriteBlobs(tables.qdb, value, count);
        const double qdbTime = Seconds(start);
        start = Clock::now();
        SqliteWriteBlobs(tables.sqlite, value, count);
        times.Add(state, qdbTime, Seconds(start));
    }
    times.Report(state, 0, int64_t(count) * size);
}

void BM_BlobRead(benchmark::State& state) {
    const int32_t size = int32_t(state.range(0));
    const int32_t count = int32_t(kBlobBytesPerCase / size);
    TempDirectory dir;
    BlobTables tables(dir.Path());
    const std::vector<uint8_t> value = Value(size, 2);
    // Written once, ahead of the loop; the iterations only read, so they can share the tables.
    QdbWriteBlobs(tables.qdb, value, count);
    SqliteWriteBlobs(tables.sqlite, value, count);
    TTimes times;
    for (auto _ : state) {
        auto start = Clock::now();
        const int64_t qdbSum = QdbReadBlobs(tables.qdb);
        const double qdbTime = Seconds(start);
        start = Clock::now();
        const int64_t sqliteSum = SqliteReadBlobs(tables.sqlite);
        const double sqliteTime = Seconds(start);
        // Equal sums show that both sides returned the same number of bytes and the same middle
        // bytes, so the times compare equal work.
        if (qdbSum != sqliteSum) state.SkipWithError("the two reads disagree");
        times.Add(state, qdbTime, sqliteTime);
    }
    times.Report(state, 0, int64_t(count) * size);
}

// --- Index creation ----------------------------------------------------------------------------

std::string NameOf(int32_t i) {
    char text[48];
    // 7919 and 1,000,000 have no common factor, so the million names are distinct and scattered: 1
    // gives "Asiakas 0007919" and 2 gives "Asiakas 0015838". At 15 characters they fit the 30 of
    // NIMI. The product passes 32 bits, hence int64_t.
    std::snprintf(text, sizeof text, "Asiakas %07d", int32_t((int64_t(i) * 7919) % kIndexRows));
    return text;
}

// The rows are written straight into free slots (no index upkeep), then the
// record-ID index is built over them, as a table loaded in bulk would be.
void QdbLoadRows(QdbDatabase& db) {
    db.Create("rivit", {Field(1, "N", NativeType::Integer), Field(2, "NIMI", NativeType::String, 30)});
    auto cursor = db.Open("rivit");
    TDataFile& file = static_cast<TTableFiles&>(cursor->GetDataTable()->Files()).Data();
    std::vector<uint8_t> image(cursor->GetRecordSize());
    for (int32_t i = 1; i <= kIndexRows; ++i) {
        // Groups run from 0 to 999 with 1000 rows each, so the index must order by name within a
        // group.
        const int32_t group = i % 1000;
        const std::string name = NameOf(i);
        cursor->ClearRecord(image.data());
        cursor->PutField(1, image.data(), &group);
        cursor->PutField(2, image.data(), name.c_str());
        TRecord* record = nullptr;
        // Asks again until a free record is handed out; the lines below write through the pointer
        // it sets.
        while (!cursor->FreeChains().GetNextFreeRecord(record)) {
        }
        std::copy(image.begin(), image.end(), record->Data());
        // The ID goes into the stored record after the image is copied, as the copy would
        // overwrite it. The hash follows, since it is computed from those final bytes, and only
        // then is the record marked live.
        cursor->Rules().SetRecordID(record->Data(), false);
        record->SetHash(cursor->CalcRecordHash(record->Data()));
        record->SetStatus(kRecordLive);
        cursor->PutRecord(record);
        // Writing into slots directly bypasses AppendRecord, so the record count is kept up by
        // hand.
        file.IncRecordCount();
    }
    TIndexMaintenance(*cursor).AddAutoPrimaryIndex();
    cursor->FlushBuffers(true, true, true, true, false);
}

void SqliteLoadRows(SqliteDatabase& db) {
    db.Exec("CREATE TABLE rivit (n INTEGER, nimi TEXT)");
    db.Exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db.db, "INSERT INTO rivit VALUES (?, ?)", -1, &insert, nullptr), db.db);
    for (int32_t i = 1; i <= kIndexRows; ++i) {
        const std::string name = NameOf(i);
        // The same group and name per row as in QdbLoadRows, so both indexes sort the same keys.
        sqlite3_bind_int(insert, 1, i % 1000);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text, as name is rebuilt in each
        // pass.
        sqlite3_bind_text(insert, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        Check(sqlite3_step(insert), db.db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    db.Exec("COMMIT");
}

// Argument 1 enlarges QDB's table caches (64 MB, at most 16384 buffers, per file kind) and SQLite's page cache alike.
void BM_CreateIndex(benchmark::State& state) {
    TempDirectory dir;
    QdbDatabase qdb(dir.Path());
    const bool enlarged = state.range(0) != 0;
    // The engine's limits are raised before any table is created or opened through it.
    if (enlarged) {
        TDataEngine& engine = qdb.e.engine;
        engine.MaxTableDataBufferSize = engine.MaxTableIndexBufferSize = 64 * 1024 * 1024;
        engine.MaxTableDataBufferCount = engine.MaxTableIndexBufferCount = 16384;
    }
    SqliteDatabase sqlite(dir.Path());
    // A negative cache_size counts in KiB: 65536 KiB is the same 64 MB as above.
    if (enlarged) sqlite.Exec("PRAGMA cache_size = -65536");
    QdbLoadRows(qdb);
    SqliteLoadRows(sqlite);
    auto cursor = qdb.Open("rivit");
    TIndexDefinition index;
    index.Name = "Ryhma";
    // Group first, then name, the column order of SQLite's index on (n, nimi).
    index.FieldNumbers[0] = 1;
    index.FieldNumbers[1] = 2;
    TTimes times;
    for (auto _ : state) {
        auto start = Clock::now();
        TIndexMaintenance(*cursor).AddSecondaryIndex(index, false);
        // Inside the measured time, so that writing the index out counts and not only building it
        // in the buffers.
        cursor->FlushBuffers(true, true, true, true, false);
        const double qdbTime = Seconds(start);
        start = Clock::now();
        sqlite.Exec("CREATE INDEX ryhma ON rivit (n, nimi)");
        const double sqliteTime = Seconds(start);
        times.Add(state, qdbTime, sqliteTime);
        state.PauseTiming();
        // Both indexes are dropped outside the measured time, so the next iteration builds them
        // anew over the same rows. The name must be the one set in index above.
        TIndexMaintenance(*cursor).DeleteIndex("Ryhma");
        sqlite.Exec("DROP INDEX ryhma");
        state.ResumeTiming();
    }
    times.Report(state, 0);
    state.SetItemsProcessed(int64_t(state.iterations()) * kIndexRows);
}

}  // namespace

BENCHMARK(BM_BlobWrite)
    ->Arg(1024)
    ->Arg(100 * 1024)
    ->Arg(1024 * 1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlobRead)
    ->Arg(1024)
    ->Arg(100 * 1024)
    ->Arg(1024 * 1024)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The iteration count is fixed at 2, so each cache setting loads its million rows once and builds
// the index twice.
BENCHMARK(BM_CreateIndex)->Arg(0)->Arg(1)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
