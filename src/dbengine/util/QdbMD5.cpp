#include "dbengine/util/QdbMD5.h"

#include <cstring>
#include <fstream>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QDB_MD5_EIGHT_LANES 1
#endif

#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

constexpr size_t kStreamChunk = 4096;
constexpr uint32_t kInitialState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
// The longest input whose padding and bit count fit in its one block.
constexpr size_t kOneBlockLength = 55;
// The same in two blocks.
constexpr size_t kTwoBlockLength = 119;

constexpr uint32_t RotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// Per-step additive constants: floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t ReadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void WriteLE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// The 64 steps, unrolled, so the turn of the four words is only renaming.
// Each step waits on b, the word the last step made: the words known
// earlier are summed first and b's part goes in last, so that wait is as
// short as it can be. Every record written is hashed, so this runs for each
// of them.
void Transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = ReadLE32(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
#pragma GCC unroll 64
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t early = a + kSine[i];
        uint32_t late;
        switch (round) {
            case 0:  // F
                early += x[i];
                late = d ^ (b & (c ^ d));
                break;
            case 1:  // G, whose two halves never both have a bit set
                early += x[(5 * i + 1) % 16] + (c & ~d);
                late = b & d;
                break;
            case 2:  // H
                early += x[(3 * i + 5) % 16];
                late = b ^ c ^ d;
                break;
            default:  // I
                early += x[(7 * i) % 16];
                late = c ^ (b | ~d);
                break;
        }
        const uint32_t rotated = RotateLeft(early + late, kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// The one block of an input of at most kOneBlockLength bytes.
void OneBlock(const uint8_t* input, size_t length, uint8_t block[64]) {
    std::memset(block, 0, 64);
    if (length > 0) std::memcpy(block, input, length);
    block[length] = 0x80;
    WriteLE32(block + 56, uint32_t(length << 3));
}

void WriteDigest(const uint32_t state[4], TMD5Digest& digest) {
    for (int i = 0; i < 4; ++i) WriteLE32(digest.data() + 4 * i, state[i]);
}

#ifdef __SSE2__
// Four blocks side by side, one in each 32-bit lane: the same steps as Transform.
inline __m128i RotateLeft4(__m128i x, int n) {
    return _mm_or_si128(_mm_sll_epi32(x, _mm_cvtsi32_si128(n)), _mm_srl_epi32(x, _mm_cvtsi32_si128(32 - n)));
}

void Transform4(uint32_t states[4][4], const uint8_t* const blocks[4]) {
    __m128i x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = _mm_set_epi32(int(ReadLE32(blocks[3] + 4 * i)), int(ReadLE32(blocks[2] + 4 * i)),
                             int(ReadLE32(blocks[1] + 4 * i)), int(ReadLE32(blocks[0] + 4 * i)));
    const __m128i ones = _mm_set1_epi32(-1);
    __m128i start[4];
    for (int w = 0; w < 4; ++w)
        start[w] = _mm_set_epi32(int(states[3][w]), int(states[2][w]), int(states[1][w]), int(states[0][w]));
    __m128i a = start[0], b = start[1], c = start[2], d = start[3];
    // Unrolled, the round, the word and the shift of each step are constants.
#pragma GCC unroll 64
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        __m128i f;
        int index;
        switch (round) {
            case 0:
                f = _mm_or_si128(_mm_and_si128(b, c), _mm_andnot_si128(b, d));
                index = i;
                break;
            case 1:
                f = _mm_or_si128(_mm_and_si128(b, d), _mm_andnot_si128(d, c));
                index = (5 * i + 1) % 16;
                break;
            case 2:
                f = _mm_xor_si128(_mm_xor_si128(b, c), d);
                index = (3 * i + 5) % 16;
                break;
            default:
                f = _mm_xor_si128(c, _mm_or_si128(b, _mm_xor_si128(d, ones)));
                index = (7 * i) % 16;
                break;
        }
        const __m128i sum =
            _mm_add_epi32(_mm_add_epi32(a, f), _mm_add_epi32(x[index], _mm_set1_epi32(int(kSine[i]))));
        const __m128i rotated = RotateLeft4(sum, kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = _mm_add_epi32(b, rotated);
    }
    const __m128i result[4] = {_mm_add_epi32(start[0], a), _mm_add_epi32(start[1], b),
                               _mm_add_epi32(start[2], c), _mm_add_epi32(start[3], d)};
    for (int w = 0; w < 4; ++w) {
        alignas(16) uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), result[w]);
        for (int lane = 0; lane < 4; ++lane) states[lane][w] = lanes[lane];
    }
}
#endif

