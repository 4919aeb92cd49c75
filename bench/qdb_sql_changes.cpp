// Data-changing statements through the query component against SQLite's
// prepared statements, on the same rows in the same program: the sequence
// table's compare-and-set UPDATE 10k times (prepared once, and prepared each
// time); on the shared 1M customers and 1M orders an INSERT of 100k orders
// through one prepared parameterised statement (one transaction) and through
// one INSERT ... SELECT, each followed by a DELETE of those rows (9% of the
// table) by an unindexed WHERE. Each case reports both times and the ratio QDB/SQLite (below 1: QDB is
// faster). SQLite runs with synchronous off, as QDB does not sync either.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCustomersOrders.h"
#include "BenchEngineSupport.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"

using namespace qdb;
using bench::Clock;
using bench::Field;
using bench::Seconds;

namespace {

// Runs the same data changes through TQDBQuery and through SQLite's C interface and reports both
// times with their ratio. The compare-and-set cases build a fresh Databases object in each
// iteration, while the bulk cases share the one data set behind Orders() and take new ID ranges
// from g_nextOrder. In the bulk cases each engine's DELETE must follow its own INSERT, because it
// finds the new rows by their TAG and its count is checked against kRows. A wrong count throws.
constexpr int kUpdates = 10000;
constexpr int kRows = 100000;
constexpr int kRepetitions = 3;

// A temporary directory with a QDB database and a SQLite file that hold the same tables and the
// same starting row. The object owns all three, and its destructor closes both databases before it
// removes the directory.
class Databases {
  public:
    Databases() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qdb-sql-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
        // mkdtemp writes the real name over the X's in place, so the path is taken only after the
        // call.
        path_ = pattern;
        // Queries find their database by name, so each object in the process takes its own:
        // Bench1, Bench2 and so on.
        static int counter = 0;
        name_ = "Bench" + std::to_string(++counter);
        database_.SetDatabaseName(name_);
        database_.SetDirectory(path_);
        database_.Open();
        Create("SEQ", {Field(1, "NAME", NativeType::String, 20), Field(2, "VALUE", NativeType::Integer)});
        Create("ROWS", {Field(1, "ID", NativeType::Integer), Field(2, "A", NativeType::Integer)});
        // The sequence starts at 0, the old value that the first compare-and-set expects.
        Run("INSERT INTO SEQ VALUES ('ORDER', 0)");
        if (sqlite3_open((path_ + "/peer.db").c_str(), &sqlite_) != SQLITE_OK)
            throw std::runtime_error("sqlite");
        Exec("PRAGMA synchronous=OFF");
        Exec("CREATE TABLE SEQ (NAME TEXT PRIMARY KEY, VALUE INTEGER)");
        Exec("CREATE TABLE ROWS (ID INTEGER PRIMARY KEY, A INTEGER)");
        Exec("INSERT INTO SEQ VALUES ('ORDER', 0)");
    }
    ~Databases() {
        sqlite3_close(sqlite_);
        database_.Close();
        std::filesystem::remove_all(path_);
    }

    void Create(const std::string& table, std::vector<TFieldDefinition> fields) {
        // CreateTable gets the definitions as a bare pointer. Only the first is filled in: unique,
        // over one field, field number 1. That is NAME in SEQ and ID in ROWS, the columns SQLite
        // declares as PRIMARY KEY.
        std::vector<TIndexDefinition> indexes(32);
        indexes[0].Unique = true;
        indexes[0].FieldCount = 1;
        indexes[0].FieldNumbers[0] = 1;
        TDataCursor cursor(*database_.Handle());
        cursor.SetTableName(table);
        cursor.Exclusive = true;
        TTableOperations(cursor).CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, false,
                                             uint16_t(fields.size()), fields.data(), 0, indexes.data(),
                                             false);
    }
    void Run(const std::string& sql) {
        TQDBQuery query;
        query.SetDatabaseName(name_);
        query.SetSQL(sql);
        query.ExecSQL();
    }
    void Exec(const char* sql) {
        if (sqlite3_exec(sqlite_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(sqlite_));
    }
    // The caller owns the statement and must finalize it before the connection is closed.
    sqlite3_stmt* PrepareSqlite(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(sqlite_, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(sqlite_));
        return statement;
    }

    std::string name_;
    std::string path_;
    TQDBDatabase database_;
    sqlite3* sqlite_ = nullptr;
};

// The row matches only while VALUE still holds the old number, so the count of affected rows tells
// whether the swap took place: 1 if it did, 0 if not.
constexpr const char* kCasQdb = "UPDATE SEQ SET VALUE = :new WHERE NAME = 'ORDER' AND VALUE = :old";
// The numbers follow the places in the text, so the new value is parameter 1 and the old one
// parameter 2.
constexpr const char* kCasSqlite = "UPDATE SEQ SET VALUE = ?1 WHERE NAME = 'ORDER' AND VALUE = ?2";

