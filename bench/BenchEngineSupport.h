// What the engine benchmarks against SQLite share: timing, SQLite result
// checks, field definitions, an initialised engine and the two running times
// with their ratio.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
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
