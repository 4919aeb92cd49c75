// SELECT statements against SQLite on the same 1M customers and 1M orders in
// the same program: GROUP BY with SUM and COUNT, a join of 100k orders to the
// customers on their key (driving keys in ascending runs, and scattered),
// DISTINCT, ORDER BY an unindexed column with TOP 10, a UNION of two 100k
// ranges and WHERE on unindexed columns. Each case runs the statement and reads
// every result row in both engines, taking turns at going first, and prints
// the medians of both times and their ratio QDB/SQLite (below 1: QDB is faster).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCustomersOrders.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/sql/TQueryStatement.h"

using namespace qdb;

namespace {

constexpr int kRepetitions = 5;

bench::TCustomersOrders& Shared() {
    static bench::TCustomersOrders data("SelectBench");
    return data;
}

// Both sides answer the row count and the sum of the first (integer) column.
int64_t Answer(int64_t rows, int64_t sum) {
    return rows * 1000000007LL + sum;
}

int64_t Qdb(const std::string& sql) {
    TQueryStatement statement(*Shared().Database().Handle());
    statement.PrepareStatement(sql, 1, 1);
    TDataCursor* cursor = statement.ExecuteStatement(0, nullptr, {});
    if (cursor == nullptr) throw std::runtime_error("no result");
    std::vector<uint8_t> record(cursor->GetRecordSize());
    int64_t rows = 0, sum = 0;
    int32_t value = 0;
    bool isNull = false;
    cursor->SetToBegin();
    while (cursor->GetNextRecord(record.data()) == 0) {
        ++rows;
        value = 0;
        cursor->GetField(1, record.data(), &value, isNull);
        if (!isNull) sum += value;
    }
    return Answer(rows, sum);
}

int64_t Sqlite(const std::string& sql) {
    sqlite3* db = Shared().Sqlite();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    int64_t rows = 0, sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        sum += sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return Answer(rows, sum);
}

void Compare(benchmark::State& state, const char* name, const std::string& qdbSql,
             const std::string& sqliteSql) {
    Shared();
    bench::Interleaved(
        state, name, kRepetitions, [&] { return Qdb(qdbSql); }, [&] { return Sqlite(sqliteSql); });
}
void Compare(benchmark::State& state, const char* name, const std::string& sql) {
    Compare(state, name, sql, sql);
}

void BM_GroupBySumCount(benchmark::State& state) {
    Compare(state, "GROUP BY with SUM and COUNT over 1M customers",
            "SELECT GRP, SUM(BALANCE), COUNT(*) FROM CUSTOMERS GROUP BY GRP");
}
void BM_Join(benchmark::State& state) {
    Compare(state, "join of 100k orders to 1M customers",
            "SELECT O.AMOUNT, C.BALANCE FROM ORDERS O JOIN CUSTOMERS C ON O.CUSTOMER = C.ID WHERE O.ID <= "
            "100000");
}
void BM_JoinScattered(benchmark::State& state) {
    Compare(
        state, "join of 100k orders, scattered keys",
        "SELECT O.AMOUNT, C.BALANCE FROM ORDERS O JOIN CUSTOMERS C ON O.SHIPTO = C.ID WHERE O.ID <= 100000");
}
void BM_Distinct(benchmark::State& state) {
    Compare(state, "DISTINCT over 1M customers", "SELECT DISTINCT GRP FROM CUSTOMERS");
}
void BM_OrderByTop10(benchmark::State& state) {
    Compare(state, "ORDER BY an unindexed column, TOP 10", "SELECT U, ID FROM CUSTOMERS ORDER BY U TOP 10",
            "SELECT U, ID FROM CUSTOMERS ORDER BY U LIMIT 10");
}
void BM_Union(benchmark::State& state) {
    Compare(
        state, "UNION of two 100k ranges",
        "SELECT GRP FROM CUSTOMERS WHERE ID <= 100000 UNION SELECT AMOUNT FROM ORDERS WHERE ID <= 100000");
}
void BM_UnindexedWhere(benchmark::State& state) {
    Compare(state, "WHERE on an unindexed number (1%)", "SELECT ID, NAME FROM CUSTOMERS WHERE BALANCE = 5");
}
void BM_UnindexedWhereText(benchmark::State& state) {
    Compare(
        state, "WHERE on unindexed text and number (1.5%)",
        "SELECT ID, BALANCE FROM CUSTOMERS WHERE CITY = 'Oulu 03' OR (CITY = 'Pori 05' AND BALANCE < 50)");
}

BENCHMARK(BM_GroupBySumCount)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinScattered)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Distinct)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderByTop10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Union)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnindexedWhere)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnindexedWhereText)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
