// Storing 1,000 five-row till sales through the cash-sale save (receipt
// number read from the series, rows, header and VAT written, the series moved
// on by compare-and-set, stock taken) by one workstation process and by two at
// once, against the same row, header and VAT appends made directly through
// the table frames by as many processes, each with numbers of its own.
//
// Three floors: the appends of each sale committed as one transaction of the
// tables' layer, as the save commits them, with the receipt series moved on
// through its row as the save moves it (the same writes and durability;
// "ratio"); the plain appends, never committed as a whole and with no series
// write ("ratio_nosync"); and the appends committed with a forced flush and no
// series write ("ratio_synced"): what a receipt that survives a power cut
// would cost. Each counter is the save's time over that floor's; "target" is
// what "ratio" must stay under; "syncs_per_sale" counts the file syncs the
// saves made. The subject's run also checks that every sale was stored once
// under a number of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/CDAO3Numesarj.h"
#include "data/TestCompanyDatabase.h"
#include "dbengine/components/TQDBDatabase.h"
#include "paradox/LegacyTransaction.h"
#include "platform/legacydb/TSession.h"
#include "platform/legacydb/TTable.h"
#include "support/NewCompany.h"
#include "till/TwoTills.h"

namespace {

constexpr double kTarget = 2.0;
constexpr int kRowsPerSale = 5;
constexpr int32_t kTillReceiptSeriesId = 3;

enum class FloorCommit { None, Committed, Synced };

// The floor: the rows, header and VAT row of each sale appended straight
// through the frames, each sale's appends committed as one transaction
// unless None. The seconds of the appends go to the file.
int AppendSalesDirectly(const std::string& directory, int workstation, int count, FloorCommit commit,
                        const std::string& seconds) {
    till_test::AttachedTill attached(directory);
    const auto start = std::chrono::steady_clock::now();
    TDB1AKassrivi rows(nullptr, true);
    TDB1AKassmyyn headers(nullptr, true);
    TDB1AKassvero vats(nullptr, true);
    const std::vector<legacydb::TTable*> tables = {rows.KVLTable, headers.KVLTable, vats.KVLTable};
    qdb::TQDBDatabase& database = rows.KVLTable->Database().Handle();
    std::vector<std::string> names;
    for (legacydb::TTable* table : tables) names.push_back(legacydb::StoredTableName(table->TableName()));
    for (int i = 0; i < count; ++i) {
        const int32_t number = 1 + workstation * 1000000 + i;
        std::optional<LegacyTransaction> committed;
        if (commit == FloorCommit::Committed) committed.emplace(tables);
        if (commit == FloorCommit::Synced) database.StartTransaction(&names);
        for (int r = 0; r < kRowsPerSale; ++r) {
            COB1Kassrivi row;
            row.Kasslist = number;
            row.Kassrivi = r + 1;
            row.TuoteID = r + 1;
            row.Tuotenumero = "P" + std::to_string(r + 1);
            row.Hinta = 10;
            row.Alvpros = 24;
            if (rows.AppendFromObject(&row) != 0) return 31;
        }
        COB1Kassmyyn header;
        header.Kasslist = number;
        header.Myyntiyht = 10.0 * kRowsPerSale;
        if (headers.AppendFromObject(&header) != 0) return 32;
        COB1Kassvero vat;
        vat.Kasslist = number;
        vat.Alvpros = 240;
        vat.Alvsumma = 9.68;
        if (vats.AppendFromObject(&vat) != 0) return 33;
        if (committed) {
            committed->Commit();
            // The receipt series moves on as the save moves it: one committed
            // row write, its number compared and set.
            int moved = 1;
            for (int attempt = 0; attempt < 100 && moved != 0; ++attempt)
                moved = CDAO3Numesarj::AdvanceFrom(kTillReceiptSeriesId,
                                                   CDAO3Numesarj::PeekValue(kTillReceiptSeriesId));
            if (moved != 0) return 34;
        }
        if (commit == FloorCommit::Synced) database.Commit(true);
    }
    std::ofstream(seconds) << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                           << "\n";
    return 0;
}

// The longest of the workstations' times: they ran side by side.
double LongestSeconds(const std::vector<std::string>& files) {
    double longest = 0;
    for (const std::string& file : files) {
        double seconds = 0;
        std::ifstream(file) >> seconds;
        longest = std::max(longest, seconds);
    }
    return longest;
}

// A new company with the till's products, made outside the timing.
std::string MakeCompany(const std::string& root) {
    const std::string directory = root + "/data";
    MakeNewCompany(directory, testsupport::NewCompanyDefaults());
    till_test::AttachedTill attached(directory);
    till_test::AddTillProducts();
    return directory;
}

void RunWorkstations(int processes, const std::function<int(int)>& body) {
    std::vector<pid_t> children;
    for (int w = 0; w < processes; ++w) children.push_back(datatest::StartChild([&, w] { return body(w); }));
    for (pid_t child : children)
        if (datatest::WaitChild(child) != 0) throw std::runtime_error("a workstation failed");
}

// Only the saves and the appends are timed: not the ringing up of the sales,
// not the making or opening of the companies.
void BM_StoreTillSales(benchmark::State& state) {
    const int processes = int(state.range(0));
    const int sales = int(state.range(1));
    const int each = sales / processes;
    double subject = 0, subjectSyncs = 0;
    double floors[3] = {0, 0, 0};
    const FloorCommit commits[3] = {FloorCommit::Committed, FloorCommit::None, FloorCommit::Synced};
    for (auto _ : state) {
        testsupport::TempDir subjectRoot("quorv-bench-till");
        const std::string subjectDir = MakeCompany(subjectRoot.Path());
        std::vector<std::string> outs, subjectTimes;
        for (int w = 0; w < processes; ++w) {
            outs.push_back(subjectRoot.File("taken" + std::to_string(w)));
            subjectTimes.push_back(outs.back() + ".seconds");
        }
        RunWorkstations(processes, [&](int w) {
            return till_test::StoreTillSales(subjectDir, w, each, kRowsPerSale, outs[size_t(w)]);
        });
        const double s = LongestSeconds(subjectTimes);
        subject += s;
        for (const std::string& out : outs) {
            double syncs = 0;
            std::ifstream(out + ".syncs") >> syncs;
            subjectSyncs += syncs;
        }
        for (int k = 0; k < 3; ++k) {
            testsupport::TempDir floorRoot("quorv-bench-till-floor");
            const std::string floorDir = MakeCompany(floorRoot.Path());
            std::vector<std::string> floorTimes;
            for (int w = 0; w < processes; ++w)
                floorTimes.push_back(floorRoot.File("floor" + std::to_string(w)));
            RunWorkstations(processes, [&](int w) {
                return AppendSalesDirectly(floorDir, w, each, commits[k], floorTimes[size_t(w)]);
            });
            floors[k] += LongestSeconds(floorTimes);
        }
        state.SetIterationTime(s);
        till_test::AttachedTill check(subjectDir);
        const std::string failure = till_test::CheckTillSales(outs, each, kRowsPerSale);
        if (!failure.empty()) state.SkipWithError(failure.c_str());
    }
    state.counters["ratio"] = floors[0] > 0 ? subject / floors[0] : 0.0;
    state.counters["ratio_nosync"] = floors[1] > 0 ? subject / floors[1] : 0.0;
    state.counters["ratio_synced"] = floors[2] > 0 ? subject / floors[2] : 0.0;
    state.counters["target"] = kTarget;
    state.counters["sales"] = sales;
    state.counters["syncs_per_sale"] = subjectSyncs / double(sales * state.iterations());
}

}  // namespace

BENCHMARK(BM_StoreTillSales)
    ->Args({1, 1000})
    ->Args({2, 1000})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
