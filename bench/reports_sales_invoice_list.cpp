// The sales invoice list over 100 000 invoices of 500 customers in 20 groups
// (half receivable, half paid, every kind): TDR3Myynlaskluet::Build into its
// scratch table against SQLite joining the same phase rows, headers and
// customers into a report table with the same columns, sorted by invoice
// number, in a file in the same directory. Both end with the sum of the
// invoice totals. The counter "ratio" is the report's time over SQLite's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/ReportFilters.h"
#include "reportframework/TDR3Myynlaskluet.h"
#include "support/NewCompany.h"

namespace {

// 100 000 invoices over 500 customers give 200 invoices per customer.
constexpr int kListInvoices = 100000;
constexpr int kListCustomers = 500;
constexpr double kListTarget = 3.0;

// Treats a row and the normal end of a statement as success, and throws SQLite's message for other
// codes.
void CheckListSql(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct ListInvoice {
    int lista, invoice, customer, day, kind, type, marked;
    double total, vat, vatFree;
    std::string name;
};

// Builds invoice i from its number alone, so both sides get the same values. Invoice 7 is list 8,
// number 100007, customer 50, kind 2 and type 1, with net -57.123, VAT -13.70952 and total
// -70.83252.
ListInvoice ListInvoiceAt(int i) {
    ListInvoice v;
    v.lista = 1 + i;
    v.invoice = 100000 + i;
    v.customer = 1 + (i * 7) % kListCustomers;
    v.day = int(vcl::EncodeDate(2024, 1, 1)) + i % 366;
    // The cycles of 5 kinds, 3 types and 2 phase tables have no common factor, so their 30
    // combinations all occur.
    v.kind = i % 5;
    v.type = i % 3;
    // 0x0800 is 2048, the bit that the peer's SQL tests in Toiminta to put an X into TEKSTI2. It
    // is set for invoices 0, 9, 18 and so on.
    v.marked = i % 9 == 0 ? 0x0800 : 0;
    // Kind 2 gets negative amounts. The third decimal is deliberate work for the rounding: both
    // sides have to round the stored amounts to cents in the same way for the totals to agree.
    const double net = (v.kind == 2 ? -1 : 1) * (50.123 + i % 900);
    v.vatFree = i % 6 == 0 ? 10.004 : 0;
    v.vat = (net - v.vatFree) * 0.24;
    v.total = net + v.vat;
    v.name = "Asiakas " + std::to_string(v.customer);
    return v;
}

void HoldListTableAlone(TKVL1AFRTable& table) {
    table.KVLTable->Close();
    table.KVLTable->SetExclusive(true);
    table.KVLTable->Open();
}

// Creates the customers by SQL and the invoices through the program's table classes. An invoice
// becomes a header plus one row in either the receivable or the paid table.
void FillListCompany(testsupport::NewCompany& company) {
    for (int c = 1; c <= kListCustomers; ++c)
        company.Exec(
            "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, POSTINO, POSTITOIMI, HENKKUNTAID, "
            "SIDOSLAJITUNNUS, VALINNAT, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
            std::to_string(50000 + c) + ", 'K" + std::to_string(c) + "', " + std::to_string(c) +
            ", 100, 'HELSINKI', 0, " + std::to_string(1 + c % 20) + ", 0, 0, 0, 1)");
    TDB1AMyyntila headers(nullptr, true);
    TDB1AMyynsaat receivables(nullptr, true);
    TDB1AMyynmaks paid(nullptr, true);
    HoldListTableAlone(headers);
    HoldListTableAlone(receivables);
    HoldListTableAlone(paid);
    COB1Myyntila header;
    COB1Myynkeyt phase;
    for (int i = 0; i < kListInvoices; ++i) {
        const ListInvoice v = ListInvoiceAt(i);
        header.Clear();
        header.Myyntilista = v.lista;
        // Tila alternates in step with the choice of phase table below: even invoices get 200 and
        // go to the receivables, odd ones get 210 and go to the paid table.
        header.Tila = i % 2 == 0 ? 200 : 210;
        header.Laskuasnum = v.customer;
        header.Laskunimi = v.name;
        header.Laskupaiva = v.day;
        header.Laskunumero = v.invoice;
        header.Valuutta = "EUR";
        header.Alvosuus = v.vat;
        header.Tilausyht = v.total;
        header.Eialvyht = v.vatFree;
        // A rate of 1, the same as the constant in the peer's header insert.
        header.Laskutuskurssi = 1;
        if (headers.AppendFromObject(&header) != 0) throw std::runtime_error("header");
        phase.Clear();
        phase.Index = v.lista;
        phase.Tilapaiva = v.day;
        phase.Lista = v.lista;
        phase.Laskupaiva = v.day;
        phase.Laskuasnum = v.customer;
        phase.LaskuasID = 50000 + v.customer;
        // The record's fields are 16 bits wide. The largest value stored in the three is 2048, so
        // nothing is cut off.
        phase.Laskulaji = int16_t(v.kind);
        phase.Laskutyyppi = int16_t(v.type);
        phase.Toiminta = int16_t(v.marked);
        // The two tables are of different classes, so one side is cast to the shared base class to
        // give the conditional expression a single type.
        TDB1AMyynkeyt& target = i % 2 == 0 ? static_cast<TDB1AMyynkeyt&>(receivables) : paid;
        if (target.AppendFromObject(&phase) != 0) throw std::runtime_error("phase");
    }
}

// Keeps the same invoices in SQLite and builds the list with one INSERT from a SELECT. The
// constructor creates, loads and prepares; Run repeats the build and reads back the total and the
// row count.
struct SqliteInvoiceList {
    explicit SqliteInvoiceList(const std::string& path) {
        CheckListSql(sqlite3_open((path + "/invoice-list.sqlite").c_str(), &db), db);
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF");
        Exec("CREATE TABLE ASIAKAS (SIDOSID INTEGER PRIMARY KEY, SIDOSLAJITUNNUS INTEGER)");
        // Both phase tables get identical columns, because the fill statement joins them with
        // UNION ALL over SELECT *, which matches columns by position.
        for (const char* phases : {"MYYNSAAT", "MAKSETUT"})
            Exec((std::string("CREATE TABLE ") + phases +
                  " (Lista INTEGER PRIMARY KEY, Laskupaiva INTEGER, LaskuasID INTEGER, Laskulaji INTEGER, "
                  "Laskutyyppi INTEGER, Toiminta INTEGER)")
                     .c_str());
        Exec(
            "CREATE TABLE MYYNTILA (Myyntilista INTEGER PRIMARY KEY, Laskunumero INTEGER, Laskupaiva "
            "INTEGER, "
            "Laskuasnum INTEGER, Laskunimi TEXT, Alvosuus REAL, Tilausyht REAL, Eialvyht REAL, "
            "Laskutuskurssi REAL)");
        // The fill names no columns, so the 18 expressions of its SELECT must stay in the order of
        // the 18 columns here.
        Exec(
            "CREATE TABLE RAPORTTI (LISTA INTEGER, RIVI INTEGER, NIMI TEXT, LASKUNO INTEGER, LASKUPAIVA "
            "INTEGER, LASKUSUMMA REAL, LASKUTUSKURSSI REAL, VALUUTTA TEXT, ALVOSUUS REAL, SUMMA1 REAL, "
            "SUMMA2 REAL, SUMMA5 REAL, SUMMA6 REAL, LUKU1 INTEGER, LUKU2 INTEGER, LUKU3 INTEGER, TEKSTI1 "
            "TEXT, "
            "TEKSTI2 TEXT, PRIMARY KEY (LISTA, RIVI))");
        Exec("BEGIN");
        for (int c = 1; c <= kListCustomers; ++c)
            Exec(("INSERT INTO ASIAKAS VALUES (" + std::to_string(50000 + c) + ", " +
                  std::to_string(1 + c % 20) + ")")
                     .c_str());
        sqlite3_stmt* header = nullptr;
        CheckListSql(sqlite3_prepare_v2(db, "INSERT INTO MYYNTILA VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)", -1,
                                        &header, nullptr),
                     db);
        // Indexed by i % 2, with the receivables at 0, the same split as in FillListCompany.
        sqlite3_stmt* phases[2] = {nullptr, nullptr};
        CheckListSql(
            sqlite3_prepare_v2(db, "INSERT INTO MYYNSAAT VALUES (?, ?, ?, ?, ?, ?)", -1, &phases[0], nullptr),
            db);
        CheckListSql(
            sqlite3_prepare_v2(db, "INSERT INTO MAKSETUT VALUES (?, ?, ?, ?, ?, ?)", -1, &phases[1], nullptr),
            db);
        for (int i = 0; i < kListInvoices; ++i) {
            const ListInvoice v = ListInvoiceAt(i);
            sqlite3_bind_int(header, 1, v.lista);
            sqlite3_bind_int(header, 2, v.invoice);
            sqlite3_bind_int(header, 3, v.day);
            sqlite3_bind_int(header, 4, v.customer);
            sqlite3_bind_text(header, 5, v.name.c_str(), -1, SQLITE_TRANSIENT);
            // Amounts are stored unrounded, as they are on the other side; rounding is left to the
            // fill statement, where it belongs to the measured work.
            sqlite3_bind_double(header, 6, v.vat);
            sqlite3_bind_double(header, 7, v.total);
            sqlite3_bind_double(header, 8, v.vatFree);
            CheckListSql(sqlite3_step(header), db);
            sqlite3_reset(header);
            sqlite3_stmt* phase = phases[i % 2];
            sqlite3_bind_int(phase, 1, v.lista);
            sqlite3_bind_int(phase, 2, v.day);
            sqlite3_bind_int(phase, 3, 50000 + v.customer);
            sqlite3_bind_int(phase, 4, v.kind);
            sqlite3_bind_int(phase, 5, v.type);
            sqlite3_bind_int(phase, 6, v.marked);
            CheckListSql(sqlite3_step(phase), db);
            sqlite3_reset(phase);
        }
        sqlite3_finalize(header);
        sqlite3_finalize(phases[0]);
        sqlite3_finalize(phases[1]);
        Exec("COMMIT");
        // Filters each phase table by day before joining. A missing customer still leaves the
        // invoice in the list with group 0. Parts are rounded before they are subtracted: invoice
        // 7 gives -70.83 + 13.71 - 0 = -57.12. A list number already in the report is ignored, so
        // the primary key cannot stop the fill.
        CheckListSql(
            sqlite3_prepare_v2(
                db,
                "INSERT OR IGNORE INTO RAPORTTI SELECT h.Myyntilista, 0, h.Laskunimi, h.Laskunumero, "
                "h.Laskupaiva, ROUND(h.Tilausyht, 2), ROUND(h.Laskutuskurssi, 5), 'EUR', ROUND(h.Alvosuus, "
                "2), "
                "ROUND(h.Eialvyht, 2), ROUND(h.Tilausyht, 2) - ROUND(h.Alvosuus, 2) - ROUND(h.Eialvyht, 2), "
                "p.Laskulaji, p.Laskutyyppi, COALESCE(a.SIDOSLAJITUNNUS, 0), h.Laskuasnum, p.Source, "
                "CASE p.Laskulaji WHEN 0 THEN 'VEL' WHEN 4 THEN 'VEL' WHEN 1 THEN 'KÄT' WHEN 2 THEN 'HYV' "
                "WHEN 3 THEN 'KOR' ELSE '' END, CASE WHEN p.Toiminta & 2048 THEN 'X' ELSE '' END FROM "
                "(SELECT *, 1 AS Source FROM MYYNSAAT WHERE Laskupaiva >= ?1 AND Laskupaiva <= ?2 UNION ALL "
                "SELECT *, 2 FROM MAKSETUT WHERE Laskupaiva >= ?1 AND Laskupaiva <= ?2) p JOIN MYYNTILA h "
                "ON h.Myyntilista = p.Lista LEFT JOIN ASIAKAS a ON a.SIDOSID = p.LaskuasID",
                -1, &fill, nullptr),
            db);
        CheckListSql(
            sqlite3_prepare_v2(db, "SELECT SUM(LASKUSUMMA), COUNT(*) FROM RAPORTTI", -1, &sums, nullptr), db);
    }
    // Statements are finalized before the connection is closed, as SQLite requires.
    ~SqliteInvoiceList() {
        sqlite3_finalize(fill);
        sqlite3_finalize(sums);
        sqlite3_close(db);
    }
    void Exec(const char* sql) { CheckListSql(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }
    // One timed build: empty the table, fill it, index it by invoice number, then sum it.
    void Run(int from, int to, double& total, int& rows) {
        // The index is dropped before the fill and created after it, so rows go in without index
        // upkeep. IF EXISTS covers the first run, when there is none yet. SQLite compiles the
        // prepared statements again by itself after such a schema change.
        Exec("BEGIN; DROP INDEX IF EXISTS IDX_LAJITTELU; DELETE FROM RAPORTTI");
        // ?1 and ?2 each appear twice in the statement, once per phase table, so two bindings
        // serve four places.
        sqlite3_bind_int(fill, 1, from);
        sqlite3_bind_int(fill, 2, to);
        CheckListSql(sqlite3_step(fill), db);
        sqlite3_reset(fill);
        Exec("CREATE INDEX IDX_LAJITTELU ON RAPORTTI (LASKUNO); COMMIT");
        CheckListSql(sqlite3_step(sums), db);
        total = sqlite3_column_double(sums, 0);
        rows = sqlite3_column_int(sums, 1);
        // The statement has returned its row but is not finished. Resetting it ends the read,
        // which would otherwise block the DROP INDEX of the next run.
        sqlite3_reset(sums);
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* fill = nullptr;
    sqlite3_stmt* sums = nullptr;
};

void BM_SalesInvoiceList(benchmark::State& state) {
    testsupport::NewCompany company;
    FillListCompany(company);
    SqliteInvoiceList peer(company.Directory());
    // Both ends are inclusive, and the 366 possible invoice days of 2024 all fall between them, so
    // the whole set of 100 000 invoices is selected.
    const double from = vcl::EncodeDate(2024, 1, 1), to = vcl::EncodeDate(2024, 12, 31);
    const std::string filter = reportfilters::DayRangeFilter("Laskupaiva", from, to);
    TDR3Myynlaskluet report(nullptr);
    report.Init("RAP24", 1);
    report.OpenIfClosed();
    double peerTotal = 0;
    int peerRows = 0;
    {
        // The timer has a block of its own, so it is destroyed before the results are compared.
        bench::RatioTimer timer(state, kListTarget);
        for (auto _ : state)
            timer.Run(
                [&] {
                    // Emptying the scratch table is measured, as the DELETE is on SQLite's side.
                    report.Reset();
                    report.Build(filter, &company.LegacyModule());
                    if (report.Built != 1) throw std::runtime_error("not built");
                },
                [&] { peer.Run(int(from), int(to), peerTotal, peerRows); });
    }
    // The total could agree by chance if rows with cancelling amounts were lost, so the row count
    // is compared too. Amounts are whole cents, so half a cent separates noise from a real
    // difference.
    if (std::abs(report.Total1 - peerTotal) > 0.005 || report.KVLTable->RecordCount() != peerRows)
        state.SkipWithError("the totals differ");
    state.counters["rows"] = double(report.KVLTable->RecordCount());
    state.SetItemsProcessed(state.iterations() * kListInvoices);
}
BENCHMARK(BM_SalesInvoiceList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
