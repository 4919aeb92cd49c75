// A product group's twelve months: 100 000 (and 10 000) invoiced sales rows of 5 000
// invoices (half receivable, half paid) over 24 months in 4 groups, the
// report of one group built as the window does (this year, then the twelve
// months before) with TDR3Tuoteryhmyy into its scratch table, against SQLite
// filtering the same rows, joining them to the same phase rows and grouping
// them by year and month. Both end with the sums of this year's and last
// year's net sales. The counter "ratio" is the report's time over SQLite's
// (target 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Tuoteryhmyy.h"
#include "support/NewCompany.h"

namespace {

// Generates invoice lines over two years and times a report on one group, comparing this year with
// the year before. GroupMonthRowAt feeds both FillGroupMonthCompany and SqliteGroupMonths, so both
// engines hold the same rows. Each timed turn clears the result and makes two passes, offset 0 for
// this year and offset 1 for the year before, which lands on the same month rows in separate
// columns. The two sales totals are compared after the last turn.
constexpr int kRowsPerInvoice = 20;
constexpr double kGroupMonthTarget = 3.0;

// Takes a row or the end of a statement as success too, because the step calls go through it as
// well as open, prepare and exec.
void CheckGroupMonths(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct GroupMonthRow {
    int lista, rivi, day, product;
    double quantity, markka;
    std::string group;
};

// A pure function of i. For i = 25: lista 2, rivi 6, 74 days after 1 March 2023 which is 14 May,
// product 26, quantity 1, price 47.5, group G1. The day depends only on lista, so all twenty lines
// of an invoice share it. The largest offset, 730, is 28 February 2025, the last day the benchmark
// asks for.
GroupMonthRow GroupMonthRowAt(int i) {
    GroupMonthRow r;
    r.lista = 1 + i / kRowsPerInvoice;
    r.rivi = 1 + i % kRowsPerInvoice;
    // Each invoice on one day of the 731 from 1 March 2023.
    r.day = int(vcl::EncodeDate(2023, 3, 1)) + (r.lista * 37) % 731;
    r.product = 1 + i % 500;
    // Every 23rd row is a credit with quantity -1, so the signed rounding is exercised. Row 69 is
    // one in group G1.
    r.quantity = i % 23 == 0 ? -1 : 1 + i % 5;
    r.markka = 10 + (i % 97) * 1.5;
    // Groups repeat every four rows, so each invoice has five lines in each group, and each
    // product stays in one group because 500 is a multiple of 4.
    r.group = "G" + std::to_string(i % 4);
    return r;
}

// Exclusive use has to be set while the table is closed, and it applies from the new Open.
void HoldGroupMonthTable(TKVL1AFRTable& table) {
    table.KVLTable->Close();
    table.KVLTable->SetExclusive(true);
    table.KVLTable->Open();
}

void FillGroupMonthCompany(int count) {
    TDB1AMyynrivi lines(nullptr, true);
    TDB1AMyynsaat receivables(nullptr, true);
    TDB1AMyynmaks paid(nullptr, true);
    HoldGroupMonthTable(lines);
    HoldGroupMonthTable(receivables);
    HoldGroupMonthTable(paid);
    COB1Myynrivi line;
    COB1Myynkeyt phase;
    for (int i = 0; i < count; ++i) {
        const GroupMonthRow r = GroupMonthRowAt(i);
        // The first line of an invoice also writes its phase row, so there is one per twenty
        // lines: 5000 for 100 000 rows.
        if (r.rivi == 1) {
            phase.Clear();
            phase.Index = r.lista;
            phase.Tilapaiva = r.day;
            phase.Lista = r.lista;
            // The invoice date equals the date on its lines, so a period selects the same rows by
            // either date.
            phase.Laskupaiva = r.day;
            // Even invoices are receivable and odd ones paid, the same split as the phases array
            // on the SQLite side.
            TDB1AMyynkeyt& target = r.lista % 2 == 0 ? static_cast<TDB1AMyynkeyt&>(receivables) : paid;
            if (target.AppendFromObject(&phase) != 0) throw std::runtime_error("phase");
        }
        line.Clear();
        line.Lista = r.lista;
        line.Rivi = int16_t(r.rivi);
        // Ids given here: a row id taken per row would commit a transaction each.
        line.MyynriviID = i + 1;
        line.Paiva = r.day;
        line.Tuoteindex = r.product;
        line.Ryhma = r.group;
        line.Maara = r.quantity;
        line.Hinta = r.markka;
        // The purchase price must stay equal to the literal 5 in SQLite's insert, or the margins
        // of the two sides would part.
        line.Ostohinta = 5;
        line.Kerroin = 1;
        if (lines.AppendFromObject(&line) != 0) throw std::runtime_error("row");
    }
}

// Loads the rows, then prepares one statement that serves both passes. The WHERE true in it is
// needed: after a SELECT, SQLite's parser could otherwise take the ON of ON CONFLICT for a join
// condition.
struct SqliteGroupMonths {
    SqliteGroupMonths(const std::string& path, int count) {
        CheckGroupMonths(sqlite3_open((path + "/group_months.sqlite").c_str(), &db), db);
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF");
        Exec("CREATE TABLE MYYNSAAT (Lista INTEGER PRIMARY KEY)");
        Exec("CREATE TABLE MAKSETUT (Lista INTEGER PRIMARY KEY)");
        Exec(
            "CREATE TABLE MYYNRIVI (Lista INTEGER, Rivi INTEGER, Paiva INTEGER, Tuoteindex INTEGER, Ryhma "
            "TEXT, "
            "Maara REAL, Hinta REAL, Ostohinta REAL, PRIMARY KEY (Lista, Rivi))");
        Exec(
            "CREATE TABLE RAPORTTI (LISTA INTEGER, RIVI INTEGER, SUMMA1 REAL, SUMMA2 REAL, SUMMA3 REAL, "
            "SUMMA4 REAL, SUMMA5 REAL, SUMMA6 REAL, PRIMARY KEY (LISTA, RIVI))");
        Exec("BEGIN");
        sqlite3_stmt* row = nullptr;
        CheckGroupMonths(
            sqlite3_prepare_v2(db, "INSERT INTO MYYNRIVI VALUES (?, ?, ?, ?, ?, ?, ?, 5)", -1, &row, nullptr),
            db);
        // Slot 0 takes the even invoices and slot 1 the odd ones.
        sqlite3_stmt* phases[2] = {nullptr, nullptr};
        CheckGroupMonths(sqlite3_prepare_v2(db, "INSERT INTO MYYNSAAT VALUES (?)", -1, &phases[0], nullptr),
                         db);
        CheckGroupMonths(sqlite3_prepare_v2(db, "INSERT INTO MAKSETUT VALUES (?)", -1, &phases[1], nullptr),
                         db);
        for (int i = 0; i < count; ++i) {
            const GroupMonthRow r = GroupMonthRowAt(i);
            if (r.rivi == 1) {
                sqlite3_stmt* phase = phases[r.lista % 2 == 0 ? 0 : 1];
                sqlite3_bind_int(phase, 1, r.lista);
                CheckGroupMonths(sqlite3_step(phase), db);
                sqlite3_reset(phase);
            }
            sqlite3_bind_int(row, 1, r.lista);
            sqlite3_bind_int(row, 2, r.rivi);
            sqlite3_bind_int(row, 3, r.day);
            sqlite3_bind_int(row, 4, r.product);
            // The text is copied, since r ends with each pass of the loop.
            sqlite3_bind_text(row, 5, r.group.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(row, 6, r.quantity);
            sqlite3_bind_double(row, 7, r.markka);
            CheckGroupMonths(sqlite3_step(row), db);
            sqlite3_reset(row);
        }
        // The insert statements serve only the load, so they are released here and not in the
        // destructor.
        sqlite3_finalize(row);
        sqlite3_finalize(phases[0]);
        sqlite3_finalize(phases[1]);
        Exec("COMMIT");
        // One pass per year as the report does: the rows of invoiced documents
        // in the group and the period, each rounded to the cent, summed per
        // month; the year before lands one year later. A credit row (negative
        // quantity) lowers the sales.
        CheckGroupMonths(
            sqlite3_prepare_v2(
                db,
                "INSERT INTO RAPORTTI (LISTA, RIVI, SUMMA1, SUMMA2, SUMMA3, SUMMA4, SUMMA5, SUMMA6) "
                "SELECT y + ?3, m, CASE WHEN ?3 = 0 THEN q ELSE 0 END, CASE WHEN ?3 = 0 THEN s ELSE 0 END, "
                "CASE WHEN ?3 = 0 THEN c ELSE 0 END, CASE WHEN ?3 = 0 THEN 0 ELSE q END, "
                "CASE WHEN ?3 = 0 THEN 0 ELSE s END, CASE WHEN ?3 = 0 THEN 0 ELSE c END FROM ("
                "SELECT CAST(strftime('%Y', r.Paiva + 2415018.5) AS INTEGER) y, "
                "CAST(strftime('%m', r.Paiva + 2415018.5) AS INTEGER) m, SUM(r.Maara) q, "
                "SUM(ROUND(ROUND(ABS(r.Maara * r.Hinta), 2) / 5.94573, 2) * SIGN(r.Maara)) s, "
                "SUM(ROUND(ROUND(r.Maara * (r.Hinta - r.Ostohinta), 2) / 5.94573, 2)) c "
                "FROM MYYNRIVI r WHERE (r.Ryhma = ?4 OR r.Ryhma = ?4) AND r.Paiva >= ?1 AND r.Paiva <= ?2 "
                "AND (EXISTS (SELECT 1 FROM MYYNSAAT p WHERE p.Lista = r.Lista) "
                "OR EXISTS (SELECT 1 FROM MAKSETUT p WHERE p.Lista = r.Lista)) GROUP BY y, m) "
                "WHERE true ON CONFLICT (LISTA, RIVI) DO UPDATE SET SUMMA1 = SUMMA1 + excluded.SUMMA1, "
                "SUMMA2 = SUMMA2 + excluded.SUMMA2, SUMMA3 = SUMMA3 + excluded.SUMMA3, "
                "SUMMA4 = SUMMA4 + excluded.SUMMA4, SUMMA5 = SUMMA5 + excluded.SUMMA5, "
                "SUMMA6 = SUMMA6 + excluded.SUMMA6",
                -1, &fill, nullptr),
            db);
        CheckGroupMonths(
            sqlite3_prepare_v2(db, "SELECT SUM(SUMMA2), SUM(SUMMA5) FROM RAPORTTI", -1, &sums, nullptr), db);
    }
    ~SqliteGroupMonths() {
        sqlite3_finalize(fill);
        sqlite3_finalize(sums);
        sqlite3_close(db);
    }
    void Exec(const char* sql) { CheckGroupMonths(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }
    // Adds one year's rows, with both days included. Adding 2415018.5 turns the day number into
    // the Julian day that strftime reads. Offset 0 fills SUMMA1 to SUMMA3 and offset 1 fills
    // SUMMA4 to SUMMA6 under the next year: July 2023 is stored as (2024, 7) and joins that row if
    // it exists. Row 69, a credit of 1 at 113.5, gives sales of 113.5 / 5.94573 = 19.09, made
    // negative by SIGN, and a margin of -18.25.
    void Pass(int from, int to, int offset) {
        sqlite3_bind_int(fill, 1, from);
        sqlite3_bind_int(fill, 2, to);
        sqlite3_bind_int(fill, 3, offset);
        // The literal lives as long as the program, so SQLite need not copy it.
        sqlite3_bind_text(fill, 4, "G1", -1, SQLITE_STATIC);
        CheckGroupMonths(sqlite3_step(fill), db);
        sqlite3_reset(fill);
    }
    // The second pass stops at start - 1, here 29 February 2024, because both ends of a period
    // count and a row on the start day would otherwise be in both years. Emptying and refilling
    // are one transaction.
    void Run(int start, int end, int earlier, double& sales, double& before) {
        Exec("BEGIN; DELETE FROM RAPORTTI");
        Pass(start, end, 0);
        Pass(earlier, start - 1, 1);
        Exec("COMMIT");
        CheckGroupMonths(sqlite3_step(sums), db);
        sales = sqlite3_column_double(sums, 0);
        before = sqlite3_column_double(sums, 1);
        // Ends the read on the table before the next Run deletes from it.
        sqlite3_reset(sums);
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* fill = nullptr;
    sqlite3_stmt* sums = nullptr;
};

void BM_GroupTwelveMonths(benchmark::State& state) {
    const int count = int(state.range(0));
    testsupport::NewCompany company;
    FillGroupMonthCompany(count);
    SqliteGroupMonths peer(company.Directory(), count);
    // Dates are whole day numbers held in doubles, so the casts to int for the SQLite side lose
    // nothing.
    const double start = vcl::EncodeDate(2024, 3, 1), end = vcl::EncodeDate(2025, 2, 28);
    const double earlier = vcl::EncodeDate(2023, 3, 1);
    // Names the same group twice, as the SQLite condition does, and ends in AND so that a day
    // range can be appended.
    const std::string group = "(Ryhma = 'G1' OR Ryhma = 'G1') AND ";
    TDR3Tuoteryhmyy report(nullptr);
    report.Init("RAP57", 1);
    report.OpenIfClosed();
    double peerSales = 0, peerBefore = 0;
    {
        bench::RatioTimer timer(state, kGroupMonthTarget);
        for (auto _ : state)
            timer.Run(
                [&] {
                    report.Reset();
                    // The twelve months are added after the Reset and before the two Builds that
                    // fill in the years.
                    report.AddMonthRows(12, start);
                    report.Build(group + reportfilters::DayRangeFilter("Paiva", start, end), 0,
                                 &company.LegacyModule());
                    // The last number is the year offset, with the same meaning as in Pass.
                    report.Build(group + reportfilters::DayRangeFilter("Paiva", earlier, start - 1), 1,
                                 &company.LegacyModule());
                    if (report.Built != 1) throw std::runtime_error("not built");
                },
                [&] { peer.Run(int(start), int(end), int(earlier), peerSales, peerBefore); });
    }
    // Sales are rounded to the cent per row, so half a cent of tolerance absorbs floating-point
    // noise but still shows a difference of a single cent.
    if (std::abs(report.Total3 - peerSales) > 0.005 || std::abs(report.Total6 - peerBefore) > 0.005)
        state.SkipWithError(("the sums differ: " + std::to_string(report.Total3) + " / " +
                             std::to_string(peerSales) + ", " + std::to_string(report.Total6) + " / " +
                             std::to_string(peerBefore))
                                .c_str());
    state.counters["rows"] = double(report.KVLTable->RecordCount());
    // Counts the rows of all four groups, although only the quarter in G1 can reach the report.
    state.SetItemsProcessed(state.iterations() * count);
}
// Each size builds its own company and SQLite file, so the two runs share no data.
BENCHMARK(BM_GroupTwelveMonths)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
