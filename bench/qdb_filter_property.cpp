// The property check of optimised filters at full size: many random tables of
// thousands of rows, each with many random filters, every answer through the
// indexes compared with a plain evaluation (tests/dbengine/cursor/
// FilterPropertyCheck.h). A disagreement fails the run with the filter.
#include <benchmark/benchmark.h>

#include <string>

#include "dbengine/cursor/FilterPropertyCheck.h"

namespace {

using namespace qdb::filtertest;

class Run : public FilterPropertyRun {};

// range(0) tables of range(1) rows, 100 filters each.
void BM_FilterProperty(benchmark::State& state) {
    const int tables = int(state.range(0));
    const int rows = int(state.range(1));
    int64_t filters = 0;
    for (auto _ : state) {
        Run run;
        for (int table = 0; table < tables; ++table) {
            const std::string difference = run.RunTable(table, rows, 100);
            if (!difference.empty()) {
                state.SkipWithError(difference.c_str());
                return;
            }
            filters += 100;
        }
    }
    state.counters["filters"] = double(filters);
}

}  // namespace

BENCHMARK(BM_FilterProperty)->Args({20, 2000})->Unit(benchmark::kSecond)->Iterations(1);
