// The invoicing report over 100 000 invoices of 500 customers in 20 groups
// (half receivable, half paid): TDR3Myynlaskutus::Build into its scratch table
// against SQLite joining the same phase rows, headers and customers into a
// report table with the same columns, in a file in the same directory. Both
// end with the sums of the net sales and margins. The counter "ratio" is the
// report's time over SQLite's (target 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/vcl/SysUtils.h"
#include "reports/framework/TDR3Myynlaskutus.h"
#include "reports/windows/ReportFilters.h"
#include "support/NewCompany.h"

namespace {

constexpr int kInvoices = 100000;
constexpr int kCustomers = 500;
constexpr double kTarget = 3.0;

void Check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct BenchInvoice {
    int lista, invoice, customer, day;
    double total, vat, marginMarkka, freight;
    std::string name, seller;
};

BenchInvoice InvoiceAt(int i) {
    BenchInvoice v;
    v.lista = 1 + i;
    v.invoice = 100000 + i;
    v.customer = 1 + (i * 7) % kCustomers;
    v.day = int(vcl::EncodeDate(2024, 1, 1)) + i % 366;
    const double net = (i % 17 == 0 ? -1 : 1) * (50 + i % 900);
    v.vat = net * 0.24;
    v.total = net + v.vat;
    v.marginMarkka = net * 0.2 * MarkkaFactor;
    v.freight = i % 4 == 0 ? 12.40 : 0;
    v.name = "Asiakas " + std::to_string(v.customer);
    v.seller = i % 2 == 0 ? "MV" : "AK";
    return v;
}

void HoldAlone(TKVL1AFRTable& table) {
    table.KVLTable->Close();
    table.KVLTable->SetExclusive(true);
    table.KVLTable->Open();
}

void FillCompany(testsupport::NewCompany& company) {
    for (int c = 1; c <= kCustomers; ++c)
        company.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, POSTITOIMI, HENKKUNTAID, "
            "SIDOSLAJITUNNUS, VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            std::to_string(50000 + c) + ", 'K" + std::to_string(c) + "', " + std::to_string(c) +
            ", 100, 'HELSINKI', 0, " + std::to_string(1 + c % 20) + ", 0, 0, 0, 1)");
    TDB1AMyyntila headers(nullptr, true);
    TDB1AMyynsaat receivables(nullptr, true);
    TDB1AMyynmaks paid(nullptr, true);
    HoldAlone(headers);
    HoldAlone(receivables);
    HoldAlone(paid);
    COB1Myyntila header;
    COB1Myynkeyt phase;
    for (int i = 0; i < kInvoices; ++i) {
        const BenchInvoice v = InvoiceAt(i);
        header.Clear();
        header.Myyntilista = v.lista;
        header.Tila = i % 2 == 0 ? 200 : 210;
        header.Myyja = v.seller;
        header.Laskuasnum = v.customer;
        header.Laskunimi = v.name;
        header.Laskupaiva = v.day;
        header.Laskunumero = v.invoice;
        header.Toimkulut = v.freight;
        header.Alvpros = 24;
        header.Alvosuus = v.vat;
        header.Tilausyht = v.total;
        header.Laskutuskurssi = MarkkaFactor;
        header.Katemk = v.marginMarkka;
        if (headers.AppendFromObject(&header) != 0) throw std::runtime_error("header");
        phase.Clear();
        phase.Index = v.lista;
        phase.Tilapaiva = v.day;
        phase.Lista = v.lista;
        phase.Laskupaiva = v.day;
        phase.Laskuasnum = v.customer;
        TDB1AMyynkeyt& target = i % 2 == 0 ? static_cast<TDB1AMyynkeyt&>(receivables) : paid;
        if (target.AppendFromObject(&phase) != 0) throw std::runtime_error("phase");
    }
}

