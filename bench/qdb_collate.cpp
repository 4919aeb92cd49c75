// Finnish string comparison, as the engine orders case-sensitive text under a
// locale (accents ignored, case counting), against ICU's ucol_strcoll on the
// same strings in UTF-16 with a collator set up the same way.
#include <benchmark/benchmark.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/Win1252.h"

namespace {

// Few enough that the texts stay in the processor caches: the comparison is measured, not memory.
constexpr size_t kPairs = 1 << 12;
constexpr uint32_t kFinnish = 0x040B;

// Gives 3 to 20 letters, since the remainder adds 0 to 17 to the minimum. The letters are
// Windows-1252 bytes, and subtracting one from sizeof keeps the terminating zero from being drawn,
// which would cut the text short for the engine's C strings.
std::string Word(std::mt19937& rng) {
    static const char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\xE5\xE4\xF6\xC5\xC4\xD6";
    std::string w;
    for (int k = 3 + int(rng() % 18); k > 0; --k) w += kLetters[rng() % (sizeof kLetters - 1)];
    return w;
}

// Converts by way of UTF-8. UTF-16 never needs more units than UTF-8 has bytes, so that size plus
// one for the terminator is enough. A plain letter followed by an accented one is 3 bytes in
// UTF-8, gets room for 4 units and is trimmed to 2.
std::u16string Utf16(const std::string& win1252) {
    const std::string utf8 = qdb::Win1252ToUtf8(win1252);
    std::u16string out(utf8.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &length, utf8.data(),
                  int32_t(utf8.size()), &status);
    if (U_FAILURE(status)) std::abort();
    out.resize(size_t(length));
    return out;
}

void BM_FinnishCompare(benchmark::State& state) {
    std::mt19937 rng(3);
    std::vector<std::string> a(kPairs), b(kPairs);
    for (size_t i = 0; i < kPairs; ++i) {
        a[i] = Word(rng);
        // Every fourth pair shares a prefix, so that the comparison goes deep.
        b[i] = i % 4 == 0 ? a[i].substr(0, a[i].size() / 2) + Word(rng) : Word(rng);
    }
    std::vector<std::u16string> ua(kPairs), ub(kPairs);
    // Converted before timing, so ICU is charged for comparing only.
    for (size_t i = 0; i < kPairs; ++i) ua[i] = Utf16(a[i]), ub[i] = Utf16(b[i]);
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("fi_FI", &status);
    // ICU calls that take a status do nothing once it holds a failure, so the single check after
    // the last setting also covers the open.
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(collator, UCOL_FRENCH_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_CASE_FIRST, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_OFF, &status);
    // Primary strength ignores both accents and case, and the case level then brings case back as
    // a separate step. The two settings work only as a pair: without the second, "a" and "A" would
    // compare equal.
    ucol_setStrength(collator, UCOL_PRIMARY);
    ucol_setAttribute(collator, UCOL_CASE_LEVEL, UCOL_ON, &status);
    if (U_FAILURE(status)) {
        state.SkipWithError("no Finnish collator");
        return;
    }
    // All 4096 pairs are compared before any timing, so a speed is only reported for comparisons
    // that agree. ICU's result is mapped to -1, 0 or 1, which means the engine must return exactly
    // these values, not just the right sign.
    for (size_t i = 0; i < kPairs; ++i) {
        const UCollationResult r =
            ucol_strcoll(collator, reinterpret_cast<const UChar*>(ua[i].data()), int32_t(ua[i].size()),
                         reinterpret_cast<const UChar*>(ub[i].data()), int32_t(ub[i].size()));
        const int expected = r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
        if (qdb::OSCompareStrings(kFinnish, a[i].c_str(), b[i].c_str(), 0, false) != expected) {
            ucol_close(collator);
            state.SkipWithError("the comparisons disagree with ucol_strcoll");
            return;
        }
    }
    int64_t sum = 0, floorSum = 0;
    {
        bench::RatioTimer timer(state, 1.5);
        for (auto _ : state) {
            timer.Run(
                [&] {
                    sum = 0;
                    for (size_t i = 0; i < kPairs; ++i)
                        sum += qdb::OSCompareStrings(kFinnish, a[i].c_str(), b[i].c_str(), 0, false);
                    benchmark::DoNotOptimize(sum);
                },
                [&] {
                    // The same mapping and summing as on the engine's side keeps the loops alike,
                    // and handing over the sum stops the compiler from removing the calls.
                    floorSum = 0;
                    for (size_t i = 0; i < kPairs; ++i) {
                        const UCollationResult r = ucol_strcoll(
                            collator, reinterpret_cast<const UChar*>(ua[i].data()), int32_t(ua[i].size()),
                            reinterpret_cast<const UChar*>(ub[i].data()), int32_t(ub[i].size()));
                        floorSum += r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
                    }
                    benchmark::DoNotOptimize(floorSum);
                });
        }
    }
    ucol_close(collator);
    state.SetItemsProcessed(int64_t(state.iterations() * kPairs));
}
BENCHMARK(BM_FinnishCompare)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
