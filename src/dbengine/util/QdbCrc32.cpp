#include "dbengine/util/QdbCrc32.h"

#include <zlib.h>

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QDB_CRC32_FOLDING 1
#endif

namespace qdb {

namespace {

#ifdef QDB_CRC32_FOLDING
// The folding constants of the reflected polynomial: x^(4*128+32) and
// x^(4*128-32) mod P for four registers 64 bytes apart, x^(128+32) and
// x^(128-32) mod P for one register 16 bytes on (bit-reflected, as in the
// Intel white paper "Fast CRC Computation Using PCLMULQDQ").
constexpr uint64_t kFold4Low = 0x154442bd4ull, kFold4High = 0x1c6e41596ull;
constexpr uint64_t kFold1Low = 0x1751997d0ull, kFold1High = 0x0ccaa009eull;

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i constants, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(x, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// At least 64 bytes. The register's start (all ones) goes into the first
// four bytes; folding keeps the remainder of the whole input mod P, so the
// last 16 folded bytes and the tail past them have the input's CRC, which
// zlib finishes from a register of zero (its argument all ones).
__attribute__((target("pclmul,sse4.1"))) uint32_t FoldedCrc32(const uint8_t* bytes, size_t size) {
    auto load = [](const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    __m128i x0 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(-1));
    __m128i x1 = load(bytes + 16), x2 = load(bytes + 32), x3 = load(bytes + 48);
    size_t at = 64;
    const __m128i fold4 = _mm_set_epi64x(int64_t(kFold4High), int64_t(kFold4Low));
    for (; at + 64 <= size; at += 64) {
        x0 = Fold(x0, fold4, load(bytes + at));
        x1 = Fold(x1, fold4, load(bytes + at + 16));
        x2 = Fold(x2, fold4, load(bytes + at + 32));
        x3 = Fold(x3, fold4, load(bytes + at + 48));
    }
    const __m128i fold1 = _mm_set_epi64x(int64_t(kFold1High), int64_t(kFold1Low));
    __m128i x = Fold(x0, fold1, x1);
    x = Fold(x, fold1, x2);
    x = Fold(x, fold1, x3);
    for (; at + 16 <= size; at += 16) x = Fold(x, fold1, load(bytes + at));
    uint8_t rest[32];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), x);
    const size_t tail = size - at;
    if (tail > 0) std::memcpy(rest + 16, bytes + at, tail);
    return uint32_t(crc32_z(0xFFFFFFFFul, rest, 16 + tail));
}

bool HasFolding() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

}  // namespace

uint32_t Crc32(const uint8_t* bytes, size_t size) {
#ifdef QDB_CRC32_FOLDING
    if (size >= 64 && HasFolding()) return FoldedCrc32(bytes, size);
#endif
    return uint32_t(crc32_z(crc32_z(0, nullptr, 0), bytes, size));
}

}  // namespace qdb
