// SELECT statements against SQLite on the same rows in the same program:
// GROUP BY with SUM and COUNT over 1M rows, a join of 100k rows to 1M rows on an
// indexed key (driving keys ascending, and scattered), DISTINCT over 1M rows,
// ORDER BY an unindexed column with TOP 10, and a UNION of two 100k tables.
// Each case runs the statement and reads every result row in both engines and
// prints both times and the ratio QDB/SQLite (below 1: QDB is faster).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchTempDirectory.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"
#include "BenchEngineSupport.h"

using namespace qdb;
using bench::Field;
using bench::Seconds;
using bench::Clock;

namespace {

constexpr int kBigRows = 1000000;
constexpr int kSmallRows = 100000;

class Databases {
  public:
    Databases() : dir_("qdb-select") {
        database_.SetDatabaseName("SelectBench");
        database_.SetDirectory(dir_.Path());
        database_.Open();
        database_.Handle()->Session().SetPrivateDirectory(dir_.Path() + "/");
        if (sqlite3_open((dir_.Path() + "/peer.db").c_str(), &sqlite_) != SQLITE_OK)
            throw std::runtime_error("sqlite");
        Exec("PRAGMA synchronous=OFF");
        // BIG: ID (key), G (1000 groups), V, U (unindexed, scattered).
        Make("BIG", {"ID", "G", "V", "U"}, kBigRows, [](int i, int c) {
            switch (c) {
                case 0:
                    return i;
                case 1:
                    return i % 1000;
                case 2:
                    return i % 97;
                default:
                    return int((uint32_t(i) * 2654435761u) % 1000003u);
            }
        });
        Make("SMALL", {"ID", "K"}, kSmallRows,
             [](int i, int c) { return c == 0 ? i * 7 % kBigRows + 1 : i; });
        // The same keys' count in scattered order: no run of matches to read ahead.
        Make("SCATTERED", {"ID", "K"}, kSmallRows,
             [](int i, int c) { return c == 0 ? int((uint64_t(i) * 7919u) % 1000003u) : i; });
        Make("U1", {"ID", "V"}, kSmallRows, [](int i, int c) { return c == 0 ? i : i % 60000; });
        Make("U2", {"ID", "V"}, kSmallRows, [](int i, int c) { return c == 0 ? i : (i + 30000) % 90000; });
    }
    ~Databases() {
        sqlite3_close(sqlite_);
        database_.Close();
    }

    template <typename Value>
    void Make(const char* table, const std::vector<const char*>& columns, int rows, Value value) {
        std::vector<TFieldDefinition> fields;
        for (size_t c = 0; c < columns.size(); ++c)
            fields.push_back(Field(uint16_t(c + 1), columns[c], NativeType::Integer));
        std::vector<TIndexDefinition> indexes(32);
        indexes[0].Unique = true;
        indexes[0].FieldCount = 1;
        indexes[0].FieldNumbers[0] = 1;
        TDataCursor cursor(*database_.Handle());
        cursor.SetTableName(table);
        cursor.Exclusive = true;
        cursor.CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, false, uint16_t(fields.size()),
                           fields.data(), 0, indexes.data(), true);
        std::vector<uint8_t> record(cursor.GetRecordSize());
        std::string create = std::string("CREATE TABLE ") + table + " (";
        std::string insert = std::string("INSERT INTO ") + table + " VALUES (";
        for (size_t c = 0; c < columns.size(); ++c) {
            create +=
                std::string(c ? ", " : "") + columns[c] + (c == 0 ? " INTEGER PRIMARY KEY" : " INTEGER");
            insert += std::string(c ? ", " : "") + "?" + std::to_string(c + 1);
        }
        Exec((create + ")").c_str());
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(sqlite_, (insert + ")").c_str(), -1, &statement, nullptr);
        Exec("BEGIN");
        for (int i = 1; i <= rows; ++i) {
            cursor.InitRecord(record.data());
            for (size_t c = 0; c < columns.size(); ++c) {
                const int32_t v = value(i, int(c));
                cursor.PutField(uint16_t(c + 1), record.data(), &v);
                sqlite3_bind_int(statement, int(c + 1), v);
            }
            cursor.AppendRecord(record.data(), false);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        Exec("COMMIT");
        sqlite3_finalize(statement);
        cursor.CloseCursor();
    }

