// Data-changing statements through the query component against SQLite's
// prepared statements, on the same rows in the same program: the sequence
// table's compare-and-set UPDATE 10k times (prepared once, and prepared each
// time), an INSERT of 100k rows through one prepared parameterised statement
// (one transaction each), and a DELETE of 10% of those rows by an unindexed
// WHERE. Each case reports both times and the ratio QDB/SQLite (below 1: QDB is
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

#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"
#include "BenchEngineSupport.h"

using namespace qdb;
using bench::Field;
using bench::Clock;
using bench::Seconds;

namespace {

constexpr int kUpdates = 10000;
constexpr int kRows = 100000;

class Databases {
  public:
    Databases() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qdb-sql-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
        path_ = pattern;
        static int counter = 0;
        name_ = "Bench" + std::to_string(++counter);
        database_.SetDatabaseName(name_);
        database_.SetDirectory(path_);
        database_.Open();
        Create("SEQ", {Field(1, "NAME", NativeType::String, 20), Field(2, "VALUE", NativeType::Integer)});
        Create("ROWS", {Field(1, "ID", NativeType::Integer), Field(2, "A", NativeType::Integer)});
        Run("INSERT INTO SEQ VALUES ('ORDER', 0)");
        if (sqlite3_open((path_ + "/peer.db").c_str(), &sqlite_) != SQLITE_OK) throw std::runtime_error("sqlite");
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
        std::vector<TIndexDefinition> indexes(32);
        indexes[0].Unique = true;
        indexes[0].FieldCount = 1;
        indexes[0].FieldNumbers[0] = 1;
        TDataCursor cursor(*database_.Handle());
        cursor.SetTableName(table);
        cursor.Exclusive = true;
        cursor.CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, false, uint16_t(fields.size()), fields.data(), 0,
                           indexes.data(), false);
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

constexpr const char* kCasQdb = "UPDATE SEQ SET VALUE = :new WHERE NAME = 'ORDER' AND VALUE = :old";
constexpr const char* kCasSqlite = "UPDATE SEQ SET VALUE = ?1 WHERE NAME = 'ORDER' AND VALUE = ?2";

void Report(benchmark::State& state, const char* name, double qdb, double sqlite) {
    state.counters["qdb_s"] = qdb;
    state.counters["sqlite_s"] = sqlite;
    state.counters["ratio"] = qdb / sqlite;
    std::printf("%s: QDB %.3f s, SQLite %.3f s, ratio %.2f\n", name, qdb, sqlite, qdb / sqlite);
}

void CompareAndSet(benchmark::State& state, bool preparedOnce) {
    for (auto _ : state) {
        Databases db;
        auto start = Clock::now();
        std::unique_ptr<TQDBQuery> query;
        for (int i = 0; i < kUpdates; ++i) {
            if (!query || !preparedOnce) {
                query = std::make_unique<TQDBQuery>();
                query->SetDatabaseName(db.name_);
                query->SetSQL(kCasQdb);
                query->Prepare();
            }
            query->ParamByName("old")->SetAsInteger(i);
            query->ParamByName("new")->SetAsInteger(i + 1);
            query->ExecSQL();
            if (query->RowsAffected() != 1) throw std::runtime_error("compare-and-set missed");
        }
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
            sqlite3_reset(statement);
            if (sqlite3_changes(db.sqlite_) != 1) throw std::runtime_error("sqlite compare-and-set missed");
        }
        sqlite3_finalize(statement);
        Report(state, preparedOnce ? "compare-and-set prepared once" : "compare-and-set prepared each time", qdb,
               Seconds(start));
    }
}

void InsertThenDelete(benchmark::State& state, bool deleting) {
    for (auto _ : state) {
        Databases db;
        auto start = Clock::now();
        db.Run("START TRANSACTION");
        {
            TQDBQuery query;
            query.SetDatabaseName(db.name_);
            query.SetSQL("INSERT INTO ROWS VALUES (:id, :a)");
            query.Prepare();
            for (int i = 1; i <= kRows; ++i) {
                query.ParamByName("id")->SetAsInteger(i);
                query.ParamByName("a")->SetAsInteger(i % 10);
                query.ExecSQL();
            }
        }
        db.Run("COMMIT");
        double qdb = Seconds(start);
        start = Clock::now();
        db.Exec("BEGIN");
        sqlite3_stmt* insert = db.PrepareSqlite("INSERT INTO ROWS VALUES (?1, ?2)");
        for (int i = 1; i <= kRows; ++i) {
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_int(insert, 2, i % 10);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        db.Exec("COMMIT");
        double sqlite = Seconds(start);
        if (deleting) {
            start = Clock::now();
            TQDBQuery query;
            query.SetDatabaseName(db.name_);
            query.SetSQL("DELETE FROM ROWS WHERE A = 3");
            query.ExecSQL();
            if (query.RowsAffected() != kRows / 10) throw std::runtime_error("delete missed rows");
            qdb = Seconds(start);
            start = Clock::now();
            db.Exec("DELETE FROM ROWS WHERE A = 3");
            sqlite = Seconds(start);
        }
        Report(state, deleting ? "delete 10% with WHERE" : "insert 100k prepared", qdb, sqlite);
    }
}

void BM_CompareAndSetPreparedOnce(benchmark::State& state) {
    CompareAndSet(state, true);
}
void BM_CompareAndSetPreparedEachTime(benchmark::State& state) {
    CompareAndSet(state, false);
}
void BM_Insert100kPrepared(benchmark::State& state) {
    InsertThenDelete(state, false);
}
void BM_Delete10PercentWithWhere(benchmark::State& state) {
    InsertThenDelete(state, true);
}

BENCHMARK(BM_CompareAndSetPreparedOnce)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareAndSetPreparedEachTime)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert100kPrepared)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete10PercentWithWhere)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
