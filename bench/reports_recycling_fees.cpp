// The recycling fee report over 100 000 sales rows of 20 000 orders (two fifths
// receivable, two fifths paid, one fifth still being invoiced) and 1 000
// products: TDR3Kiermaksu::Build into its scratch table against the same join
// and GROUP BY in SQLite on a file in the same directory. The counter "ratio"
// is the report's time over SQLite's (target 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Kiermaksu.h"
#include "support/NewCompany.h"

namespace {

// 100 000 rows over 20 000 orders give 5 rows an order, so the line numbers run from 1 to 5.
constexpr int kSalesRows = 100000;
constexpr int kOrders = 20000;
constexpr int kProducts = 1000;
constexpr double kTarget = 3.0;

// Lets the three success codes of SQLite through and throws on the rest. It sits in the unnamed
// namespace, so another benchmark file can have a function of the same name.
void Check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct FeeSalesRow {
    int order, product, day;
    double quantity, fee;
    std::string number, name;
};

// Derives a row from its number alone, which gives both sides identical data without sharing a
// list. Row 26 is order 27, product 183, quantity -1 and fee 2.00, so it takes 2.00 off that
// product's total.
FeeSalesRow SalesRowAt(int i) {
    FeeSalesRow r;
    r.order = 1 + i % kOrders;
    r.product = 1 + (i * 7) % kProducts;
    // 2024 has 366 days, so the offsets 0 to 365 cover exactly the year that the report asks for.
    r.day = int(vcl::EncodeDate(2024, 1, 1)) + i % 366;
    // Each thirteenth row has a negative quantity, so the sums must also cope with amounts that
    // are subtracted.
    r.quantity = (i % 13 == 0) ? -1 : 1 + i % 5;
    // Fees are multiples of 0.25 up to 2.00, which binary floating point holds exactly, so the
    // totals carry no rounding noise. Zero fees fall on products 1, 11, 21 and so on, in all their
    // rows, and the query leaves those 100 products out.
    r.fee = (i % 10 == 0) ? 0 : 0.25 * (1 + r.product % 8);
    r.number = "T-" + std::to_string(100000 + r.product);
    r.name = "Tuote " + std::to_string(r.product);
    return r;
}

// 0 receivable, 1 paid, 2 being invoiced.
int PhaseOf(int order) {
    // Remainders 0 and 1 give 0, 2 and 3 give 1, and 4 gives 2: order 27 is paid. The result is an
    // index into the table lists of both FillCompany and SqliteFees, so those lists must keep the
    // same order.
    return order % 5 < 2 ? 0 : order % 5 < 4 ? 1 : 2;
}

// Held alone while it is filled, so that each row is not flushed for other readers.
void HoldAlone(TKVL1AFRTable& table) {
    // The table must be closed while its exclusive setting changes; the setting then applies to
    // the reopening.
    table.KVLTable->Close();
    table.KVLTable->SetExclusive(true);
    table.KVLTable->Open();
}

// Puts each order into one of three phase tables and then writes the sales rows. The phase tables
// alone decide which orders count, since the sales rows carry no phase.
void FillCompany() {
    TDB1AMyynsaat receivables(nullptr, true);
    TDB1AMyynmaks paid(nullptr, true);
    TDB1AMyynkeyt invoicing(nullptr, true, "LASKUTUS");
    // Base class pointers in the order of PhaseOf's results. A swap here would put orders into the
    // wrong phase, and the totals would no longer match SQLite.
    TDB1AMyynkeyt* phases[] = {&receivables, &paid, &invoicing};
    for (TDB1AMyynkeyt* phase : phases) HoldAlone(*phase);
    for (int order = 1; order <= kOrders; ++order) {
        COB1Myynkeyt row;
        row.Index = order;
        row.Lista = order;
        if (phases[PhaseOf(order)]->AppendFromObject(&row) != 0) throw std::runtime_error("phase row");
    }
    TDB1AMyynrivi rows(nullptr, true);
    HoldAlone(rows);
    COB1Myynrivi row;
    for (int i = 0; i < kSalesRows; ++i) {
        const FeeSalesRow r = SalesRowAt(i);
        row.Clear();
        row.Lista = r.order;
        row.Rivi = int16_t(1 + i / kOrders);
        row.Tuoteindex = r.product;
        row.Tuotenumero = r.number;
        row.Tuotenimi = r.name;
        row.Maara = r.quantity;
        row.Kiermaksu = r.fee;
        row.Paiva = r.day;
        // The fixture numbers its rows itself: a row without an id would take one
        // from the company's sequence, a committed and flushed transaction each.
        row.MyynriviID = i + 1;
        row.MyynriviIDOrg = i + 1;
        if (rows.AppendFromObject(&row) != 0) throw std::runtime_error("sales row");
    }
}

// The peer that answers the report's question with one query. Loading and preparation happen in
// the constructor, so Run times the query alone.
struct SqliteFees {
    explicit SqliteFees(const std::string& path) {
        Check(sqlite3_open((path + "/fees.sqlite").c_str(), &db), db);
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF");
        Exec("CREATE TABLE MYYNSAAT (Lista INTEGER PRIMARY KEY)");
        Exec("CREATE TABLE MAKSETUT (Lista INTEGER PRIMARY KEY)");
        Exec("CREATE TABLE LASKUTUS (Lista INTEGER PRIMARY KEY)");
        Exec(
            "CREATE TABLE MYYNRIVI (Lista INTEGER, Rivi INTEGER, Paiva INTEGER, Tuoteindex INTEGER, "
            "Tuotenumero TEXT, Tuotenimi TEXT, Maara REAL, Kiermaksu REAL, PRIMARY KEY (Lista, Rivi))");
        // One transaction around the whole load spares a commit for each of the 120 000 inserts.
        Exec("BEGIN");
        // A table name cannot be bound as a parameter, so the phase inserts are put together as
        // text. The order of names follows PhaseOf.
        const char* phaseTables[] = {"MYYNSAAT", "MAKSETUT", "LASKUTUS"};
        for (int order = 1; order <= kOrders; ++order)
            Exec(("INSERT INTO " + std::string(phaseTables[PhaseOf(order)]) + " VALUES (" +
                  std::to_string(order) + ")")
                     .c_str());
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(db, "INSERT INTO MYYNRIVI VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert,
                                 nullptr),
              db);
        for (int i = 0; i < kSalesRows; ++i) {
            const FeeSalesRow r = SalesRowAt(i);
            sqlite3_bind_int(insert, 1, r.order);
            sqlite3_bind_int(insert, 2, 1 + i / kOrders);
            sqlite3_bind_int(insert, 3, r.day);
            sqlite3_bind_int(insert, 4, r.product);
            sqlite3_bind_text(insert, 5, r.number.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 6, r.name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 7, r.quantity);
            sqlite3_bind_double(insert, 8, r.fee);
            Check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
        // Orders in LASKUTUS match neither subquery and drop out. Product and order repeat in
        // step, so this removes 200 whole products; with the 100 that have no fee, 700 of the 1
        // 000 remain in the result.
        Check(
            sqlite3_prepare_v2(
                db,
                "SELECT Tuoteindex, MIN(Tuotenumero) AS Numero, MIN(Tuotenimi), SUM(Maara), "
                "SUM(Maara * Kiermaksu) FROM MYYNRIVI WHERE Paiva >= ?1 AND Paiva <= ?2 AND Tuoteindex <> 0 "
                "AND ROUND(Kiermaksu, 2) <> 0 AND (Lista IN (SELECT Lista FROM MYYNSAAT) OR Lista IN "
                "(SELECT Lista FROM MAKSETUT)) GROUP BY Tuoteindex ORDER BY Numero",
                -1, &query, nullptr),
            db);
    }
    ~SqliteFees() {
        sqlite3_finalize(query);
        sqlite3_close(db);
    }
    void Exec(const char* sql) { Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }
    // Reads through the whole result, so that SQLite really produces all the groups, and adds up
    // the fee column, which is number 4 counting from 0.
    double Run(int from, int to) {
        sqlite3_bind_int(query, 1, from);
        sqlite3_bind_int(query, 2, to);
        double total = 0;
        int code;
        while ((code = sqlite3_step(query)) == SQLITE_ROW) total += sqlite3_column_double(query, 4);
        // The loop ends on any code other than a row; this tells the normal end from an error.
        Check(code, db);
        sqlite3_reset(query);
        return total;
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
};

void BM_RecyclingFeeReport(benchmark::State& state) {
    testsupport::NewCompany company;
    // Filling is timed separately and shown as fill_s. It happens before the loop and has no part
    // in the ratio.
    const auto fillStart = std::chrono::steady_clock::now();
    FillCompany();
    const double fillSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - fillStart).count();
    SqliteFees peer(company.Directory());
    const double from = vcl::EncodeDate(2024, 1, 1), to = vcl::EncodeDate(2024, 12, 31);
    const std::string filter = reportfilters::DayRangeFilter("Paiva", from, to);
    TDR3Kiermaksu report(nullptr);
    report.Init("RAP105", 1);
    report.OpenIfClosed();
    double reportTotal = 0, peerTotal = 0;
    {
        bench::RatioTimer timer(state, kTarget);
        for (auto _ : state)
            timer.Run(
                [&] {
                    // Reset counts as report time, since a user who reruns the report pays for it
                    // too.
                    report.Reset();
                    report.Build(filter, &company.LegacyModule());
                    if (report.Built != 1) throw std::runtime_error("not built");
                    reportTotal = report.FeeTotal;
                },
                [&] { peerTotal = peer.Run(int(from), int(to)); });
    }
    // Half a cent is the limit: it forgives floating point noise but not a missing row, whose fee
    // would be at least 0.25.
    if (std::abs(reportTotal - peerTotal) > 0.005) state.SkipWithError("the fee totals differ");
    state.counters["fill_s"] = fillSeconds;
    state.counters["products"] = double(report.KVLTable->RecordCount());
    state.SetItemsProcessed(state.iterations() * kSalesRows);
}
BENCHMARK(BM_RecyclingFeeReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
