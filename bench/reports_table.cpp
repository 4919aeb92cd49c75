// The report table in the in-memory database against SQLite ":memory:" on the
// same rows: 100 000 appends, 100 000 keyed add-ins (locate the LISTA;RIVI row,
// add into it or append it), one sort index over them and one column total.
// The counter "ratio" is report table time over SQLite time (target 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "data/TestCompanyDatabase.h"
#include "reportframework/TDR3Raportti.h"

namespace {

constexpr int kRows = 100000;
// With 1 000 keys for 100 000 rows, a key is inserted once and then added to 99 times.
constexpr int kKeys = 1000;
constexpr double kTarget = 3.0;

// Rows and normal completion pass as success; other codes are thrown with the connection's
// message.
void Check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The peer for the table benchmarks. It lives in memory and vanishes with its connection, so
// creating a new object gives an empty table.
struct Sqlite {
    Sqlite() {
        Check(sqlite3_open(":memory:", &db), db);
        Check(sqlite3_exec(
                  db,
                  "CREATE TABLE RAP (LISTA INTEGER, RIVI INTEGER, NIMI TEXT, LASKUNO INTEGER, "
                  "LASKUPAIVA INTEGER, LASKUSUMMA REAL, LASKUTUSKURSSI REAL, VALUUTTA TEXT, KERROIN REAL, "
                  "ALVOSUUS REAL, SUMMA1 REAL, SUMMA2 REAL, SUMMA3 REAL, SUMMA4 REAL, SUMMA5 REAL, "
                  "SUMMA6 REAL, LUKU1 INTEGER, LUKU2 INTEGER, LUKU3 INTEGER, TEKSTI1 TEXT, TEKSTI2 TEXT, "
                  "TEKSTI3 TEXT, TEKSTI4 TEXT, PAIVA1 INTEGER, PRIMARY KEY (LISTA, RIVI))",
                  nullptr, nullptr, nullptr),
              db);
        // Insert and add-in in one statement: when LISTA and RIVI already exist, the conflict
        // clause adds the new amounts, called excluded, to the stored ones. The plain append
        // benchmark uses it too, but there the keys are unique and the clause does not fire.
        Check(sqlite3_prepare_v2(
                  db,
                  "INSERT INTO RAP (LISTA, RIVI, NIMI, LASKUSUMMA, VALUUTTA, SUMMA1, SUMMA3) "
                  "VALUES (?, ?, ?, ?, 'EUR', ?, ?) ON CONFLICT (LISTA, RIVI) DO UPDATE SET "
                  "LASKUSUMMA = LASKUSUMMA + excluded.LASKUSUMMA, SUMMA1 = SUMMA1 + excluded.SUMMA1, "
                  "SUMMA3 = SUMMA3 + excluded.SUMMA3",
                  -1, &insert, nullptr),
              db);
    }
    ~Sqlite() {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    void Exec(const char* sql) { Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }
    // Derives the other two amounts from sum, so that they equal those in Fill: i = 10 gives 3.70,
    // 1 and 1.85.
    void Put(int lista, int rivi, const std::string& name, double sum) {
        sqlite3_bind_int(insert, 1, lista);
        sqlite3_bind_int(insert, 2, rivi);
        sqlite3_bind_text(insert, 3, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 4, sum);
        sqlite3_bind_double(insert, 5, 1);
        sqlite3_bind_double(insert, 6, sum / 2);
        Check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    // Rounds each value to cents before summing. Three columns are totalled to give SQLite
    // comparable work, though just the first is returned. The statement is prepared on each call,
    // so its compilation is part of the measured time.
    double Sum() {
        sqlite3_stmt* stmt = nullptr;
        Check(sqlite3_prepare_v2(
                  db,
                  "SELECT SUM(ROUND(LASKUSUMMA, 2)), SUM(ROUND(SUMMA1, 2)), SUM(ROUND(SUMMA3, 2)) "
                  "FROM RAP",
                  -1, &stmt, nullptr),
              db);
        Check(sqlite3_step(stmt), db);
        const double total = sqlite3_column_double(stmt, 0);
        sqlite3_finalize(stmt);
        return total;
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
};

// 7919 and 100 000 have no common factor, so the names are all different and come in scattered
// order, which gives the sort real work: 1 gives 7919 and 13 gives 2947. The product fits an int
// up to about i = 271 000, a limit to watch when raising kRows.
std::string NameOf(int i) {
    return "Asiakas " + std::to_string(i * 7919 % kRows);
}

// As a report builds its rows.
void Fill(TDR3Raportti& table, DO3Raportti& row) {
    // Stays in force until the last row is in, so the whole fill runs as one build.
    TDR3Raportti::BuildScope build(table);
    for (int i = 0; i < kRows; ++i) {
        // The row number serves as the key, so no two rows collide. The record is reused, and the
        // six fields set here are overwritten on every pass.
        row.LISTA = i;
        row.RIVI = 0;
        row.NIMI = NameOf(i);
        row.LASKUSUMMA = i * 0.37;
        row.SUMMA1 = 1;
        row.SUMMA3 = i * 0.185;
        if (table.Insert(&row) != 0) throw std::runtime_error("append failed");
    }
}

// The same rows as Fill, in a single transaction so that commits do not dominate the time.
void FillSqlite(Sqlite& lite) {
    lite.Exec("BEGIN");
    for (int i = 0; i < kRows; ++i) lite.Put(i, 0, NameOf(i), i * 0.37);
    lite.Exec("COMMIT");
}

// The table is created after the database is open, hence the pointer. Members are destroyed in
// reverse order, so the table goes before the database it belongs to.
struct Fixture {
    Fixture() {
        if (!company.Create({})) throw std::runtime_error("no database");
        company.Open();
        table = std::make_unique<TDR3Raportti>(nullptr);
        table->Init("RAP999", 1);
    }
    datatest::TestCompanyDatabase company;
    std::unique_ptr<TDR3Raportti> table;
    DO3Raportti row;
};

void BM_Appends(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        // Both sides start empty in each iteration, and this preparation lies outside the timed
        // calls.
        f.table->Reset();
        auto lite = std::make_unique<Sqlite>();
        bench::RatioTimer timer(state, kTarget);
        timer.Run([&] { Fill(*f.table, f.row); }, [&] { FillSqlite(*lite); });
    }
}

void BM_KeyedAddIns(benchmark::State& state) {
    Fixture f;
    // Receives the stored row, so that f.row keeps the amounts to be added.
    DO3Raportti found;
    for (auto _ : state) {
        f.table->Reset();
        auto lite = std::make_unique<Sqlite>();
        bench::RatioTimer timer(state, kTarget);
        timer.Run(
            [&] {
                TDR3Raportti::BuildScope build(*f.table);
                // The first 1 000 passes insert and the rest add. Key 5 collects rows 5, 1005 up
                // to 99005, ending with a LASKUSUMMA of 1 831 685.00 and a SUMMA1 of 100.
                for (int i = 0; i < kRows; ++i) {
                    f.row.LISTA = i % kKeys;
                    f.row.RIVI = 0;
                    f.row.LASKUSUMMA = i * 0.37;
                    f.row.SUMMA1 = 1;
                    f.row.SUMMA3 = i * 0.185;
                    if (f.table->LocateKeys({f.row.LISTA, f.row.RIVI}, 2)) {
                        f.table->ReadIntoForUpdate(&found);
                        // The flags pick the columns to add, the same three as in the peer's
                        // conflict clause.
                        found.AddFrom(&f.row,
                                      raportti::AddLaskusumma | raportti::AddSumma1 | raportti::AddSumma3);
                        f.table->Update(&found, false);
                    } else {
                        f.table->Insert(&f.row);
                    }
                }
            },
            [&] {
                lite->Exec("BEGIN");
                for (int i = 0; i < kRows; ++i) lite->Put(i % kKeys, 0, "", i * 0.37);
                lite->Exec("COMMIT");
            });
    }
}

void BM_Sort(benchmark::State& state) {
    Fixture f;
    f.table->Reset();
    // Filled once before the loop, since sorting leaves the rows as they are.
    Fill(*f.table, f.row);
    Sqlite lite;
    FillSqlite(lite);
    for (auto _ : state) {
        bench::RatioTimer timer(state, kTarget);
        timer.Run([&] { f.table->SetSortOrder(110); },
                  [&] {
                      // The index of the previous iteration has to go first, or creating it again
                      // under the same name would fail.
                      lite.Exec("DROP INDEX IF EXISTS IDX_LAJITTELU");
                      lite.Exec("CREATE INDEX IDX_LAJITTELU ON RAP (NIMI COLLATE NOCASE)");
                  });
    }
}

void BM_SumColumns(benchmark::State& state) {
    Fixture f;
    f.table->Reset();
    Fill(*f.table, f.row);
    Sqlite lite;
    FillSqlite(lite);
    for (auto _ : state) {
        bench::RatioTimer timer(state, kTarget);
        double peer = 0;
        timer.Run([&] { f.table->SumColumns(21); }, [&] { peer = lite.Sum(); });
        // Keeps the compiler from treating the sum as unused.
        benchmark::DoNotOptimize(peer);
    }
}

BENCHMARK(BM_Appends)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeyedAddIns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sort)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SumColumns)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Supplies main. The BENCHMARK macros register themselves at program start, so it also runs those
// of other files linked into the same program.
BENCHMARK_MAIN();
