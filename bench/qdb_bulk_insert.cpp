// Bulk inserts in one transaction, against SQLite on the same rows in the same
// program, at 1k, 20k and 1M rows: rows appended through a table component
// (Append, four fields set, Post) and through a prepared parameterised SQL
// INSERT, into a table with a primary key and an index on a text column.
// SQLite runs its prepared INSERT in one transaction (synchronous off, as QDB
// does not sync either). Every iteration starts from empty tables; both sides
// count and sum what they stored, and the sums must agree. The counters give
// both times and the ratio QDB/SQLite.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchEngineSupport.h"
#include "BenchRowTable.h"
#include "BenchTempDirectory.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBTable.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"

using namespace qdb;
using bench::Check;
using bench::Clock;
using bench::Seconds;
using bench::TTimes;

namespace {

int32_t UOf(int32_t id) {
    return int32_t((int64_t(id) * 104729) % 5003);
}

// The values of one row, the same on every side, set through table fields or statement parameters.
template <class Value>
void SetRow(Value* id, Value* name, Value* price, Value* u, int32_t row, int32_t rows) {
    id->SetAsInteger(row);
    name->SetAsString(bench::ScrambledName(row, rows));
    price->SetAsFloat(row * 0.25);
    u->SetAsInteger(UOf(row));
}

// Empty tables of both engines in a directory of their own.
struct Empty {
    explicit Empty(int32_t rows) : rows(rows) {
        static int counter = 0;
        database.SetDatabaseName("BulkInsertBench" + std::to_string(++counter));
        database.SetDirectory(dir.Path());
        database.Open();
        RegisterTableFiles();
        TDataDirectory& directory = *database.Handle();
        bench::CreateRowTable(directory);
        Check(sqlite3_open((dir.Path() + "/rivit.sqlite").c_str(), &sqlite), sqlite);
        Exec("PRAGMA synchronous=OFF");
        Exec("CREATE TABLE rivit (id INTEGER PRIMARY KEY, name TEXT, price REAL, u INTEGER)");
        Exec("CREATE INDEX rivit_name ON rivit (name)");
    }
    ~Empty() {
        sqlite3_close(sqlite);
        database.Close();
    }
    void Exec(const char* sql) { Check(sqlite3_exec(sqlite, sql, nullptr, nullptr, nullptr), sqlite); }

    double SqliteInsert() {
        const auto start = Clock::now();
        bench::InsertSqliteRows(sqlite, rows, UOf);
        return Seconds(start);
    }
    int64_t SqliteSum() {
        sqlite3_stmt* select = nullptr;
        Check(sqlite3_prepare_v2(sqlite, "SELECT COUNT(*), SUM(u), SUM(length(name)) FROM rivit", -1, &select,
                                 nullptr),
              sqlite);
        Check(sqlite3_step(select), sqlite);
        const int64_t sum = sqlite3_column_int64(select, 0) * 1000003 + sqlite3_column_int64(select, 1) * 7 +
                            sqlite3_column_int64(select, 2);
        sqlite3_finalize(select);
        return sum;
    }
    int64_t QdbSum() {
        TQDBQuery query;
        query.SetDatabaseName(database.DatabaseName());
        query.SetSQL("SELECT COUNT(*), SUM(U), SUM(LENGTH(NAME)) FROM rivit");
        query.Open();
        // Sums over 1M rows pass the 32-bit range.
        const int64_t sum = int64_t(query.Fields()[0]->AsFloat()) * 1000003 +
                            int64_t(query.Fields()[1]->AsFloat()) * 7 + int64_t(query.Fields()[2]->AsFloat());
        query.Close();
        return sum;
    }

    int32_t rows;
    TempDirectory dir;
    TQDBDatabase database;
    sqlite3* sqlite = nullptr;
};

double QdbTableInsert(Empty& data) {
    TQDBTable table;
    table.SetDatabaseName(data.database.DatabaseName());
    table.SetTableName("rivit");
    table.Open();
    vcl::TField* id = table.FieldByName("ID");
    vcl::TField* name = table.FieldByName("NAME");
    vcl::TField* price = table.FieldByName("PRICE");
    vcl::TField* u = table.FieldByName("U");
    const auto start = Clock::now();
    data.database.StartTransaction();
    for (int32_t row = 1; row <= data.rows; ++row) {
        table.Append();
        SetRow(id, name, price, u, row, data.rows);
        table.Post();
    }
    data.database.Commit();
    const double seconds = Seconds(start);
    table.Close();
    return seconds;
}

double QdbSqlInsert(Empty& data) {
    TQDBQuery query;
    query.SetDatabaseName(data.database.DatabaseName());
    query.SetSQL("INSERT INTO rivit VALUES (:id, :name, :price, :u)");
    query.Prepare();
    vcl::TParam* id = query.ParamByName("id");
    vcl::TParam* name = query.ParamByName("name");
    vcl::TParam* price = query.ParamByName("price");
    vcl::TParam* u = query.ParamByName("u");
    const auto start = Clock::now();
    data.database.StartTransaction();
    for (int32_t row = 1; row <= data.rows; ++row) {
        SetRow(id, name, price, u, row, data.rows);
        query.ExecSQL();
    }
    data.database.Commit();
    return Seconds(start);
}

// Args: rows. Per iteration: empty tables, every row inserted in one transaction on both sides.
template <double (*Insert)(Empty&)>
void BM_BulkInsert(benchmark::State& state) {
    const int32_t rows = int32_t(state.range(0));
    TTimes times;
    bool qdbFirst = true;
    for (auto _ : state) {
        Empty data(rows);
        // Taking turns at going first.
        double qdbTime, sqliteTime;
        qdbFirst = !qdbFirst;
        if (!qdbFirst) {
            qdbTime = Insert(data);
            sqliteTime = data.SqliteInsert();
        } else {
            sqliteTime = data.SqliteInsert();
            qdbTime = Insert(data);
        }
        times.Add(state, qdbTime, sqliteTime);
        if (data.QdbSum() != data.SqliteSum()) state.SkipWithError("the two engines stored different rows");
    }
    times.Report(state, rows);
}

void BM_TableComponentInsert(benchmark::State& state) {
    BM_BulkInsert<QdbTableInsert>(state);
}
void BM_SqlPreparedInsert(benchmark::State& state) {
    BM_BulkInsert<QdbSqlInsert>(state);
}

}  // namespace

BENCHMARK(BM_TableComponentInsert)->Apply(bench::AtRowCounts);
BENCHMARK(BM_SqlPreparedInsert)->Apply(bench::AtRowCounts);

BENCHMARK_MAIN();
