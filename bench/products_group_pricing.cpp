// Group pricing of 50 000 products in 100 stock groups (price 1 from itself times a
// coefficient, to the price point and the sales decimals) through the pricing window's
// run: each product locked, read, priced and posted on its own, with the progress
// window kept live. The peers are SQLite doing the same reads and UPDATEs of the same
// rows, once with every row its own transaction and once all in one. "ratio" is the
// run's time over the per-row peer's (target 2), "ratio_one_tx" over the one-transaction
// peer's; "rows_per_s" the run's rate.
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
#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "forms/FormWindowState.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TLegacyConfig.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/vcl/TField.h"
#include "products/TLPxHinnoitVal.h"
#include "products/TUIP3Hinnoit.h"

namespace {

// Fills a Paradox stock and an SQLite table with matching products, then reprices both in turn.
// main owns the two stores and publishes them through g_stock and g_peer, which the benchmark body
// reads, so they must be set before the benchmarks run and stay valid until they end. Prices are
// not put back between passes: each pass multiplies what the previous one left, and the number of
// rows handled stays the same.
constexpr int kGroups = 100;
constexpr int kPerGroup = 500;
constexpr int kRows = kGroups * kPerGroup;
constexpr double kTarget = 2.0;
constexpr double kCoefficient = 1.01;

// Group code of a product's zero-based number: 1234 / 500 = 2 gives "G002". To name group g
// itself, callers pass its first product, g * kPerGroup. The highest product, 49999, gives "G099",
// well within the buffer.
std::string GroupOf(int i) {
    char text[8];
    std::snprintf(text, sizeof text, "G%03d", i / kPerGroup);
    return text;
}

// Accepts the three codes that mean success, as sqlite3_step reports a finished UPDATE with
// SQLITE_DONE rather than SQLITE_OK. Anything else throws with SQLite's own message.
void Check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The stock tables on an alias of their own.
struct Stock {
    // The configuration, alias and data module are shared by the whole process, so they are set up
    // before the first table object is made. Groups are stored first, then the products that refer
    // to them by Ryhmaindex.
    explicit Stock(const std::string& path) {
        legacydb::TLegacyConfig::Instance().SetFileName(path + "/legacydb.cfg");
        legacydb::TLegacyConfig::Instance().AddStandardAlias("BenchPricing", path + "/data", "PARADOX");
        StockAlias = "BenchPricing";
        SetWindowStatePath(path + "/QrvIkkuna");
        module = std::make_unique<TKVL1Database>();
        SetDataModule(module.get());
        TDB1ATuoteryhma groups(nullptr, false);
        groups.CreateTable();
        groups.Open();
        for (int g = 0; g < kGroups; ++g) {
            COB1Tuoteryhma group;
            group.Ryhmaindex = group.Ryhma = GroupOf(g * kPerGroup);
            group.Ryhmanimi = "Ryhmä " + std::to_string(g);
            // With a group missing, the run would no longer match the peer's 100 groups, so the
            // setup stops here.
            if (groups.AppendFromObject(&group) != 0) std::abort();
        }
        TDB1ATuotteet products(nullptr, false);
        products.CreateTable();
        products.Open();
        legacydb::TTable& table = *products.KVLTable;
        for (int i = 0; i < kRows; ++i) {
            table.Append();
            // The same key, i + 1, as in SqlitePrices, so a given TuoteID has the same group and
            // starting price on both sides.
            table.FieldByName("TuoteID")->SetAsFloat(i + 1);
            table.FieldByName("Tuoteindex")->SetAsString("T" + std::to_string(i));
            table.FieldByName("Ryhmaindex")->SetAsString(GroupOf(i));
            table.FieldByName("Tuotenumero")->SetAsString("T" + std::to_string(i));
            table.FieldByName("Tuotenimi")->SetAsString("Tuote " + std::to_string(i));
            for (int n = 1; n <= 6; ++n)
                table.FieldByName("Hinta " + std::to_string(n))->SetAsFloat(1 + i % 300);
            table.FieldByName("Varastossa")->SetAsFloat(i % 50);
            table.Post();
        }
        // Flushes what the fill has buffered, so that this work is not left for the timed run.
        table.FlushBuffers();
    }
    ~Stock() {
        // The shared pointer to the module is cleared before the module is destroyed, so it never
        // points at a dead object.
        SetDataModule(nullptr);
        module.reset();
        SetWindowStatePath("");
    }
    std::unique_ptr<TKVL1Database> module;
};

// The peer: the priced columns of the same rows, read and written by key.
struct SqlitePrices {
    // Creates and fills the table, then prepares the two statements. Preparing has to come last,
    // because SQLite resolves the table and column names at that moment.
    explicit SqlitePrices(const std::string& path) {
        Check(sqlite3_open((path + "/pricing.sqlite").c_str(), &db), db);
        // Its quickest way of making each statement its own commit: a log, no syncs.
        Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr),
              db);
        // The index holds the group and then the key, so the SELECT can find a group's rows
        // already in TuoteID order without a sort.
        Check(
            sqlite3_exec(db,
                         "CREATE TABLE TUOTTEET (TuoteID INTEGER PRIMARY KEY, Ryhmaindex TEXT, Koodi1 TEXT, "
                         "Pyoristys REAL, Hinta1 REAL, Varastossa REAL);"
                         "CREATE INDEX idxRyhma ON TUOTTEET (Ryhmaindex, TuoteID)",
                         nullptr, nullptr, nullptr),
            db);
        // One transaction around the fill; otherwise each of the 50 000 INSERTs would commit by
        // itself.
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (int i = 0; i < kRows; ++i) {
            const std::string sql = "INSERT INTO TUOTTEET VALUES (" + std::to_string(i + 1) + ", '" +
                                    GroupOf(i) + "', '', 0, " + std::to_string(1 + i % 300) + ", " +
                                    std::to_string(i % 50) + ")";
            Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
        }
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        Check(
            sqlite3_prepare_v2(db,
                               "SELECT TuoteID, Koodi1, Pyoristys, Hinta1 FROM TUOTTEET WHERE Ryhmaindex = ? "
                               "ORDER BY TuoteID",
                               -1, &select, nullptr),
            db);
        Check(
            sqlite3_prepare_v2(db, "UPDATE TUOTTEET SET Hinta1 = ? WHERE TuoteID = ?", -1, &update, nullptr),
            db);
    }
    // Statements are finalized before the close, since sqlite3_close refuses a connection that
    // still has prepared statements.
    ~SqlitePrices() {
        sqlite3_finalize(select);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }
    // Prices all groups once, by the same formula either way. Without the outer BEGIN each UPDATE
    // is its own transaction; with it, a single COMMIT at the end covers them all.
    void Price(bool oneTransaction) {
        if (oneTransaction) Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (int g = 0; g < kGroups; ++g) {
            const std::string group = GroupOf(g * kPerGroup);
            sqlite3_bind_text(select, 1, group.c_str(), -1, SQLITE_TRANSIENT);
            // The UPDATE runs while this SELECT is still open. It changes neither Ryhmaindex nor
            // TuoteID, the two columns of the index, so rows don't move within the scan.
            while (sqlite3_step(select) == SQLITE_ROW) {
                const std::string code = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
                // A product with a code is left at its old price.
                if (!code.empty()) continue;
                // The price point is applied first and the sales decimals after it. On the first
                // pass a price of 200 enters the rounding as 202.
                const double price =
                    RoundTo(RoundToPricePoint(sqlite3_column_double(select, 3) * kCoefficient,
                                              sqlite3_column_double(select, 2)),
                            SalesPriceDecimals);
                sqlite3_bind_double(update, 1, price);
                sqlite3_bind_int(update, 2, sqlite3_column_int(select, 0));
                Check(sqlite3_step(update), db);
                // A stepped statement must be reset before new values can be bound to it, so this
                // comes before the next row, and the SELECT is likewise reset before the next
                // group.
                sqlite3_reset(update);
            }
            sqlite3_reset(select);
        }
        if (oneTransaction) Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* update = nullptr;
};

