// Two workstation processes each add 500 times to one customer's balance at
// the same time; the run fails unless the balance ends exact. The test runs
// the same at a small size.
#include <benchmark/benchmark.h>

#include "data/PartyBalance.h"

namespace {

void BM_PartyBalance(benchmark::State& state) {
    const int adds = int(state.range(0));
    for (auto _ : state) {
        const std::string failure = datatest::RunTwoWorkstationsOnBalance(adds);
        if (!failure.empty()) state.SkipWithError(failure.c_str());
    }
    state.counters["adds_per_s"] = benchmark::Counter(2.0 * adds, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_PartyBalance)->Arg(500)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
