// Saving an offer of one header and 50 rows through the business-class base
// (ids and transaction number from SETUPSEQ, one transaction, forced flush at
// commit) against the same rows inserted by SQLite in one transaction on the
// same disk. The counter "ratio" is business save time over SQLite time.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "BenchTempDirectory.h"
#include "data/TestCompanyDatabase.h"
#include "data/TestOfferModules.h"

namespace {

constexpr int kRows = 50;

void Check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct SqliteOffers {
    explicit SqliteOffers(const std::string& path) {
        Check(sqlite3_open((path + "/tarjous.sqlite").c_str(), &db), db);
        Check(sqlite3_exec(
                  db,
                  "CREATE TABLE TARJOUS (TARJOUSID INTEGER PRIMARY KEY, TARJOUSNO INTEGER UNIQUE, "
                  "TILA INTEGER, SIDOSID INTEGER, OTSIKKO TEXT, TAPAHTUMA INTEGER);"
                  "CREATE TABLE TARJOUSRIVI (TARJOUSID INTEGER NOT NULL, RIVI INTEGER NOT NULL, NIMIKE TEXT, "
                  "MAARA REAL, AHINTA REAL, TAPAHTUMA INTEGER, PRIMARY KEY (TARJOUSID, RIVI))",
                  nullptr, nullptr, nullptr),
              db);
        Check(sqlite3_prepare_v2(db, "INSERT INTO TARJOUS VALUES (?, ?, 0, 0, ?, ?)", -1, &header, nullptr),
              db);
        Check(sqlite3_prepare_v2(db, "INSERT INTO TARJOUSRIVI VALUES (?, ?, ?, ?, ?, ?)", -1, &row, nullptr),
              db);
    }
    ~SqliteOffers() {
        sqlite3_finalize(header);
        sqlite3_finalize(row);
        sqlite3_close(db);
    }

    void Save(int32_t id) {
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        const std::string title = "Tarjous " + std::to_string(id);
        sqlite3_bind_int(header, 1, id);
        sqlite3_bind_int(header, 2, id);
        sqlite3_bind_text(header, 3, title.c_str(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(header, 4, id);
        Check(sqlite3_step(header), db);
        sqlite3_reset(header);
        for (int i = 1; i <= kRows; ++i) {
            const std::string name = "Tuote " + std::to_string(i);
            sqlite3_bind_int(row, 1, id);
            sqlite3_bind_int(row, 2, i);
            sqlite3_bind_text(row, 3, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(row, 4, i);
            sqlite3_bind_double(row, 5, 9.95);
            sqlite3_bind_int(row, 6, id);
            Check(sqlite3_step(row), db);
            sqlite3_reset(row);
        }
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* header = nullptr;
    sqlite3_stmt* row = nullptr;
};

void BM_BusinessSave(benchmark::State& state) {
    datatest::TestCompanyDatabase company;
    if (!company.Create({datatest::SetupseqTable(1000, 1), datatest::OfferTables()})) {
        state.SkipWithError("the tables were not made");
        return;
    }
    company.Open();
    TempDirectory peerDir("data-bench");
    SqliteOffers peer(peerDir.Path());
    int32_t number = 0;
    {
        bench::RatioTimer timer(state, 2.0);
        for (auto _ : state) {
            ++number;
            timer.Run(
                [&] {
                    datatest::OfferBusiness business;
                    datatest::FillOffer(business.Document(), number, kRows);
                    if (business.Save(true) != 0) state.SkipWithError("the business save failed");
                },
                [&] { peer.Save(number); });
        }
    }
}

}  // namespace

BENCHMARK(BM_BusinessSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
