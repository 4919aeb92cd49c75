// The engine's locale list, character maps and format settings.
#include <algorithm>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/OSLayer.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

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
    return localeID == kAnsiStandardLocaleID || OSValidLocale(static_cast<uint32_t>(localeID));
}

bool TDataEngine::IsValidLocaleConstant(std::string_view name) const {
    return std::any_of(Locales.begin(), Locales.end(),
                       [&](const auto& locale) { return OSCompareFileNames(locale->LocaleName, name) == 0; });
}

int32_t TDataEngine::ConvertLocaleConstantToID(std::string_view name) const {
    for (const auto& locale : Locales)
        if (OSCompareFileNames(locale->LocaleName, name) == 0) return locale->LocaleID;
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
    if (!Locales.empty()) return Locales.front()->GetCharMap();
    // Before the list is filled: the map of ANSI Standard, every code in its own place.
    static const TLocaleCharMap identity = [] {
        TLocaleCharMap map{};
        for (size_t c = 0; c < map.size(); ++c) map[c] = static_cast<uint8_t>(c);
        return map;
    }();
    return identity.data();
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