Stock* g_stock = nullptr;
SqlitePrices* g_peer = nullptr;

// Drives the real windows without a user: the dialog gets its settings first, then the group
// window is built on it and its menu handlers are called directly. Returns the number of products
// changed, which the benchmark compares with kRows. The group window is declared second and so is
// destroyed before the dialog it was given.
int PriceAllGroups() {
    std::unique_ptr<TUIP3Hinnoit> dialog(ui::CreateForm<TUIP3Hinnoit>(nullptr));
    dialog->RGMista->SetItemIndex(GroupPricing::kItself);
    dialog->CBHinta1ker->click();
    dialog->NumHinta1ker->SetAsFloat(kCoefficient);
    std::unique_ptr<TLPxHinnoitVal> groups(
        ui::CreateForm<TLPxHinnoitVal>(dialog.get(), g_stock->module.get()));
    groups->MenuVValkaikkiClick(nullptr);
    groups->MenuTHinnoitClick();
    return groups->LastRun.Changed;
}

void BM_GroupPricingAgainstSqlite(benchmark::State& state) {
    double oneTx = 0, run = 0;
    int changed = 0;
    bench::RatioTimer timer(state, kTarget);
    for (auto _ : state) {
        timer.Run(
            [&] {
                // Timed here as well as by the timer, because the rate and the one-transaction
                // ratio need the run's own total.
                const auto start = std::chrono::steady_clock::now();
                changed = PriceAllGroups();
                run += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            },
            [] { g_peer->Price(false); });
        // Outside timer.Run, so this third pass does not enter the main ratio.
        const auto start = std::chrono::steady_clock::now();
        g_peer->Price(true);
        oneTx += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Looks at the last iteration's count. A run that skipped products would appear faster than it
    // is, so it is reported as an error.
    if (changed != kRows) state.SkipWithError("not every product was priced");
    state.SetItemsProcessed(state.iterations() * kRows);
    // Products over all iterations divided by the summed run time: two iterations taking 10 s
    // together give 10 000 rows a second. A zero total gives 0 instead of a division by zero.
    state.counters["rows_per_s"] = run > 0 ? double(kRows) * double(state.iterations()) / run : 0;
    state.counters["ratio_one_tx"] = oneTx > 0 ? run / oneTx : 0;
}
BENCHMARK(BM_GroupPricingAgainstSqlite)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int appArgc = 1;
    char name[] = "products_group_pricing";
    char* appArgv[] = {name, nullptr};
    QApplication app(appArgc, appArgv);
    // A product the run could not change would stop it at a message box.
    ui::RecordingPrompter messages;
    ui::ScopedPrompter prompter(messages);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Declared before the stock and the peer, so the directory object outlives both and their
    // files are closed first.
    TempDirectory directory("products-pricing-bench");
    auto stock = std::make_unique<Stock>(directory.Path());
    auto peer = std::make_unique<SqlitePrices>(directory.Path());
    g_stock = stock.get();
    g_peer = peer.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const ui::Message& m : messages.Messages()) std::fprintf(stderr, "%s\n", m.Text.c_str());
    g_peer = nullptr;
    g_stock = nullptr;
    return 0;
}