// The counters belong to the state, so a second call in the same run replaces them, while each
// call prints a line of its own.
void Report(benchmark::State& state, const char* name, double qdb, double sqlite) {
    state.counters["qdb_s"] = qdb;
    state.counters["sqlite_s"] = sqlite;
    state.counters["ratio"] = qdb / sqlite;
    std::printf("%s: QDB %.3f s, SQLite %.3f s, ratio %.2f\n", name, qdb, sqlite, qdb / sqlite);
}

void CompareAndSet(benchmark::State& state, bool preparedOnce) {
    for (auto _ : state) {
        // A new database each time, because the updates below count up from 0.
        Databases db;
        auto start = Clock::now();
        std::unique_ptr<TQDBQuery> query;
        for (int i = 0; i < kUpdates; ++i) {
            // When prepared once, this holds only for the first update. Otherwise each update
            // builds a new query, and destroying the one before it falls within the measured time.
            if (!query || !preparedOnce) {
                query = std::make_unique<TQDBQuery>();
                query->SetDatabaseName(db.name_);
                query->SetSQL(kCasQdb);
                query->Prepare();
            }
            query->ParamByName("old")->SetAsInteger(i);
            // Each update depends on the one before: update 0 turns 0 into 1, update 1 turns 1
            // into 2, and the last leaves 10,000.
            query->ParamByName("new")->SetAsInteger(i + 1);
            query->ExecSQL();
            if (query->RowsAffected() != 1) throw std::runtime_error("compare-and-set missed");
        }
        // Released before the clock is read, so QDB's time includes the clean-up, as SQLite's
        // includes the last finalize.
        query.reset();
        const double qdb = Seconds(start);
        start = Clock::now();
        sqlite3_stmt* statement = nullptr;
        for (int i = 0; i < kUpdates; ++i) {
            if (statement == nullptr || !preparedOnce) {
                if (statement != nullptr) sqlite3_finalize(statement);
                statement = db.PrepareSqlite(kCasSqlite);
            }
            sqlite3_bind_int(statement, 1, i + 1);
            sqlite3_bind_int(statement, 2, i);
            sqlite3_step(statement);
            // A statement that has been stepped must be reset before it can take new values.
            sqlite3_reset(statement);
            // An UPDATE that matches no row sets this count to 0, so a missed swap is caught here.
            if (sqlite3_changes(db.sqlite_) != 1) throw std::runtime_error("sqlite compare-and-set missed");
        }
        sqlite3_finalize(statement);
        Report(state, preparedOnce ? "compare-and-set prepared once" : "compare-and-set prepared each time",
               qdb, Seconds(start));
    }
}

// The shared 1M customers and 1M orders for the bulk cases.
bench::TCustomersOrders& Orders() {
    // Built on the first call and then shared by both bulk cases; runs of the compare-and-set
    // cases alone never load it.
    static bench::TCustomersOrders data("ChangesBench");
    return data;
}

// The last order ID handed out. It only grows, across repetitions and both bulk cases, so no ID is
// used twice even though the rows are deleted. After 1M loaded orders the first range starts at
// 1,000,001 and the next at 1,100,001.
int32_t g_nextOrder = bench::kOrders;

void RunQdb(const std::string& sql, int32_t* affected = nullptr) {
    TQDBQuery query;
    query.SetDatabaseName(Orders().Name());
    query.SetSQL(sql);
    query.ExecSQL();
    if (affected) *affected = query.RowsAffected();
}

// 100k new orders (TAG 10, which no loaded order has) through one prepared
// parameterised INSERT in one transaction; answers the first new ID.
int64_t QdbInsertPrepared(int32_t first) {
    RunQdb("START TRANSACTION");
    {
        // The block destroys the prepared query before COMMIT runs.
        TQDBQuery query;
        query.SetDatabaseName(Orders().Name());
        query.SetSQL("INSERT INTO ORDERS VALUES (:id, :c, :s, :a, 10)");
        query.Prepare();
        for (int i = 0; i < kRows; ++i) {
            query.ParamByName("id")->SetAsInteger(first + i);
            // The remainders keep the values in fixed ranges: customers 1 to 1000, SHIPTO 1 to
            // 777, amounts 0 to 9999. Row 1000 gets customer 1, SHIPTO 224 and amount 1000.
            query.ParamByName("c")->SetAsInteger(i % 1000 + 1);
            query.ParamByName("s")->SetAsInteger(i % 777 + 1);
            query.ParamByName("a")->SetAsInteger(i % 10000);
            query.ExecSQL();
        }
    }
    RunQdb("COMMIT");
    // This is the number of turns of the loop, not a count from the engine; the DELETE that
    // follows shows whether the rows arrived.
    return kRows;
}
int64_t SqliteInsertPrepared(int32_t first) {
    bench::TCustomersOrders& db = Orders();
    // Without an open transaction SQLite would commit each of the 100,000 inserts by itself.
    db.Exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db.Sqlite(), "INSERT INTO ORDERS VALUES (?1, ?2, ?3, ?4, 10)", -1, &insert, nullptr);
    for (int i = 0; i < kRows; ++i) {
        sqlite3_bind_int(insert, 1, first + i);
        sqlite3_bind_int(insert, 2, i % 1000 + 1);
        sqlite3_bind_int(insert, 3, i % 777 + 1);
        sqlite3_bind_int(insert, 4, i % 10000);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    db.Exec("COMMIT");
    return kRows;
}

