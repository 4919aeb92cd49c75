// SELECT statements against SQLite on the same 1M customers and 1M orders in
// the same program: GROUP BY with SUM and COUNT, a join of 100k orders to the
// customers on their key (driving keys in ascending runs, and scattered),
// DISTINCT, ORDER BY an unindexed column with TOP 10, a UNION of two 100k
// ranges and WHERE on unindexed columns. Each case runs the statement and reads
// every result row in both engines, taking turns at going first, and prints
// the medians of both times and their ratio QDB/SQLite (below 1: QDB is faster).
//
// The indexed joins have data of their own at 1k, 20k and (with --join-1m) 1M
// customers and as many orders: COUNT and SUM of the orders of the customers
// of one group (an unindexed column, 10 %), the orders found through a
// non-unique secondary index on the customer, with one match for every
// customer, a match for one in ten, or ten for each. Both engines run the
// prepared statement per run (Open, read, Close; step and reset).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCustomersOrders.h"
#include "BenchEngineSupport.h"
#include "BenchTempDirectory.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"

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

// --- Joins through a non-unique secondary index --------------------------------------------

// Customers JC: ID (key), GRP (ID % 10, unindexed), BAL, NAME. Orders JO: ID
// (key), ONE, FEW, MANY (customers, each with a non-unique index), AMOUNT.
class TJoinData {
  public:
    explicit TJoinData(int32_t rows) : rows_(rows) {
        database_.SetDatabaseName("JoinBench" + std::to_string(rows));
        database_.SetDirectory(dir_.Path());
        database_.Open();
        RegisterTableFiles();
        bench::Check(sqlite3_open((dir_.Path() + "/join.sqlite").c_str(), &sqlite_), sqlite_);
        Exec("PRAGMA synchronous=OFF");
        using bench::Field;
        std::vector<TFieldDefinition> customers = {
            Field(1, "ID", NativeType::Integer), Field(2, "GRP", NativeType::Integer),
            Field(3, "BAL", NativeType::Integer), Field(4, "NAME", NativeType::String, 30)};
        std::vector<TFieldDefinition> orders = {
            Field(1, "ID", NativeType::Integer), Field(2, "ONE", NativeType::Integer),
            Field(3, "FEW", NativeType::Integer), Field(4, "MANY", NativeType::Integer),
            Field(5, "AMOUNT", NativeType::Integer)};
        Make("JC", customers, {}, [&](int32_t id, int32_t* v) {
            v[0] = id;
            v[1] = id % 10;
            v[2] = id % 97;
        });
        Make("JO", orders, {"ONE", "FEW", "MANY"}, [&](int32_t id, int32_t* v) {
            const int32_t p = Scattered(id);
            v[0] = id;
            v[1] = p;
            v[2] = p % 100 == 3 ? p : rows_ + p;
            v[3] = (p - 1) % (rows_ / 10) * 10 + 3;
            v[4] = int32_t(int64_t(id) * 31 % 10000);
        });
        Exec("ANALYZE");
    }
    ~TJoinData() { sqlite3_close(sqlite_); }
    TJoinData(const TJoinData&) = delete;
    TJoinData& operator=(const TJoinData&) = delete;

    static TJoinData& Get(int32_t rows) {
        static std::map<int32_t, std::unique_ptr<TJoinData>> loaded;
        auto& slot = loaded[rows];
        if (!slot) slot = std::make_unique<TJoinData>(rows);
        return *slot;
    }

    int32_t Rows() const { return rows_; }
    const std::string& Name() const { return database_.DatabaseName(); }
    sqlite3* Sqlite() { return sqlite_; }

  private:
    // The customers 1..rows in an order unrelated to the IDs.
    int32_t Scattered(int32_t id) const { return int32_t(int64_t(id - 1) * 7919 % rows_) + 1; }
    void Exec(const std::string& sql) {
        bench::Check(sqlite3_exec(sqlite_, sql.c_str(), nullptr, nullptr, nullptr), sqlite_);
    }

