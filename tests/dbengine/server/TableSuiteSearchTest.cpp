// Finding by key, locating, ranges, filters (expression and callback) and index
// choice, creation and removal of a table component, the same on a local database
// and through a loopback server.
#include <algorithm>
#include <numeric>

#include "TableSuiteSupport.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TCursorFinder.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/error/EngineErrorCodes.h"

namespace qdb::tablesuite {
namespace {

using vcl::Variant;

// Searches, ranges, filters and indexes are checked against rows whose content follows from the
// ID. Multiples of 10 are named "Smith n" and the rest "Person n", while the city repeats every
// five IDs: remainder 0 is Helsinki, 2 Tampere, 3 Oulu and 4 Turku. Names sort as text, so "Person
// 103" comes before "Person 13". Most tests drive the table component; the later ones take the
// cursor from its Handle() and call the engine's classes directly. Many expected IDs depend on the
// 120 rows, so changing this number means working them out again.
constexpr int kSearchRows = 120;

// Adds nothing to the base; the type gives these tests a suite name of their own to instantiate.
class TableSuiteSearch : public TableSuite {};

std::string Name(TQDBTable& table) {
    return table.FieldByName("NAME")->AsString();
}

// The primary index is listed under an empty name, ahead of the secondary ones.
std::vector<std::string> IndexNames(TQDBTable& table) {
    std::vector<std::string> names;
    table.GetIndexNames(names);
    return names;
}

TEST_P(TableSuiteSearch, FindKeyFindNearestAndGotoKeyOnTheCurrentIndex) {
    MakePeopleTable("people", kSearchRows);
    TQDBTable& table = NewTable("people");
    table.Open();
    EXPECT_TRUE(table.FindKey({Variant(int32_t(50))}));
    EXPECT_EQ(CurrentID(table), 50);
    EXPECT_FALSE(table.FindKey({Variant(int32_t(5000))}));

    // SetKey turns the following field assignments into a search key; the current row is not
    // edited. GotoKey then looks that key up.
    table.SetKey();
    table.FieldByName("ID")->SetAsInteger(77);
    EXPECT_TRUE(table.GotoKey());
    EXPECT_EQ(CurrentID(table), 77);
    table.SetKey();
    table.FieldByName("ID")->SetAsInteger(0);
    EXPECT_FALSE(table.GotoKey());

    table.SetIndexName("ByName");
    // The first name not below "Smith 5" is "Smith 50": "Smith 10" to "Smith 40", and "Smith 100"
    // to "Smith 120", all sort before it.
    table.FindNearest({Variant("Smith 5")});
    EXPECT_EQ(Name(table), "Smith 50");
    EXPECT_TRUE(table.FindKey({Variant("smith 120")})) << "the index ignores case";
    EXPECT_EQ(CurrentID(table), 120);
    // Past the last key the nearest row is the last one.
    table.FindNearest({Variant("Zz")});
    EXPECT_EQ(Name(table), "Smith 90");

    // The leading field of a two-field index: the first row with that value.
    table.SetIndexName("ByCity");
    // Oulu has IDs 3, 8, 13 and so on to 118. Within the city the index sorts by name, and "Person
    // 103" is the lowest text.
    EXPECT_TRUE(table.FindKey({Variant("Oulu")}));
    EXPECT_EQ(CurrentID(table), 103);
    EXPECT_TRUE(table.FindKey({Variant("Oulu"), Variant("Person 8")}));
    EXPECT_EQ(CurrentID(table), 8);
    // Both values exist, but "Person 9" lives in Turku; the key must match within one row.
    EXPECT_FALSE(table.FindKey({Variant("Oulu"), Variant("Person 9")}));
}

TEST_P(TableSuiteSearch, LocateThroughAnIndexOrAFilterWithCaseAndPartialOptions) {
    MakePeopleTable("people", kSearchRows);
    TQDBTable& table = NewTable("people");
    table.Open();
    // The id counts only when found is true; the misses carry 0 as a filler.
    struct Case {
        const char* fields;
        Variant values;
        vcl::TLocateOptions options;
        bool found;
        int id;
    };
    // The active order is the primary one, and it decides which match comes first: "tur" gives ID
    // 4, though in ByCity order "Person 104" would lead the Turku rows. "Smith 11" matches just
    // "Smith 110".
    const Case cases[] = {
        {"NAME", Variant("Person 77"), {}, true, 77},
        {"NAME", Variant("person 77"), {}, false, 0},
        {"NAME", Variant("person 77"), vcl::TLocateOptions{vcl::loCaseInsensitive}, true, 77},
        {"NAME", Variant("Smith 11"), vcl::TLocateOptions{vcl::loPartialKey}, true, 110},
        {"NAME", Variant("smith 11"), vcl::TLocateOptions{vcl::loCaseInsensitive, vcl::loPartialKey}, true,
         110},
        {"NAME", Variant("Nobody"), vcl::TLocateOptions{vcl::loPartialKey}, false, 0},
        {"CITY;NAME", Variant::Array({Variant("Oulu"), Variant("Person 3")}), {}, true, 3},
        // No index starts with NAME, CITY: the engine locates through a filter.
        {"NAME;CITY", Variant::Array({Variant("Person 7"), Variant("Tampere")}), {}, true, 7},
        {"NAME;CITY", Variant::Array({Variant("Person 7"), Variant("Oulu")}), {}, false, 0},
        {"CITY", Variant("tur"), vcl::TLocateOptions{vcl::loCaseInsensitive, vcl::loPartialKey}, true, 4},
    };
    for (const Case& c : cases) {
        // Starts each case from row 60, which is no case's answer, so both a hit and an unmoved
        // cursor can be told apart.
        table.FindKey({Variant(int32_t(60))});
        EXPECT_EQ(table.Locate(c.fields, c.values, c.options), c.found)
            << c.fields << " " << c.values.ToString();
        // A miss leaves the position where it was.
        EXPECT_EQ(CurrentID(table), c.found ? c.id : 60) << c.fields << " " << c.values.ToString();
    }
}

TEST_P(TableSuiteSearch, RangesLimitTheRowsUntilCancelledOrTheIndexChanges) {
    MakePeopleTable("people", kSearchRows);
    TQDBTable& table = NewTable("people");
    table.Open();
    // Both ends belong to the range: 100 to 109 is ten rows, and RecordCount counts within it.
    table.SetRange({Variant(int32_t(100))}, {Variant(int32_t(109))});
    EXPECT_EQ(table.RecordCount(), 10);
    std::vector<int> expected(10);
    std::iota(expected.begin(), expected.end(), 100);
    EXPECT_EQ(IDs(table), expected);
    EXPECT_FALSE(table.FindKey({Variant(int32_t(5))})) << "a key outside the range is not found";
    table.CancelRange();
    EXPECT_EQ(table.RecordCount(), kSearchRows);

    // The field assignments fill the start key and then the end key; nothing is limited until
    // ApplyRange. An end of 500 lies past the last ID, so the range runs to 120.
    table.SetRangeStart();
    table.FieldByName("ID")->SetAsInteger(115);
    table.SetRangeEnd();
    table.FieldByName("ID")->SetAsInteger(500);
    table.ApplyRange();
    EXPECT_EQ(IDs(table), (std::vector<int>{115, 116, 117, 118, 119, 120}));
    // An empty range.
    table.SetRange({Variant(int32_t(300))}, {Variant(int32_t(200))});
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_TRUE(table.Eof());

    // The leading field of a two-field index.
    table.SetIndexName("ByCity");
    EXPECT_EQ(table.RecordCount(), kSearchRows) << "choosing an index cancels the range";
    // One value for a two-field index bounds the city and leaves the name open: 120 rows over five
    // cities make 24.
    table.SetRange({Variant("Oulu")}, {Variant("Oulu")});
    EXPECT_EQ(table.RecordCount(), kSearchRows / 5);
    table.First();
    EXPECT_EQ(CurrentID(table), 103);
    // ASSERT stops at the first wrong row instead of reporting each one.
    for (table.First(); !table.Eof(); table.Next()) ASSERT_EQ(table.FieldByName("CITY")->AsString(), "Oulu");
    table.CancelRange();
    EXPECT_EQ(table.RecordCount(), kSearchRows);
}

TEST_P(TableSuiteSearch, ExpressionFiltersCountAndWalkOnlyTheirRows) {
    MakePeopleTable("people", kSearchRows);
    TQDBTable& table = NewTable("people");
    table.Open();
    // The asterisk matches any ending, so the 12 names from "Smith 10" to "Smith 120" pass.
    table.SetFilterText("NAME = 'Smith*'");
    table.SetFiltered(true);
    EXPECT_EQ(table.RecordCount(), kSearchRows / 10);
    std::vector<int> smiths;
    for (int i = 10; i <= kSearchRows; i += 10) smiths.push_back(i);
    EXPECT_EQ(IDs(table), smiths);

    // Filtering is already on, so a new text applies at once. The lower case 'turku' finds its
    // rows when the option on the next line is set.
    table.SetFilterText("CITY = 'turku' AND ID > 100");
    table.SetFilterOptions(vcl::TFilterOptions{vcl::foCaseInsensitive});
    EXPECT_EQ(IDs(table), (std::vector<int>{104, 109, 114, 119}));
    // A filter with a range, in another order.
    table.SetIndexName("ByName");
    // As text the range holds "Person 11" and "Person 111" to "Person 119". IDs 104 and 109 sort
    // below it, so two of the four filtered rows remain.
    table.SetRange({Variant("Person 11")}, {Variant("Person 119")});
    EXPECT_EQ(IDs(table), (std::vector<int>{114, 119}));
    table.CancelRange();
    table.SetIndexName("");

    // The word search finds "Smith" from 'smith' even after the case option is cleared below.
    table.SetFilterText("TEXTSEARCH('smith' IN NAME) AND ID < 50");
    table.SetFilterOptions({});
    EXPECT_EQ(IDs(table), (std::vector<int>{10, 20, 30, 40}));

    table.SetFiltered(false);
    EXPECT_EQ(table.RecordCount(), kSearchRows);

    // Texts that are no filter are refused by the engine alike.
    const char* bad[] = {"ID +", "ID + 1", "NOSUCHFIELD = 1"};
    for (const char* text : bad) {
        // Filtering goes off first, so that assigning the text can't raise the error outside
        // ErrorOf. One text is incomplete, one is a number and not a condition, and one names an
        // unknown field.
        table.SetFiltered(false);
        table.SetFilterText(text);
        EXPECT_EQ(ErrorOf([&] { table.SetFiltered(true); }), QDB_INVALIDFILTER) << text;
    }
}

TEST_P(TableSuiteSearch, CallbackFiltersAskTheTableForEachRow) {
    MakePeopleTable("people", kSearchRows);
    TQDBTable& table = NewTable("people");
    table.Open();
    int asked = 0;
    table.SetOnFilterRecord([&](vcl::TDataSet* dataSet, bool& accept) {
        ++asked;
        // Multiples of 25 up to 120 are 25, 50, 75 and 100, which gives the count of 4.
        accept = dataSet->FieldByName("ID")->AsInteger() % 25 == 0;
    });
    table.SetFiltered(true);
    EXPECT_GT(asked, 0);
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(IDs(table), (std::vector<int>{25, 50, 75, 100}));

    // With an expression filter: both must let a row through.
    table.SetFilterText("CITY = 'Helsinki'");
    EXPECT_EQ(IDs(table), (std::vector<int>{25, 50, 75, 100}));
    // Even IDs in Helsinki are the multiples of 10, 12 rows. Replacing the callback while
    // filtering is on takes effect without switching it off.
    table.SetOnFilterRecord([](vcl::TDataSet* dataSet, bool& accept) {
        accept = dataSet->FieldByName("ID")->AsInteger() % 2 == 0;
    });
    EXPECT_EQ(table.RecordCount(), kSearchRows / 10);

    // A filter that lets nothing through leaves no rows.
    table.SetFilterText("");
    table.SetOnFilterRecord([](vcl::TDataSet*, bool& accept) { accept = false; });
    EXPECT_EQ(table.RecordCount(), 0);
    table.First();
    // With no rows the cursor is at both ends at once.
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Bof());
    table.SetFiltered(false);
    EXPECT_EQ(table.RecordCount(), kSearchRows);
}

TEST_P(TableSuiteSearch, IndexesAreChosenAddedAndDeleted) {
    MakePeopleTable("people", kSearchRows);
    TQDBTable& table = NewTable("people");
    table.Open();
    table.SetIndexName("ByName");
    table.First();
    EXPECT_EQ(Name(table), "Person 1");
    table.Last();
    EXPECT_EQ(Name(table), "Smith 90");
    table.SetIndexName("");
    table.First();
    EXPECT_EQ(CurrentID(table), 1);
    table.Close();

    // Added to the closed table, through a cursor of its own.
    table.AddIndex("ByNameCity", "NAME;CITY", {});
    table.Open();
    // Secondary indexes are listed in the order they were added, not by name.
    EXPECT_EQ(IndexNames(table), (std::vector<std::string>{"", "ByName", "ByCity", "ByNameCity"}));
    table.SetIndexName("ByNameCity");
    // The same pair that had to be located through a filter now has an index to be found by.
    EXPECT_TRUE(table.FindKey({Variant("Person 7"), Variant("Tampere")}));
    EXPECT_EQ(CurrentID(table), 7);
    table.Close();

    // Added and deleted on the open table, which needs it exclusively.
    table.SetIndexName("");
    table.SetExclusive(true);
    table.Open();
    table.AddIndex("ByCityOnly", "CITY", {});
    table.SetIndexName("ByCityOnly");
    table.First();
    // Espoo is the lowest of the five city names.
    EXPECT_EQ(table.FieldByName("CITY")->AsString(), "Espoo");
    // Removes an index other than the active one; the active one is deleted further down.
    table.DeleteIndex("ByNameCity");
    EXPECT_EQ(IndexNames(table), (std::vector<std::string>{"", "ByName", "ByCity", "ByCityOnly"}));
    table.SetIndexName("ByCityOnly");
    EXPECT_EQ(table.RecordCount(), kSearchRows);
    table.DeleteIndex("ByCityOnly");
    // Deleting the active index drops the table back to primary order instead of leaving it
    // without one.
    EXPECT_EQ(table.IndexName(), "");
    EXPECT_EQ(IDs(table).size(), size_t(kSearchRows));

    // A unique index over duplicate values is refused and loses no row.
    EXPECT_EQ(ErrorOf([&] { table.AddIndex("OneCity", "CITY", vcl::TIndexOptions{vcl::ixUnique}); }),
              QDB_KEYVIOL);
    EXPECT_EQ(IndexNames(table), (std::vector<std::string>{"", "ByName", "ByCity"}));
    EXPECT_EQ(table.RecordCount(), kSearchRows);
    table.Close();
    table.SetExclusive(false);
    // Opens again in shared mode, so the indexes and rows are read from the stored table and not
    // from the state of the failed call.
    table.Open();
    EXPECT_EQ(table.RecordCount(), kSearchRows);
    EXPECT_EQ(IndexNames(table), (std::vector<std::string>{"", "ByName", "ByCity"}));

    // Without any index of its own the table keeps its rows in the order they came.
    table.Close();
    table.SetExclusive(true);
    table.Open();
    table.DeleteAllIndexes();
    // The empty name is still listed, though no index is left.
    EXPECT_EQ(IndexNames(table), (std::vector<std::string>{""}));
    std::vector<int> all(kSearchRows);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(IDs(table), all);
    // Locate needs no index on NAME; the row is found all the same.
    EXPECT_TRUE(table.Locate("NAME", Variant("Person 5"), {}));
    EXPECT_EQ(CurrentID(table), 5);
}

TEST_P(TableSuiteSearch, CursorCallsAnswerAlikeWithErrorsRecordsAndWordParameters) {
    MakePeopleTable("people", 10);
    TQDBTable& table = NewTable("people");
    table.Open();
    // The cursor belongs to the open component, so this reference is good until the table is
    // closed.
    TDataCursor& cursor = *table.Handle();
    ASSERT_EQ(cursor.GetIsRemote(), Remote());
    EXPECT_EQ(ErrorOf([&] { cursor.SetIndexName("NoSuchIndex"); }), QDB_INVALIDINDEXNAME);
    // The table was opened in shared mode, and deleting an index needs exclusive use.
    EXPECT_EQ(ErrorOf([&] { TIndexMaintenance(cursor).DeleteIndex("ByName"); }), QDB_NEEDEXCLACCESS);
    // Adding a filter gives back a handle, which is then activated. IDs 6 to 10 pass, so the count
    // is 5.
    TFilter* filter =
        cursor.Filters().AddFilter(0, "ID > 5", nullptr, false, nullptr, false, true, false, false);
    cursor.Filters().ActivateFilter(filter);
    EXPECT_EQ(cursor.GetRecordCount(), 5);
    cursor.Filters().DropFilter(filter);
    EXPECT_EQ(cursor.GetRecordCount(), 10);
    // Once dropped, the filter is no longer known to the cursor and activating it is an error.
    EXPECT_EQ(ErrorOf([&] { cursor.Filters().ActivateFilter(filter); }), QDB_NOSUCHFILTER);

    // Find and locate hand the record found to the caller when asked.
    std::vector<uint8_t> wanted(cursor.GetRecordSize()), found(cursor.GetRecordSize());
    cursor.SetToRecordNumber(7);
    ASSERT_EQ(cursor.GetCurrentRecord(wanted.data(), false), 0);
    cursor.SetToBegin();
    EXPECT_TRUE(cursor.Finder().Find(false, wanted.data(), 0, false, 0, found.data()));
    EXPECT_EQ(found, wanted);
    // Field numbers start at 1: ID is 1, NAME 2 and CITY 3.
    const uint16_t name = 2;
    // Cleared, so the record left by Find can't make the Locate check pass.
    std::fill(found.begin(), found.end(), 0);
    cursor.SetToBegin();
    EXPECT_TRUE(cursor.Finder().Locate(1, &name, wanted.data(), false, 0, found.data()));
    EXPECT_EQ(found, wanted);
    // By number: the first secondary index.
    cursor.SetIndexPos(1);
    EXPECT_EQ(cursor.GetIndexName(), "ByName");
    // SetToBegin stands before the first record, so GetNextRecord reads that one; SetToEnd and
    // GetPriorRecord mirror this for the last. A result of 0 means success.
    cursor.SetToBegin();
    ASSERT_EQ(cursor.GetNextRecord(found.data()), 0);
    int32_t id = 0;
    bool blank = true;
    cursor.GetField(1, found.data(), &id, blank);
    EXPECT_EQ(id, 1);
    cursor.SetToEnd();
    ASSERT_EQ(cursor.GetPriorRecord(found.data()), 0);
    cursor.GetField(1, found.data(), &id, blank);
    EXPECT_EQ(id, 10) << "Smith 10 is the last name";

    // The word index's parameters are the table's (here the engine's defaults).
    TLocaleStringList words;
    TCharSet space, include;
    TDataEngine::GetDefaultTextIndexParams(words, space, include);
    // Stop words are compared by number, the two character sets by content.
    EXPECT_EQ(cursor.Words().StopWords().Count(), words.Count());
    EXPECT_EQ(cursor.Words().SpaceChars(), space);
    EXPECT_EQ(cursor.Words().IncludeChars(), include);
}

// A callback filter may look rows up in another table of the same session while
// the server waits for its answer.
TEST_P(TableSuiteSearch, CallbackFilterLooksUpAnotherTableWhileTheServerWaits) {
    MakePeopleTable("people", 30);
    // A component of its own gives the lookup its own position and index, so finding a name does
    // not move the table being filtered.
    TQDBTable& lookup = NewTable("people");
    lookup.Open();
    lookup.SetIndexName("ByName");
    TQDBTable& table = NewTable("people");
    table.Open();
    table.SetOnFilterRecord([&](vcl::TDataSet* dataSet, bool& accept) {
        const std::string name = dataSet->FieldByName("NAME")->AsString();
        // The city is read only after the key is found, since otherwise the lookup would stand on
        // some other row. Helsinki has the multiples of 5, six of the 30 rows.
        accept = lookup.FindKey({Variant(name)}) && lookup.FieldByName("CITY")->AsString() == "Helsinki";
    });
    table.SetFiltered(true);
    EXPECT_EQ(IDs(table), (std::vector<int>{5, 10, 15, 20, 25, 30}));
    table.SetFiltered(false);
    EXPECT_EQ(table.RecordCount(), 30);
}

// A unique index over duplicates asks the cursor's data-lost question for each
// duplicate: declined, the table keeps its indexes; accepted, the duplicates go.
TEST_P(TableSuiteSearch, UniqueIndexOverDuplicatesFollowsTheDataLostAnswers) {
    MakePeopleTable("people", 20);
    TQDBTable& table = NewTable("people");
    // Adding an index to the open table needs it exclusively.
    table.SetExclusive(true);
    table.Open();
    TDataCursor& cursor = *table.Handle();
    // Static, because the callbacks capture nothing and still have to count. The test body runs
    // once for each place, so the count is set back to 0 on the next line.
    static int questions = 0;
    questions = 0;
    cursor.Callbacks().SetDataLostCallback(0, [](uint32_t, uint8_t cause, std::string_view, bool& go, bool&) {
        ++questions;
        EXPECT_EQ(cause, 1);
        // Declining ends the build at the first duplicate, so there is one question although 20
        // rows over five cities hold 15 duplicates.
        go = false;
        return true;
    });
    // Field 3 is CITY. Declining raises no error here, so the test looks at the index count and
    // the name instead.
    TIndexMaintenance(cursor).AddSecondaryIndex(Index("OneCity", {3}, true), false);
    EXPECT_EQ(questions, 1);
    // ByName and ByCity; the primary index is not in this count.
    EXPECT_EQ(cursor.GetIndexCount(), 2);
    EXPECT_EQ(ErrorOf([&] { cursor.SetIndexName("OneCity"); }), QDB_INVALIDINDEXNAME);
    EXPECT_EQ(cursor.GetRecordCount(), 20);

    cursor.Callbacks().SetDataLostCallback(0, [](uint32_t, uint8_t, std::string_view, bool& go, bool& stop) {
        ++questions;
        go = true;
        // Makes this answer stand for the remaining duplicates, so the counter goes from 1 to 2
        // and not to 16.
        stop = true;
        return true;
    });
    TIndexMaintenance(cursor).AddSecondaryIndex(Index("OneCity", {3}, true), false);
    EXPECT_EQ(questions, 2) << "one answer stops the asking";
    EXPECT_EQ(cursor.GetIndexCount(), 3);
    cursor.SetIndexName("OneCity");
    // One row is left for each of the five cities.
    EXPECT_EQ(cursor.GetRecordCount(), 5);
    cursor.Callbacks().SetDataLostCallback(0, nullptr);
    // Closing ends the use of the cursor reference; the reopened table shows that the removed rows
    // are gone for good.
    table.Close();
    table.Open();
    EXPECT_EQ(table.RecordCount(), 5);
}

// Without this the parameterized tests would have no places to run in.
INSTANTIATE_TEST_SUITE_P(LocalAndRemote, TableSuiteSearch, Places(), PlaceName);

}  // namespace
}  // namespace qdb::tablesuite
