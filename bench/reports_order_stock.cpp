// Order stock by product: 100 000 (and 10 000) order rows of 5 000 orders spread
// over the four waiting phases, 500 products, the report built as window 48 does
// with the default phases (the first three) and the rows summed per product, with
// TDR3Myyntlktuote into its scratch table, against SQLite joining the same rows to
// the same phase rows and grouping them by product into a report table. Both end
// with the number of products and the sum of the rows' euro amounts. The counter
// "ratio" is the report's time over SQLite's (target 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myyntlktilaus.h"
#include "support/NewCompany.h"

namespace {

// At 20 rows an order, 100 000 rows make 5 000 orders and 10 000 rows make 500. The row count is
// expected to be a multiple of this, otherwise the last order is shorter.
constexpr int kOrderStockRowsPerOrder = 20;
constexpr int kOrderStockProducts = 500;
constexpr double kOrderStockTarget = 3.0;
constexpr int kOrderStockRowsSummedPerProduct = 1;

// SQLITE_ROW and SQLITE_DONE are the normal results of sqlite3_step, so they pass along with
// SQLITE_OK. Other codes become an exception with the connection's own message, which ends the
// benchmark instead of timing a broken peer.
void CheckOrderStock(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct OrderStockRow {
    int lista, rivi, day, phase, product;
    double quantity, markka;
};

OrderStockRow OrderStockRowAt(int i) {
    OrderStockRow r;
    r.lista = 1 + i / kOrderStockRowsPerOrder;
    r.rivi = 1 + i % kOrderStockRowsPerOrder;
    // Day and phase come from the order number and not from i, so the 20 rows of an order agree on
    // both. The offset is at most 299 days, which keeps the dates inside 2025 and therefore inside
    // the report period.
    r.day = int(vcl::EncodeDate(2025, 1, 1)) + r.lista % 300;
    r.phase = 10 * (1 + r.lista % 4);  // 10, 20, 30, 40
    // 7 and 500 have no common factor, so 500 consecutive rows hit 500 different products. A
    // product comes back every 25 orders, which moves it one phase on each time. With 10 000 rows
    // it has 20 rows, 5 in each phase, and 15 of them count in the first three phases.
    r.product = 1 + (i * 7) % kOrderStockProducts;
    r.quantity = 1 + i % 5;
    r.markka = 10 + (i % 97) * 1.5;
    return r;
}

// Exclusive use is settled when a table is opened, hence the close before the switch and the
// reopening after it. Taking the base class lets one function serve the row, header and phase
// tables.
void HoldOrderStockTable(TKVL1AFRTable& table) {
    table.KVLTable->Close();
    table.KVLTable->SetExclusive(true);
    table.KVLTable->Open();
}

// Writes the test orders through the program's own table classes. The tables are local, so they
// are destroyed before the caller creates the report that reads the same data.
void FillOrderStockCompany(int count) {
    TDB1AMyynrivi lines(nullptr, true);
    TDB1AMyyntila headers(nullptr, true);
    HoldOrderStockTable(lines);
    HoldOrderStockTable(headers);
    // Holds one open table per entry of kOrderStockPhases, in that order. The lookup by phase code
    // further down relies on the position.
    std::vector<std::unique_ptr<TDB1AMyynkeyt>> phaseTables;
    for (const OrderStockPhase& p : kOrderStockPhases) {
        phaseTables.push_back(std::make_unique<TDB1AMyynkeyt>(nullptr, true, SalesPhaseTable(p.code)));
        HoldOrderStockTable(*phaseTables.back());
    }
    COB1Myynrivi line;
    COB1Myyntila header;
    COB1Myynkeyt phase;
    for (int i = 0; i < count; ++i) {
        const OrderStockRow r = OrderStockRowAt(i);
        if (r.rivi == 1) {
            header.Clear();
            header.Myyntilista = r.lista;
            header.Tilauspaiva = r.day;
            header.Toimpaiva = r.day;
            header.Valuutta = "EUR";
            if (headers.AppendFromObject(&header) != 0) throw std::runtime_error("header");
            // Turns the code into a position: 10 gives 0 and 40 gives 3. This holds as long as
            // kOrderStockPhases lists the codes 10, 20, 30 and 40 in rising order.
            TDB1AMyynkeyt& phases = *phaseTables[size_t(r.phase / 10 - 1)];
            phase.Clear();
            phase.Index = r.lista;
            phase.Lista = r.lista;
            phase.Tilapaiva = r.day;
            if (phases.AppendFromObject(&phase) != 0) throw std::runtime_error("phase");
        }
        // The record is reused for the whole fill, so it is cleared first to keep values of the
        // previous row out of this one.
        line.Clear();
        line.Lista = r.lista;
        line.Rivi = int16_t(r.rivi);
        line.Paiva = r.day;
        line.Tuoteindex = r.product;
        line.Tuotenumero = "P-" + std::to_string(r.product);
        line.Maara = r.quantity;
        line.Hinta = r.markka;
        line.Ostohinta = 1;
        line.Kerroin = 1;
        if (lines.AppendFromObject(&line) != 0) throw std::runtime_error("row");
    }
}

// The SQLite side of the comparison. The constructor loads the rows once and prepares the two
// statements that Run repeats, so neither loading nor SQL compilation falls into a timed run.
// Amounts are rounded per row before they are summed: row 0, one piece at 10 markka, counts as
// 1.68 euro and not 1.6819.
struct SqliteOrderStock {
    SqliteOrderStock(const std::string& path, int count) {
        CheckOrderStock(sqlite3_open((path + "/order_stock.sqlite").c_str(), &db), db);
        // With synchronous off SQLite does not wait for the disk. That is acceptable here because
        // the file can be rebuilt from OrderStockRowAt at any time.
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF");
        // One table with a phase column stands in for the separate phase tables. Lista as INTEGER
        // PRIMARY KEY is the rowid itself, so the join finds an order's phase without a further
        // index.
        Exec("CREATE TABLE PHASES (Lista INTEGER PRIMARY KEY, Phase INTEGER, Tilapaiva INTEGER)");
        Exec(
            "CREATE TABLE MYYNRIVI (Lista INTEGER, Rivi INTEGER, Tuoteindex INTEGER, Tuotenumero TEXT, "
            "Maara REAL, Hinta REAL, PRIMARY KEY (Lista, Rivi))");
        Exec(
            "CREATE TABLE RAPORTTI (LISTA INTEGER, RIVI INTEGER, NIMI TEXT, SUMMA1 REAL, SUMMA4 REAL, "
            "PRIMARY KEY (LISTA, RIVI))");
        // The load is one transaction; otherwise each insert would be committed by itself.
        Exec("BEGIN");
        sqlite3_stmt* row = nullptr;
        CheckOrderStock(
            sqlite3_prepare_v2(db, "INSERT INTO MYYNRIVI VALUES (?, ?, ?, ?, ?, ?)", -1, &row, nullptr), db);
        sqlite3_stmt* phase = nullptr;
        CheckOrderStock(sqlite3_prepare_v2(db, "INSERT INTO PHASES VALUES (?, ?, ?)", -1, &phase, nullptr),
                        db);
        for (int i = 0; i < count; ++i) {
            const OrderStockRow r = OrderStockRowAt(i);
            if (r.rivi == 1) {
                sqlite3_bind_int(phase, 1, r.lista);
                sqlite3_bind_int(phase, 2, r.phase);
                sqlite3_bind_int(phase, 3, r.day);
                CheckOrderStock(sqlite3_step(phase), db);
                sqlite3_reset(phase);
            }
            const std::string number = "P-" + std::to_string(r.product);
            sqlite3_bind_int(row, 1, r.lista);
            sqlite3_bind_int(row, 2, r.rivi);
            sqlite3_bind_int(row, 3, r.product);
            // SQLITE_TRANSIENT makes SQLite copy the text, since the binding outlasts the string,
            // which dies at the end of this pass.
            sqlite3_bind_text(row, 4, number.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(row, 5, r.quantity);
            sqlite3_bind_double(row, 6, r.markka);
            CheckOrderStock(sqlite3_step(row), db);
            sqlite3_reset(row);
        }
        sqlite3_finalize(row);
        sqlite3_finalize(phase);
        Exec("COMMIT");
        // The rows of orders in the first three phases and the period, each amount
        // rounded to the cent in markka and again in euro, summed per product.
        CheckOrderStock(sqlite3_prepare_v2(db,
                                           "INSERT INTO RAPORTTI (LISTA, RIVI, NIMI, SUMMA1, SUMMA4) "
                                           "SELECT r.Tuoteindex, 0, MIN(r.Tuotenumero), SUM(r.Maara), "
                                           "SUM(ROUND(ROUND(r.Maara * r.Hinta, 2) / 5.94573, 2)) "
                                           "FROM MYYNRIVI r JOIN PHASES p ON p.Lista = r.Lista "
                                           "WHERE p.Phase IN (10, 20, 30) AND p.Tilapaiva >= ?1 "
                                           "AND p.Tilapaiva <= ?2 AND r.Tuoteindex <> 0 AND r.Maara <> 0 "
                                           "GROUP BY r.Tuoteindex",
                                           -1, &fill, nullptr),
                        db);
        CheckOrderStock(
            sqlite3_prepare_v2(db, "SELECT COUNT(*), SUM(SUMMA4) FROM RAPORTTI", -1, &sums, nullptr), db);
    }
    // The statements go first, because sqlite3_close refuses to close a connection that still has
    // unfinalized ones.
    ~SqliteOrderStock() {
        sqlite3_finalize(fill);
        sqlite3_finalize(sums);
        sqlite3_close(db);
    }
    void Exec(const char* sql) { CheckOrderStock(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }
    void Run(int from, int to, int& products, double& amount) {
        Exec("BEGIN; DELETE FROM RAPORTTI");
        sqlite3_bind_int(fill, 1, from);
        sqlite3_bind_int(fill, 2, to);
        CheckOrderStock(sqlite3_step(fill), db);
        // A statement that has been stepped must be reset before it accepts new bindings in the
        // next run.
        sqlite3_reset(fill);
        Exec("COMMIT");
        CheckOrderStock(sqlite3_step(sums), db);
        // Column values are valid only until the reset below, so they are copied out first. With
        // no rows SUM yields NULL, which reads as 0.
        products = sqlite3_column_int(sums, 0);
        amount = sqlite3_column_double(sums, 1);
        sqlite3_reset(sums);
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* fill = nullptr;
    sqlite3_stmt* sums = nullptr;
};

void BM_OrderStockByProduct(benchmark::State& state) {
    const int count = int(state.range(0));
    // Declared before the peer and the report, so it is destroyed after them; the SQLite file lies
    // in its directory.
    testsupport::NewCompany company;
    FillOrderStockCompany(count);
    SqliteOrderStock peer(company.Directory(), count);
    const double start = vcl::EncodeDate(2025, 1, 1), end = vcl::EncodeDate(2025, 12, 31);
    const std::string filter = reportfilters::DayRangeFilter("Tilapaiva", start, end);
    TDR3Myyntlktuote report(nullptr);
    report.Init("RAP48", 1);
    report.OpenIfClosed();
    int peerProducts = 0;
    double peerAmount = 0;
    {
        bench::RatioTimer timer(state, kOrderStockTarget);
        for (auto _ : state)
            timer.Run(
                [&] {
                    // Clearing the old rows is part of the measured work, matching the DELETE in
                    // the peer's Run.
                    report.Reset();
                    report.Build(filter, kOrderStockDefaultMask, kOrderStockRowsSummedPerProduct,
                                 &company.LegacyModule());
                    // Stops the benchmark when a build did not complete, so that its short time is
                    // not taken for a good result.
                    if (report.Built != 1) throw std::runtime_error("not built");
                },
                [&] { peer.Run(int(start), int(end), peerProducts, peerAmount); });
    }
    const int products = report.KVLTable->RecordCount();
    // Compares the results of the last iteration. Both totals are sums of whole cents, so a real
    // difference is at least 0.01, while floating point noise stays well under the half cent
    // allowed.
    if (products != peerProducts || std::abs(report.Total5 - peerAmount) > 0.005)
        state.SkipWithError(("the results differ: " + std::to_string(products) + " / " +
                             std::to_string(peerProducts) + " products, " + std::to_string(report.Total5) +
                             " / " + std::to_string(peerAmount))
                                .c_str());
    state.counters["products"] = double(products);
    state.SetItemsProcessed(state.iterations() * count);
}
// Manual time makes the library report the time handed to it by the code instead of that of the
// whole loop, which runs both sides.
BENCHMARK(BM_OrderStockByProduct)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
