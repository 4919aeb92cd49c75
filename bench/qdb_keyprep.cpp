// Index-key preparation of one million case-insensitive string keys (30
// characters declared) under the Finnish locale and under ANSI Standard,
// against an SSE2 upper-casing loop with byte-identical output, and of one
// million integer keys against a plain byte swap.
#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "dbengine/core/FieldCompare.h"

namespace {

// Times the engine's PrepareDataForIndex over a million records against a hand-written loop, then
// checks that both made the same key bytes. Records and both output buffers are allocated before
// the timer starts, and each iteration overwrites the same buffers. A key part is one lead byte
// followed by the indexed value. The hand-written loops leave the lead byte alone and the
// comparison skips it. That comparison runs after the timer's block has closed, on what the last
// iteration left.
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
    // The bounds are inclusive and the array ends in a zero byte, so the last index allowed is 60
    // - 2 = 58, the space. The terminator itself is never drawn.
    std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
    // The zero fill ends each text: strnlen in UpperCaseKey stops at the first byte the loop below
    // leaves unwritten.
    std::vector<uint8_t> values(kCount * field.PhysicalSize, 0);
    for (size_t i = 0; i < kCount; ++i) {
        uint8_t* value = values.data() + i * field.PhysicalSize;
        for (int k = length(rng); k > 0; --k) *value++ = static_cast<uint8_t>(kLetters[letter(rng)]);
    }
    return values;
}

// The floor: copy up to the terminator, clear the rest, upper-case 16 bytes at
// a time with SSE2 (a-z and the accented small letters à-þ but ÷). On these
// texts its bytes are those of the engine's keys under both locales.
void UpperCaseKey(const uint8_t* source, uint8_t* out, size_t size) {
    // The size must be at least 16, since the loop below loads and stores whole 16-byte blocks
    // inside it.
    size_t length = strnlen(reinterpret_cast<const char*>(source), size);
    // A source with no terminator within size loses its last byte, so the key still ends in a
    // zero.
    if (length == size) --length;
    std::memcpy(out, source, length);
    std::memset(out + length, 0, size - length);
    // The last 16 bytes overlap the previous ones, which upper-casing twice leaves as they are.
    for (size_t i = 0; i < size; i += 16) {
        // With a size of 31 the blocks start at 0 and at min(16, 15) = 15, so the second ends
        // exactly at the last byte.
        const size_t at = std::min(i, size - 16);
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + at));
        // SSE2 compares bytes only as signed, so the range is shifted to start at the lowest
        // value, 0x80. Adding 0x1F takes 'a' to 0x80 and 'z' to 0x99, both below the bound 0x9A,
        // while '{' lands on 0x9A and stays out.
        __m128i ascii =
            _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(char(0x80 - 'a'))), _mm_set1_epi8(char(0x80 + 26)));
        // The same shift for 0xE0 to 0xFE: they become 0x80 to 0x9E, below the bound 0x9F, and
        // 0xFF lands on the bound and is left alone.
        __m128i latin =
            _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(char(0xA0))), _mm_set1_epi8(char(0x80 + 31)));
        // 0xF7 lies inside that range but is no letter; subtracting 0x20 would turn it into the
        // multiplication sign 0xD7.
        latin = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xF7))), latin);
        // A matching byte has all bits set in the mask, so the AND leaves 0x20 there and 0
        // elsewhere: 0xE5 becomes 0xC5.
        __m128i step = _mm_and_si128(_mm_or_si128(ascii, latin), _mm_set1_epi8(0x20));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_sub_epi8(v, step));
    }
}

