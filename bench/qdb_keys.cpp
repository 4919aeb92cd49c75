// Building index key bytes: one million 32-bit integers and one million short
// strings (a case-insensitive key: upper-cased, then copied with its terminator).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/QdbNumbers.h"

namespace {

// Times the engine's FlipIntegerBits and AnsiUpperBuffer as they fill a buffer with keys of fixed
// width. The inputs come from fixed seeds and are made, like the buffer, before the timed loop.
// Each pass starts again at the front of the buffer and overwrites the keys of the last one. The
// key bytes are not checked, only timed.
constexpr size_t kCount = 1'000'000;
constexpr size_t kStringSize = 30;  // declared characters; the key holds one more for the terminator

std::vector<int32_t> MakeIntegers() {
    std::mt19937 rng(42);
    // Without bounds the distribution runs from 0 to the largest int32_t, so no negative value is
    // drawn.
    std::uniform_int_distribution<int32_t> dist;
    std::vector<int32_t> values(kCount);
    for (auto& v : values) v = dist(rng);
    return values;
}

std::vector<std::string> MakeStrings() {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> length(1, kStringSize);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::vector<std::string> values(kCount);
    for (auto& s : values) {
        s.resize(static_cast<size_t>(length(rng)));
        for (char& c : s) c = static_cast<char>(letter(rng));
    }
    return values;
}

void BM_IntegerKeys(benchmark::State& state) {
    const std::vector<int32_t> values = MakeIntegers();
    std::vector<uint8_t> keys(kCount * qdb::IntegerKeySize);
    for (auto _ : state) {
        uint8_t* out = keys.data();
        for (int32_t v : values) {
            qdb::FlipIntegerBits(v, out);
            out += qdb::IntegerKeySize;
        }
        benchmark::DoNotOptimize(keys.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}
BENCHMARK(BM_IntegerKeys)->Unit(benchmark::kMillisecond);

void BM_StringKeys(benchmark::State& state) {
    const std::vector<std::string> values = MakeStrings();
    std::vector<char> keys(kCount * (kStringSize + 1));
    char scratch[kStringSize + 1];
    for (auto _ : state) {
        char* out = keys.data();
        for (const std::string& v : values) {
            // The copy keeps the source in lower case, so each pass has the same letters to
            // change. At most 30 characters and the terminator fit the 31 bytes of scratch.
            std::memcpy(scratch, v.c_str(), v.size() + 1);
            qdb::AnsiUpperBuffer(scratch);
            // Clearing the whole slot sets the bytes past the terminator: "abc" gives ABC and 28
            // zeros.
            std::memset(out, 0, kStringSize + 1);
            std::memcpy(out, scratch, v.size() + 1);
            out += kStringSize + 1;
        }
        benchmark::DoNotOptimize(keys.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}
BENCHMARK(BM_StringKeys)->Unit(benchmark::kMillisecond);

}  // namespace
