// Two workstation processes reading one bank reference-payment file of 150
// payments into one company at the same moment, round after round, each round
// on a company of its own. A round fails the run unless every invoice got
// exactly one pending payment and every payment of the file one archive id.
// The test runs the same at a small size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "ledger/TwoWorkstationImport.h"
#include "support/NewCompany.h"

namespace {

constexpr int kImportInvoices = 150;

void BM_TwoWorkstationsReadOneFile(benchmark::State& state) {
    int rounds = 0;
    for (auto _ : state) {
        testsupport::NewCompany company;
        const std::string failure =
            ledgertest::RunTwoWorkstationImport(company.Directory(), kImportInvoices, {});
        if (!failure.empty()) {
            state.SkipWithError(("round " + std::to_string(rounds + 1) + ": " + failure).c_str());
            break;
        }
        ++rounds;
    }
    state.counters["clean_rounds"] = rounds;
    state.SetItemsProcessed(int64_t(rounds) * kImportInvoices);
}
BENCHMARK(BM_TwoWorkstationsReadOneFile)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int appArgc = 1;
    char name[] = "ledger_import_two_workstations";
    char* appArgv[] = {name, nullptr};
    QApplication app(appArgc, appArgv);
    // Run again as one of the workstations.
    if (std::getenv("QUORV_IMPORT_DIR") != nullptr) return ledgertest::RunImportWorkstation();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
