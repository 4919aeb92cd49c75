// Saving an offer of 200 rows through the offer business class (name version,
// contact, header, texts and rows in one transaction, forced flush at commit)
// and loading it back, against SQLite writing the same rows in one
// transaction on the same disk and reading them back. The counter "ratio" is
// the offer's time over SQLite's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "BenchTempDirectory.h"
#include "data/DO3Myyntirivi.h"
#include "data/TDB3Tarjous.h"
#include "offers/CBUS3Tarjous.h"
#include "support/NewCompany.h"

namespace {

// Both sides write this many rows per offer and check for the same number after reading back.
constexpr int kRows = 200;

// Used for sqlite3_step too, where a finished insert answers SQLITE_DONE rather than SQLITE_OK.
void Check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct SqliteOffers {
    explicit SqliteOffers(const std::string& path) {
        Check(sqlite3_open((path + "/tarjous.sqlite").c_str(), &db), db);
        // The primary keys and the unique TARJOUSNO mean that an id can be saved once; a second
        // save of it would fail on the first insert.
        Check(sqlite3_exec(
                  db,
                  "CREATE TABLE SIDOSNIMI (SIDOSNIMIID INTEGER PRIMARY KEY, SIDOSID INTEGER, NIMI TEXT);"
                  "CREATE TABLE SIDOSHENK (SIDOSHENKID INTEGER PRIMARY KEY, SIDOSID INTEGER, NIMI TEXT);"
                  "CREATE TABLE TARJOUS (TARJOUSID INTEGER PRIMARY KEY, TARJOUSNO TEXT UNIQUE, "
                  "SIDOSNIMIID INTEGER, SIDOSHENKID INTEGER, TILA INTEGER, TAPAHTUMA INTEGER);"
                  "CREATE TABLE TARJOUSTEXT (TARJOUSID INTEGER, TEXTTYPE INTEGER, MUISTIO TEXT, "
                  "PRIMARY KEY (TARJOUSID, TEXTTYPE));"
                  "CREATE TABLE TARJOUSRIVI (TARJOUSID INTEGER NOT NULL, RIVI INTEGER NOT NULL, "
                  "TUOTETUNNUS TEXT, TUOTENIMI TEXT, YKSIKKO TEXT, HINTA REAL, MAARA REAL, "
                  "TAPAHTUMA INTEGER, PRIMARY KEY (TARJOUSID, RIVI))",
                  nullptr, nullptr, nullptr),
              db);
        // The unit 'kpl' is fixed in the statement, so parameter numbers fall one behind the
        // columns after it: parameter 5 is HINTA, the sixth column.
        Check(sqlite3_prepare_v2(db, "INSERT INTO TARJOUSRIVI VALUES (?, ?, ?, ?, 'kpl', ?, ?, ?)", -1, &row,
                                 nullptr),
              db);
        Check(sqlite3_prepare_v2(db, "SELECT * FROM TARJOUSRIVI WHERE TARJOUSID = ? ORDER BY RIVI", -1, &rows,
                                 nullptr),
              db);
    }
    ~SqliteOffers() {
        sqlite3_finalize(row);
        sqlite3_finalize(rows);
        sqlite3_close(db);
    }

    void Exec(const std::string& sql) { Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db); }

