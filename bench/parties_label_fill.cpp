// Filling a mailing list with address labels from 20 000 customers (one new
// record id and one label row each, every row written by itself as the fill
// does) against SQLite inserting the same rows into a table with the same
// indexes, a commit per row. "ratio" is fill time over SQLite time (target 3);
// "rows_per_second" is the fill's rate and "sqlite_rows_per_second" the peer's.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "BenchTempDirectory.h"
#include "data/DO3Postlista.h"
#include "data/PartyTestSupport.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "parties/CBUS3Sidostarra.h"
#include "platform/vcl/TField.h"

namespace {

// QUORV_LABEL_FILL_CUSTOMERS runs a smaller list (a quick look at the rates).
const int kLabelFillCustomers = [] {
    const char* size = std::getenv("QUORV_LABEL_FILL_CUSTOMERS");
    // atoi gives 0 for text that isn't a number, so an unset variable, "abc", "0" and "-5" all end
    // up at 20,000, while "500" gives 500.
    const int n = size ? std::atoi(size) : 0;
    return n > 0 ? n : 20000;
}();

// Starting from 100000 keeps the number at six digits for i below 900,000, so the keys sort as
// text in the order of i: "ASIAKAS 100000" up to "ASIAKAS 119999" for the full list.
std::string LabelFillKey(int i) {
    return "ASIAKAS " + std::to_string(100000 + i);
}

void LabelFillCheck(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Makes the company database and its customers once, before any timing. A failure aborts the
// program, since there would be nothing to measure.
struct LabelFillCompany {
    LabelFillCompany() {
        if (!datatest::CreatePartyCompany(database)) {
            std::fprintf(stderr, "the company database could not be made\n");
            std::abort();
        }
        TKVL3Database& db = database.Open();
        qdb::TQDBTable customers;
        // The table component is given the session and database names of the open company
        // database, so it writes to that same database.
        customers.SetSessionName(db.KVLDB->SessionName());
        customers.SetDatabaseName(db.KVLDB->DatabaseName());
        customers.SetTableName("ASIAKAS");
        customers.Open();
        for (int i = 0; i < kLabelFillCustomers; ++i) {
            customers.Append();
            customers.FieldByName("SIDOSID")->SetAsInteger(i + 1);
            customers.FieldByName("AAKKOSID")->SetAsString(LabelFillKey(i));
            customers.FieldByName("ASIAKASNO")->SetAsInteger(i + 1);
            // Runs from 100 to 99099 before repeating; 20,000 customers get 100 to 20099, each
            // number once. The SQLite fill uses the same formula, so both postal code indexes get
            // equal work.
            customers.FieldByName("POSTINO")->SetAsInteger(100 + i % 99000);
            customers.FieldByName("AKTIIVI")->SetAsInteger(0);
            customers.FieldByName("TILA")->SetAsInteger(0);
            customers.FieldByName("TAPAHTUMA")->SetAsInteger(1);
            customers.Post();
        }
        // Pushes the setup rows out now, before the measured fills begin.
        customers.FlushBuffers();
        customers.Close();
    }
    datatest::TestCompanyDatabase database;
};

struct SqliteLabels {
    explicit SqliteLabels(const std::string& path) {
        LabelFillCheck(sqlite3_open((path + "/tarrat.sqlite").c_str(), &db), db);
        LabelFillCheck(
            sqlite3_exec(db,
                         "CREATE TABLE SIDOSTARRA (SIDOSTARRAID INTEGER PRIMARY KEY, POSTLISTAID INTEGER "
                         "NOT NULL, SIDOSID INTEGER NOT NULL, SIDOSHENKID INTEGER, AAKKOSID TEXT NOT "
                         "NULL, POSTINO INTEGER, SIDOSTYYPPI INTEGER, TAPAHTUMA INTEGER);"
                         "CREATE UNIQUE INDEX UNQ_SIDOSTARRA ON SIDOSTARRA (POSTLISTAID, SIDOSID, "
                         "SIDOSHENKID);"
                         "CREATE INDEX SIDOSTARRA_AAKKOSID ON SIDOSTARRA (AAKKOSID);"
                         "CREATE INDEX IDX_SIDOSTARRA_POSTINO ON SIDOSTARRA (POSTINO)",
                         nullptr, nullptr, nullptr),
            db);
        // Five values are bound and three are constant. As SIDOSHENKID is always 0, the unique
        // index comes down to one label per list and customer, so each Fill needs a list id of its
        // own.
        LabelFillCheck(sqlite3_prepare_v2(db, "INSERT INTO SIDOSTARRA VALUES (?, ?, ?, 0, ?, ?, 1, 0)", -1,
                                          &insert, nullptr),
                       db);
    }
    ~SqliteLabels() {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }

    // Each row in a transaction of its own, as the fill writes them.
    void Fill(int32_t listId) {
        for (int i = 0; i < kLabelFillCustomers; ++i) {
            const std::string key = LabelFillKey(i);
            // The ids carry on from one fill to the next, because the table keeps its rows: with
            // 20,000 customers the second fill starts at 20001.
            sqlite3_bind_int(insert, 1, ++nextId);
            sqlite3_bind_int(insert, 2, listId);
            sqlite3_bind_int(insert, 3, i + 1);
            sqlite3_bind_text(insert, 4, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 5, 100 + i % 99000);
            // No BEGIN was given, so SQLite commits the insert by itself as this step completes.
            LabelFillCheck(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    // The last label id handed out; it lives as long as the database so that ids never repeat.
    int32_t nextId = 0;
};

LabelFillCompany* g_labelFillCompany = nullptr;

// Fills a new mailing list on both sides in each iteration. The timer yields the ratio, while the
// clocks inside the lambdas add up each side's seconds for the two rates.
void BM_LabelFillOverSqlite(benchmark::State& state) {
    TempDirectory dir("label-fill");
    SqliteLabels sqlite(dir.Path());
    CBUS3Sidostarra business(nullptr);
    DO3Postlista list;
    list.Init();
    list.Clear();
    bench::RatioTimer timer(state, 3.0);
    int32_t listId = 0;
    double fillSeconds = 0, sqliteSeconds = 0;
    for (auto _ : state) {
        ++listId;
        // The same list record is reused with a new id, and the peer gets that id too.
        list.RecordId = listId;
        timer.Run(
            [&] {
                const auto start = std::chrono::steady_clock::now();
                business.BuildCustomerLabelList(nullptr, list, {});
                fillSeconds +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            },
            [&] {
                const auto start = std::chrono::steady_clock::now();
                sqlite.Fill(listId);
                sqliteSeconds +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            });
    }
    // Counts one pass of each side per iteration: 20,000 customers over 2 iterations are 40,000
    // rows, so 80 seconds of filling would give 500 rows per second. The checks below avoid
    // dividing by zero when no time was added up.
    const double rows = double(kLabelFillCustomers) * double(state.iterations());
    state.counters["rows_per_second"] = fillSeconds > 0 ? rows / fillSeconds : 0;
    state.counters["sqlite_rows_per_second"] = sqliteSeconds > 0 ? rows / sqliteSeconds : 0;
}
BENCHMARK(BM_LabelFillOverSqlite)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin when constructed. A value
    // already set by the user is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt gets an argument list of its own, leaving the real one to the benchmark library.
    // QApplication keeps referring to these variables, so they must outlive it.
    int appArgc = 1;
    char name[] = "parties_label_fill";
    char* appArgv[] = {name, nullptr};
    QApplication app(appArgc, appArgv);
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows; anything left ends the program before the slow
    // customer setup.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Created after the application object, so it is also destroyed before it when main returns.
    auto company = std::make_unique<LabelFillCompany>();
    g_labelFillCompany = company.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared while the company still exists, so the pointer never dangles.
    g_labelFillCompany = nullptr;
    return 0;
}
