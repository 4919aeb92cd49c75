// The open-offers list's customer-name search over 10,000 offers: the view's
// find walks every match from the first offer to the end (one pass over the
// offers, each offer's name looked up from its name version), against SQLite
// finding the same offers with LIKE over the same rows joined the same way.
// The counter "ratio" is the list's time over SQLite's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "BenchTempDirectory.h"
#include "data/TDB3Sidosnimi.h"
#include "data/TDB3Tarjous.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "offers/CBUS3Tarjous.h"
#include "offers/TDV3Tarjous.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFields.h"
#include "support/NewCompany.h"

namespace {

// Offer i points at name version i in both stores, so 10,000 offers mean 10,000 names as well.
constexpr int kOffers = 10000;
// Every 50th customer's name holds the searched text.
constexpr int kMatchEvery = 50;

// Both stores take their names from here, so they hold the same matches: 50 gives "Virtasen Paja
// 50", 51 gives "Asiakas 51". With i running from 1 to 10,000, the multiples of 50 make 200
// matching names.
std::string CustomerName(int i) {
    return i % kMatchEvery == 0 ? "Virtasen Paja " + std::to_string(i) : "Asiakas " + std::to_string(i);
}

// SQLITE_ROW and SQLITE_DONE are the success codes of sqlite3_step, so they pass along with
// SQLITE_OK. Any other code throws with the connection's latest error text.
void CheckSqlite(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Owns the connection and the search statement. The tables are filled and the statement prepared
// in the constructor, so a timed Find pays for binding, stepping and resetting, not for parsing
// SQL.
struct SqliteOfferNames {
    explicit SqliteOfferNames(const std::string& path) {
        CheckSqlite(sqlite3_open((path + "/tarjous.sqlite").c_str(), &db), db);
        Exec(
            "CREATE TABLE SIDOSNIMI (SIDOSNIMIID INTEGER PRIMARY KEY, NIMI TEXT);"
            "CREATE TABLE TARJOUS (TARJOUSID INTEGER PRIMARY KEY, TARJOUSNO TEXT, SIDOSNIMIID INTEGER, "
            "TILA INTEGER);"
            "CREATE INDEX IDX_TARJOUS_TILA ON TARJOUS (TILA)");
        // Without this BEGIN each of the 20,000 inserts would be a commit of its own and the setup
        // would be far slower.
        Exec("BEGIN");
        for (int i = 1; i <= kOffers; ++i) {
            const std::string n = std::to_string(i);
            // The name is pasted into the SQL text between quotes, which works because
            // CustomerName yields no quote character.
            Exec("INSERT INTO SIDOSNIMI VALUES (" + n + ", '" + CustomerName(i) + "')");
            Exec("INSERT INTO TARJOUS VALUES (" + n + ", '" + n + "', " + n + ", 20)");
        }
        Exec("COMMIT");
        // Each row was stored with TILA 20, so that condition keeps all 10,000 offers and the LIKE
        // does the selecting.
        CheckSqlite(
            sqlite3_prepare_v2(db,
                               "SELECT t.TARJOUSID FROM TARJOUS t JOIN SIDOSNIMI s ON s.SIDOSNIMIID = "
                               "t.SIDOSNIMIID WHERE t.TILA = 20 AND s.NIMI LIKE ? ORDER BY t.TILA",
                               -1, &search, nullptr),
            db);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    ~SqliteOfferNames() {
        sqlite3_finalize(search);
        sqlite3_close(db);
    }
    void Exec(const std::string& sql) {
        CheckSqlite(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
    }
    // Counts the names holding the text anywhere. SQLite's LIKE ignores the case of ASCII letters
    // by default, so "virTAsen" matches "Virtasen Paja 50".
    int Find(const std::string& text) {
        const std::string pattern = "%" + text + "%";
        sqlite3_bind_text(search, 1, pattern.c_str(), int(pattern.size()), SQLITE_TRANSIENT);
        int found = 0;
        while (sqlite3_step(search) == SQLITE_ROW) ++found;
        // A statement that has been stepped must be reset before it can be bound again, so the
        // next Find depends on this.
        sqlite3_reset(search);
        return found;
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* search = nullptr;
};

// Zero or empty into every required data field left empty.
void FillRequired(vcl::TDataSet& data) {
    for (int i = 0; i < data.FieldCount(); ++i) {
        vcl::TField* field = data.Fields().Fields(i);
        // Fields that already hold a value are left alone, so callers set their own fields first
        // and call this just before Post.
        if (!field->Required || field->FieldKind() != vcl::fkData || !field->IsNull()) continue;
        if (field->DataType() == vcl::ftString)
            field->SetAsString("");
        else
            field->SetAsInteger(0);
    }
}

// The rows straight into the tables, in one transaction: the search is measured, not the save.
void FillOffers(testsupport::NewCompany& company) {
    // Both table objects work on the same company database, so the single transaction started
    // below covers the names and the offers.
    TKVL3Database& database = company.Database();
    TDB3Tarjous offers(&database, 1);
    TDB3Sidosnimi names(&database, 1);
    if (!database.StartTransaction()) throw std::runtime_error("no transaction");
    for (int i = 1; i <= kOffers; ++i) {
        vcl::TDataSet& name = *names.KVLTable;
        // The name version is posted before the offer that refers to it by SIDOSNIMIID.
        name.Append();
        name.FieldByName("SIDOSNIMIID")->SetAsInteger(i);
        name.FieldByName("NIMI")->SetAsString(CustomerName(i));
        FillRequired(name);
        name.Post();
        vcl::TDataSet& offer = *offers.KVLTable;
        offer.Append();
        offer.FieldByName("TARJOUSID")->SetAsInteger(i);
        offer.FieldByName("TARJOUSNO")->SetAsString(std::to_string(i));
        offer.FieldByName("SIDOSNIMIID")->SetAsInteger(i);
        // The view's filter and the SQLite rows write this state as 20, so the two sides find the
        // same offers only while the constant has that value.
        offer.FieldByName("TILA")->SetAsInteger(kTarjousTilaAvoin);
        FillRequired(offer);
        offer.Post();
    }
    database.EndTransaction(0);
}

// Both stores are filled before the timer exists, so the ratio compares searches alone.
void BM_OfferCustomerNameSearch(benchmark::State& state) {
    testsupport::NewCompany company;
    FillOffers(company);
    TDV3Tarjous view(&company.Database(), 1);
    view.KVLTable->SetIndexName("IDX_TARJOUS_TILA");
    view.SetFilter("(TILA = 20)");
    TempDirectory peerDir("offers-search-bench");
    SqliteOfferNames peer(peerDir.Path());
    // 10,000 / 50 = 200. Both sides are held to this count, so a search that stops early can't
    // pass for a fast one.
    const int expected = kOffers / kMatchEvery;
    {
        bench::RatioTimer timer(state, 10.0);
        for (auto _ : state) {
            timer.Run(
                [&] {
                    int found = 0;
                    // The previous pass left the cursor past the last match, so each pass has to
                    // go back to the first offer.
                    view.KVLTable->First();
                    // Mixed case on purpose: the search ignores it.
                    while (view.Find(kTarjousSearchCustomer, "virTAsen")) {
                        ++found;
                        // Steps off the offer just counted. Otherwise the next Find would start on
                        // the same match and the loop would not end.
                        view.KVLTable->Next();
                    }
                    if (found != expected) state.SkipWithError("the list found another number of offers");
                },
                [&] {
                    if (peer.Find("virTAsen") != expected) state.SkipWithError("SQLite found another number");
                });
        }
    }
    company.Messages().Reset();
}

}  // namespace

// With manual time the reported figure is what the code sets for each iteration, not the length of
// the loop body, which runs both sides.
BENCHMARK(BM_OfferCustomerNameSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