    // Needs an id not used before in this database. It stands for the offer, its name, its contact
    // and the TAPAHTUMA value alike.
    void SaveAndLoad(int32_t id) {
        const std::string n = std::to_string(id);
        Exec("BEGIN");
        Exec("INSERT INTO SIDOSNIMI VALUES (" + n + ", " + n + ", 'Virtasen Paja')");
        Exec("INSERT INTO SIDOSHENK VALUES (" + n + ", " + n + ", 'Liisa')");
        Exec("INSERT INTO TARJOUS VALUES (" + n + ", '" + n + "', " + n + ", " + n + ", 20, " + n + ")");
        Exec("INSERT INTO TARJOUSTEXT VALUES (" + n + ", 1, 'Muistio')");
        Exec("INSERT INTO TARJOUSTEXT VALUES (" + n + ", 2, 'Alkuteksti')");
        for (int i = 0; i < kRows; ++i) {
            const std::string number = "P" + std::to_string(i);
            sqlite3_bind_int(row, 1, id);
            sqlite3_bind_int(row, 2, i);
            // The text dies at the end of each turn, so SQLite is told to copy it. The literal
            // bound next lives as long as the program and needs no copy; 5 is its length in bytes.
            sqlite3_bind_text(row, 3, number.c_str(), int(number.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(row, 4, "Tuote", 5, SQLITE_STATIC);
            sqlite3_bind_double(row, 5, 9.95);
            sqlite3_bind_double(row, 6, i + 1);
            sqlite3_bind_int(row, 7, id);
            Check(sqlite3_step(row), db);
            // The insert is reused for all 200 rows, and a stepped statement takes new bindings
            // only after a reset.
            sqlite3_reset(row);
        }
        // The rows are committed before they are read back, in the same order as the offer's save
        // and load.
        Exec("COMMIT");
        sqlite3_bind_int(rows, 1, id);
        int count = 0;
        while (sqlite3_step(rows) == SQLITE_ROW) ++count;
        sqlite3_reset(rows);
        if (count != kRows) throw std::runtime_error("sqlite rows");
    }

    sqlite3* db = nullptr;
    // The insert of one row; the statement below it reads all the rows of an offer.
    sqlite3_stmt* row = nullptr;
    sqlite3_stmt* rows = nullptr;
};

// The business class's offer object is used again in each iteration, so it is emptied first; rows
// left from the last load would add to the 200 made here.
void FillOffer(DO3Tarjous& offer) {
    offer.Clear();
    offer.Rows.clear();
    offer.CurrentIndex = 0;
    offer.Sidosnimi->NIMI = "Virtasen Paja";
    for (int i = 0; i < kRows; ++i) {
        auto row = offer.CreateRow();
        row->TUOTETUNNUS = "P" + std::to_string(i);
        row->TUOTENIMI = "Tuote";
        row->YKSIKKO = "kpl";
        row->HINTA = 9.95;
        // Quantities run from 1 to 200, the same as the peer's i + 1.
        row->MAARA = i + 1;
        // Ownership passes to the offer here, so the local row must not be used afterwards.
        offer.Rows.push_back(std::move(row));
    }
    offer.Text1()->MUISTIO = "Muistio";
    offer.Text2()->MUISTIO = "Alkuteksti";
}

void BM_OfferSaveAndLoad(benchmark::State& state) {
    testsupport::NewCompany company;
    TDB3Tarjous table(&company.Database(), 1);
    CBUS3Tarjous business(&table);
    TempDirectory peerDir("offers-bench");
    SqliteOffers peer(peerDir.Path());
    // Ids for the SQLite side alone. The offer's own id is read from its RecordId after the save.
    int32_t number = 0;
    {
        bench::RatioTimer timer(state, 5.0);
        for (auto _ : state) {
            ++number;
            timer.Run(
                [&] {
                    // A reference to the object that business works on, so the values filled in
                    // here are what Save writes, and RowCount further down sees what Load brought
                    // back.
                    DO3Tarjous& offer = *business.Offer();
                    FillOffer(offer);
                    auto contact = CreateRecord<DO3Sidoshenk>();
                    contact->VERSIO = 1;
                    business.SetSidoshenk(std::move(contact));
                    // Zero means success for both calls. If PrepareNew fails, Save is not tried;
                    // the return then leaves this lambda, not the benchmark function.
                    if (business.PrepareNew(0, kTarjousTilaAvoin) != 0 || business.Save(true) != 0) {
                        state.SkipWithError("the offer was not saved");
                        return;
                    }
                    // The table is first placed on the saved offer by its id, then Load reads it
                    // through the business object built on that same table.
                    if (!table.FindById(offer.RecordId) || business.Load() != 0 || offer.RowCount() != kRows)
                        state.SkipWithError("the offer was not loaded");
                    // Part of the timed side, so its cost counts towards the offer's time.
                    business.CancelEdit();
                },
                [&] { peer.SaveAndLoad(number); });
        }
    }
}

}  // namespace

// Nothing is deleted between iterations, so the tables grow: the last of the 20 starts with 19 *
// 200 = 3,800 rows already in the peer's TARJOUSRIVI.
BENCHMARK(BM_OfferSaveAndLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
