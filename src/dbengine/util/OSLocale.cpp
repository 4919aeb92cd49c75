// Locale-aware comparison and case mapping. Locale 0 is byte order with the
// Windows-1252 case tables; every other locale identifier is mapped by ICU to
// its locale and collated or case-mapped by ICU on the text's Unicode form.
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "dbengine/error/Win1252.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/IcuCollate.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

namespace {

int LocaleSign(int n) {
    return (n > 0) - (n < 0);
}

// The comparison flavours the layer needs of a collator.
enum class Collation {
    IgnoreAccents,         // accents ignored, case counts
    IgnoreAccentsAndCase,  // base letters only
    Full,                  // accents and case count
    IgnoreCase,            // accents count, case does not
};

// Locale 0 and identifiers ICU does not know collate by the root locale.
std::string IcuLocaleName(uint32_t locale) {
    if (locale == 0) return "";
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_getLocaleForLCID(locale, name, sizeof name, &status);
    if (U_FAILURE(status) || length <= 0) return "";
    return name;
}

UCollator* OpenCollator(uint32_t locale, Collation kind) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(IcuLocaleName(locale).c_str(), &status);
    if (U_FAILURE(status)) return nullptr;
    // Index files store keys in this order, so every attribute that a locale could
    // otherwise choose for itself is fixed here. Punctuation is compared as symbols,
    // as in a string sort, never skipped.
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(collator, UCOL_FRENCH_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_CASE_FIRST, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_OFF, &status);
    switch (kind) {
        case Collation::IgnoreAccents:
            ucol_setStrength(collator, UCOL_PRIMARY);
            ucol_setAttribute(collator, UCOL_CASE_LEVEL, UCOL_ON, &status);
            break;
        case Collation::IgnoreAccentsAndCase:
            ucol_setStrength(collator, UCOL_PRIMARY);
            break;
        case Collation::Full:
            ucol_setStrength(collator, UCOL_TERTIARY);
            break;
        case Collation::IgnoreCase:
            ucol_setStrength(collator, UCOL_SECONDARY);
            break;
    }
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

// Collators are cached per thread, so that no two threads share one; the one
// used last is at hand without a search, as comparisons come in long runs.
UCollator* CollatorFor(uint32_t locale, Collation kind) {
    struct Last {
        uint32_t locale = 0;
        Collation kind = Collation::Full;
        UCollator* collator = nullptr;
        bool set = false;
    };
    thread_local Last last;
    if (last.set && last.locale == locale && last.kind == kind) return last.collator;
    thread_local std::map<std::pair<uint32_t, Collation>, CollatorPtr> collators;
    auto key = std::make_pair(locale, kind);
    auto it = collators.find(key);
    if (it == collators.end()) it = collators.emplace(key, CollatorPtr(OpenCollator(locale, kind))).first;
    last = Last{locale, kind, it->second.get(), true};
    return last.collator;
}

int Collate(uint32_t locale, Collation kind, std::string_view a, std::string_view b) {
    return CollateWin1252(CollatorFor(locale, kind), a, b);
}

// ---------------------------------------------------------------------------
// Case tables of a locale: every Windows-1252 character mapped on its own, so
// that a text keeps its length. A mapping with no single-byte form (sharp s
// to "SS", dotless i) keeps the character.

using CaseTable = std::array<char, 256>;
struct LocaleCaseTables {
    CaseTable upper;
    CaseTable lower;
    TUpperCaseMap upperMap;
};

using CaseMapper = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

char MapCharacter(char c, CaseMapper map, const char* localeName) {
    std::string utf8 = Win1252ToUtf8(std::string_view(&c, 1));
    UChar source[4];
    UChar mapped[8];
    char mappedUtf8[32];
    int32_t sourceLength = 0;
    int32_t mappedLength = 0;
    int32_t mappedUtf8Length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(source, 4, &sourceLength, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (U_SUCCESS(status)) mappedLength = map(mapped, 8, source, sourceLength, localeName, &status);
    if (U_SUCCESS(status))
        u_strToUTF8(mappedUtf8, sizeof mappedUtf8, &mappedUtf8Length, mapped, mappedLength, &status);
    std::string text;
    if (U_FAILURE(status) || !TryUtf8ToWin1252(std::string_view(mappedUtf8, mappedUtf8Length), text) ||
        text.size() != 1) {
        return c;
    }
    return text[0];
}

// What lets whole runs of bytes be upper-cased at once: the a-z and à-þ
// but ÷ rule holds for every byte that is not in 0x80-0xBF nor 0xFF, and
// upper-casing twice changes nothing.
void DescribeUpperMap(TUpperCaseMap& map) {
    bool latin = true;
    bool idempotent = true;
    for (int i = 0; i < 256; ++i) {
        const uint8_t mapped = map.table[i];
        if (map.table[mapped] != mapped) idempotent = false;
        if (i >= 0x80 && (i < 0xC0 || i == 0xFF)) continue;
        const bool lower = (i >= 'a' && i <= 'z') || (i >= 0xE0 && i != 0xF7);
        if (mapped != (lower ? i - 0x20 : i)) latin = false;
    }
    map.latinRule = latin && idempotent;
}

LocaleCaseTables MakeCaseTables(uint32_t locale) {
    std::string name = IcuLocaleName(locale);
    LocaleCaseTables tables;
    for (int i = 0; i < 256; ++i) {
        char c = static_cast<char>(i);
        if (locale == 0) {
            tables.upper[i] = AnsiUpperChar(c);
            tables.lower[i] = AnsiLowerChar(c);
        } else {
            tables.upper[i] = i == 0 ? c : MapCharacter(c, u_strToUpper, name.c_str());
            tables.lower[i] = i == 0 ? c : MapCharacter(c, u_strToLower, name.c_str());
        }
        tables.upperMap.table[i] = static_cast<uint8_t>(tables.upper[i]);
    }
    DescribeUpperMap(tables.upperMap);
    return tables;
}

// Made once per locale and kept for the life of the process; each thread
// remembers the locale it used last, so a run of texts of one locale takes
// no lock.
const LocaleCaseTables& CaseTablesFor(uint32_t locale) {
    thread_local uint32_t lastLocale = 0;
    thread_local const LocaleCaseTables* last = nullptr;
    if (last && lastLocale == locale) return *last;
    static std::mutex mutex;
    static auto* tables = new std::map<uint32_t, LocaleCaseTables>;
    std::lock_guard lock(mutex);
    auto it = tables->find(locale);
    if (it == tables->end()) it = tables->emplace(locale, MakeCaseTables(locale)).first;
    lastLocale = locale;
    last = &it->second;
    return *last;
}

void MapInPlace(const CaseTable& table, char* buf) {
    for (char* p = buf; *p; ++p) *p = table[static_cast<uint8_t>(*p)];
}

std::string_view TextOf(const char* s, uint32_t length) {
    if (!s) return {};
    return length ? std::string_view(s, strnlen(s, length)) : std::string_view(s);
}

// Locale 0: unsigned bytes over length bytes, or over a's text and its
// terminator. b is read no further than its own terminator, which ends the
// comparison there at the latest.
int CompareAnsi(const char* a, const char* b, uint32_t length) {
    if (!a) return 1;
    if (length) return CompareBytes(a, b, length, false);
    std::size_t count = std::min(std::strlen(a), std::strlen(b)) + 1;
    return CompareBytes(a, b, count, false);
}

}  // namespace

bool OSValidLocale(uint32_t locale) {
    if (locale == 0) return false;
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_getLocaleForLCID(locale, name, sizeof name, &status);
    return U_SUCCESS(status) && length > 0;
}

int OSCompareStrings(uint32_t locale, const char* a, const char* b, uint32_t length, bool ignoreCase) {
    if (locale != 0) {
        Collation kind = ignoreCase ? Collation::IgnoreAccentsAndCase : Collation::IgnoreAccents;
        return Collate(locale, kind, TextOf(a, length), TextOf(b, length));
    }
    if (!ignoreCase || !a || !b) return CompareAnsi(a, b, length);
    // Upper-cased copies; with a length, exactly that many bytes of each.
    std::string ua = length ? std::string(a, length) : std::string(a);
    std::string ub = length ? std::string(b, length) : std::string(b);
    for (char& c : ua) c = AnsiUpperChar(c);
    for (char& c : ub) c = AnsiUpperChar(c);
    return CompareAnsi(ua.c_str(), ub.c_str(), length);
}

int OSCompareChar(uint32_t locale, char a, char b) {
    if (locale == 0) return LocaleSign(static_cast<uint8_t>(a) - static_cast<uint8_t>(b));
    return Collate(locale, Collation::Full, std::string_view(&a, 1), std::string_view(&b, 1));
}

int OSCompareCharNoAccent(uint32_t locale, char a, char b) {
    if (locale == 0) return LocaleSign(static_cast<uint8_t>(a) - static_cast<uint8_t>(b));
    return Collate(locale, Collation::IgnoreAccents, std::string_view(&a, 1), std::string_view(&b, 1));
}

void OSUpperString(uint32_t locale, char* buf) {
    if (!buf) return;
    if (locale == 0) {
        AnsiUpperBuffer(buf);
        return;
    }
    MapInPlace(CaseTablesFor(locale).upper, buf);
}

void OSLowerString(uint32_t locale, char* buf) {
    if (!buf) return;
    if (locale == 0) {
        AnsiLowerBuffer(buf);
        return;
    }
    MapInPlace(CaseTablesFor(locale).lower, buf);
}

const TUpperCaseMap& OSUpperCaseMap(uint32_t locale) {
    return CaseTablesFor(locale).upperMap;
}

void OSUpperBytes(const TUpperCaseMap& map, uint8_t* buf, size_t size) {
    size_t i = 0;
#ifdef __SSE2__
    if (map.latinRule && size >= 16) {
        // The last 16 bytes may overlap the previous ones: mapping twice changes nothing.
        for (size_t at = 0; i < size; i += 16) {
            at = std::min(i, size - 16);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + at));
            // 0x80-0xBF and 0xFF follow the table, one by one.
            const __m128i special = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(char(0xC0))),
                                                 _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xFF))));
            if (_mm_movemask_epi8(special) != 0) {
                for (size_t k = at; k < at + 16; ++k) buf[k] = map.table[buf[k]];
                continue;
            }
            const __m128i ascii = _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(char(0x80 - 'a'))),
                                                 _mm_set1_epi8(char(0x80 + 26)));
            __m128i latin =
                _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(char(0xA0))), _mm_set1_epi8(char(0x80 + 31)));
            latin = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xF7))), latin);
            const __m128i step = _mm_and_si128(_mm_or_si128(ascii, latin), _mm_set1_epi8(0x20));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + at), _mm_sub_epi8(v, step));
        }
        return;
    }
#endif
    for (; i < size; ++i) buf[i] = map.table[buf[i]];
}

int OSCompareFileNames(std::string_view a, std::string_view b) {
    return Collate(0, Collation::IgnoreCase, a, b);
}

}  // namespace qdb
