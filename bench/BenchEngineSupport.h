// What the engine benchmarks against SQLite share: timing, SQLite result
// checks, field definitions, an initialised engine and the two running times
// with their ratio.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// A field definition with its physical size worked out; offsets are the caller's.
inline qdb::TFieldDefinition Field(uint16_t number, const char* name, uint8_t type, uint16_t size = 0) {
    qdb::TFieldDefinition f;
    f.FieldNo = number;
    f.Name = name;
    f.DataType = type;
    f.Size = size;
    qdb::UpdateFieldSize(f);
    return f;
}

// Names in an order unrelated to the IDs, so a name index is filled at random places.
inline std::string ScrambledName(int32_t id, int32_t count) {
    const int64_t scrambled = (int64_t(id) * 7919) % (int64_t(count) * 2 + 1);
    char text[64];
    std::snprintf(text, sizeof text, "Asiakas %09lld Oy", static_cast<long long>(scrambled));
    return text;
}

// An index on one field; a non-unique key carries the record's suffix.
inline qdb::TIndexDefinition FieldIndex(const std::vector<qdb::TFieldDefinition>& fields, const char* name,
                                        uint16_t field, bool unique, qdb::TIndexCompression compression) {
    qdb::TIndexDefinition index;
    index.Name = name;
    index.Unique = unique;
    index.Compression = compression;
    index.FieldCount = 1;
    index.FieldNumbers[0] = field;
    index.KeySize =
        uint16_t(qdb::GetIndexedSize(fields[field - 1u]) + 1 + (unique ? 0 : qdb::NonUniqueKeySuffixSize));
    return index;
}

// The same with the usual compression: none on a unique key, full on another.
inline qdb::TIndexDefinition FieldIndex(const std::vector<qdb::TFieldDefinition>& fields, const char* name,
                                        uint16_t field, bool unique) {
    return FieldIndex(fields, name, field, unique, unique ? qdb::icNone : qdb::icFull);
}

struct QdbEngine {
    QdbEngine() { engine.Initialize("qdb.lck", "", "", "", 0, 0, "", 0, 0, false, "", "", ""); }
    qdb::TDataEngine engine;
};

// Both times of every iteration; the counters give the averages and the ratio.
struct TTimes {
    double qdb = 0;
    double sqlite = 0;

    void Add(benchmark::State& state, double qdbTime, double sqliteTime) {
        state.SetIterationTime(qdbTime);
        qdb += qdbTime;
        sqlite += sqliteTime;
    }
    void Report(benchmark::State& state, int64_t items, int64_t bytes = 0) const {
        state.counters["qdb_ms"] = benchmark::Counter(qdb * 1000, benchmark::Counter::kAvgIterations);
        state.counters["sqlite_ms"] = benchmark::Counter(sqlite * 1000, benchmark::Counter::kAvgIterations);
        state.counters["QDB/SQLite"] = qdb / sqlite;
        if (items > 0) state.SetItemsProcessed(int64_t(state.iterations()) * items);
        if (bytes > 0) state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    }
};

}  // namespace bench
