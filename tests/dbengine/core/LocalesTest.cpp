/*
 * Checks the engine's list of locales, the character maps and last characters derived from it, and
 * the formatting settings a locale supplies. The Locales fixture fills the list before each test,
 * and lookups by id or name then go through that list, with ANSI Standard, id 0, as the fallback
 * for character maps. The LocaleSettings tests use an engine whose list was not filled, since
 * default settings are fetched by id alone. The last of them changes settings shared by the whole
 * process and has to put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/OSLayer.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {
namespace {

constexpr int32_t kLocalesFinnish = 0x040B;
constexpr int32_t kEnglishUS = 0x0409;
constexpr int32_t kGermanStandard = 0x0407;
constexpr int32_t kGermanPhoneBook = 0x10407;
constexpr int32_t kUnknownLocale = 0x12345;

// Windows-1252 capitals of the Finnish alphabet's last letters.
constexpr char kARing = '\xC5';
constexpr char kADiaeresis = '\xC4';
constexpr char kODiaeresis = '\xD6';

class Locales : public ::testing::Test {
  protected:
    void SetUp() override { engine.PopulateLocales(); }

    // A map lists characters in sorting order, so the index at which a character is found is its
    // rank. The cast matters where char is signed: C5 would otherwise be searched for as -59 and
    // never match. A character that is absent gives kCharMapSize.
    size_t MapPosition(const uint8_t* map, char c) {
        return static_cast<size_t>(std::find(map, map + kCharMapSize, static_cast<uint8_t>(c)) - map);
    }

    TDataEngine engine;
};

TEST_F(Locales, AnsiStandardComesFirstAndTheOthersFollowInNameOrder) {
    ASSERT_GT(engine.Locales.size(), 100u);
    const TDataLocale& ansi = *engine.Locales.front();
    EXPECT_EQ(ansi.LocaleID, 0);
    EXPECT_EQ(ansi.LocaleName, "ANSI Standard");
    EXPECT_EQ(ansi.LanguageAbbreviation, "ANSI");

    std::set<int32_t> ids;
    for (size_t i = 1; i < engine.Locales.size(); ++i) {
        const TDataLocale& locale = *engine.Locales[i];
        EXPECT_NE(locale.LocaleID, 0);
        EXPECT_FALSE(locale.LocaleName.empty());
        EXPECT_FALSE(locale.LanguageAbbreviation.empty()) << locale.LocaleName;
        EXPECT_TRUE(ids.insert(locale.LocaleID).second) << "twice: " << locale.LocaleName;
        // The first pair is left out because ANSI Standard leads the list whatever its name; name
        // order holds only from the second entry on.
        if (i > 1) {
            EXPECT_LE(CompareLocales(*engine.Locales[i - 1], locale), 0) << locale.LocaleName;
        }
    }
}

TEST_F(Locales, NamesAndIdsConvertBothWays) {
    struct Case {
        int32_t id;
        const char* name;
        const char* abbreviation;
    };
    const Case cases[] = {
        {kLocalesFinnish, "Finnish (Finland)", "FIN"},
        {kEnglishUS, "English (United States)", "ENG"},
        {kGermanStandard, "German (Germany)", "DEU"},
        {kGermanPhoneBook, "German (German Phone Book)", "DEP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine.ConvertIDToLocaleConstant(c.id), c.name);
        EXPECT_EQ(engine.ConvertLocaleConstantToID(c.name), c.id);
        EXPECT_TRUE(engine.IsValidLocaleConstant(c.name));
        EXPECT_TRUE(engine.IsValidLocale(c.id));
        auto it = std::find_if(engine.Locales.begin(), engine.Locales.end(),
                               [&](const auto& l) { return l->LocaleID == c.id; });
        // Stops the test before the iterator is dereferenced if the id is not listed.
        ASSERT_NE(it, engine.Locales.end());
        EXPECT_EQ((*it)->LanguageAbbreviation, c.abbreviation);
    }
    EXPECT_EQ(engine.ConvertLocaleConstantToID("fINNISH (fINLAND)"), kLocalesFinnish);
}

TEST_F(Locales, UnknownIdsAndNamesFallBack) {
    EXPECT_TRUE(engine.IsValidLocale(0));
    EXPECT_FALSE(engine.IsValidLocale(kUnknownLocale));
    EXPECT_EQ(engine.ConvertIDToLocaleConstant(kUnknownLocale), "");

    // ANSI Standard and an unknown name both give 0; only the check tells them apart.
    for (const char* name : {"ANSI Standard", "ansi STANDARD", "No Such Locale"})
        EXPECT_EQ(engine.ConvertLocaleConstantToID(name), 0) << name;
    EXPECT_TRUE(engine.IsValidLocaleConstant("ansi standard"));
    EXPECT_FALSE(engine.IsValidLocaleConstant("No Such Locale"));

    // An unknown id gets the very map of ANSI Standard, not a copy, and that map is the identity:
    // position 200 holds character 200.
    const uint8_t* map = engine.GetLocaleCharMap(kUnknownLocale);
    EXPECT_EQ(map, engine.GetLocaleCharMap(0));
    for (size_t c = 0; c < kCharMapSize; ++c) ASSERT_EQ(map[c], c);
}

TEST_F(Locales, FinnishCharMapPutsARingADiaeresisAndODiaeresisAfterZ) {
    const uint8_t* map = engine.GetLocaleCharMap(kLocalesFinnish);
    for (int c = 0; c < kFirstMappedChar; ++c) EXPECT_EQ(map[c], c);
    // Sorted into a copy, the mapped range must read kFirstMappedChar, kFirstMappedChar + 1 and so
    // on. A character lost from the map leaves a gap or a duplicate, and either breaks the run.
    std::vector<uint8_t> mapped(map + kFirstMappedChar, map + kCharMapSize);
    std::sort(mapped.begin(), mapped.end());
    for (size_t k = 0; k < mapped.size(); ++k)
        ASSERT_EQ(mapped[k], kFirstMappedChar + k) << "not a permutation";

    // Å is C5 and Ä is C4, so a map that followed byte values would swap them. The array has no
    // terminator, so its size is the six letters and the loop checks the five neighbouring pairs.
    const char order[] = {'A', 'B', 'Z', kARing, kADiaeresis, kODiaeresis};
    for (size_t i = 1; i < sizeof order; ++i)
        EXPECT_LT(MapPosition(map, order[i - 1]), MapPosition(map, order[i])) << i;
    // Digits before letters, as the locale sorts them.
    EXPECT_LT(MapPosition(map, '9'), MapPosition(map, 'a'));
}

TEST_F(Locales, CharMapIsBuiltOnceAndShared) {
    // Built apart from the engine's list, so its map has not been asked for yet and the first call
    // to GetCharMap comes from the threads below.
    TDataLocale locale(&engine, kLocalesFinnish, "Finnish (Finland)", "FIN");
    EXPECT_FALSE(locale.CharMapReady);
    std::vector<const uint8_t*> seen(4);
    std::vector<std::thread> threads;
    // Four threads may ask for the map at the same moment. Each writes only its own element of a
    // vector sized beforehand, and i is captured by value because the loop goes on changing it.
    // The results are read only after the joins.
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = locale.GetCharMap(); });
    for (auto& t : threads) t.join();
    EXPECT_TRUE(locale.CharMapReady);
    for (const uint8_t* map : seen) EXPECT_EQ(map, locale.CharMap.data());
    EXPECT_TRUE(
        std::equal(locale.CharMap.begin(), locale.CharMap.end(), engine.GetLocaleCharMap(kLocalesFinnish)));
}

// The last character an engine keeps for a locale is the one a look through
// the locale's map with the full collation finds, and no character sorts
// after it: for every listed locale, and for any id before the list is
// filled (all take the map of ANSI Standard then). An id not in a filled
// list has none kept.
TEST_F(Locales, LastCharIsTheTopOfTheFullCollationOfTheLocalesMap) {
    auto check = [](TDataEngine& e, int32_t id) {
        SCOPED_TRACE(id);
        const uint8_t* map = e.GetLocaleCharMap(id);
        uint8_t top = map[kCharMapSize - 1];
        // Only a strictly higher character replaces the top, so among equals the one found first
        // stays, starting with the map's last entry. The loop skips position 0, but the check
        // below runs over each character value from 0 and so covers what was skipped.
        for (size_t n = 1; n < kCharMapSize; ++n)
            if (OSCompareChar(uint32_t(id), char(map[n]), char(top)) > 0) top = map[n];
        EXPECT_EQ(e.GetLocaleLastChar(id), top);
        for (size_t n = 0; n < kCharMapSize; ++n)
            ASSERT_LE(OSCompareChar(uint32_t(id), char(n), char(top)), 0) << n;
    };
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(engine.Locales.empty());
    for (const auto& locale : engine.Locales) check(engine, locale->LocaleID);
    // -1 lies outside the range of a byte and so cannot be mistaken for a character.
    EXPECT_EQ(engine.GetLocaleLastChar(kUnknownLocale), -1);
    TDataEngine unlisted;
    ASSERT_TRUE(unlisted.Locales.empty());
    for (int32_t id : {0, kLocalesFinnish, kGermanPhoneBook, kUnknownLocale}) {
        check(unlisted, id);
        // Asks again once the engine has answered for this id; the second answer must be the same
        // as the first.
        check(unlisted, id);
    }
}

TEST_F(Locales, GetLocaleNamesClearsAndKeepsListOrderWithIds) {
    // Starts with an entry that is in no list, which must be gone afterwards: the names replace
    // the contents and are not added to them.
    std::vector<TLocaleNameEntry> names = {{"stale", 99}};
    engine.GetLocaleNames(names);
    ASSERT_EQ(names.size(), engine.Locales.size());
    EXPECT_EQ(names[0].Name, "ANSI Standard");
    EXPECT_EQ(names[0].LocaleID, 0);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].Name, engine.Locales[i]->LocaleName);
        EXPECT_EQ(names[i].LocaleID, engine.Locales[i]->LocaleID);
    }
}

TEST_F(Locales, FreeLocalesEmptiesTheList) {
    engine.FreeLocales();
    EXPECT_TRUE(engine.Locales.empty());
    // With the list empty the Finnish id is unknown like any other, so the identity map answers
    // and position 200 holds 200.
    EXPECT_EQ(engine.GetLocaleCharMap(kLocalesFinnish)[200], 200);
}

TEST(LocaleSettings, AnsiStandardHasFixedValues) {
    TDataEngine engine;
    TLocaleSettings s;
    engine.GetDefaultLocaleSettings(0, s);
    EXPECT_EQ(s.CurrencyString, "");
    EXPECT_EQ(s.CurrencyFormat, 0);
    EXPECT_EQ(s.NegCurrFormat, 0);
    EXPECT_EQ(s.ThousandSeparator, ',');
    EXPECT_EQ(s.DecimalSeparator, '.');
    EXPECT_EQ(s.CurrencyDecimals, 2);
    EXPECT_EQ(s.DateSeparator, '-');
    EXPECT_EQ(s.ShortDateFormat, "yyyy-mm-dd");
    EXPECT_EQ(s.LongDateFormat, "dddd, mmmm dd, yyyy");
    EXPECT_EQ(s.TimeSeparator, ':');
    EXPECT_EQ(s.TimeAMString, "AM");
    EXPECT_EQ(s.TimePMString, "PM");
    EXPECT_EQ(s.ShortTimeFormat, "hh:mm");
    EXPECT_EQ(s.LongTimeFormat, "hh:mm:ss");
    EXPECT_EQ(s.ShortMonthNames[0], "Jan");
    // Month and day arrays count from 0, with January and Sunday first, so index 11 is December
    // and index 6 of the days is Saturday.
    EXPECT_EQ(s.LongMonthNames[11], "December");
    EXPECT_EQ(s.ShortDayNames[0], "Sun");
    EXPECT_EQ(s.LongDayNames[6], "Saturday");
}

TEST(LocaleSettings, FinnishDefaultsComeFromTheLocale) {
    TDataEngine engine;
    TLocaleSettings s;
    engine.GetDefaultLocaleSettings(kLocalesFinnish, s);
    EXPECT_EQ(s.CurrencyString, "\x80");  // the euro sign
    EXPECT_EQ(s.CurrencyFormat, 3);       // "1 $"
    EXPECT_EQ(s.NegCurrFormat, 8);        // "-1 $"
    EXPECT_EQ(s.DecimalSeparator, ',');
    EXPECT_EQ(s.CurrencyDecimals, 2);
    EXPECT_EQ(s.DateSeparator, '.');
    // Neither day nor month has a leading zero: 5 March 2024 reads 5.3.2024.
    EXPECT_EQ(s.ShortDateFormat, "d.M.yyyy");
    EXPECT_EQ(s.LongMonthNames[0], "tammikuu");
    EXPECT_EQ(s.LongDayNames[1], "maanantai");  // days start from Sunday
    // A 24-hour clock without a leading zero.
    EXPECT_EQ(s.ShortTimeFormat, "h:mm");
    EXPECT_EQ(s.LongTimeFormat, "h:mm:ss");
}

TEST(LocaleSettings, TwelveHourClockWithoutLeadingZeroGetsAmPmSuffix) {
    TDataEngine engine;
    TLocaleSettings s;
    engine.GetDefaultLocaleSettings(kEnglishUS, s);
    EXPECT_EQ(s.ShortTimeFormat, "h:mm AMPM");
    EXPECT_EQ(s.LongTimeFormat, "h:mm:ss AMPM");
    EXPECT_EQ(s.ShortDateFormat, "M/d/yyyy");
    EXPECT_EQ(s.CurrencyString, "$");
    EXPECT_EQ(s.CurrencyFormat, 0);
    EXPECT_EQ(s.NegCurrFormat, 1);
}

TEST(LocaleSettings, UnknownLocaleGetsEveryFallback) {
    TDataEngine engine;
    TLocaleSettings s;
    // Unlike the character map, settings for an unknown id do not fall back to those of ANSI
    // Standard: the date separator is a slash instead of a hyphen, and the clock has twelve hours
    // with a suffix instead of hh:mm.
    engine.GetDefaultLocaleSettings(kUnknownLocale, s);
    EXPECT_EQ(s.CurrencyString, "$");
    EXPECT_EQ(s.CurrencyFormat, 0);
    EXPECT_EQ(s.NegCurrFormat, 0);
    EXPECT_EQ(s.ThousandSeparator, ',');
    EXPECT_EQ(s.DecimalSeparator, '.');
    EXPECT_EQ(s.CurrencyDecimals, 2);
    EXPECT_EQ(s.DateSeparator, '/');
    EXPECT_EQ(s.ShortDateFormat, "M/d/yyyy");
    EXPECT_EQ(s.LongDateFormat, "dddd, MMMM dd, yyyy");
    EXPECT_EQ(s.TimeSeparator, ':');
    EXPECT_EQ(s.TimeAMString, "AM");
    EXPECT_EQ(s.TimePMString, "PM");
    EXPECT_EQ(s.ShortTimeFormat, "h:mm AMPM");
    EXPECT_EQ(s.LongMonthNames[0], "January");
    EXPECT_EQ(s.ShortDayNames[0], "Sun");
}

TEST(LocaleSettings, SwitchingToALocaleAndBackRestoresTheProcessSettings) {
    TDataEngine engine;
    const vcl::TFormatSettings original = vcl::FormatSettings;
    // The format settings belong to the whole process, so the lock is held from before they are
    // saved until after they are restored. The checks in between are EXPECTs, which let the test
    // go on after a failure; an ASSERT would return with the lock held and the ANSI settings in
    // place.
    engine.LockLocaleSettings();
    TLocaleSettings saved;
    engine.GetLocaleSettings(saved);
    TLocaleSettings ansi;
    engine.GetDefaultLocaleSettings(0, ansi);
    engine.SetLocaleSettings(ansi);
    EXPECT_EQ(vcl::FormatSettings.DecimalSeparator, '.');
    EXPECT_EQ(vcl::FormatSettings.DateSeparator, '-');
    EXPECT_EQ(vcl::FormatSettings.ShortDateFormat, "yyyy-mm-dd");
    EXPECT_EQ(vcl::FormatSettings.LongTimeFormat, "hh:mm:ss");
    // Restores before unlocking, so that another user of the lock does not find the ANSI values.
    engine.SetLocaleSettings(saved);
    engine.UnlockLocaleSettings();
    EXPECT_EQ(vcl::FormatSettings.DecimalSeparator, original.DecimalSeparator);
    EXPECT_EQ(vcl::FormatSettings.ThousandSeparator, original.ThousandSeparator);
    EXPECT_EQ(vcl::FormatSettings.DateSeparator, original.DateSeparator);
    EXPECT_EQ(vcl::FormatSettings.TimeSeparator, original.TimeSeparator);
    EXPECT_EQ(vcl::FormatSettings.ShortDateFormat, original.ShortDateFormat);
    EXPECT_EQ(vcl::FormatSettings.LongTimeFormat, original.LongTimeFormat);
}

}  // namespace
}  // namespace qdb
