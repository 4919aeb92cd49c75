// The index checks of the cursor tests at full size (tests/dbengine/cursor/
// IndexSizeChecks.h): an index built over a hundred thousand records against
// the one their inserts gave, and two hundred thousand random keys in small
// compressed pages. Reports the time of each; a check that fails ends the run
// with its error.
#include <benchmark/benchmark.h>

#include <string>

#include "dbengine/cursor/IndexSizeChecks.h"

namespace {

using qdb::cursortest::indexsize::IndexSizeChecks;

template <typename Check>
void RunCheck(benchmark::State& state, Check check) {
    for (auto _ : state) {
        IndexSizeChecks checks;
        const std::string error = check(checks, int32_t(state.range(0)));
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["size"] = double(state.range(0));
}

void BM_BuildingOverRecords(benchmark::State& state) {
    RunCheck(state, [](IndexSizeChecks& c, int32_t n) { return c.BuildingOverRecords(n); });
}
BENCHMARK(BM_BuildingOverRecords)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RandomKeysInSmallPages(benchmark::State& state) {
    RunCheck(state, [](IndexSizeChecks& c, int32_t n) { return c.RandomKeysInSmallPages(n); });
}
BENCHMARK(BM_RandomKeysInSmallPages)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