void PrepareKeys(benchmark::State& state, int32_t locale) {
    qdb::TFieldDefinition field;
    field.DataType = qdb::NativeType::String;
    field.Size = kStringSize;
    // This has to come before MakeRecords and GetIndexedSize, which work from the field's sizes.
    qdb::UpdateFieldSize(field);
    const std::vector<uint8_t> records = MakeRecords(field);
    const size_t partSize = 1 + qdb::GetIndexedSize(field);
    std::vector<uint8_t> keys(kCount * partSize);
    std::vector<uint8_t> floor(kCount * partSize);
    {
        bench::RatioTimer timer(state, 2.0);
        for (auto _ : state) {
            timer.Run(
                [&] {
                    for (size_t i = 0; i < kCount; ++i)
                        qdb::PrepareDataForIndex(field, records.data() + i * field.PhysicalSize,
                                                 keys.data() + i * partSize, true, locale);
                    // Makes the compiler treat the keys as read, so it can't drop the stores being
                    // timed.
                    benchmark::DoNotOptimize(keys.data());
                    benchmark::ClobberMemory();
                },
                [&] {
                    for (size_t i = 0; i < kCount; ++i)
                        UpperCaseKey(records.data() + i * field.PhysicalSize, floor.data() + i * partSize + 1,
                                     partSize - 1);
                    benchmark::DoNotOptimize(floor.data());
                    benchmark::ClobberMemory();
                });
        }
    }
    // One differing key is enough to mark the run as failed, so the loop stops there.
    for (size_t i = 0; i < kCount; ++i) {
        if (std::memcmp(keys.data() + i * partSize + 1, floor.data() + i * partSize + 1, partSize - 1) != 0) {
            state.SkipWithError("the keys differ from the upper-casing loop's");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

void BM_StringKeysFinnish(benchmark::State& state) {
    PrepareKeys(state, kFinnish);
}
void BM_StringKeysAnsiStandard(benchmark::State& state) {
    PrepareKeys(state, kAnsiStandard);
}

BENCHMARK(BM_StringKeysFinnish)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StringKeysAnsiStandard)->Unit(benchmark::kMillisecond)->UseManualTime();

// Integer keys against a plain byte swap with the sign bit flipped.
void BM_IntegerKeys(benchmark::State& state) {
    qdb::TFieldDefinition field;
    field.DataType = qdb::NativeType::Integer;
    qdb::UpdateFieldSize(field);
    std::mt19937 rng(5);
    std::vector<uint8_t> records(kCount * field.PhysicalSize);
    // Random bytes in every position give negative and positive integers alike.
    for (uint8_t& b : records) b = static_cast<uint8_t>(rng());
    const size_t partSize = 1 + qdb::GetIndexedSize(field);
    std::vector<uint8_t> keys(kCount * partSize);
    std::vector<uint8_t> floor(kCount * partSize);
    {
        bench::RatioTimer timer(state, 2.0);
        for (auto _ : state) {
            timer.Run(
                [&] {
                    for (size_t i = 0; i < kCount; ++i)
                        qdb::PrepareDataForIndex(field, records.data() + i * field.PhysicalSize,
                                                 keys.data() + i * partSize, false, kAnsiStandard);
                    benchmark::DoNotOptimize(keys.data());
                    benchmark::ClobberMemory();
                },
                [&] {
                    for (size_t i = 0; i < kCount; ++i) {
                        uint32_t v;
                        std::memcpy(&v, records.data() + i * field.PhysicalSize, 4);
                        // Flipping the sign bit and storing the high byte first makes byte order
                        // follow number order: -1 becomes 7F FF FF FF and 1 becomes 80 00 00 01,
                        // so -1 sorts first.
                        v = __builtin_bswap32(v ^ 0x80000000u);
                        std::memcpy(floor.data() + i * partSize + 1, &v, 4);
                    }
                    benchmark::DoNotOptimize(floor.data());
                    benchmark::ClobberMemory();
                });
        }
    }
    for (size_t i = 0; i < kCount; ++i) {
        if (std::memcmp(keys.data() + i * partSize + 1, floor.data() + i * partSize + 1, partSize - 1) != 0) {
            state.SkipWithError("the keys differ from the byte swap's");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}
BENCHMARK(BM_IntegerKeys)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
