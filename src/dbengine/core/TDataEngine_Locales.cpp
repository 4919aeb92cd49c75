// The engine's locale list, character maps and format settings.
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/OSLayer.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

// Builds the engine's list of locales, answers lookups on it by name or id, and copies format
// settings between the process and a caller's record. PopulateLocales empties the old list, sorts
// the system's locales by name and puts ANSI Standard in front after the sort, so Locales.front()
// is ANSI Standard whatever the names are; the fallback in GetLocaleCharMap counts on that. The
// maps belong to the locale objects, so a pointer got from a filled list is dead after FreeLocales
// or a new PopulateLocales.
void TDataEngine::PopulateLocales() {
    FreeLocales();
    for (TSystemLocale& locale : EnumerateSystemLocales())
        Locales.push_back(
            std::make_unique<TDataLocale>(this, locale.LocaleID, locale.Name, locale.Abbreviation));
    std::stable_sort(Locales.begin(), Locales.end(),
                     [](const auto& a, const auto& b) { return CompareLocales(*a, *b) < 0; });
    Locales.insert(Locales.begin(),
                   std::make_unique<TDataLocale>(this, kAnsiStandardLocaleID, kAnsiStandardLocaleName,
                                                 kAnsiStandardAbbreviation));
}

void TDataEngine::FreeLocales() {
    while (!Locales.empty()) Locales.pop_back();
}

bool TDataEngine::IsValidLocale(int32_t localeID) const {
    // ANSI Standard is the engine's own entry, so its id is accepted without asking the system.
    // The list is not consulted, so this works before PopulateLocales.
    return localeID == kAnsiStandardLocaleID || OSValidLocale(static_cast<uint32_t>(localeID));
}

bool TDataEngine::IsValidLocaleConstant(std::string_view name) const {
    return std::any_of(Locales.begin(), Locales.end(),
                       [&](const auto& locale) { return OSCompareFileNames(locale->LocaleName, name) == 0; });
}

int32_t TDataEngine::ConvertLocaleConstantToID(std::string_view name) const {
    for (const auto& locale : Locales)
        if (OSCompareFileNames(locale->LocaleName, name) == 0) return locale->LocaleID;
    // An unknown name gives the same id as ANSI Standard itself; IsValidLocaleConstant tells the
    // two apart.
    return kAnsiStandardLocaleID;
}

std::string TDataEngine::ConvertIDToLocaleConstant(int32_t localeID) const {
    for (const auto& locale : Locales)
        if (locale->LocaleID == localeID) return locale->LocaleName;
    return "";
}

const uint8_t* TDataEngine::GetLocaleCharMap(int32_t localeID) {
    for (const auto& locale : Locales)
        if (locale->LocaleID == localeID) return locale->GetCharMap();
    // An unknown id borrows the map of ANSI Standard, the front entry, rather than failing.
    if (!Locales.empty()) return Locales.front()->GetCharMap();
    // Before the list is filled: the map of ANSI Standard, every code in its own place.
    static const TLocaleCharMap identity = [] {
        TLocaleCharMap map{};
        for (size_t c = 0; c < map.size(); ++c) map[c] = static_cast<uint8_t>(c);
        return map;
    }();
    return identity.data();
}

int32_t TDataEngine::GetLocaleLastChar(int32_t localeID) {
    for (const auto& locale : Locales)
        if (locale->LocaleID == localeID) return locale->GetLastChar();
    // A real last character lies in 0 to 255, so -1 can't be mistaken for one. GetLocaleCharMap,
    // by contrast, falls back to ANSI Standard for the same unknown id.
    if (!Locales.empty()) return -1;
    // Before the list is filled every id takes the one map of ANSI Standard:
    // the answer is the id's collation's alone, the same in every engine.
    static std::mutex mutex;
    static std::unordered_map<int32_t, uint8_t> found;
    std::lock_guard lock(mutex);
    // try_emplace reports added once per id, so the scan of the map runs on the first request and
    // later ones read the stored byte.
    const auto [at, added] = found.try_emplace(localeID, 0);
    if (added) at->second = LastCharOf(GetLocaleCharMap(localeID), uint32_t(localeID));
    return at->second;
}

void TDataEngine::GetLocaleNames(std::vector<TLocaleNameEntry>& names) const {
    names.clear();
    for (const auto& locale : Locales) names.push_back({locale->LocaleName, locale->LocaleID});
}

// The process-wide settings hold the separators and the formats the engine's
// conversions read; the record's other values have no process-wide home.
void TDataEngine::GetLocaleSettings(TLocaleSettings& settings) const {
    const vcl::TFormatSettings& process = vcl::FormatSettings;
    settings.ThousandSeparator = process.ThousandSeparator;
    settings.DecimalSeparator = process.DecimalSeparator;
    settings.DateSeparator = process.DateSeparator;
    settings.ShortDateFormat = process.ShortDateFormat;
    settings.TimeSeparator = process.TimeSeparator;
    settings.LongTimeFormat = process.LongTimeFormat;
}

void TDataEngine::SetLocaleSettings(const TLocaleSettings& settings) {
    // These settings are shared by the process, so a change made through one engine shows in every
    // other.
    vcl::TFormatSettings& process = vcl::FormatSettings;
    process.ThousandSeparator = settings.ThousandSeparator;
    process.DecimalSeparator = settings.DecimalSeparator;
    process.DateSeparator = settings.DateSeparator;
    process.ShortDateFormat = settings.ShortDateFormat;
    process.TimeSeparator = settings.TimeSeparator;
    process.LongTimeFormat = settings.LongTimeFormat;
}

void TDataEngine::GetDefaultLocaleSettings(int32_t localeID, TLocaleSettings& settings) const {
    settings =
        localeID == kAnsiStandardLocaleID ? AnsiStandardLocaleSettings() : SystemLocaleSettings(localeID);
}

}  // namespace qdb
