// Index-key preparation of one million case-insensitive string keys (30
// characters declared) under the Finnish locale and under ANSI Standard.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dbengine/core/FieldCompare.h"

namespace {

constexpr size_t kCount = 1'000'000;
constexpr uint16_t kStringSize = 30;
constexpr int32_t kAnsiStandard = 0;
constexpr int32_t kFinnish = 0x040B;

// Finnish-looking words: letters with å, ä and ö among them, in both cases.
std::vector<uint8_t> MakeRecords(const qdb::TFieldDefinition& field) {
    static const char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\xE5\xE4\xF6\xC5\xC4\xD6 ";
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> length(1, kStringSize);
    std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
    std::vector<uint8_t> values(kCount * field.PhysicalSize, 0);
    for (size_t i = 0; i < kCount; ++i) {
        uint8_t* value = values.data() + i * field.PhysicalSize;
        for (int k = length(rng); k > 0; --k) *value++ = static_cast<uint8_t>(kLetters[letter(rng)]);
    }
    return values;
}

void PrepareKeys(benchmark::State& state, int32_t locale) {
    qdb::TFieldDefinition field;
    field.DataType = qdb::NativeType::String;
    field.Size = kStringSize;
    qdb::UpdateFieldSize(field);
    const std::vector<uint8_t> records = MakeRecords(field);
    const size_t partSize = 1 + qdb::GetIndexedSize(field);
    std::vector<uint8_t> keys(kCount * partSize);
    for (auto _ : state) {
        for (size_t i = 0; i < kCount; ++i)
            qdb::PrepareDataForIndex(field, records.data() + i * field.PhysicalSize,
                                     keys.data() + i * partSize, true, locale);
        benchmark::DoNotOptimize(keys.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

void BM_StringKeysFinnish(benchmark::State& state) {
    PrepareKeys(state, kFinnish);
}
void BM_StringKeysAnsiStandard(benchmark::State& state) {
    PrepareKeys(state, kAnsiStandard);
}

BENCHMARK(BM_StringKeysFinnish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringKeysAnsiStandard)->Unit(benchmark::kMillisecond);

}  // namespace