#ifdef QDB_MD5_EIGHT_LANES
// Eight one-block inputs at once where the processor has 256-bit integer
// lanes: the same steps as Transform4. Answers how many inputs it digested,
// a multiple of eight.
__attribute__((target("avx2"))) size_t OneBlocks8(const uint8_t* const* inputs, size_t count, size_t length,
                                                  TMD5Digest* digests) {
    // The words past the input and its end marker are the same in every block:
    // zero, and the bit count. Only the first ones differ from lane to lane.
    const size_t varying = (length + 4) / 4;
    uint8_t block[64];
    alignas(32) uint32_t words[16][8];
    size_t done = 0;
    const __m256i ones = _mm256_set1_epi32(-1);
    __m256i x[16];
    for (size_t w = varying; w < 16; ++w) x[w] = _mm256_setzero_si256();
    x[14] = _mm256_set1_epi32(int(uint32_t(length << 3)));
    for (; done + 8 <= count; done += 8) {
        for (int lane = 0; lane < 8; ++lane) {
            OneBlock(inputs[done + size_t(lane)], length, block);
            for (size_t w = 0; w < varying; ++w) words[w][lane] = ReadLE32(block + 4 * w);
        }
        for (size_t w = 0; w < varying; ++w)
            x[w] = _mm256_load_si256(reinterpret_cast<const __m256i*>(words[w]));
        const __m256i start[4] = {
            _mm256_set1_epi32(int(kInitialState[0])), _mm256_set1_epi32(int(kInitialState[1])),
            _mm256_set1_epi32(int(kInitialState[2])), _mm256_set1_epi32(int(kInitialState[3]))};
        __m256i a = start[0], b = start[1], c = start[2], d = start[3];
#pragma GCC unroll 64
        for (int i = 0; i < 64; ++i) {
            const int round = i / 16;
            __m256i f;
            int index;
            switch (round) {
                case 0:
                    f = _mm256_or_si256(_mm256_and_si256(b, c), _mm256_andnot_si256(b, d));
                    index = i;
                    break;
                case 1:
                    f = _mm256_or_si256(_mm256_and_si256(b, d), _mm256_andnot_si256(d, c));
                    index = (5 * i + 1) % 16;
                    break;
                case 2:
                    f = _mm256_xor_si256(_mm256_xor_si256(b, c), d);
                    index = (3 * i + 5) % 16;
                    break;
                default:
                    f = _mm256_xor_si256(c, _mm256_or_si256(b, _mm256_xor_si256(d, ones)));
                    index = (7 * i) % 16;
                    break;
            }
            const __m256i sum = _mm256_add_epi32(
                _mm256_add_epi32(a, f), _mm256_add_epi32(x[index], _mm256_set1_epi32(int(kSine[i]))));
            const int shift = kShift[round][i % 4];
            const __m256i rotated = _mm256_or_si256(_mm256_sll_epi32(sum, _mm_cvtsi32_si128(shift)),
                                                    _mm256_srl_epi32(sum, _mm_cvtsi32_si128(32 - shift)));
            a = d;
            d = c;
            c = b;
            b = _mm256_add_epi32(b, rotated);
        }
        const __m256i result[4] = {_mm256_add_epi32(start[0], a), _mm256_add_epi32(start[1], b),
                                   _mm256_add_epi32(start[2], c), _mm256_add_epi32(start[3], d)};
        uint32_t lanes[4][8];
        for (int w = 0; w < 4; ++w) _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes[w]), result[w]);
        for (int lane = 0; lane < 8; ++lane) {
            const uint32_t state[4] = {lanes[0][lane], lanes[1][lane], lanes[2][lane], lanes[3][lane]};
            WriteDigest(state, digests[done + size_t(lane)]);
        }
    }
    explicit_bzero(block, sizeof block);
    explicit_bzero(words, sizeof words);
    return done;
}
#endif

}  // namespace

void MD5Buffers(const uint8_t* const* inputs, size_t count, size_t length, TMD5Digest* digests) {
    size_t done = 0;
#ifdef QDB_MD5_EIGHT_LANES
    static const bool eightLanes = __builtin_cpu_supports("avx2");
    if (length <= kOneBlockLength && eightLanes) done = OneBlocks8(inputs, count, length, digests);
#endif
#ifdef __SSE2__
    if (length <= kOneBlockLength) {
        uint8_t blocks[4][64];
        for (; done + 4 <= count; done += 4) {
            uint32_t states[4][4];
            const uint8_t* pointers[4];
            for (int lane = 0; lane < 4; ++lane) {
                OneBlock(inputs[done + size_t(lane)], length, blocks[lane]);
                pointers[lane] = blocks[lane];
                for (int w = 0; w < 4; ++w) states[lane][w] = kInitialState[w];
            }
            Transform4(states, pointers);
            for (int lane = 0; lane < 4; ++lane) WriteDigest(states[lane], digests[done + size_t(lane)]);
        }
        explicit_bzero(blocks, sizeof blocks);
    }
#endif
    for (; done < count; ++done) digests[done] = MD5Buffer(inputs[done], length);
}

