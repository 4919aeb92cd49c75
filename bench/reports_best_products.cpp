// Best products over 200 000 invoiced sales rows (20 000 orders of ten rows,
// 2 000 products; one order in ten not yet invoiced): TDR3Tuoteparas::Build
// into its scratch table, ranked by margin, against SQLite joining the same rows
// to the invoiced orders and grouping them by product into a report table with
// the same sums, ranked the same way, in a file in the same directory. Both end
// with the number of products and the summed sales. The counter "ratio" is the
// report's time over SQLite's (target 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "common/Ckvl3lib.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TDR3Tuoteparas.h"
#include "support/NewCompany.h"

namespace {

// Fills a new company and a SQLite file from one row generator, then times a full rebuild of the
// best products report on each side. BestRowAt and BestInvoiced decide all the data, so
// FillBestCompany and SqliteBestProducts cannot drift apart. Loading and preparing statements
// happen before the timer. Each timed turn empties the previous result, fills it again and ranks
// it by SUMMA5. The product count and the summed sales of the last turn are compared afterwards.
constexpr int kBestOrders = 20000;
constexpr int kBestRowsPerOrder = 10;
constexpr int kBestProducts = 2000;
constexpr double kBestTarget = 3.0;
constexpr int32_t kBestMarginOrder = 209;  // SUMMA5 descending

// Accepts the codes for a finished call, a finished step and a row ready, so one check serves
// open, prepare, exec and step. Anything else throws with the connection's latest message.
void CheckBestSql(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct BestRow {
    int lista, rivi, product;
    double quantity, priceMarkka;
};

// A pure function of i. For i = 12: lista 2, rivi 3, product 1 + 95028 % 2000 = 1029, quantity 3,
// and a price of 22 times MarkkaFactor, rounded. 7919 shares no factor with 2000, so each run of
// 2000 rows meets every product once. The largest product, 199999 * 7919, still fits in a 32-bit
// int; many more rows would overflow it.
BestRow BestRowAt(int i) {
    BestRow r;
    r.lista = 1 + i / kBestRowsPerOrder;
    r.rivi = 1 + i % kBestRowsPerOrder;
    r.product = 1 + (i * 7919) % kBestProducts;
    r.quantity = 1 + i % 5;
    r.priceMarkka = RoundTo((10 + i % 300) * MarkkaFactor, 2);
    return r;
}

// Leaves out the rows where i % 100 is 90 to 99. As the product depends only on i % 2000, the same
// 200 products are left out each time: 180 000 rows and 1800 products reach the report.
bool BestInvoiced(int lista) {
    return lista % 10 != 0;
}

// The table is closed first because the mode is set for the Open that follows.
void HoldBestTableAlone(TKVL1AFRTable& table) {
    table.KVLTable->Close();
    table.KVLTable->SetExclusive(true);
    table.KVLTable->Open();
}

void FillBestCompany() {
    TDB1AMyynsaat receivables(nullptr, true);
    TDB1AMyynmaks paid(nullptr, true);
    TDB1AMyynrivi rows(nullptr, true);
    HoldBestTableAlone(receivables);
    HoldBestTableAlone(paid);
    HoldBestTableAlone(rows);
    COB1Myynkeyt phase;
    for (int lista = 1; lista <= kBestOrders; ++lista) {
        // An order left out here still gets its sales rows below. Both sides have to drop those
        // rows because no phase row exists for them.
        if (!BestInvoiced(lista)) continue;
        phase.Clear();
        phase.Index = lista;
        phase.Lista = lista;
        // Even orders go to receivables and odd ones to paid: 8000 and 10 000 of the 18 000
        // invoiced. The cast gives both branches the common base type that the conditional needs.
        TDB1AMyynkeyt& target = lista % 2 == 0 ? static_cast<TDB1AMyynkeyt&>(receivables) : paid;
        if (target.AppendFromObject(&phase) != 0) throw std::runtime_error("phase");
    }
    COB1Myynrivi row;
    for (int i = 0; i < kBestOrders * kBestRowsPerOrder; ++i) {
        const BestRow r = BestRowAt(i);
        // One object serves all rows, so it is cleared to keep values of the previous row out of
        // this one.
        row.Clear();
        row.Lista = r.lista;
        row.Rivi = int16_t(r.rivi);
        // Ids given here: a row id taken per row would commit a transaction each.
        row.MyynriviID = i + 1;
        row.Tuoteindex = r.product;
        row.Tuotenumero = "P" + std::to_string(r.product);
        row.Tuotenimi = "Tuote " + std::to_string(r.product);
        row.Maara = r.quantity;
        row.Hinta = r.priceMarkka;
        row.Kerroin = 1;
        if (rows.AppendFromObject(&row) != 0) throw std::runtime_error("row");
    }
}

// The constructor loads the data and prepares both statements once, so Run measures their
// execution and not their parsing. The result table is keyed by product index with a constant RIVI
// of 0, which gives one row per product.
struct SqliteBestProducts {
    explicit SqliteBestProducts(const std::string& path) {
        CheckBestSql(sqlite3_open((path + "/best-products.sqlite").c_str(), &db), db);
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF");
        Exec("CREATE TABLE MYYNSAAT (Lista INTEGER PRIMARY KEY)");
        Exec("CREATE TABLE MAKSETUT (Lista INTEGER PRIMARY KEY)");
        Exec(
            "CREATE TABLE MYYNRIVI (Lista INTEGER, Rivi INTEGER, Tuoteindex INTEGER, Tuotenumero TEXT, "
            "Tuotenimi TEXT, Maara REAL, Hinta REAL, PRIMARY KEY (Lista, Rivi))");
        Exec(
            "CREATE TABLE RAPORTTI (LISTA INTEGER, RIVI INTEGER, NIMI TEXT, TEKSTI1 TEXT, SUMMA1 REAL, "
            "SUMMA3 REAL, SUMMA4 REAL, SUMMA5 REAL, SUMMA6 REAL, PRIMARY KEY (LISTA, RIVI))");
        // One transaction covers the order and sales rows, so the load does not commit per insert.
        Exec("BEGIN");
        for (int lista = 1; lista <= kBestOrders; ++lista)
            if (BestInvoiced(lista))
                Exec((std::string("INSERT INTO ") + (lista % 2 == 0 ? "MYYNSAAT" : "MAKSETUT") + " VALUES (" +
                      std::to_string(lista) + ")")
                         .c_str());
        sqlite3_stmt* insert = nullptr;
        CheckBestSql(
            sqlite3_prepare_v2(db, "INSERT INTO MYYNRIVI VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr),
            db);
        for (int i = 0; i < kBestOrders * kBestRowsPerOrder; ++i) {
            const BestRow r = BestRowAt(i);
            const std::string number = "P" + std::to_string(r.product);
            const std::string name = "Tuote " + std::to_string(r.product);
            sqlite3_bind_int(insert, 1, r.lista);
            sqlite3_bind_int(insert, 2, r.rivi);
            sqlite3_bind_int(insert, 3, r.product);
            // SQLITE_TRANSIENT makes SQLite copy the text, as number and name end with this pass
            // of the loop while the binding stays.
            sqlite3_bind_text(insert, 4, number.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 5, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 6, r.quantity);
            sqlite3_bind_double(insert, 7, r.priceMarkka);
            CheckBestSql(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
        // Each row's sales in euro to cents, summed per product; no purchase price,
        // so the margin is the sales.
        CheckBestSql(
            sqlite3_prepare_v2(
                db,
                "INSERT INTO RAPORTTI SELECT Tuoteindex, 0, MIN(Tuotenumero), MIN(Tuotenimi), SUM(Maara), 0, "
                "SUM(Euro), SUM(Euro), 0 FROM (SELECT r.Tuoteindex, r.Tuotenumero, r.Tuotenimi, r.Maara, "
                "ROUND(ROUND(ABS(r.Maara * ROUND(r.Hinta, 2)), 2) / 5.94573, 2) AS Euro FROM MYYNRIVI r "
                "WHERE "
                "r.Tuoteindex <> 0 AND (r.Lista IN (SELECT Lista FROM MYYNSAAT) OR r.Lista IN (SELECT Lista "
                "FROM MAKSETUT))) GROUP BY Tuoteindex",
                -1, &fill, nullptr),
            db);
        CheckBestSql(sqlite3_prepare_v2(db, "SELECT COUNT(*), SUM(SUMMA4) FROM RAPORTTI", -1, &sums, nullptr),
                     db);
    }
    ~SqliteBestProducts() {
        // Statements are finalized before the close, since sqlite3_close refuses a connection that
        // still has some.
        sqlite3_finalize(fill);
        sqlite3_finalize(sums);
        sqlite3_close(db);
    }
    void Exec(const char* sql) { CheckBestSql(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }
    void Run(int& products, double& sales) {
        // The ranking index goes first, so the delete and the refill do not have to maintain it.
        // IF EXISTS covers the first run, when there is none yet.
        Exec("BEGIN; DROP INDEX IF EXISTS IDX_LAJITTELU; DELETE FROM RAPORTTI");
        // Example of one row's sales: 2 at 59.46 markka is 118.92, and divided by 5.94573 it
        // rounds to 20.00 euro. Rounding happens per row, before the sum over the product.
        CheckBestSql(sqlite3_step(fill), db);
        sqlite3_reset(fill);
        // The CASE keeps a product with zero sales from dividing by zero. Here the margin equals
        // the sales, so a product with positive sales gets 100 in SUMMA6.
        Exec(
            "UPDATE RAPORTTI SET SUMMA6 = CASE WHEN ROUND(SUMMA4, 2) = 0 THEN 0 ELSE SUMMA5 / ABS(SUMMA4) * "
            "100 "
            "END, SUMMA3 = -SUMMA6");
        // Building the index is SQLite's share of the ranking, timed against SetSortOrder in the
        // report. The COMMIT closes the transaction begun at the top of Run.
        Exec("CREATE INDEX IDX_LAJITTELU ON RAPORTTI (SUMMA5 DESC); COMMIT");
        CheckBestSql(sqlite3_step(sums), db);
        products = sqlite3_column_int(sums, 0);
        sales = sqlite3_column_double(sums, 1);
        // The aggregate gives a single row, so one step is enough. The reset ends that read, which
        // would otherwise still be open when the next Run drops the index.
        sqlite3_reset(sums);
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* fill = nullptr;
    sqlite3_stmt* sums = nullptr;
};

void BM_BestProducts(benchmark::State& state) {
    testsupport::NewCompany company;
    FillBestCompany();
    // The SQLite file lies in the company's directory. As peer is declared later, it is destroyed
    // and its file closed before the company goes.
    SqliteBestProducts peer(company.Directory());
    TDR3Tuoteparas report(nullptr);
    report.Init("RAP51", 1);
    report.OpenIfClosed();
    int peerProducts = 0;
    double peerSales = 0;
    {
        bench::RatioTimer timer(state, kBestTarget);
        for (auto _ : state)
            timer.Run(
                [&] {
                    report.Reset();
                    report.Build("Lista >= 1", &company.LegacyModule());
                    // Throws, so that a report which was not built is never counted as a fast one.
                    if (report.Built != 1) throw std::runtime_error("not built");
                    report.SetSortOrder(kBestMarginOrder);
                },
                [&] { peer.Run(peerProducts, peerSales); });
    }
    double sales = 0;
    auto& t = *report.KVLTable;
    // The report's total is summed row by row outside the timer, so the walk does not count
    // against it.
    for (t.First(); !t.Eof(); t.Next()) sales += t.FieldByName("SUMMA4")->AsFloat();
    // The counts must match exactly, while the summed sales may differ by up to half a euro in
    // total.
    if (t.RecordCount() != peerProducts || std::abs(sales - peerSales) > 0.5)
        state.SkipWithError("the products or sums differ");
    state.counters["rows"] = double(t.RecordCount());
    // Counts all 200 000 rows read as input, including those of orders that were not invoiced.
    state.SetItemsProcessed(state.iterations() * kBestOrders * kBestRowsPerOrder);
}
BENCHMARK(BM_BestProducts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
