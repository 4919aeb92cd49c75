// The "rivit" table the engine benchmarks fill: an ID primary key, a name with
// an index of its own, a price and an unindexed number.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "BenchEngineSupport.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"

namespace bench {

inline std::vector<qdb::TFieldDefinition> RowFields() {
    namespace NativeType = qdb::NativeType;
    std::vector<qdb::TFieldDefinition> fields = {
        Field(1, "ID", NativeType::Integer, 0), Field(2, "NAME", NativeType::String, 40),
        Field(3, "PRICE", NativeType::Float, 0), Field(4, "U", NativeType::Integer, 0)};
    qdb::AssignFieldOffsets(fields);
    return fields;
}

// Creates the empty table in the open directory and closes it again.
inline void CreateRowTable(qdb::TDataDirectory& directory) {
    std::vector<qdb::TFieldDefinition> fields = RowFields();
    std::vector<qdb::TIndexDefinition> indexes(32);
    indexes[0] = FieldIndex(fields, "", 1, true);
    indexes[1] = FieldIndex(fields, "Name", 2, false);
    qdb::TDataTable* created =
        directory.CreateDataTable("rivit", 0, 0, 0, false, "", "", 4096, 512, 0, uint16_t(fields.size()),
                                  fields.data(), 1, indexes.data(), false, false);
    directory.CloseDataTable(created, false, false, false, false);
}

// Runs at 1k, 20k and 1M rows, three timed iterations each, reported in milliseconds.
inline void AtRowCounts(benchmark::internal::Benchmark* b) {
    b->ArgNames({"rows"})
        ->Arg(1000)
        ->Arg(20000)
        ->Arg(1000000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
}

// The same rows into SQLite's "rivit" in one transaction of their own: the ID, the scrambled
// name, the price ID / 4 and, when uOfId is given, a fourth column uOfId(ID).
template <class UOfId = std::nullptr_t>
void InsertSqliteRows(sqlite3* sqlite, int32_t rows, UOfId uOfId = nullptr) {
    constexpr bool withU = !std::is_same_v<UOfId, std::nullptr_t>;
    Check(sqlite3_exec(sqlite, "BEGIN", nullptr, nullptr, nullptr), sqlite);
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(
              sqlite, withU ? "INSERT INTO rivit VALUES (?, ?, ?, ?)" : "INSERT INTO rivit VALUES (?, ?, ?)",
              -1, &insert, nullptr),
          sqlite);
    for (int32_t id = 1; id <= rows; ++id) {
        const std::string name = ScrambledName(id, rows);
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_text(insert, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, id * 0.25);
        if constexpr (withU) sqlite3_bind_int(insert, 4, uOfId(id));
        Check(sqlite3_step(insert), sqlite);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(sqlite, "COMMIT", nullptr, nullptr, nullptr), sqlite);
}

}  // namespace bench
