#include "dbengine/util/IcuCollate.h"

#include <unicode/ustring.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbengine/util/Win1252.h"

namespace qdb {

namespace {

int Sign(int n) {
    return (n > 0) - (n < 0);
}

// The UTF-16 unit of every Windows-1252 byte: the code page lies in the
// Basic Multilingual Plane, one unit per byte.
const std::array<UChar, 256>& Utf16Units() {
    static const std::array<UChar, 256> units = [] {
        std::array<UChar, 256> table{};
        for (int i = 0; i < 256; ++i) {
            const char byte = static_cast<char>(i);
            const std::string utf8 = Win1252ToUtf8(std::string_view(&byte, 1));
            UChar unit[2] = {};
            int32_t length = 0;
            UErrorCode status = U_ZERO_ERROR;
            u_strFromUTF8(unit, 2, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
            table[size_t(i)] = U_SUCCESS(status) && length == 1 ? unit[0] : static_cast<UChar>(i);
        }
        return table;
    }();
    return units;
}

// Short texts convert on the stack; longer ones in a heap buffer.
class Utf16Text {
  public:
    explicit Utf16Text(std::string_view text) {
        UChar* out = local_;
        if (text.size() > kLocal) {
            heap_.resize(text.size());
            out = heap_.data();
        }
        const size_t n = text.size();
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        size_t i = 0;
#ifdef __SSE2__
        // Bytes outside 0x80-0x9F are their own code points: widen 16 at a
        // time. Every load lies inside the text: a last short piece is taken
        // as two loads that overlap, ending at the text's end, and the units
        // stored twice are the same.
        const __m128i zero = _mm_setzero_si128();
        const __m128i below = _mm_set1_epi8(char(0xA0));
        // As signed bytes 0x80-0x9F are the ones below 0xA0.
        auto plain = [&](__m128i v) { return _mm_movemask_epi8(_mm_cmplt_epi8(v, below)) == 0; };
        while (n - i >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            if (!plain(v)) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
            i += 16;
        }
        const size_t rest = n - i;
        if (rest > 0 && rest < 16 && n >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + n - 16));
            if (plain(v)) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 16), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 8), _mm_unpackhi_epi8(v, zero));
                i = n;
            }
        } else if (rest >= 8 && rest < 16) {
            uint64_t head = 0, tail = 0;
            std::memcpy(&head, bytes + i, 8);
            std::memcpy(&tail, bytes + n - 8, 8);
            const __m128i v = _mm_set_epi64x(int64_t(tail), int64_t(head));
            if (plain(v)) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 8), _mm_unpackhi_epi8(v, zero));
                i = n;
            }
        } else if (rest >= 4 && rest < 8) {
            uint32_t head = 0, tail = 0;
            std::memcpy(&head, bytes + i, 4);
            std::memcpy(&tail, bytes + n - 4, 4);
            const __m128i v = _mm_set_epi32(0, 0, int32_t(tail), int32_t(head));
            if (plain(v)) {
                const __m128i units = _mm_unpacklo_epi8(v, zero);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), units);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n - 4), _mm_srli_si128(units, 8));
                i = n;
            }
        }
#endif
        if (i < n) {
            const auto& units = Utf16Units();
            for (; i < n; ++i) out[i] = units[bytes[i]];
        }
        data_ = out;
        length_ = static_cast<int32_t>(n);
    }
    const UChar* Data() const {
        return data_;
    }
    int32_t Length() const {
        return length_;
    }

  private:
    static constexpr size_t kLocal = 256;
    UChar local_[kLocal];
    std::vector<UChar> heap_;
    const UChar* data_ = nullptr;
    int32_t length_ = 0;
};

// Code point order: no unit of the code page is a surrogate.
int CompareUnits(const Utf16Text& a, const Utf16Text& b) {
    const int32_t n = std::min(a.Length(), b.Length());
    for (int32_t i = 0; i < n; ++i)
        if (a.Data()[i] != b.Data()[i]) return a.Data()[i] < b.Data()[i] ? -1 : 1;
    return Sign(a.Length() - b.Length());
}

}  // namespace

int CollateWin1252(const UCollator* collator, std::string_view a, std::string_view b) {
    const Utf16Text ua(a);
    const Utf16Text ub(b);
    if (!collator) return CompareUnits(ua, ub);
    const UCollationResult result = ucol_strcoll(collator, ua.Data(), ua.Length(), ub.Data(), ub.Length());
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

}  // namespace qdb
