// Storing 1,000 five-row till sales through the cash-sale save (receipt
// number read from the series, rows, header and VAT written, the series moved
// on by compare-and-set, stock taken) by one workstation process and by two at
// once, against the same row, header and VAT appends made directly through
// the table frames by as many processes, each with numbers of its own. The
// counter "ratio" is the save's time over the direct appends'; "target" what
// it must stay under. The subject's run also checks that every sale was
// stored once under a number of its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "data/TestCompanyDatabase.h"
#include "support/NewCompany.h"
#include "till/TwoTills.h"

namespace {

constexpr double kTarget = 2.0;
constexpr int kRowsPerSale = 5;

// The floor: the rows, header and VAT row of each sale appended straight through the frames.
int AppendSalesDirectly(const std::string& directory, int workstation, int count) {
    till_test::AttachedTill attached(directory);
    TDB1AKassrivi rows(nullptr, true);
    TDB1AKassmyyn headers(nullptr, true);
    TDB1AKassvero vats(nullptr, true);
    for (int i = 0; i < count; ++i) {
        const int32_t number = 1 + workstation * 1000000 + i;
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
    }
    return 0;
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

void BM_StoreTillSales(benchmark::State& state) {
    const int processes = int(state.range(0));
    const int sales = int(state.range(1));
    const int each = sales / processes;
    bench::RatioTimer timer(state, kTarget);
    for (auto _ : state) {
        testsupport::TempDir subjectRoot("quorv-bench-till"), floorRoot("quorv-bench-till-floor");
        const std::string subjectDir = MakeCompany(subjectRoot.Path());
        const std::string floorDir = MakeCompany(floorRoot.Path());
        std::vector<std::string> outs;
        for (int w = 0; w < processes; ++w) outs.push_back(subjectRoot.File("taken" + std::to_string(w)));
        timer.Run(
            [&] {
                RunWorkstations(processes, [&](int w) {
                    return till_test::StoreTillSales(subjectDir, w, each, kRowsPerSale, outs[size_t(w)]);
                });
            },
            [&] { RunWorkstations(processes, [&](int w) { return AppendSalesDirectly(floorDir, w, each); }); });
        till_test::AttachedTill check(subjectDir);
        const std::string failure = till_test::CheckTillSales(outs, each, kRowsPerSale);
        if (!failure.empty()) state.SkipWithError(failure.c_str());
    }
    state.counters["sales"] = sales;
}

}  // namespace

BENCHMARK(BM_StoreTillSales)
    ->Args({1, 1000})
    ->Args({2, 1000})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