struct SqliteInvoicing {
    explicit SqliteInvoicing(const std::string& path) {
        Check(sqlite3_open((path + "/invoicing.sqlite").c_str(), &db), db);
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF");
        Exec("CREATE TABLE ASIAKAS (ASIAKASNO INTEGER PRIMARY KEY, SIDOSLAJITUNNUS INTEGER)");
        Exec("CREATE TABLE MYYNSAAT (Lista INTEGER PRIMARY KEY, Laskupaiva INTEGER)");
        Exec("CREATE TABLE MAKSETUT (Lista INTEGER PRIMARY KEY, Laskupaiva INTEGER)");
        Exec(
            "CREATE TABLE MYYNTILA (Myyntilista INTEGER PRIMARY KEY, Laskunumero INTEGER, Laskupaiva "
            "INTEGER, "
            "Laskuasnum INTEGER, Laskunimi TEXT, Myyja TEXT, Toimkulut REAL, Alvpros REAL, Alvosuus REAL, "
            "Tilausyht REAL, Laskutuskurssi REAL, Katemk REAL)");
        Exec(
            "CREATE TABLE RAPORTTI (LISTA INTEGER, RIVI INTEGER, NIMI TEXT, LASKUNO INTEGER, LASKUPAIVA "
            "INTEGER, LASKUSUMMA REAL, LASKUTUSKURSSI REAL, VALUUTTA TEXT, ALVOSUUS REAL, SUMMA1 REAL, "
            "SUMMA2 "
            "REAL, SUMMA3 REAL, LUKU1 INTEGER, LUKU2 INTEGER, TEKSTI1 TEXT, PRIMARY KEY (LISTA, RIVI))");
        Exec("BEGIN");
        for (int c = 1; c <= kCustomers; ++c)
            Exec(
                ("INSERT INTO ASIAKAS VALUES (" + std::to_string(c) + ", " + std::to_string(1 + c % 20) + ")")
                    .c_str());
        sqlite3_stmt* header = nullptr;
        Check(sqlite3_prepare_v2(db, "INSERT INTO MYYNTILA VALUES (?, ?, ?, ?, ?, ?, ?, 24, ?, ?, ?, ?)", -1,
                                 &header, nullptr),
              db);
        sqlite3_stmt* phases[2] = {nullptr, nullptr};
        Check(sqlite3_prepare_v2(db, "INSERT INTO MYYNSAAT VALUES (?, ?)", -1, &phases[0], nullptr), db);
        Check(sqlite3_prepare_v2(db, "INSERT INTO MAKSETUT VALUES (?, ?)", -1, &phases[1], nullptr), db);
        for (int i = 0; i < kInvoices; ++i) {
            const BenchInvoice v = InvoiceAt(i);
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
            Check(sqlite3_step(header), db);
            sqlite3_reset(header);
            sqlite3_stmt* phase = phases[i % 2];
            sqlite3_bind_int(phase, 1, v.lista);
            sqlite3_bind_int(phase, 2, v.day);
            Check(sqlite3_step(phase), db);
            sqlite3_reset(phase);
        }
        sqlite3_finalize(header);
        sqlite3_finalize(phases[0]);
        sqlite3_finalize(phases[1]);
        Exec("COMMIT");
        // The same columns as the report: euro amounts rounded to cents, the margin
        // percent of the sales without freight, the customer's group.
        Check(
            sqlite3_prepare_v2(
                db,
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
                -1, &fill, nullptr),
            db);
        Check(sqlite3_prepare_v2(db, "SELECT SUM(LASKUSUMMA), SUM(SUMMA1) FROM RAPORTTI", -1, &sums, nullptr),
              db);
    }
    ~SqliteInvoicing() {
        sqlite3_finalize(fill);
        sqlite3_finalize(sums);
        sqlite3_close(db);
    }
    void Exec(const char* sql) { Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }
    void Run(int from, int to, double& sales, double& margin) {
        Exec("BEGIN; DROP INDEX IF EXISTS IDX_LAJITTELU; DELETE FROM RAPORTTI");
        sqlite3_bind_int(fill, 1, from);
        sqlite3_bind_int(fill, 2, to);
        Check(sqlite3_step(fill), db);
        sqlite3_reset(fill);
        Exec(
            "UPDATE RAPORTTI SET SUMMA2 = CASE WHEN ROUND(LASKUSUMMA, 2) = 0 OR ROUND(ABS(LASKUSUMMA - "
            "SUMMA3), "
            "2) = 0 THEN 0 ELSE SUMMA1 * 100 / ABS(LASKUSUMMA - SUMMA3) END");
        Exec("CREATE INDEX IDX_LAJITTELU ON RAPORTTI (LASKUNO); COMMIT");
        Check(sqlite3_step(sums), db);
        sales = sqlite3_column_double(sums, 0);
        margin = sqlite3_column_double(sums, 1);
        sqlite3_reset(sums);
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* fill = nullptr;
    sqlite3_stmt* sums = nullptr;
};

void BM_InvoicingReport(benchmark::State& state) {
    testsupport::NewCompany company;
    FillCompany(company);
    SqliteInvoicing peer(company.Directory());
    const double from = vcl::EncodeDate(2024, 1, 1), to = vcl::EncodeDate(2024, 12, 31);
    const std::string filter = reportfilters::DayRangeFilter("Laskupaiva", from, to);
    TDR3Myynlaskutus report(nullptr);
    report.Init("RAP45", 1);
    report.OpenIfClosed();
    double peerSales = 0, peerMargin = 0;
    {
        bench::RatioTimer timer(state, kTarget);
        for (auto _ : state)
            timer.Run(
                [&] {
                    report.Reset();
                    report.Build(filter, &company.LegacyModule());
                    if (report.Built != 1) throw std::runtime_error("not built");
                    report.SumColumns(1 + 4 + 16);
                },
                [&] { peer.Run(int(from), int(to), peerSales, peerMargin); });
    }
    if (std::abs(report.Total1 - peerSales) > 0.005 || std::abs(report.Total2 - peerMargin) > 0.005)
        state.SkipWithError("the sums differ");
    state.counters["rows"] = double(report.KVLTable->RecordCount());
    state.SetItemsProcessed(state.iterations() * kInvoices);
}
BENCHMARK(BM_InvoicingReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
