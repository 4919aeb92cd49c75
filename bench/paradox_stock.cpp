// Taking stock for a 50-row order through the stock logic (CDAO1Tuotteet:
// keyed find, the row's lock, the prices for the cost, the new quantity and
// stock value, one post per row) against the same reads and UPDATEs in SQLite,
// each row its own write there too, on the same disk. The counter "ratio" is
// the stock logic's time over SQLite's; "target" what it must stay under.
// BM_TwoWorkstations runs the two-workstation stock test at full size.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "BenchRatio.h"
#include "BenchTempDirectory.h"
#include "StockFixture.h"
#include "TwoStockWorkstations.h"
#include "common/Ckvl4struc.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TLegacyConfig.h"

namespace {

constexpr int kOrderRows = 50;
constexpr double kStartStock = 1e9;
constexpr double kTarget = 2.0;

void Check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The legacy tables on an alias of their own in a temporary directory.
struct LegacyStock {
    explicit LegacyStock(const std::string& path) {
        legacydb::TLegacyConfig::Instance().SetFileName(path + "/legacydb.cfg");
        legacydb::TLegacyConfig::Instance().AddStandardAlias("BenchStock", path + "/data", "PARADOX");
        SalesAlias = "BenchStock";
        StockAlias = "BenchStock";
        module = std::make_unique<TKVL1Database>();
        SetDataModule(module.get());
    }
    ~LegacyStock() {
        SetDataModule(nullptr);
        module.reset();
    }
    std::unique_ptr<TKVL1Database> module;
};

// The peer: the same columns the stock logic reads and writes.
struct SqliteStock {
    explicit SqliteStock(const std::string& path) {
        Check(sqlite3_open((path + "/stock.sqlite").c_str(), &db), db);
        // Its quickest way of making each statement its own commit: a log, no syncs.
        Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr),
              db);
        Check(sqlite3_exec(db,
                           "CREATE TABLE TUOTTEET (TuoteID INTEGER PRIMARY KEY, Varastossa REAL, "
                           "Keskihinta REAL, Ostohinta REAL, Varastoarvo REAL, Resepti INTEGER)",
                           nullptr, nullptr, nullptr),
              db);
        for (int id = 1; id <= kOrderRows; ++id) {
            const std::string sql = "INSERT INTO TUOTTEET VALUES (" + std::to_string(id) + ", " +
                                    std::to_string(kStartStock) + ", 2.5, 2, 0, 0)";
            Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
        }
        Check(sqlite3_prepare_v2(db, "SELECT Keskihinta, Ostohinta, Resepti FROM TUOTTEET WHERE TuoteID = ?",
                                 -1, &read, nullptr),
              db);
        Check(sqlite3_prepare_v2(
                  db,
                  "UPDATE TUOTTEET SET Varastossa = Varastossa - ?1, "
                  "Varastoarvo = MAX(0, ROUND(Keskihinta * (Varastossa - ?1), 2)) WHERE TuoteID = ?2",
                  -1, &update, nullptr),
              db);
    }
    ~SqliteStock() {
        sqlite3_finalize(read);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }
    void TakeOrder() {
        for (int id = 1; id <= kOrderRows; ++id) {
            sqlite3_bind_int(read, 1, id);
            Check(sqlite3_step(read), db);
            benchmark::DoNotOptimize(sqlite3_column_double(read, 0));
            sqlite3_reset(read);
            sqlite3_bind_double(update, 1, 1.0);
            sqlite3_bind_int(update, 2, id);
            Check(sqlite3_step(update), db);
            sqlite3_reset(update);
        }
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* update = nullptr;
};

void BM_TakeStockForAnOrder(benchmark::State& state) {
    TempDirectory directory("paradox-stock-bench");
    LegacyStock legacy(directory.Path());
    paradoxtest::MakeStockTables();
    for (int id = 1; id <= kOrderRows; ++id) paradoxtest::AddProduct(id, kStartStock, 0, 2.5, 2);
    SqliteStock peer(directory.Path());
    CDAO1Tuotteet products(DataModule());
    bench::RatioTimer timer(state, kTarget);
    for (auto _ : state)
        timer.Run(
            [&] {
                double cost = 0;
                for (int id = 1; id <= kOrderRows; ++id)
                    if (products.TakeFromStock(id, &cost, 1) != 0) throw std::runtime_error("not taken");
            },
            [&] { peer.TakeOrder(); });
    state.SetItemsProcessed(state.iterations() * kOrderRows);
}
BENCHMARK(BM_TakeStockForAnOrder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_TwoWorkstations(benchmark::State& state) {
    for (auto _ : state) {
        TempDirectory directory("paradox-stock-two");
        LegacyStock legacy(directory.Path());
        legacy.module.reset();
        SetDataModule(nullptr);
        const std::string failure = paradoxtest::RunTwoStockWorkstations(500);
        if (!failure.empty()) state.SkipWithError(failure.c_str());
    }
}
BENCHMARK(BM_TwoWorkstations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
