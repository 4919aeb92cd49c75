// Records bitmap scans over 10 million records with sparse and dense sets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "dbengine/util/TRecordsBitmap.h"

using qdb::TRecordsBitmap;

namespace {

constexpr int32_t kRecords = 10'000'000;

// Sets each record with the given chance in thousandths, from a fixed seed.
void Fill(TRecordsBitmap& bitmap, int perMille) {
    bitmap.SetNumOfBits(kRecords);
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> draw(0, 999);
    for (int32_t n = 1; n <= kRecords; ++n)
        if (draw(random) < perMille) bitmap.SetBit(n);
}

// Arg: density in thousandths (1 sparse, 500 mixed, 1000 all set).
void BM_WalkForward(benchmark::State& state) {
    TRecordsBitmap bitmap;
    Fill(bitmap, int(state.range(0)));
    for (auto _ : state) {
        int64_t visited = 0;
        for (int32_t n = 0; bitmap.GetNextBitsSet(n, 1);) ++visited;
        benchmark::DoNotOptimize(visited);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_WalkForward)->Arg(1)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WalkBackward(benchmark::State& state) {
    TRecordsBitmap bitmap;
    Fill(bitmap, int(state.range(0)));
    for (auto _ : state) {
        int64_t visited = 0;
        for (int32_t n = kRecords + 1; bitmap.GetPreviousBitsSet(n, 1);) ++visited;
        benchmark::DoNotOptimize(visited);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_WalkBackward)->Arg(1)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// One skip from the start to the last set record, as a jump to the end of a filter does.
void BM_SkipToLast(benchmark::State& state) {
    TRecordsBitmap bitmap;
    Fill(bitmap, int(state.range(0)));
    const int32_t total = bitmap.GetTotalBitsSet();
    for (auto _ : state) {
        int32_t n = 0;
        benchmark::DoNotOptimize(bitmap.GetNextBitsSet(n, total));
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SkipToLast)->Arg(1)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CountSet(benchmark::State& state) {
    TRecordsBitmap bitmap;
    Fill(bitmap, int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(bitmap.GetTotalBitsSet());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CountSet)->Arg(1)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Two conditions combined, as a WHERE with AND does.
void BM_AndBits(benchmark::State& state) {
    TRecordsBitmap sparse, dense;
    Fill(sparse, 1);
    Fill(dense, 500);
    TRecordsBitmap result;
    for (auto _ : state) {
        result.Assign(dense);
        result.AndBits(sparse);
        benchmark::DoNotOptimize(result.Bits());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_AndBits)->Unit(benchmark::kMicrosecond);

}  // namespace
