// The locales a table may carry: the engine's list entries with their display
// names (the locale constants of definitions and SQL) and, built on first use,
// each locale's character map for key ranges.
//
// Locale 0, "ANSI Standard", is byte order with the Windows-1252 case tables.
// Every other locale is a Windows locale id that ICU maps to its locale; names
// are ICU's English display names, so they read alike on every machine.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qdb {

class TDataEngine;

constexpr int32_t kAnsiStandardLocaleID = 0;
constexpr const char* kAnsiStandardLocaleName = "ANSI Standard";
constexpr const char* kAnsiStandardAbbreviation = "ANSI";

// Standard German in the phone-book order, listed beside standard German.
constexpr uint16_t kGermanPrimaryLanguage = 7;
constexpr uint16_t kGermanStandardSubLanguage = 1;
constexpr uint16_t kPhoneBookSortOrder = 1;
constexpr const char* kGermanPhoneBookName = "German (German Phone Book)";
constexpr const char* kGermanPhoneBookAbbreviation = "DEP";

// Characters below this code keep their own positions in a character map.
constexpr int kFirstMappedChar = 31;
constexpr size_t kCharMapSize = 256;
using TLocaleCharMap = std::array<uint8_t, kCharMapSize>;

class TDataLocale {
  public:
    TDataLocale(TDataEngine* engine, int32_t localeID, std::string_view name, std::string_view abbreviation);
    TDataLocale(const TDataLocale&) = delete;
    TDataLocale& operator=(const TDataLocale&) = delete;

    // Positions 0 to 30 hold their own codes; positions 31 to 255 hold the
    // characters 31 to 255 in the locale's order, accents ignored, so 31 holds
    // the lowest and 255 the highest. Characters the locale compares as equal
    // keep their code order. Built once, on the first call from any thread.
    const uint8_t* GetCharMap();
    // The character the full collation, accents included, puts last. Found
    // once, on the first call from any thread.
    uint8_t GetLastChar();

    TDataEngine* Engine;
    int32_t LocaleID;
    std::string LocaleName;            // Windows-1252, at most 255 characters
    std::string LanguageAbbreviation;  // Windows-1252, at most 255 characters
    TLocaleCharMap CharMap{};
    bool CharMapReady = false;

  private:
    std::once_flag charMapOnce_;
    std::once_flag lastCharOnce_;
    uint8_t lastChar_ = 0xFF;
};

// The character of a map that the full collation of locale, accents included,
// puts last.
uint8_t LastCharOf(const uint8_t* map, uint32_t locale);

// -1, 0 or 1: the two locales' names in a case-sensitive, locale-aware order.
int CompareLocales(const TDataLocale& a, const TDataLocale& b);

// One entry while a character map is built.
struct TLocaleCharEntry {
    int32_t LocaleID;
    uint8_t Char;
};
// -1, 0 or 1: the two characters under the entries' locale, accents ignored.
int CompareLocaleChars(const TLocaleCharEntry& a, const TLocaleCharEntry& b);

// A locale the system supports, before it joins the engine's list.
struct TSystemLocale {
    int32_t LocaleID;
    std::string Name;
    std::string Abbreviation;
};
// Every specific locale (language and country) that ICU has a Windows locale id
// for, once per id, in id order; standard German is followed by its phone-book
// order. Locales whose name has no Windows-1252 form are left out.
std::vector<TSystemLocale> EnumerateSystemLocales();

// One name of the engine's locale list with its id.
struct TLocaleNameEntry {
    std::string Name;
    int32_t LocaleID;
};

}  // namespace qdb