    // Integer columns from values, a text name after them where the table has one.
    template <typename Values>
    void Make(const char* table, std::vector<TFieldDefinition> fields,
              const std::vector<const char*>& indexed, Values values) {
        AssignFieldOffsets(fields);
        std::vector<TIndexDefinition> indexes(32);
        indexes[0] = bench::FieldIndex(fields, "", 1, true);
        std::string create = std::string("CREATE TABLE ") + table + " (";
        std::string insert = std::string("INSERT INTO ") + table + " VALUES (";
        for (size_t f = 0; f < fields.size(); ++f) {
            create += std::string(f ? ", " : "") + fields[f].Name +
                      (f == 0                                     ? " INTEGER PRIMARY KEY"
                       : fields[f].DataType == NativeType::String ? " TEXT"
                                                                  : " INTEGER");
            insert += f ? ", ?" : "?";
        }
        Exec(create + ")");
        for (size_t i = 0; i < indexed.size(); ++i) {
            uint16_t field = 0;
            for (const TFieldDefinition& definition : fields)
                if (definition.Name == indexed[i]) field = definition.FieldNo;
            indexes[i + 1] = bench::FieldIndex(fields, indexed[i], field, false);
            Exec(std::string("CREATE INDEX ") + table + "_" + indexed[i] + " ON " + table + " (" +
                 indexed[i] + ")");
        }
        TDataDirectory& directory = *database_.Handle();
        TDataTable* created =
            directory.CreateDataTable(table, 0, 0, 0, false, "", "", 4096, 512, 0, uint16_t(fields.size()),
                                      fields.data(), uint8_t(indexed.size()), indexes.data(), false, false);
        directory.CloseDataTable(created, false, false, false, false);
        TDataCursor cursor(directory);
        cursor.SetTableName(table);
        cursor.Exclusive = true;
        cursor.OpenCursor();
        std::vector<uint8_t> image(cursor.GetRecordSize());
        sqlite3_stmt* statement = nullptr;
        bench::Check(sqlite3_prepare_v2(sqlite_, (insert + ")").c_str(), -1, &statement, nullptr), sqlite_);
        directory.StartTransaction(false, nullptr);
        Exec("BEGIN");
        int32_t v[8] = {};
        for (int32_t id = 1; id <= rows_; ++id) {
            values(id, v);
            cursor.ClearRecord(image.data());
            for (size_t f = 0; f < fields.size(); ++f) {
                const uint16_t number = uint16_t(f + 1);
                if (fields[f].DataType == NativeType::String) {
                    const std::string name = bench::ScrambledName(id, rows_);
                    cursor.PutField(number, image.data(), name.c_str());
                    sqlite3_bind_text(statement, number, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
                } else {
                    cursor.PutField(number, image.data(), &v[f]);
                    sqlite3_bind_int(statement, number, v[f]);
                }
            }
            cursor.AppendRecord(image.data(), false);
            bench::Check(sqlite3_step(statement), sqlite_);
            sqlite3_reset(statement);
        }
        Exec("COMMIT");
        directory.CommitTransaction(false, true, false);
        sqlite3_finalize(statement);
        cursor.CloseCursor();
    }

    int32_t rows_;
    TempDirectory dir_{"qdb-join-bench"};
    TQDBDatabase database_;
    sqlite3* sqlite_ = nullptr;
};

// The orders of the customers of group 3 through the index on column.
std::string IndexedJoinSql(const char* column) {
    return std::string("SELECT COUNT(*), SUM(O.AMOUNT) FROM JC C JOIN JO O ON O.") + column +
           " = C.ID WHERE C.GRP = 3";
}

// Args: rows. Per run: Open, the one row read, Close; SQLite step and reset.
void IndexedJoin(benchmark::State& state, const char* column) {
    const int32_t rows = int32_t(state.range(0));
    TJoinData& data = TJoinData::Get(rows);
    const int32_t runs = std::max(1, 100000 / rows);
    const std::string sql = IndexedJoinSql(column);
    TQDBQuery query;
    query.SetDatabaseName(data.Name());
    query.SetSQL(sql);
    query.Prepare();
    sqlite3_stmt* select = nullptr;
    bench::Check(sqlite3_prepare_v2(data.Sqlite(), sql.c_str(), -1, &select, nullptr), data.Sqlite());
    bench::TTimes times;
    for (auto _ : state) {
        int64_t qdbCount = 0, qdbSum = 0;
        auto start = bench::Clock::now();
        for (int32_t run = 0; run < runs; ++run) {
            query.Open();
            for (; !query.Eof(); query.Next()) {
                qdbCount += query.Fields()[0]->AsInteger();
                qdbSum += std::llround(query.Fields()[1]->AsFloat());
            }
            query.Close();
        }
        const double qdbTime = bench::Seconds(start);
        int64_t sqliteCount = 0, sqliteSum = 0;
        start = bench::Clock::now();
        for (int32_t run = 0; run < runs; ++run) {
            while (sqlite3_step(select) == SQLITE_ROW) {
                sqliteCount += sqlite3_column_int64(select, 0);
                sqliteSum += sqlite3_column_int64(select, 1);
            }
            sqlite3_reset(select);
        }
        times.Add(state, qdbTime, bench::Seconds(start));
        if (qdbCount != sqliteCount || qdbSum != sqliteSum || qdbCount == 0)
            state.SkipWithError(("the two engines answered differently: " + std::to_string(qdbCount) + "/" +
                                 std::to_string(qdbSum) + " against " + std::to_string(sqliteCount) + "/" +
                                 std::to_string(sqliteSum))
                                    .c_str());
    }
    sqlite3_finalize(select);
    times.Report(state, runs);
}

// Every customer has one order.
void BM_JoinIndexedOneEach(benchmark::State& state) {
    IndexedJoin(state, "ONE");
}
// One customer in ten has an order, the others none.
void BM_JoinIndexedMostWithout(benchmark::State& state) {
    IndexedJoin(state, "FEW");
}
// Every customer of the group has ten orders.
void BM_JoinIndexedSeveralEach(benchmark::State& state) {
    IndexedJoin(state, "MANY");
}

BENCHMARK(BM_GroupBySumCount)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinScattered)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Distinct)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderByTop10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Union)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnindexedWhere)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnindexedWhereText)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void RegisterIndexedJoins(bool withMillion) {
    std::vector<int64_t> sizes = {1000, 20000};
    if (withMillion) sizes.push_back(1000000);
    for (auto [name, function] : {std::pair{"BM_JoinIndexedOneEach", &BM_JoinIndexedOneEach},
                                  std::pair{"BM_JoinIndexedMostWithout", &BM_JoinIndexedMostWithout},
                                  std::pair{"BM_JoinIndexedSeveralEach", &BM_JoinIndexedSeveralEach}})
        for (int64_t rows : sizes)
            benchmark::RegisterBenchmark(name, function)
                ->ArgNames({"rows"})
                ->Arg(rows)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
}

}  // namespace

// --join-1m adds the million-row joins (their data takes a while to build).
int main(int argc, char** argv) {
    bool withMillion = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--join-1m") == 0)
            withMillion = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    RegisterIndexedJoins(withMillion);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
