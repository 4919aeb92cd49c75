/*
 * Runs a table component against a real table of 1000 people that is built afresh for each test,
 * and checks what a program sees through it: order, ranges, filters, searches, edits, indexes,
 * locks and links to other tables. The fixture opens a database, creates and fills the table, and
 * leaves both open. The tests then change one setting at a time and read the visible rows back by
 * walking from First to Eof. The state they share is the cursor of that table, so a walk or a
 * search moves the position that the next step starts from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ComponentTestSupport.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/error/Win1252.h"
#include "platform/vcl/TDataSource.h"

namespace qdb::componenttest {
namespace {

using vcl::Variant;

// The expected counts are quotients of this number, such as kRows / 5 rows per city and kRows / 10
// rows named Smith, so it must stay divisible by both. Literals such as 501, 990 and 1000, and the
// unused key 5000, also depend on it.
constexpr int kRows = 1000;

// Setup and teardown run around each test, so a test may rename, delete or close whatever it likes
// without putting it back.
class TableComponent : public ::testing::Test {
  protected:
    void SetUp() override {
        // The counter lives as long as the process, so successive tests get People1, People2 and
        // so on, and tables that find their database by name cannot meet one from an earlier test.
        static int counter = 0;
        database_ = std::make_unique<TQDBDatabase>();
        database_->SetDatabaseName("People" + std::to_string(++counter));
        database_->SetDirectory(dir_.Path());
        database_->Open();
        // The table has to exist on disk before the component can open it, and the component has
        // to be open before rows can be posted through it.
        CreatePeopleTable(*database_, "people");
        table_ = std::make_unique<TQDBTable>();
        table_->SetDatabaseName(database_->DatabaseName());
        table_->SetTableName("people");
        table_->Open();
        // The tests rely on the pattern of these rows: the city is Cities()[id % 5], and the name
        // is "Smith" plus the ID when the ID divides by 10, otherwise "Person" plus the ID. Row 50
        // is "Smith 50" and row 3 is "Person 3" in Oulu.
        FillPeople(*table_, kRows);
    }
    void TearDown() override {
        // The table goes first because it works through the database that the next line destroys.
        table_.reset();
        database_.reset();
    }

    // Walks whatever the current index, range and filter let through, in that order. The cursor is
    // left at Eof, so a caller that needs a certain record must position again afterwards.
    std::vector<int> VisibleIDs() {
        std::vector<int> ids;
        for (table_->First(); !table_->Eof(); table_->Next()) ids.push_back(table_->FieldByName("ID")->AsInteger());
        return ids;
    }
    int CurrentID() { return table_->FieldByName("ID")->AsInteger(); }

    // Declared first and so destroyed last: the directory object outlives the database and the
    // table whose files lie in it.
    testsupport::TempDir dir_;
    std::unique_ptr<TQDBDatabase> database_;
    std::unique_ptr<TQDBTable> table_;
};

TEST_F(TableComponent, ReadsEveryRowInPrimaryOrderBothWays) {
    EXPECT_EQ(table_->RecordCount(), kRows);
    std::vector<int> ids = VisibleIDs();
    ASSERT_EQ(int(ids.size()), kRows);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    table_->Last();
    EXPECT_EQ(CurrentID(), kRows);
    int steps = 0;
    // Bof turns true when a Prior finds nothing before the first row, not on arriving there. From
    // row 1000, 999 steps reach row 1 and one more sets the flag, which makes 1000 steps with row
    // 1 still current.
    while (!table_->Bof()) {
        table_->Prior();
        ++steps;
    }
    EXPECT_EQ(steps, kRows) << "the last step lands on the crack";
    EXPECT_EQ(CurrentID(), 1);
    EXPECT_EQ(table_->FieldByName("NAME")->AsString(), "Person 1");
}

// A text set through a field is stored as the cursor stores its Windows-1252
// form, whatever its length around the word sizes the ASCII check reads and
// wherever a character outside ASCII stands; a character without a
// Windows-1252 form is refused and the row is not stored.
TEST_F(TableComponent, ATextSetThroughAFieldIsStoredAsItsWindows1252Form) {
    struct Case {
        const char* utf8;
        const char* win1252;
    };
    // The plain texts have 0, 1, 3, 4, 7, 8 and 17 characters, on and around multiples of 4 and 8.
    // The others put a non-ASCII character first, last or just past eight ASCII ones. The euro
    // sign shrinks from three UTF-8 bytes to the single byte 0x80, and the last text has 33
    // characters for a field of 30.
    const Case cases[] = {
        {"", ""},
        {"a", "a"},
        {"abc", "abc"},
        {"abcd", "abcd"},
        {"abcdefg", "abcdefg"},
        {"abcdefgh", "abcdefgh"},
        {"abcdefghijklmnopq", "abcdefghijklmnopq"},
        {"\u00e4", "\xe4"},
        {"ab\u00e4", "ab\xe4"},
        {"\u00e4xyzdef", "\xe4xyzdef"},
        {"abcdefgh\u00e4", "abcdefgh\xe4"},
        {"abcdefghijklmno\u00f6", "abcdefghijklmno\xf6"},
        {"\u20acuro", "\x80uro"},
        {"trailing   ", "trailing   "},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"123456789012345678901234567890123", "123456789012345678901234567890123"},
    };
    TDataCursor& cursor = *table_->Handle();
    // The expected record is not cleared between cases. That does no harm, as the comparison
    // covers just the NAME field, which PutField writes anew for each text.
    std::vector<uint8_t> expected(cursor.GetRecordSize()), stored(cursor.GetRecordSize());
    // The cursor counts fields from 1, so 2 is NAME here, while the component's field definitions
    // count from 0.
    const TFieldDefinition& name = *cursor.Fields().GetFieldDefinition(2);
    int id = kRows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        table_->Append();
        table_->FieldByName("ID")->SetAsInteger(++id);
        table_->FieldByName("NAME")->SetAsString(c.utf8);
        table_->Post();
        // Post leaves the cursor on the new row, so the current record is the one just stored. A
        // result of 0 means it was read.
        ASSERT_EQ(cursor.GetCurrentRecord(stored.data(), false), 0);
        // The extra zero byte keeps the text terminated even when it fills the field. The copy
        // stops at PhysicalSize, so an overlong text is cut here in the same way as the field is
        // expected to cut it.
        std::vector<char> text(name.PhysicalSize + 1u, 0);
        std::string(c.win1252).copy(text.data(), name.PhysicalSize);
        cursor.PutField(2, expected.data(), text.data());
        // Compares PhysicalSize + 1 bytes from the field's offset, so the bytes after a short text
        // have to agree as well as the text itself.
        EXPECT_TRUE(std::equal(stored.begin() + name.Offset,
                               stored.begin() + name.Offset + 1 + name.PhysicalSize,
                               expected.begin() + name.Offset));
    }
    const int count = table_->RecordCount();
    table_->Append();
    table_->FieldByName("ID")->SetAsInteger(++id);
    // The conversion happens when the field is set, so the error comes before any Post. The table
    // is still in insert mode after it, and Cancel has to end that before the count is compared.
    EXPECT_THROW(table_->FieldByName("NAME")->SetAsString("abcdefgh\u0142"), EEncodingError);
    table_->Cancel();
    EXPECT_EQ(table_->RecordCount(), count);
}

TEST_F(TableComponent, SetRangeShowsOnlyTheKeysBetweenItsBounds) {
    // Both bounds belong to the range: 100 to 199 gives 100 rows. RecordCount follows the range
    // too, not the whole table.
    table_->SetRange({Variant(int32_t(100))}, {Variant(int32_t(199))});
    EXPECT_TRUE(table_->GetRanged());
    std::vector<int> ids = VisibleIDs();
    ASSERT_EQ(ids.size(), 100u);
    EXPECT_EQ(ids.front(), 100);
    EXPECT_EQ(ids.back(), 199);
    EXPECT_EQ(table_->RecordCount(), 100);
    table_->CancelRange();
    EXPECT_FALSE(table_->GetRanged());
    EXPECT_EQ(int(VisibleIDs().size()), kRows);
}

TEST_F(TableComponent, RangeOnASecondaryIndexUsesItsLeadingField) {
    table_->SetIndexName("ByCity");
    // The index is on CITY and NAME, but one value bounds just the city and leaves the name free.
    // Oulu is the city of IDs with remainder 3, so 1000 / 5 = 200 rows qualify.
    table_->SetRange({Variant("Oulu")}, {Variant("Oulu")});
    std::vector<int> ids = VisibleIDs();
    EXPECT_EQ(ids.size(), size_t(kRows / 5));
    for (int id : ids) EXPECT_EQ(Cities()[size_t(id) % 5], "Oulu");
}

TEST_F(TableComponent, FilterWithAWildcardShowsTheMatchingNames) {
    table_->SetFilterText("NAME = 'Smi*'");
    EXPECT_EQ(int(VisibleIDs().size()), kRows) << "the text alone filters nothing";
    table_->SetFiltered(true);
    std::vector<int> ids = VisibleIDs();
    ASSERT_EQ(ids.size(), size_t(kRows / 10));
    for (int id : ids) EXPECT_EQ(id % 10, 0);
    // The table is already filtered, so a new text takes effect without switching the filter off
    // and on.
    table_->SetFilterText("CITY = 'Turku'");
    EXPECT_EQ(VisibleIDs().size(), size_t(kRows / 5)) << "a condition an index answers";
    table_->SetFiltered(false);
    EXPECT_EQ(int(VisibleIDs().size()), kRows);
}

TEST_F(TableComponent, FilterRecordEventJudgesEachRecord) {
    // The handler reads the ID through the data set it is handed, whose fields show the record
    // being judged at that moment.
    table_->SetOnFilterRecord([](vcl::TDataSet* dataSet, bool& accept) {
        accept = dataSet->FieldByName("ID")->AsInteger() % 250 == 0;
    });
    table_->SetFiltered(true);
    EXPECT_EQ(VisibleIDs(), (std::vector<int>{250, 500, 750, 1000}));
}

TEST_F(TableComponent, FindNextSearchesWithTheFilterTextOfAnUnfilteredTable) {
    // The search runs in ID order. After row 50 the next name that begins with "Smith 5" is "Smith
    // 500", because rows 51 to 59 are named Person and row 60 is "Smith 60".
    table_->SetFilterText("NAME = 'Smith 5*'");
    ASSERT_TRUE(table_->FindFirst());
    EXPECT_EQ(CurrentID(), 50);
    ASSERT_TRUE(table_->FindNext());
    EXPECT_EQ(CurrentID(), 500);
    EXPECT_FALSE(table_->Filtered());
    table_->Next();
    EXPECT_EQ(CurrentID(), 501) << "the table itself stays unfiltered";
}

TEST_F(TableComponent, LocateFindsCaseInsensitiveAndPartialKeys) {
    struct Case {
        const char* value;
        vcl::TLocateOptions options;
        bool found;
        int id;
    };
    // Without options, both case and full length must match. "Smith 99" as a partial key can only
    // mean row 990, since row 99 is "Person 99".
    const Case cases[] = {
        {"Person 77", {}, true, 77},
        {"person 77", {}, false, 0},
        {"person 77", vcl::TLocateOptions{vcl::loCaseInsensitive}, true, 77},
        {"Smith 99", vcl::TLocateOptions{vcl::loPartialKey}, true, 990},
        {"smith 99", vcl::TLocateOptions{vcl::loCaseInsensitive, vcl::loPartialKey}, true, 990},
        {"Nobody", vcl::TLocateOptions{vcl::loPartialKey}, false, 0},
    };
    for (const Case& c : cases) {
        // Starting from row 1 keeps a hit of the previous case from passing as the result of this
        // one.
        table_->First();
        EXPECT_EQ(table_->Locate("NAME", Variant(c.value), c.options), c.found) << c.value;
        if (c.found) {
            EXPECT_EQ(CurrentID(), c.id) << c.value;
        }
    }
    // Several fields are separated by semicolons and take an array with one value for each, in the
    // same order.
    EXPECT_TRUE(table_->Locate("CITY;NAME", Variant::Array({Variant("Oulu"), Variant("Person 3")}), {}));
    EXPECT_EQ(CurrentID(), 3);
}

TEST_F(TableComponent, LookupLeavesThePositionAlone) {
    table_->First();
    // The value comes back as the result and the cursor stays on row 1. For ID 42 the city is
    // entry 42 % 5 = 2.
    const Variant city = table_->Lookup("ID", Variant(int32_t(42)), "CITY");
    EXPECT_EQ(city.ToString(), Cities()[42 % 5]);
    EXPECT_EQ(CurrentID(), 1);
}

TEST_F(TableComponent, FindKeyAndFindNearestOnTheCurrentIndex) {
    EXPECT_TRUE(table_->FindKey({Variant(int32_t(500))}));
    EXPECT_EQ(CurrentID(), 500);
    table_->Next();
    EXPECT_EQ(CurrentID(), 501);
    EXPECT_FALSE(table_->FindKey({Variant(int32_t(5000))}));
    EXPECT_EQ(CurrentID(), 501) << "a failed search keeps the record";

    table_->SetIndexName("ByName");
    // No name equals "Smith 5", so the cursor goes to the first key that follows it in the index,
    // "Smith 50".
    table_->FindNearest({Variant("Smith 5")});
    EXPECT_EQ(table_->FieldByName("NAME")->AsString(), "Smith 50");
    EXPECT_TRUE(table_->FindKey({Variant("smith 120")})) << "the index ignores case";
    EXPECT_EQ(CurrentID(), 120);
    try {
        // ByName has a single field, so a second value has no place in the key. The call throws
        // instead of ignoring it.
        table_->FindKey({Variant("a"), Variant("b")});
        FAIL() << "more values than index fields";
    } catch (const vcl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field index out of range");
    }
}

// Opened exclusive on a secondary index: the index definitions come from the
// table's one cursor, and lookups see the table's own writes at once.
TEST_F(TableComponent, AnExclusiveTableOpensOnASecondaryIndexAndFindsItsOwnWrites) {
    // The table is closed while its exclusive mode and index change, so that the next Open starts
    // with both.
    table_->Close();
    table_->SetExclusive(true);
    table_->SetIndexName("ByName");
    ASSERT_NO_THROW(table_->Open());
    EXPECT_EQ(table_->IndexName(), "ByName");
    ASSERT_TRUE(table_->FindKey({Variant("Smith 120")}));
    EXPECT_EQ(CurrentID(), 120);

    TQDBTable other;
    other.SetDatabaseName(database_->DatabaseName());
    other.SetTableName("people");
    EXPECT_ANY_THROW(other.Open()) << "an exclusive table has no second opener";

    table_->Edit();
    table_->FieldByName("NAME")->SetAsString("Renamed 120");
    table_->Post();
    // The rename must take the old key out of ByName as well as put the new one in. A leftover
    // entry would make this search succeed.
    EXPECT_FALSE(table_->FindKey({Variant("Smith 120")}));
    ASSERT_TRUE(table_->FindKey({Variant("Renamed 120")}));
    EXPECT_EQ(CurrentID(), 120);
    table_->Append();
    table_->FieldByName("ID")->SetAsInteger(kRows + 1);
    table_->FieldByName("NAME")->SetAsString("Newcomer");
    table_->FieldByName("CITY")->SetAsString("Oulu");
    table_->Post();
    ASSERT_TRUE(table_->FindKey({Variant("Newcomer")}));
    EXPECT_EQ(CurrentID(), kRows + 1);
    table_->SetIndexName("");
    ASSERT_TRUE(table_->FindKey({Variant(int32_t(kRows + 1))}));
    EXPECT_EQ(table_->FieldByName("NAME")->AsString(), "Newcomer");
    // Removing the added row brings the count back to kRows, which the second opener checks at the
    // end along with the missing name.
    table_->Delete();
    EXPECT_FALSE(table_->FindKey({Variant(int32_t(kRows + 1))}));
    table_->Close();

    // Shared again: another opener reads what the exclusive one wrote.
    table_->SetExclusive(false);
    table_->Open();
    // The same component that was refused above now opens, since the first one reopened in shared
    // mode.
    other.Open();
    other.SetIndexName("ByName");
    ASSERT_TRUE(other.FindKey({Variant("Renamed 120")}));
    EXPECT_EQ(other.FieldByName("ID")->AsInteger(), 120);
    EXPECT_FALSE(other.FindKey({Variant("Newcomer")}));
    EXPECT_EQ(other.RecordCount(), kRows);
}

TEST_F(TableComponent, SwitchingIndexesChangesTheOrderAndKeepsTheRecord) {
    ASSERT_TRUE(table_->FindKey({Variant(int32_t(333))}));
    table_->SetIndexName("ByName");
    // The new order starts at the record that was current, not at the first row of the index.
    EXPECT_EQ(CurrentID(), 333);
    std::vector<std::string> names;
    for (table_->First(); !table_->Eof(); table_->Next()) names.push_back(table_->FieldByName("NAME")->AsString());
    ASSERT_EQ(int(names.size()), kRows);
    // Names sort as text, so "Person 101" comes before "Person 11". ByName ignores case, but these
    // names are capitalised alike, so the byte order of std::string agrees with it.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    table_->SetIndexFieldNames("CITY;NAME");
    // Choosing an index by its fields leaves the index name empty, although the rows follow CITY
    // and NAME. The empty name is also how the primary index is selected below.
    EXPECT_EQ(table_->IndexName(), "");
    table_->First();
    EXPECT_EQ(table_->FieldByName("CITY")->AsString(), "Espoo");
    table_->SetIndexName("");
    table_->First();
    EXPECT_EQ(CurrentID(), 1);
    std::vector<std::string> indexNames;
    table_->GetIndexNames(indexNames);
    EXPECT_EQ(indexNames, (std::vector<std::string>{"", "ByName", "ByCity"}));
}

TEST_F(TableComponent, BookmarksReturnToTheirRecordInAnyIndex) {
    ASSERT_TRUE(table_->FindKey({Variant(int32_t(640))}));
    const vcl::TBookmark mark = table_->GetBookmark();
    table_->First();
    EXPECT_TRUE(table_->BookmarkValid(mark.data()));
    table_->GotoBookmark(mark);
    EXPECT_EQ(CurrentID(), 640);
    table_->Next();
    const vcl::TBookmark later = table_->GetBookmark();
    // The result is negative because row 640 comes before row 641. Null pointers are accepted: two
    // are equal, and a single one counts as greater than a real bookmark.
    EXPECT_EQ(table_->CompareBookmarks(mark.data(), later.data()), -1);
    EXPECT_EQ(table_->CompareBookmarks(nullptr, nullptr), 0);
    EXPECT_EQ(table_->CompareBookmarks(nullptr, mark.data()), 1);
    EXPECT_EQ(table_->CompareBookmarks(mark.data(), nullptr), -1);
}

TEST_F(TableComponent, EditPostAndCancelRunTheirEventsInOrder) {
    std::vector<std::string> events;
    // The returned handler runs after this call has ended, so it holds its own copy of the name
    // pointer. The events list is held by reference, so that all six handlers add to the same one.
    auto record = [&](const char* name) { return [&events, name](vcl::TDataSet*) { events.push_back(name); }; };
    table_->BeforeEdit = record("BeforeEdit");
    table_->AfterEdit = record("AfterEdit");
    table_->BeforePost = record("BeforePost");
    table_->AfterPost = record("AfterPost");
    table_->BeforeCancel = record("BeforeCancel");
    table_->AfterCancel = record("AfterCancel");

    ASSERT_TRUE(table_->FindKey({Variant(int32_t(10))}));
    table_->Edit();
    table_->FieldByName("NAME")->SetAsString("Smithson Ä");
    table_->Post();
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}));

    events.clear();
    table_->Edit();
    table_->FieldByName("NAME")->SetAsString("Thrown away");
    table_->Cancel();
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}));
    EXPECT_EQ(table_->FieldByName("NAME")->AsString(), "Smithson Ä");

    // Reopening reads the record from the table again, so the check cannot be met by a value still
    // held in the component's buffer.
    table_->Close();
    table_->Open();
    ASSERT_TRUE(table_->FindKey({Variant(int32_t(10))}));
    EXPECT_EQ(table_->FieldByName("NAME")->AsString(), "Smithson Ä") << "the post reached the table";
}

TEST_F(TableComponent, DeleteAndInsertKeepTheIndexesInStep) {
    ASSERT_TRUE(table_->FindKey({Variant(int32_t(20))}));
    table_->Delete();
    EXPECT_EQ(table_->RecordCount(), kRows - 1);
    // The row after the deleted one becomes current.
    EXPECT_EQ(CurrentID(), 21);
    table_->Insert();
    table_->FieldByName("ID")->SetAsInteger(5000);
    // "Aaron" sorts before every Person and Smith, so it must come first in ByName if the insert
    // reached that index.
    table_->FieldByName("NAME")->SetAsString("Aaron");
    table_->Post();
    table_->SetIndexName("ByName");
    table_->First();
    EXPECT_EQ(table_->FieldByName("NAME")->AsString(), "Aaron");
    // ID is not a field of the active index, so this search has to work without its help, and it
    // must not find the deleted row.
    EXPECT_FALSE(table_->Locate("ID", Variant(int32_t(20)), {}));
}

TEST_F(TableComponent, ADuplicateKeyFailsThePostWithTheEngineError) {
    table_->Append();
    table_->FieldByName("ID")->SetAsInteger(7);
    // The key is checked when the row is posted, not when the field is set. The failed Post leaves
    // the table in insert mode, and Cancel below drops the row.
    try {
        table_->Post();
        FAIL() << "duplicate primary key";
    } catch (const EQDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode(), QDB_KEYVIOL);
    }
    table_->Cancel();
    EXPECT_EQ(table_->RecordCount(), kRows);
}

TEST_F(TableComponent, KeyAndFieldMisuseGiveTheirMessages) {
    struct Case {
        std::function<void()> act;
        std::string message;
    };
    const Case cases[] = {
        {[&] { table_->FieldByName("NAME")->SetAsString("x"); }, "Table is not in edit or insert mode"},
        {[&] {
             // SetKey opens the key buffer, which accepts just the fields of the current index,
             // here ID. The state has to be cancelled before the error is passed on, or the check
             // for browse mode after the case would fail.
             table_->SetKey();
             try {
                 table_->FieldByName("NAME")->SetAsString("x");
             } catch (...) {
                 table_->Cancel();
                 throw;
             }
         },
         "Field 'NAME' is not in the current index"},
        {[&] { table_->Locate("", Variant(1), {}); }, "No fields specified for locate"},
        {[&] { table_->SetKeyFieldCount(1); }, "Table is not in edit or insert mode"},
    };
    for (const Case& c : cases) {
        try {
            c.act();
            // A non-fatal failure, so the remaining cases still run when one of them throws
            // nothing.
            ADD_FAILURE() << c.message;
        } catch (const vcl::EDatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(table_->State(), vcl::dsBrowse);
    }
}

// Master and detail are two components on the same table. The master's CITY is matched with the
// first field of the detail's index, so placing the master on row 4 leaves the 200 rows whose ID
// has remainder 4.
TEST_F(TableComponent, MasterFieldsLimitTheDetailToTheMasterKey) {
    TQDBTable master;
    master.SetDatabaseName(database_->DatabaseName());
    master.SetTableName("people");
    master.Open();
    vcl::TDataSource source;
    source.SetDataSet(&master);
    table_->SetIndexName("ByCity");
    table_->SetMasterFields("CITY");
    table_->SetMasterSource(&source);
    ASSERT_TRUE(master.FindKey({Variant(int32_t(4))}));
    std::vector<int> ids = VisibleIDs();
    EXPECT_EQ(ids.size(), size_t(kRows / 5));
    for (int id : ids) EXPECT_EQ(id % 5, 4);
    // The source and the master are locals, while the detail belongs to the fixture and lives on
    // after them, so the link is cut before they are destroyed.
    table_->SetMasterSource(nullptr);
}

TEST_F(TableComponent, TheTableNameCanCarryItsDirectory) {
    TQDBTable other;
    // The part before the last slash becomes the database name, so the table opens from a
    // directory without a database component.
    other.SetTableName(dir_.Path() + "/people");
    EXPECT_EQ(other.DatabaseName(), dir_.Path());
    EXPECT_EQ(other.TableName(), "people");
    other.Open();
    EXPECT_EQ(other.RecordCount(), kRows);
    EXPECT_THROW(other.SetTableName("people2"), vcl::EDatabaseError) << "only while closed";
}

TEST_F(TableComponent, FieldDefinitionsComeFromTheTable) {
    TQDBFieldDefs& defs = table_->QDBFieldDefs();
    ASSERT_EQ(defs.Count(), 3);
    EXPECT_EQ(defs.Items(1)->Name(), "NAME");
    EXPECT_EQ(defs.Items(1)->DataType(), vcl::ftString);
    EXPECT_EQ(defs.Items(1)->Size(), 30);
    EXPECT_EQ(defs.Items(0)->DataType(), vcl::ftInteger);
    // The index definitions are read from the table here, before Find looks for one by name.
    table_->IndexDefs().Update();
    TQDBIndexDef* byCity = table_->IndexDefs().Find("ByCity");
    EXPECT_EQ(byCity->Fields(), "CITY;NAME");
    // The leading field is enough for a match: CITY alone finds the index on CITY and NAME.
    EXPECT_EQ(table_->IndexDefs().GetIndexForFields("CITY", false), byCity);
    EXPECT_TRUE(table_->IndexDefs().Items(0)->Options().Contains(vcl::ixPrimary));
}

}  // namespace
}  // namespace qdb::componenttest

namespace qdb::componenttest {
namespace {

TEST_F(TableComponent, AFilterSetBeforeOpeningIsInForceAtOnce) {
    table_->Close();
    table_->SetFilterText("ID > 990");
    table_->SetFiltered(true);
    table_->Open();
    EXPECT_EQ(VisibleIDs(), (std::vector<int>{991, 992, 993, 994, 995, 996, 997, 998, 999, 1000}));
    // This count takes the filter into account: IDs 991 to 1000 make 10.
    EXPECT_EQ(table_->GetFilterRecordCount(), 10);
}

TEST_F(TableComponent, ClosingTheDatabaseClosesItsTables) {
    EXPECT_TRUE(table_->Active());
    database_->Close();
    EXPECT_FALSE(table_->Active());
    // Opening the table is enough to connect the closed database again, with no call to the
    // database itself.
    table_->Open();
    EXPECT_TRUE(database_->Connected()) << "the table opens its database again";
}

}  // namespace
}  // namespace qdb::componenttest

namespace qdb::componenttest {
namespace {

TEST_F(TableComponent, ProviderParametersSetARangeOnTheLeadingIndexFields) {
    EXPECT_EQ(table_->PSGetKeyFields(), "ID");
    std::unique_ptr<vcl::TIndexDef> order = table_->PSGetDefaultOrder();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->Fields(), "ID");
    vcl::TParams params;
    // The parameter has no name, so it is its position that ties it to the first field of the
    // index. One value gives a range with equal bounds, here just ID 42.
    params.CreateParam(vcl::ftInteger, "", vcl::ptInput)->SetValue(Variant(int32_t(42)));
    table_->PSSetParams(&params);
    EXPECT_EQ(VisibleIDs(), std::vector<int>{42});
    // A null list lifts the range, and all the rows count again.
    table_->PSSetParams(nullptr);
    EXPECT_EQ(table_->RecordCount(), kRows);
    // Of the three indexes, the primary is the one that is unique.
    EXPECT_EQ(table_->PSGetIndexDefs(vcl::TIndexOptions{vcl::ixUnique})->Count(), 1);
}

}  // namespace
}  // namespace qdb::componenttest

namespace qdb::componenttest {
namespace {

TEST_F(TableComponent, ClosingDuringAnEditReleasesTheRecordLock) {
    ASSERT_TRUE(table_->FindKey({Variant(int32_t(8))}));
    table_->Edit();
    table_->FieldByName("NAME")->SetAsString("Not kept");
    // The lock has to be met from another session, so the second table gets a session and a
    // database of its own over the same directory. The session is declared before the database
    // that points to it and is therefore destroyed after it.
    TQDBSession session;
    session.SetSessionName("Second");
    // A single retry and a short wait make the expected lock conflict fail quickly.
    session.SetLockRetryCount(1);
    session.SetLockWaitTime(1);
    TQDBDatabase other(&session);
    other.SetDatabaseName("Other");
    other.SetDirectory(dir_.Path());
    TQDBTable second;
    second.SetSessionName("Second");
    second.SetDatabaseName("Other");
    second.SetTableName("people");
    second.Open();
    ASSERT_TRUE(second.FindKey({Variant(int32_t(8))}));
    EXPECT_THROW(second.Edit(), EQDBEngineError) << "the first session holds the record";
    // Closing without a Post drops the change and the lock together. The next Edit would throw if
    // the lock were still held, and the name it shows is the old one.
    table_->Close();
    second.Edit();
    EXPECT_EQ(second.FieldByName("NAME")->AsString(), "Person 8");
    second.Cancel();
}

TEST_F(TableComponent, CopyOnAppendStartsAnInsertFromTheCurrentRecordAndGotoCurrentFollowsAnother) {
    table_->CopyOnAppend = true;
    ASSERT_TRUE(table_->FindKey({Variant(int32_t(12))}));
    // Row 12 is current when the insert begins, so the new record starts with its city, entry 12 %
    // 5 = 2, before any field is set.
    table_->Insert();
    EXPECT_EQ(table_->FieldByName("CITY")->AsString(), Cities()[12 % 5]);
    table_->Cancel();
    TQDBTable other;
    other.SetDatabaseName(database_->DatabaseName());
    // The name differs in case from the fixture's "people", and GotoCurrent still accepts both
    // components as being on the same table.
    other.SetTableName("PEOPLE");
    other.Open();
    ASSERT_TRUE(other.FindKey({Variant(int32_t(444))}));
    table_->GotoCurrent(other);
    EXPECT_EQ(CurrentID(), 444);
}

}  // namespace
}  // namespace qdb::componenttest
