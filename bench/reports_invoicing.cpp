// The invoicing report over 100 000 invoices of 500 customers in 20 groups
// (half receivable, half paid): TDR3Myynlaskutus::Build into its scratch table
// against SQLite joining the same phase rows, headers and customers into a
// report table with the same columns, in a file in the same directory. Both
// end with the sums of the net sales and margins. The counter "ratio" is the
// report's time over SQLite's (target 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "BenchInvoicingPeer.h"
#include "BenchSalesCompany.h"
#include "support/NewCompany.h"

namespace {

constexpr int kInvoices = 100000;
constexpr int kCustomers = 500;
constexpr double kTarget = 3.0;

void FillCompany(testsupport::NewCompany& company) {
    for (int c = 1; c <= kCustomers; ++c)
        company.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, POSTITOIMI, HENKKUNTAID, "
            "SIDOSLAJITUNNUS, VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            std::to_string(50000 + c) + ", 'K" + std::to_string(c) + "', " + std::to_string(c) +
            ", 100, 'HELSINKI', 0, " + std::to_string(1 + c % 20) + ", 0, 0, 0, 1)");
    benchsales::AppendInvoices(kInvoices, kCustomers);
}

// SQLite's file beside the company, with the customers' groups and the invoices.
struct SqliteInvoicingFile {
    explicit SqliteInvoicingFile(const std::string& path) {
        benchsales::CheckSqlite(sqlite3_open((path + "/invoicing.sqlite").c_str(), &db), db);
        benchsales::ExecSqlite(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF");
        benchsales::ExecSqlite(
            db, "CREATE TABLE ASIAKAS (ASIAKASNO INTEGER PRIMARY KEY, SIDOSLAJITUNNUS INTEGER)");
        benchsales::ExecSqlite(db, "BEGIN");
        for (int c = 1; c <= kCustomers; ++c)
            benchsales::ExecSqlite(db, "INSERT INTO ASIAKAS VALUES (" + std::to_string(c) + ", " +
                                           std::to_string(1 + c % 20) + ")");
        benchsales::ExecSqlite(db, "COMMIT");
        report = std::make_unique<benchsales::SqliteInvoicing>(db, kInvoices, kCustomers);
    }
    ~SqliteInvoicingFile() {
        report.reset();
        sqlite3_close(db);
    }
    sqlite3* db = nullptr;
    std::unique_ptr<benchsales::SqliteInvoicing> report;
};

void BM_InvoicingReport(benchmark::State& state) {
    testsupport::NewCompany company;
    FillCompany(company);
    SqliteInvoicingFile peer(company.Directory());
    benchsales::RunInvoicingReport(state, &company.LegacyModule(), *peer.report, kTarget);
    state.SetItemsProcessed(state.iterations() * kInvoices);
}
BENCHMARK(BM_InvoicingReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
