// The SQL benchmarks' shared data: 1M customers and 1M orders, the same rows in
// a QDB database and in SQLite, and a runner that takes turns between the two
// engines on each repetition and prints the medians and their ratio.
//
// CUSTOMERS: ID (key 1..1M), GRP (1000 groups), BALANCE (0..96), U (scattered,
//            unindexed), NAME, CITY (100 cities).
// ORDERS:    ID (key 1..1M), CUSTOMER (ascending runs over the customers),
//            SHIPTO (a customer in scattered order), AMOUNT (0..9999), TAG (0..9).
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchEngineSupport.h"
#include "BenchTempDirectory.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/TIndexDefinition.h"

namespace bench {

// Fills two engines with equal rows and times equal work on them. The constructor of
// TCustomersOrders opens both databases in one temporary directory and passes column lists and row
// functions to Make, which fills both sides in a single loop. Each cell is computed from its row
// number alone, so expected answers can be worked out without reading the tables. Interleaved then
// times a pair of callables and compares their answers outside the timed parts.
constexpr int kCustomers = 1000000;
constexpr int kOrders = 1000000;

// The product wraps at 32 bits before the remainder is taken, so it must stay unsigned: signed
// overflow would be undefined. Results lie in 0..1000002; row 1 gives 427799 and row 2, after one
// wrap, 901187. Nothing here keeps two rows from sharing a value.
inline int CustomerScattered(int i) {
    return int((uint32_t(i) * 2654435761u) % 1000003u);
}
// 7 and the customer count share no factor, so orders 1..1000000 hit each customer exactly once.
// Order 1 goes to customer 8, order 142857 to 1000000, and order 142858 wraps to 7. Changing
// either constant can break this one-to-one match.
inline int OrderCustomer(int i) {
    return int((int64_t(i) * 7) % kCustomers) + 1;
}
// Also one order per customer, but neighbours lie 7919 apart: order 126 ships to 997795 and order
// 127 wraps to 5714. The 64-bit product is needed, as 7919 times a million exceeds an int.
inline int OrderShipTo(int i) {
    return int((int64_t(i) * 7919) % kCustomers) + 1;
}

// One column of a table: an integer when size is 0, else a string of that size.
struct TColumn {
    const char* name;
    uint16_t size;
};
// The value of row i, column c: integers in number, strings in text.
struct TValue {
    // Make reuses one object for all cells, so a row function must set the member that fits the
    // column's type, or the previous value is stored again.
    int32_t number = 0;
    std::string text;
};

class TCustomersOrders {
  public:
    explicit TCustomersOrders(const char* name) : dir_("qdb-customers-orders") {
        database_.SetDatabaseName(name);
        database_.SetDirectory(dir_.Path());
        database_.Open();
        database_.Handle()->Session().SetPrivateDirectory(dir_.Path() + "/");
        if (sqlite3_open((dir_.Path() + "/peer.db").c_str(), &sqlite_) != SQLITE_OK)
            throw std::runtime_error("sqlite");
        Exec("PRAGMA synchronous=OFF");
        static const char* kCities[] = {"Helsinki", "Espoo", "Tampere", "Vantaa", "Oulu",
                                        "Turku",    "Lahti", "Kuopio",  "Pori",   "Vaasa"};
        Make("CUSTOMERS", {{"ID", 0}, {"GRP", 0}, {"BALANCE", 0}, {"U", 0}, {"NAME", 30}, {"CITY", 20}},
             kCustomers, [](int i, int c, TValue& v) {
                 char text[32];
                 switch (c) {
                     case 0:
                         v.number = i;
                         break;
                     case 1:
                         v.number = i % 1000;
                         break;
                     case 2:
                         v.number = i % 97;
                         break;
                     case 3:
                         v.number = CustomerScattered(i);
                         break;
                     case 4:
                         // Customer 1 becomes "Asiakas 0427799". The remainder keeps the number
                         // within 0..999999, so the padding gives all names one length and text
                         // order equals number order.
                         std::snprintf(text, sizeof text, "Asiakas %07d", CustomerScattered(i) % kCustomers);
                         v.text = text;
                         break;
                     default:
                         // The last digit picks the city and the tens digit the suffix, so only i
                         // % 100 counts: customer 37 gets "Kuopio 03", and each of the 100 values
                         // occurs 10000 times.
                         std::snprintf(text, sizeof text, "%s %02d", kCities[i % 10], i % 100 / 10);
                         v.text = text;
                 }
             });
        Make("ORDERS", {{"ID", 0}, {"CUSTOMER", 0}, {"SHIPTO", 0}, {"AMOUNT", 0}, {"TAG", 0}}, kOrders,
             [](int i, int c, TValue& v) {
                 switch (c) {
                     case 0:
                         v.number = i;
                         break;
                     case 1:
                         v.number = OrderCustomer(i);
                         break;
                     case 2:
                         v.number = OrderShipTo(i);
                         break;
                     case 3:
                         // 31 and 10000 share no factor, so any 10000 consecutive orders hold each
                         // amount once; order 323 gives 13.
                         v.number = int((int64_t(i) * 31) % 10000);
                         break;
                     default:
                         v.number = i % 10;
                 }
             });
    }
    ~TCustomersOrders() {
        // Both databases are closed here, before the members are destroyed; dir_ is declared first
        // and therefore goes last.
        sqlite3_close(sqlite_);
        database_.Close();
    }
    TCustomersOrders(const TCustomersOrders&) = delete;
    TCustomersOrders& operator=(const TCustomersOrders&) = delete;