// Copies the orders with IDs up to 100,000 to a new range: with first at 1,000,001, ID 1 becomes
// 1,000,001 and ID 100,000 becomes 1,100,000. The new IDs lie above the WHERE limit, so the copies
// are not selected themselves. Both engines get the same text.
std::string InsertSelect(int32_t first) {
    return "INSERT INTO ORDERS SELECT ID + " + std::to_string(first - 1) +
           ", CUSTOMER, SHIPTO, AMOUNT, 10 FROM ORDERS WHERE ID <= " + std::to_string(kRows);
}
int64_t QdbInsertSelect(int32_t first) {
    int32_t affected = 0;
    RunQdb(InsertSelect(first), &affected);
    return affected;
}
int64_t SqliteInsertSelect(int32_t first) {
    Orders().Exec(InsertSelect(first));
    // The count belongs to the connection's latest change, so it is read before anything else runs
    // on it.
    return sqlite3_changes(Orders().Sqlite());
}

// TAG 10 marks the added rows, so the DELETE brings the table back to the loaded orders before the
// next repetition.
constexpr const char* kDeleteNew = "DELETE FROM ORDERS WHERE TAG = 10";
int64_t QdbDelete() {
    int32_t affected = 0;
    RunQdb(kDeleteNew, &affected);
    return affected;
}
int64_t SqliteDelete() {
    Orders().Exec(kDeleteNew);
    return sqlite3_changes(Orders().Sqlite());
}

// Each repetition adds 100k orders to the 1M and deletes them again by an
// unindexed WHERE (9% of the table), in both engines, taking turns at going
// first; the medians of both steps are reported.
void InsertThenDelete(benchmark::State& state, bool insertSelect) {
    // Loads the shared data now; otherwise the first timed insert would include the loading.
    Orders();
    const char* insertName =
        insertSelect ? "INSERT ... SELECT of 100k orders" : "INSERT of 100k orders, prepared";
    for (auto _ : state) {
        std::vector<double> qdbInsert, sqliteInsert, qdbDelete, sqliteDelete;
        for (int r = 0; r < kRepetitions; ++r) {
            // Fixed before either side runs, so both engines insert the same IDs.
            const int32_t first = g_nextOrder + 1;
            g_nextOrder += kRows;
            // The time is taken before the count is checked. The work may be a lambda or a plain
            // function, as long as it answers a number of rows.
            auto step = [&](auto work, std::vector<double>& times) {
                const auto start = Clock::now();
                const int64_t answer = work();
                times.push_back(Seconds(start));
                if (answer != kRows) throw std::runtime_error("a bulk statement missed rows");
            };
            auto qdbSide = [&] {
                step([&] { return insertSelect ? QdbInsertSelect(first) : QdbInsertPrepared(first); },
                     qdbInsert);
                step(QdbDelete, qdbDelete);
            };
            auto sqliteSide = [&] {
                step([&] { return insertSelect ? SqliteInsertSelect(first) : SqliteInsertPrepared(first); },
                     sqliteInsert);
                step(SqliteDelete, sqliteDelete);
            };
            // With three repetitions QDB goes first in 0 and 2, and SQLite in 1.
            if (r % 2 == 0) {
                qdbSide();
                sqliteSide();
            } else {
                sqliteSide();
                qdbSide();
            }
        }
        const double qi = bench::Median(qdbInsert), si = bench::Median(sqliteInsert);
        const double qd = bench::Median(qdbDelete), sd = bench::Median(sqliteDelete);
        // The benchmark's own time is QDB's insert and delete medians added together; SQLite's
        // times appear only through Report.
        state.SetIterationTime(qi + qd);
        Report(state, insertName, qi, si);
        Report(state, "DELETE of 10% with WHERE", qd, sd);
    }
}

void BM_CompareAndSetPreparedOnce(benchmark::State& state) {
    CompareAndSet(state, true);
}
void BM_CompareAndSetPreparedEachTime(benchmark::State& state) {
    CompareAndSet(state, false);
}
void BM_Insert100kPreparedThenDelete10Percent(benchmark::State& state) {
    InsertThenDelete(state, false);
}
void BM_InsertSelect100kThenDelete10Percent(benchmark::State& state) {
    InsertThenDelete(state, true);
}

// No manual time is set in the compare-and-set cases, so the library's own figure covers creating
// the databases and both engines' work. The comparison is in the counters.
BENCHMARK(BM_CompareAndSetPreparedOnce)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareAndSetPreparedEachTime)->Iterations(1)->Unit(benchmark::kMillisecond);
// One iteration is enough, as the repetitions run inside it.
BENCHMARK(BM_Insert100kPreparedThenDelete10Percent)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertSelect100kThenDelete10Percent)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
