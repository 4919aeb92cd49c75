// Four writer processes on one table, each killed (SIGKILL) at a random
// moment of its appends, changes, deletes and transactions, fifty rounds:
// after each round the table must verify clean without a repair, hold every
// finished write once and no row of an uncommitted transaction. The suite
// runs a few rounds; this runs the full fifty and reports the time per round.
// It aborts when any round finds a fault.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dbengine/cursor/KillRepairSupport.h"

namespace {

void BM_KillAndVerify(benchmark::State& state) {
    const int rounds = int(state.range(0));
    const int writers = int(state.range(1));
    for (auto _ : state) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qdb-kill-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        const std::string error = qdb::cursortest::killrepair::KillRounds(pattern, rounds, writers, 4242);
        std::filesystem::remove_all(pattern);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
    }
    state.counters["rounds"] = rounds;
    state.counters["writers"] = writers;
}
BENCHMARK(BM_KillAndVerify)->Args({50, 4})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