    void Exec(const std::string& sql) {
        if (sqlite3_exec(sqlite_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(sqlite_));
    }

    qdb::TQDBDatabase& Database() { return database_; }
    sqlite3* Sqlite() { return sqlite_; }
    const std::string& Name() const { return database_.DatabaseName(); }

  private:
    // Creates one table in both engines. value(i, c, v) is called once per cell, with rows from 1
    // and columns from 0, and its result goes to both sides.
    template <typename Value>
    void Make(const char* table, const std::vector<TColumn>& columns, int rows, Value value) {
        std::vector<qdb::TFieldDefinition> fields;
        for (size_t c = 0; c < columns.size(); ++c)
            fields.push_back(Field(uint16_t(c + 1), columns[c].name,
                                   columns[c].size ? qdb::NativeType::String : qdb::NativeType::Integer,
                                   columns[c].size));
        // Only the first slot is filled: a unique index on field 1, the counterpart of SQLite's
        // INTEGER PRIMARY KEY. The column list must therefore begin with the integer key.
        std::vector<qdb::TIndexDefinition> indexes(32);
        indexes[0].Unique = true;
        indexes[0].FieldCount = 1;
        indexes[0].FieldNumbers[0] = 1;
        qdb::TDataCursor cursor(*database_.Handle());
        cursor.SetTableName(table);
        cursor.Exclusive = true;
        qdb::TTableOperations(cursor).CreateTable(0, 1, 0, false, "", "", 4096, 512, -1, false,
                                                  uint16_t(fields.size()), fields.data(), 0, indexes.data(),
                                                  true);
        std::vector<uint8_t> record(cursor.GetRecordSize());
        std::string create = std::string("CREATE TABLE ") + table + " (";
        std::string insert = std::string("INSERT INTO ") + table + " VALUES (";
        for (size_t c = 0; c < columns.size(); ++c) {
            create += std::string(c ? ", " : "") + columns[c].name +
                      (c == 0            ? " INTEGER PRIMARY KEY"
                       : columns[c].size ? " TEXT"
                                         : " INTEGER");
            insert += std::string(c ? ", " : "") + "?" + std::to_string(c + 1);
        }
        Exec(create + ")");
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(sqlite_, (insert + ")").c_str(), -1, &statement, nullptr);
        // One transaction for the whole table; otherwise SQLite would commit after every row.
        Exec("BEGIN");
        TValue v;
        for (int i = 1; i <= rows; ++i) {
            cursor.Rules().InitRecord(record.data());
            for (size_t c = 0; c < columns.size(); ++c) {
                value(i, int(c), v);
                if (columns[c].size) {
                    cursor.PutField(uint16_t(c + 1), record.data(), v.text.c_str());
                    // SQLITE_TRANSIENT makes SQLite copy the text: in CUSTOMERS the city
                    // overwrites v.text before the row is stepped.
                    sqlite3_bind_text(statement, int(c + 1), v.text.c_str(), -1, SQLITE_TRANSIENT);
                } else {
                    cursor.PutField(uint16_t(c + 1), record.data(), &v.number);
                    sqlite3_bind_int(statement, int(c + 1), v.number);
                }
            }
            cursor.AppendRecord(record.data(), false);
            sqlite3_step(statement);
            // A stepped statement takes new bindings only after a reset.
            sqlite3_reset(statement);
        }
        Exec("COMMIT");
        sqlite3_finalize(statement);
        cursor.CloseCursor();
    }

    TempDirectory dir_;
    qdb::TQDBDatabase database_;
    sqlite3* sqlite_ = nullptr;
};

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the two middle
// values: 3, 1, 10, 2 gives 2.5. No values give 0.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs each engine's work `repetitions` times, taking turns at going first,
// and reports the medians and the ratio of the medians (below 1: QDB is
// faster). Each side answers a check value; the two must agree.
inline void Interleaved(benchmark::State& state, const char* name, int repetitions,
                        const std::function<int64_t()>& qdbWork, const std::function<int64_t()>& sqliteWork) {
    // Every pass of the benchmark loop makes its own set of repetitions and sets the counters
    // anew, so after several passes they show the last one.
    for (auto _ : state) {
        std::vector<double> qdbTimes, sqliteTimes;
        for (int r = 0; r < repetitions; ++r) {
            int64_t mine = 0, theirs = 0;
            auto timeQdb = [&] {
                const auto start = Clock::now();
                mine = qdbWork();
                qdbTimes.push_back(Seconds(start));
            };
            auto timeSqlite = [&] {
                const auto start = Clock::now();
                theirs = sqliteWork();
                sqliteTimes.push_back(Seconds(start));
            };
            // QDB goes first on even repetitions, so an odd count gives it one more turn in front.
            if (r % 2 == 0) {
                timeQdb();
                timeSqlite();
            } else {
                timeSqlite();
                timeQdb();
            }
            if (mine != theirs)
                throw std::runtime_error(std::string(name) + ": answers differ (" + std::to_string(mine) +
                                         " against " + std::to_string(theirs) + ")");
        }
        const double qdb = Median(qdbTimes), sqlite = Median(sqliteTimes);
        // Takes effect only in benchmarks registered with UseManualTime.
        state.SetIterationTime(qdb);
        state.counters["qdb_ms"] = qdb * 1000;
        state.counters["sqlite_ms"] = sqlite * 1000;
        state.counters["QDB/SQLite"] = qdb / sqlite;
        std::printf("%-52s QDB %9.2f ms  SQLite %9.2f ms  ratio %6.2f\n", name, qdb * 1000, sqlite * 1000,
                    qdb / sqlite);
        std::fflush(stdout);
    }
}

}  // namespace bench