    void Exec(const char* sql) {
        if (sqlite3_exec(sqlite_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(sqlite_));
    }

    // Runs the statement and reads every row; answers the row count.
    int64_t Qdb(const std::string& sql) {
        TQueryStatement statement(*database_.Handle());
        statement.PrepareStatement(sql, 1, 1);
        TDataCursor* cursor = statement.ExecuteStatement(0, nullptr, {});
        if (cursor == nullptr) throw std::runtime_error("no result");
        std::vector<uint8_t> record(cursor->GetRecordSize());
        int64_t rows = 0;
        cursor->SetToBegin();
        while (cursor->GetNextRecord(record.data()) == 0) ++rows;
        return rows;
    }

    int64_t Sqlite(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(sqlite_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(sqlite_));
        int64_t rows = 0;
        int64_t sum = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            sum += sqlite3_column_int64(statement, 0);
        }
        benchmark::DoNotOptimize(sum);
        sqlite3_finalize(statement);
        return rows;
    }

    TempDirectory dir_;
    TQDBDatabase database_;
    sqlite3* sqlite_ = nullptr;
};

Databases& Shared() {
    static Databases databases;
    return databases;
}

void Compare(benchmark::State& state, const char* name, const std::string& qdbSql,
             const std::string& sqliteSql) {
    Databases& db = Shared();
    for (auto _ : state) {
        auto start = Clock::now();
        const int64_t mine = db.Qdb(qdbSql);
        const double qdb = Seconds(start);
        start = Clock::now();
        const int64_t theirs = db.Sqlite(sqliteSql);
        const double sqlite = Seconds(start);
        if (mine != theirs) throw std::runtime_error(std::string(name) + ": row counts differ");
        state.counters["qdb_s"] = qdb;
        state.counters["sqlite_s"] = sqlite;
        state.counters["ratio"] = qdb / sqlite;
        state.counters["rows"] = double(mine);
        std::printf("%s: %lld rows, QDB %.3f s, SQLite %.3f s, ratio %.2f\n", name, (long long)mine, qdb,
                    sqlite, qdb / sqlite);
    }
}

void BM_GroupBySumCount1M(benchmark::State& state) {
    const char* sql = "SELECT G, SUM(V), COUNT(*) FROM BIG GROUP BY G";
    Compare(state, "GROUP BY with SUM and COUNT over 1M rows", sql, sql);
}
void BM_Join100kTo1MOnIndexedKey(benchmark::State& state) {
    const char* sql = "SELECT S.K, B.V FROM SMALL S JOIN BIG B ON S.ID = B.ID";
    Compare(state, "join of 100k rows to 1M rows on an indexed key", sql, sql);
}
void BM_Join100kScatteredTo1MOnIndexedKey(benchmark::State& state) {
    const char* sql = "SELECT S.K, B.V FROM SCATTERED S JOIN BIG B ON S.ID = B.ID";
    Compare(state, "join of 100k rows in scattered key order to 1M rows on an indexed key", sql, sql);
}
void BM_Distinct1M(benchmark::State& state) {
    const char* sql = "SELECT DISTINCT G FROM BIG";
    Compare(state, "DISTINCT over 1M rows", sql, sql);
}
void BM_OrderByUnindexedTop10(benchmark::State& state) {
    Compare(state, "ORDER BY an unindexed column, TOP 10", "SELECT ID, U FROM BIG ORDER BY U TOP 10",
            "SELECT ID, U FROM BIG ORDER BY U LIMIT 10");
}
void BM_UnionOfTwo100k(benchmark::State& state) {
    const char* sql = "SELECT V FROM U1 UNION SELECT V FROM U2";
    Compare(state, "UNION of two 100k tables", sql, sql);
}

BENCHMARK(BM_GroupBySumCount1M)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join100kTo1MOnIndexedKey)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join100kScatteredTo1MOnIndexedKey)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Distinct1M)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderByUnindexedTop10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionOfTwo100k)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
