// SQLite's side of the invoicing report: the invoices of BenchSalesCompany.h
// (headers in MYYNTILA, phase rows in MYYNSAAT and MAKSETUT) in a database the
// caller opened, which already holds ASIAKAS (ASIAKASNO, SIDOSLAJITUNNUS), and
// the report's work done with SQL: the invoices of a day range joined to their
// headers and customers into a report table with the report's columns, euro
// amounts to cents, the margin percent, a sort index, and the sums of the net
// sales and margins. Errors throw std::runtime_error with SQLite's message.
// RunInvoicingReport times the report against it on the same invoices.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "BenchSalesCompany.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myynlaskutus.h"

namespace benchsales {

// Loads the invoices into the caller's SQLite database, rebuilds the report there with SQL and
// times that against the engine's report. The constructor of SqliteInvoicing fills the tables and
// prepares two statements, which each Run uses again to refill RAPORTTI and read its sums.
// RunInvoicingReport gives both sides the same day range and compares the sums after the timed
// loop. Results of preparing and stepping pass through this check, which accepts OK, DONE and ROW
// and throws on any other.
inline void CheckSqlite(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

inline void ExecSqlite(sqlite3* db, const std::string& sql) {
    CheckSqlite(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
}

class SqliteInvoicing {
  public:
    // customers must be above zero, since InvoiceAt takes a remainder by it. ASIAKAS must exist
    // already, or preparing the report's insert throws.
    SqliteInvoicing(sqlite3* db, int invoices, int customers) : db_(db) {
        ExecSqlite(db_, "CREATE TABLE MYYNSAAT (Lista INTEGER PRIMARY KEY, Laskupaiva INTEGER)");
        ExecSqlite(db_, "CREATE TABLE MAKSETUT (Lista INTEGER PRIMARY KEY, Laskupaiva INTEGER)");
        ExecSqlite(
            db_,
            "CREATE TABLE MYYNTILA (Myyntilista INTEGER PRIMARY KEY, Laskunumero INTEGER, Laskupaiva "
            "INTEGER, "
            "Laskuasnum INTEGER, Laskunimi TEXT, Myyja TEXT, Toimkulut REAL, Alvpros REAL, Alvosuus REAL, "
            "Tilausyht REAL, Laskutuskurssi REAL, Katemk REAL)");
        ExecSqlite(
            db_,
            "CREATE TABLE RAPORTTI (LISTA INTEGER, RIVI INTEGER, NIMI TEXT, LASKUNO INTEGER, LASKUPAIVA "
            "INTEGER, LASKUSUMMA REAL, LASKUTUSKURSSI REAL, VALUUTTA TEXT, ALVOSUUS REAL, SUMMA1 REAL, "
            "SUMMA2 "
            "REAL, SUMMA3 REAL, LUKU1 INTEGER, LUKU2 INTEGER, TEKSTI1 TEXT, PRIMARY KEY (LISTA, RIVI))");
        ExecSqlite(db_, "BEGIN");
        sqlite3_stmt* header = nullptr;
        // Twelve columns but eleven parameters: Alvpros is the literal 24, so from parameter 8 on
        // each number is one below its column's position.
        CheckSqlite(
            sqlite3_prepare_v2(db_, "INSERT INTO MYYNTILA VALUES (?, ?, ?, ?, ?, ?, ?, 24, ?, ?, ?, ?)", -1,
                               &header, nullptr),
            db_);
        sqlite3_stmt* phases[2] = {nullptr, nullptr};
        CheckSqlite(sqlite3_prepare_v2(db_, "INSERT INTO MYYNSAAT VALUES (?, ?)", -1, &phases[0], nullptr),
                    db_);
        CheckSqlite(sqlite3_prepare_v2(db_, "INSERT INTO MAKSETUT VALUES (?, ?)", -1, &phases[1], nullptr),
                    db_);
        for (int i = 0; i < invoices; ++i) {
            const Invoice v = InvoiceAt(i, customers);
            sqlite3_bind_int(header, 1, v.lista);
            sqlite3_bind_int(header, 2, v.invoice);
            sqlite3_bind_int(header, 3, v.day);
            sqlite3_bind_int(header, 4, v.customer);
            sqlite3_bind_text(header, 5, v.name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(header, 6, v.seller.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(header, 7, v.freight);
            sqlite3_bind_double(header, 8, v.vat);
            sqlite3_bind_double(header, 9, v.total);
            sqlite3_bind_double(header, 10, MarkkaFactor);
            sqlite3_bind_double(header, 11, v.marginMarkka);
            CheckSqlite(sqlite3_step(header), db_);
            sqlite3_reset(header);
            // Even invoices go to MYYNSAAT and odd ones to MAKSETUT, the split AppendInvoices
            // makes. Each list number is thus in one phase table only, and the report's UNION ALL
            // yields it once.
            sqlite3_stmt* phase = phases[i % 2];
            sqlite3_bind_int(phase, 1, v.lista);
            sqlite3_bind_int(phase, 2, v.day);
            CheckSqlite(sqlite3_step(phase), db_);
            sqlite3_reset(phase);
        }
        sqlite3_finalize(header);
        sqlite3_finalize(phases[0]);
        sqlite3_finalize(phases[1]);
        ExecSqlite(db_, "COMMIT");
        // The same columns as the report: euro amounts rounded to cents, the margin
        // percent of the sales without freight, the customer's group.
        CheckSqlite(
            sqlite3_prepare_v2(
                db_,
                "INSERT OR IGNORE INTO RAPORTTI SELECT h.Myyntilista, 0, h.Laskunimi, h.Laskunumero, "
                "h.Laskupaiva, ROUND(h.Tilausyht * h.Laskutuskurssi / 5.94573, 2) - ROUND(h.Alvosuus * "
                "h.Laskutuskurssi / 5.94573, 2), ROUND(h.Laskutuskurssi, 5), 'EUR', ROUND(h.Alvosuus * "
                "h.Laskutuskurssi / 5.94573, 2), ROUND(h.Katemk / 5.94573, 2), 0, CASE WHEN "
                "ROUND(h.Toimkulut, "
                "2) = 0 THEN 0 ELSE h.Toimkulut / ((100 + h.Alvpros) * 0.01) END, "
                "COALESCE(a.SIDOSLAJITUNNUS, "
                "0), h.Laskuasnum, h.Myyja FROM (SELECT Lista FROM MYYNSAAT WHERE Laskupaiva >= ?1 AND "
                "Laskupaiva <= ?2 UNION ALL SELECT Lista FROM MAKSETUT WHERE Laskupaiva >= ?1 AND Laskupaiva "
                "<= ?2) p JOIN MYYNTILA h ON h.Myyntilista = p.Lista LEFT JOIN ASIAKAS a ON a.ASIAKASNO = "
                "h.Laskuasnum",
                -1, &fill_, nullptr),
            db_);
        CheckSqlite(
            sqlite3_prepare_v2(db_, "SELECT SUM(LASKUSUMMA), SUM(SUMMA1) FROM RAPORTTI", -1, &sums_, nullptr),
            db_);
    }
    // The connection stays open for the caller, who must destroy this object before closing it:
    // sqlite3_close refuses while prepared statements remain.
    ~SqliteInvoicing() {
        sqlite3_finalize(fill_);
        sqlite3_finalize(sums_);
    }
    SqliteInvoicing(const SqliteInvoicing&) = delete;
    SqliteInvoicing& operator=(const SqliteInvoicing&) = delete;

    void Run(int from, int to, double& sales, double& margin) {
        // The index goes before the refill so that the inserts need not maintain it, and BEGIN
        // puts clearing, filling and indexing under one commit.
        ExecSqlite(db_, "BEGIN; DROP INDEX IF EXISTS IDX_LAJITTELU; DELETE FROM RAPORTTI");
        sqlite3_bind_int(fill_, 1, from);
        sqlite3_bind_int(fill_, 2, to);
        CheckSqlite(sqlite3_step(fill_), db_);
        // Without the reset, the bindings of the next Run would be refused.
        sqlite3_reset(fill_);
        // Runs after the insert because it reads the columns fill_ wrote. With MarkkaFactor at
        // 5.94573, invoice i = 4 has net 54, freight 12.40 and margin 10.80, so SUMMA3 is 12.40 /
        // 1.24 = 10 and SUMMA2 is 1080 / 44, about 24.5. ABS keeps the margin's sign on credit
        // notes: -13.40 on -67 gives -20. A zero divisor gives 0.
        ExecSqlite(
            db_,
            "UPDATE RAPORTTI SET SUMMA2 = CASE WHEN ROUND(LASKUSUMMA, 2) = 0 OR ROUND(ABS(LASKUSUMMA - "
            "SUMMA3), "
            "2) = 0 THEN 0 ELSE SUMMA1 * 100 / ABS(LASKUSUMMA - SUMMA3) END");
        ExecSqlite(db_, "CREATE INDEX IDX_LAJITTELU ON RAPORTTI (LASKUNO); COMMIT");
        // An aggregate without GROUP BY gives one row even for an empty table; its sums are then
        // NULL, which sqlite3_column_double reads as 0.
        CheckSqlite(sqlite3_step(sums_), db_);
        sales = sqlite3_column_double(sums_, 0);
        margin = sqlite3_column_double(sums_, 1);
        // Ends the read; a SELECT left open would block the DROP INDEX of the next Run.
        sqlite3_reset(sums_);
    }

  private:
    sqlite3* db_;
    // RIVI is 0 in every row it inserts, so with the key (LISTA, RIVI) INSERT OR IGNORE keeps one
    // row per list number. The LEFT JOIN keeps invoices whose customer is not in ASIAKAS, with
    // LUKU1 0.
    sqlite3_stmt* fill_ = nullptr;
    sqlite3_stmt* sums_ = nullptr;
};

// TDR3Myynlaskutus::Build over 2024 against the peer, each iteration both;
// fails the benchmark when their sums differ.
inline void RunInvoicingReport(benchmark::State& state, TKVL1Database* module, SqliteInvoicing& peer,
                               double target) {
    // 2024 has 366 days and InvoiceAt spreads invoices over i % 366 days from 1 January, so this
    // range takes in all of them.
    const double from = vcl::EncodeDate(2024, 1, 1), to = vcl::EncodeDate(2024, 12, 31);
    const std::string filter = reportfilters::DayRangeFilter("Laskupaiva", from, to);
    TDR3Myynlaskutus report(nullptr);
    report.Init("RAP45", 1);
    report.OpenIfClosed();
    double peerSales = 0, peerMargin = 0;
    {
        bench::RatioTimer timer(state, target);
        for (auto _ : state)
            timer.Run(
                [&] {
                    report.Reset();
                    report.Build(filter, module);
                    if (report.Built != 1) throw std::runtime_error("not built");
                    report.SumColumns(1 + 4 + 16);
                },
                [&] { peer.Run(int(from), int(to), peerSales, peerMargin); });
    }
    // Only the last iteration's sums are compared. Half a cent is allowed, since doubles added in
    // another order may differ in their last digits.
    if (std::abs(report.Total1 - peerSales) > 0.005 || std::abs(report.Total2 - peerMargin) > 0.005)
        state.SkipWithError("the sums differ");
    state.counters["rows"] = double(report.KVLTable->RecordCount());
}

}  // namespace benchsales
