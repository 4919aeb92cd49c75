#include "dbengine/core/TDataLocale.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "dbengine/core/IcuText.h"
#include "dbengine/util/IcuCollate.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

namespace {

constexpr size_t kMaxShortString = 255;
// Names are given in English, whatever the machine's own language.
constexpr const char* kDisplayLanguage = "en";

// The order of locale names: English collation at full strength (accents and
// case count), punctuation compared as symbols.
UCollator* NameCollator() {
    thread_local CollatorPtr collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open(kDisplayLanguage, &status);
        if (U_FAILURE(status)) return CollatorPtr();
        ucol_setStrength(c, UCOL_TERTIARY);
        ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        return CollatorPtr(c);
    }();
    return collator.get();
}

bool DisplayName(const std::string& icuLocale, std::string& name) {
    UChar buffer[ULOC_FULLNAME_CAPACITY * 4];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_getDisplayName(icuLocale.c_str(), kDisplayLanguage, buffer,
                                         static_cast<int32_t>(std::size(buffer)), &status);
    if (U_FAILURE(status) || length <= 0) return false;
    if (!IcuToEngineText(std::u16string_view(buffer, static_cast<size_t>(length)), name)) return false;
    if (name.size() > kMaxShortString) name.resize(kMaxShortString);
    return true;
}

// The language's three-letter code in capitals ("FIN"); empty when ICU has none.
std::string LanguageAbbreviation(const std::string& icuLocale) {
    std::string code = uloc_getISO3Language(icuLocale.c_str());
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

// Windows locale ids of specific locales: a sub-language and the default sort order.
bool IsSpecificLocaleID(uint32_t id) {
    return id != 0 && id <= 0xFFFF && OSSubLanguageID(static_cast<uint16_t>(id)) != 0;
}

}  // namespace

TDataLocale::TDataLocale(TDataEngine* engine, int32_t localeID, std::string_view name,
                         std::string_view abbreviation)
    : Engine(engine),
      LocaleID(localeID),
      LocaleName(name.substr(0, kMaxShortString)),
      LanguageAbbreviation(abbreviation.substr(0, kMaxShortString)) {}

const uint8_t* TDataLocale::GetCharMap() {
    std::call_once(charMapOnce_, [this] {
        std::vector<TLocaleCharEntry> entries;
        entries.reserve(kCharMapSize - kFirstMappedChar);
        for (int c = kFirstMappedChar; c < static_cast<int>(kCharMapSize); ++c)
            entries.push_back({LocaleID, static_cast<uint8_t>(c)});
        if (LocaleID != kAnsiStandardLocaleID) {
            std::stable_sort(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b) { return CompareLocaleChars(a, b) < 0; });
        }
        for (int c = 0; c < kFirstMappedChar; ++c) CharMap[c] = static_cast<uint8_t>(c);
        for (size_t k = 0; k < entries.size(); ++k) CharMap[kFirstMappedChar + k] = entries[k].Char;
        CharMapReady = true;
    });
    return CharMap.data();
}

uint8_t TDataLocale::GetLastChar() {
    std::call_once(lastCharOnce_, [this] { lastChar_ = LastCharOf(GetCharMap(), uint32_t(LocaleID)); });
    return lastChar_;
}

// The map is sorted without regard to accents; keys compare with them, so the
// top character is the one the full collation puts last.
uint8_t LastCharOf(const uint8_t* map, uint32_t locale) {
    uint8_t top = map[kCharMapSize - 1];
    for (size_t n = 1; n < kCharMapSize; ++n)
        if (OSCompareChar(locale, char(map[n]), char(top)) > 0) top = map[n];
    return top;
}

int CompareLocales(const TDataLocale& a, const TDataLocale& b) {
    return CollateWin1252(NameCollator(), a.LocaleName, b.LocaleName);
}

int CompareLocaleChars(const TLocaleCharEntry& a, const TLocaleCharEntry& b) {
    return OSCompareCharNoAccent(static_cast<uint32_t>(a.LocaleID), static_cast<char>(a.Char),
                                 static_cast<char>(b.Char));
}

std::vector<TSystemLocale> EnumerateSystemLocales() {
    // ICU lists its locales by name; several names share one Windows id, so the
    // ids are collected first and each is described by the locale ICU maps it to.
    std::set<uint32_t> ids;
    for (int32_t i = 0, n = uloc_countAvailable(); i < n; ++i) {
        uint32_t id = uloc_getLCID(uloc_getAvailable(i));
        if (IsSpecificLocaleID(id)) ids.insert(id);
    }
    std::vector<TSystemLocale> locales;
    for (uint32_t id : ids) {
        std::string icuLocale = IcuLocaleForID(id);
        std::string name;
        std::string abbreviation = LanguageAbbreviation(icuLocale);
        if (icuLocale.empty() || abbreviation.empty() || !DisplayName(icuLocale, name)) continue;
        locales.push_back({static_cast<int32_t>(id), name, abbreviation});
        const uint16_t language = static_cast<uint16_t>(id);
        if (OSPrimaryLanguageID(language) == kGermanPrimaryLanguage &&
            OSSubLanguageID(language) == kGermanStandardSubLanguage) {
            locales.push_back({static_cast<int32_t>(OSLocaleID(language, kPhoneBookSortOrder)),
                               kGermanPhoneBookName, kGermanPhoneBookAbbreviation});
        }
    }
    return locales;
}

}  // namespace qdb
