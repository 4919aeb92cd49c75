// A hundred writer processes killed (SIGKILL) at random moments of their
// appends, changes and deletes on one table; after each kill the table is
// repaired, must verify clean and must hold every write that had finished.
// The suite runs ten such kills; this runs the full hundred and reports the
// time per kill-and-repair cycle. It aborts when any cycle loses data.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dbengine/cursor/KillRepairSupport.h"

namespace {

void BM_KillAndRepair(benchmark::State& state) {
    const int cycles = int(state.range(0));
    for (auto _ : state) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qdb-kill-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        const std::string error = qdb::cursortest::killrepair::KillRepairCycles(pattern, cycles, 4242);
        std::filesystem::remove_all(pattern);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
    }
    state.counters["cycles"] = cycles;
}
BENCHMARK(BM_KillAndRepair)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
