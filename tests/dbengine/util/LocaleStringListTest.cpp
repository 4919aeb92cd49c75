/*
 * Exercises a string list that keeps itself sorted and ignores case, ordering by upper-cased bytes
 * at locale 0 and by the language's rules otherwise. ListOf sets the locale before adding words,
 * and Items copies the list out by index for comparison. Several tests repeat the same
 * expectations at locale 0 and in Finnish, so that both ways of comparing are held to one
 * behaviour. The rest cover lookups, attached objects, duplicate policies and change events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbengine/util/TLocaleStringList.h"

namespace qdb {
namespace {

constexpr uint32_t kFinnish = 0x040B;

std::vector<std::string> Items(const TLocaleStringList& list) {
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i) items.push_back(list.Strings(i));
    return items;
}

// The list can end up shorter than words, because a new list silently skips duplicates.
TLocaleStringList ListOf(uint32_t locale, std::initializer_list<const char*> words) {
    TLocaleStringList list;
    list.SetLocaleID(locale);
    for (const char* w : words) list.Add(w);
    return list;
}

TEST(TLocaleStringList, StartsSortedIgnoringDuplicatesWithoutRegardToCase) {
    for (uint32_t locale : {0u, kFinnish}) {
        TLocaleStringList list = ListOf(locale, {"abc", "ABC", "Abc"});
        // The spelling added first is the one that stays.
        EXPECT_EQ(Items(list), std::vector<std::string>{"abc"}) << locale;
        EXPECT_TRUE(list.Sorted());
        EXPECT_EQ(list.Duplicates(), dupIgnore);
    }
    // With a locale, accents do not count either.
    TLocaleStringList list = ListOf(kFinnish, {"\xC9t\xE9"});  // Été
    int index = -1;
    EXPECT_TRUE(list.Find("ete", index));
    EXPECT_EQ(index, 0);
}

TEST(TLocaleStringList, KeepsTheLocalesOrder) {
    TLocaleStringList finnish = ListOf(kFinnish, {"\xD6ljy", "\xC5ke", "zeta", "\xE4iti", "Aapo"});
    // Finnish places these letters after z, in the order C5, E4, D6 of their Windows-1252 bytes,
    // and not beside a and o.
    EXPECT_EQ(Items(finnish), (std::vector<std::string>{"Aapo", "zeta", "\xC5ke", "\xE4iti", "\xD6ljy"}));
    // Byte order of the upper-cased texts at locale 0: Ä (C4) before Å (C5).
    TLocaleStringList ansi = ListOf(0, {"\xD6ljy", "\xC5ke", "zeta", "\xE4iti", "Aapo"});
    EXPECT_EQ(Items(ansi), (std::vector<std::string>{"Aapo", "zeta", "\xE4iti", "\xC5ke", "\xD6ljy"}));
    // A new locale sorts the list again.
    ansi.SetLocaleID(kFinnish);
    EXPECT_EQ(Items(ansi), Items(finnish));
}

// The index is set even when nothing matches: it is then the place where the key would keep the
// order. "charlie" gives 1, between bravo and delta, and "zulu" gives 3, the count.
TEST(TLocaleStringList, FindGivesTheMatchOrTheInsertionPoint) {
    struct Case {
        const char* key;
        bool found;
        int index;
    };
    TLocaleStringList list = ListOf(0, {"bravo", "delta", "foxtrot"});
    const Case cases[] = {
        {"alpha", false, 0}, {"BRAVO", true, 0}, {"charlie", false, 1},
        {"Delta", true, 1},  {"echo", false, 2}, {"zulu", false, 3},
    };
    for (const Case& c : cases) {
        int index = -1;
        EXPECT_EQ(list.Find(c.key, index), c.found) << c.key;
        EXPECT_EQ(index, c.index) << c.key;
    }
    TLocaleStringList empty;
    int index = -1;
    EXPECT_FALSE(empty.Find("x", index));
    EXPECT_EQ(index, 0);
}

TEST(TLocaleStringList, PartialPatternsMatchEveryWordWithTheirBeginning) {
    for (uint32_t locale : {0u, kFinnish}) {
        SCOPED_TRACE(locale);
        TLocaleStringList list = ListOf(locale, {"apple", "cust*", "zoo"});
        int index = -1;
        EXPECT_TRUE(list.FindUsingPartials("CUSTOMERS", index));
        EXPECT_EQ(list.Strings(index), "cust*");
        // The escape is the letter s, so the key is exactly the text before the star, which may
        // stand for no characters at all.
        EXPECT_TRUE(list.FindUsingPartials("cu\x73t", index));
        // One letter short of the pattern's beginning, so it does not match.
        EXPECT_FALSE(list.FindUsingPartials("cus", index));
        EXPECT_FALSE(list.Find("CUSTOMERS", index)) << "plain Find takes the * literally";
        EXPECT_TRUE(list.FindUsingPartials("ZOO", index));
        // Without a star an entry has to match the whole word.
        EXPECT_FALSE(list.FindUsingPartials("zoology", index));
    }
}

TEST(TLocaleStringList, FindPartialComparesTheFirstCharactersFromTheGivenIndex) {
    for (uint32_t locale : {0u, kFinnish}) {
        SCOPED_TRACE(locale);
        TLocaleStringList list = ListOf(locale, {"abc", "abd", "xyz"});
        int index = 0;
        // Only the first three characters take part, so the longer key matches "abc". The index is
        // both where the search starts and where the match is returned.
        EXPECT_TRUE(list.FindPartial("ABCDEF", index, 3));
        EXPECT_EQ(index, 0);
        index = 0;
        EXPECT_TRUE(list.FindPartial("ab", index, 2));
        // Two items begin with "ab", so the check accepts whichever is found.
        EXPECT_EQ(list.Strings(index).substr(0, 2), "ab");
        // Resuming past the matches finds nothing more.
        index = 2;
        EXPECT_FALSE(list.FindPartial("ab", index, 2));
        // A failed search leaves the index as it was.
        EXPECT_EQ(index, 2);
    }
}

TEST(TLocaleStringList, ObjectsTravelWithTheirItems) {
    TLocaleStringList list;
    list.AddObject("the", 2);
    list.AddObject("cat", 1);
    // Adding a duplicate returns the index of the item already there and keeps its object: 2
    // stays, and the 0 passed here is dropped. A caller can then update that object, as the next
    // lines do by raising it to 3.
    const int again = list.AddObject("THE", 0);
    EXPECT_EQ(list.Strings(again), "the");
    EXPECT_EQ(list.Objects(again), 2);
    list.PutObject(again, list.Objects(again) + 1);
    EXPECT_EQ(list.Objects(list.IndexOf("The")), 3);
    EXPECT_EQ(list.Objects(list.IndexOf("cat")), 1);
    EXPECT_EQ(list.IndexOf("dog"), -1);
}

TEST(TLocaleStringList, DuplicatePoliciesAndMisuse) {
    TLocaleStringList accepting;
    accepting.SetDuplicates(dupAccept);
    accepting.Add("abc");
    accepting.Add("ABC");
    EXPECT_EQ(accepting.Count(), 2);

    TLocaleStringList strict;
    strict.SetDuplicates(dupError);
    strict.Add("abc");
    EXPECT_THROW(strict.Add("Abc"), EStringListError);
    // The refused item must not have been added before the exception.
    EXPECT_EQ(strict.Count(), 1);

    // In a sorted list the order decides the position, so a caller may not choose one.
    EXPECT_THROW(strict.Insert(0, "x"), EStringListError);
    // Index 1 is one past the only item, and -1 below is the other side of the range.
    EXPECT_THROW(strict.Strings(1), EStringListError);
    EXPECT_THROW(strict.Delete(-1), EStringListError);

    TLocaleStringList unsorted;
    unsorted.SetSorted(false);
    unsorted.Add("b");
    unsorted.Add("a");
    unsorted.Insert(0, "c");
    EXPECT_EQ(Items(unsorted), (std::vector<std::string>{"c", "b", "a"}));
    // Case is ignored without sorting too.
    EXPECT_EQ(unsorted.IndexOf("A"), 2);
    // Turning sorting on reorders the items already present.
    unsorted.SetSorted(true);
    EXPECT_EQ(Items(unsorted), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TLocaleStringList, ChangeEventsFireAroundEachChange) {
    TLocaleStringList list;
    std::vector<std::string> events;
    // Logging the count tells the two events apart: it is still the old one before a change and
    // the new one after it.
    list.OnChanging = [&](TLocaleStringList& l) {
        events.push_back("changing " + std::to_string(l.Count()));
    };
    list.OnChange = [&](TLocaleStringList& l) { events.push_back("change " + std::to_string(l.Count())); };
    list.Add("one");
    list.Add("ONE");  // ignored: no change
    list.Delete(0);
    // Three calls give only two pairs of events, since the ignored duplicate raises none.
    EXPECT_EQ(events, (std::vector<std::string>{"changing 0", "change 1", "changing 1", "change 0"}));
}

}  // namespace
}  // namespace qdb
