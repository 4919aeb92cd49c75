// Two workstation processes each take 2,000 ids from sequence 1 and 2,000
// numbers from one number series at the same time; the run fails unless every
// value was handed out exactly once. The test runs the same at a small size.
#include <benchmark/benchmark.h>

#include "data/TwoWorkstations.h"

namespace {

void BM_TwoWorkstations(benchmark::State& state) {
    const int takes = int(state.range(0));
    for (auto _ : state) {
        const std::string failure = datatest::RunTwoWorkstations(takes);
        if (!failure.empty()) state.SkipWithError(failure.c_str());
    }
    state.counters["takes_per_s"] = benchmark::Counter(4.0 * takes, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_TwoWorkstations)->Arg(2000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