void MD5Init(TMD5Context& context) {
    for (int i = 0; i < 4; ++i) context.State[i] = kInitialState[i];
    context.Count[0] = 0;
    context.Count[1] = 0;
    std::memset(context.Buffer, 0, sizeof context.Buffer);
}

void MD5Update(TMD5Context& context, const void* buffer, size_t length) {
    const auto* input = static_cast<const uint8_t*>(buffer);
    size_t index = (context.Count[0] >> 3) & 0x3F;
    const uint64_t bits = (uint64_t(context.Count[1]) << 32 | context.Count[0]) + (uint64_t(length) << 3);
    context.Count[0] = uint32_t(bits);
    context.Count[1] = uint32_t(bits >> 32);

    size_t done = 0;
    const size_t room = 64 - index;
    if (length >= room) {
        std::memcpy(context.Buffer + index, input, room);
        Transform(context.State, context.Buffer);
        for (done = room; done + 63 < length; done += 64) Transform(context.State, input + done);
        index = 0;
    }
    std::memcpy(context.Buffer + index, input + done, length - done);
}

TMD5Digest MD5Final(TMD5Context& context) {
    uint8_t bits[8];
    WriteLE32(bits, context.Count[0]);
    WriteLE32(bits + 4, context.Count[1]);
    // Pad with 0x80 and zeros to 56 mod 64, then append the bit count.
    const size_t index = (context.Count[0] >> 3) & 0x3F;
    const size_t padLength = index < 56 ? 56 - index : 120 - index;
    uint8_t padding[64] = {0x80};
    MD5Update(context, padding, padLength);
    MD5Update(context, bits, 8);

    TMD5Digest digest;
    for (int i = 0; i < 4; ++i) WriteLE32(digest.data() + 4 * i, context.State[i]);
    std::memset(&context, 0, sizeof context);
    return digest;
}

TMD5Digest MD5Buffer(const void* buffer, size_t length) {
    // Up to 55 bytes, the padding and the bit count fit one block: every
    // narrow record written is hashed, so this case goes without a context.
    if (length <= kOneBlockLength) {
        uint8_t block[64];
        OneBlock(static_cast<const uint8_t*>(buffer), length, block);
        uint32_t state[4] = {kInitialState[0], kInitialState[1], kInitialState[2], kInitialState[3]};
        Transform(state, block);
        TMD5Digest digest;
        WriteDigest(state, digest);
        // As the context is, the input's copy is cleared (passwords are digested too).
        explicit_bzero(block, sizeof block);
        return digest;
    }
    // A record a few bytes too wide for one block is as common: its two
    // blocks are laid out at once as well.
    if (length <= kTwoBlockLength) {
        uint8_t blocks[128];
        std::memcpy(blocks, buffer, length);
        std::memset(blocks + length, 0, sizeof blocks - length);
        blocks[length] = 0x80;
        WriteLE32(blocks + 120, uint32_t(length << 3));
        uint32_t state[4] = {kInitialState[0], kInitialState[1], kInitialState[2], kInitialState[3]};
        Transform(state, blocks);
        Transform(state, blocks + 64);
        TMD5Digest digest;
        WriteDigest(state, digest);
        explicit_bzero(blocks, sizeof blocks);
        return digest;
    }
    TMD5Context context;
    MD5Init(context);
    MD5Update(context, buffer, length);
    return MD5Final(context);
}

TMD5Digest MD5String(std::string_view text) {
    return MD5Buffer(text.data(), text.size());
}

TMD5Digest MD5Stream(std::istream& stream) {
    stream.clear();
    const std::streampos saved = stream.tellg();
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);

    TMD5Context context;
    MD5Init(context);
    char chunk[kStreamChunk];
    std::streamoff total = 0;
    while (total < size) {
        stream.read(chunk, sizeof chunk);
        const std::streamsize got = stream.gcount();
        if (got <= 0) break;
        MD5Update(context, chunk, size_t(got));
        total += got;
    }
    stream.clear();
    stream.seekg(saved);
    return MD5Final(context);
}

TMD5Digest MD5File(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) throw vcl::Exception("Cannot open file \"" + fileName + "\"");
    return MD5Stream(file);
}

std::string MD5DigestToString(const TMD5Digest& digest) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(32);
    for (uint8_t b : digest) {
        result += kHex[b >> 4];
        result += kHex[b & 0x0F];
    }
    return result;
}

bool MD5DigestCompare(const TMD5Digest& a, const TMD5Digest& b) {
    return a == b;
}

}  // namespace qdb
