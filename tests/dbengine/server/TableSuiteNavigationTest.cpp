// Navigation, edits and locks of a table component, the same on a local database
// and through a loopback server.
#include <algorithm>
#include <numeric>

#include "TableSuiteSupport.h"
#include "dbengine/error/EngineErrorCodes.h"

namespace qdb::tablesuite {
namespace {

// Moves a table component through rows whose IDs run from 1, so that position, record number and
// ID can be checked against each other. IDs walks a whole table, while GoTo puts the cursor on one
// row before an edit or delete. The locking tests open a second connection and a second component
// on the same table, and expect errors until the first one posts or unlocks.
constexpr int kNavigationRows = 60;

class TableSuiteNavigation : public TableSuite {};

// Finds the row by walking: finding by key is not what this file is about.
bool GoTo(TQDBTable& table, int id) {
    // Leaves the cursor on the row when found. On a miss it has walked to the end, so callers
    // assert the result before they edit or delete.
    for (table.First(); !table.Eof(); table.Next())
        if (TableSuite::CurrentIDOf(table) == id) return true;
    return false;
}

std::vector<int> OneTo(int n) {
    // OneTo(3) gives 1, 2, 3. A negative count would turn into a huge size in the cast.
    std::vector<int> ids(static_cast<size_t>(n));
    std::iota(ids.begin(), ids.end(), 1);
    return ids;
}

TEST_P(TableSuiteNavigation, WalksEveryRowBothWaysInPrimaryOrder) {
    MakePeopleTable("people", kNavigationRows);
    TQDBTable& table = NewTable("people");
    table.Open();
    EXPECT_EQ(table.RecordCount(), kNavigationRows);
    EXPECT_EQ(IDs(table), OneTo(kNavigationRows));
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(CurrentID(table), kNavigationRows) << "the last step stays on the last row";

    table.Last();
    EXPECT_EQ(CurrentID(table), kNavigationRows);
    std::vector<int> backwards;
    // Each ID is stored before the step back. Row 1 is therefore included, and the Prior that
    // can't move from it raises Bof and ends the loop with 60 entries.
    for (; !table.Bof(); table.Prior()) backwards.push_back(CurrentID(table));
    std::vector<int> expected = OneTo(kNavigationRows);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(backwards, expected);
    EXPECT_EQ(CurrentID(table), 1);
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), NameOf(1));
    EXPECT_EQ(table.FieldByName("CITY")->AsString(), CityOf(1));
}

TEST_P(TableSuiteNavigation, MovesByRecordNumbersAndComesBackToBookmarks) {
    MakePeopleTable("people", kNavigationRows);
    TQDBTable& table = NewTable("people");
    table.Open();
    table.First();
    EXPECT_EQ(table.RecNo(), 1);
    // MoveBy returns the rows really moved: 1 + 9 is row 10, and 10 - 4 is row 6.
    EXPECT_EQ(table.MoveBy(9), 9);
    EXPECT_EQ(CurrentID(table), 10);
    EXPECT_EQ(table.RecNo(), 10);
    EXPECT_EQ(table.MoveBy(-4), -4);
    EXPECT_EQ(CurrentID(table), 6);
    // Past either end the move stops on the last row it reached.
    table.MoveBy(kNavigationRows * 2);
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(CurrentID(table), kNavigationRows);

    // In primary order the IDs have no gaps, so record number 25 is ID 25.
    table.SetRecNo(25);
    EXPECT_EQ(CurrentID(table), 25);
    const vcl::TBookmark mark = table.GetBookmark();
    table.First();
    EXPECT_EQ(CurrentID(table), 1);
    // Asserted, because going to a bookmark that is not valid would make the checks after it
    // meaningless.
    ASSERT_TRUE(table.BookmarkValid(mark.data()));
    table.GotoBookmark(mark);
    EXPECT_EQ(CurrentID(table), 25);
    EXPECT_EQ(table.RecNo(), 25);

    // A secondary index orders by its fields; record numbers follow it.
    table.SetIndexName("ByName");
    table.First();
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), NameOf(1));
    table.Last();
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "Smith 60");
    EXPECT_EQ(table.RecNo(), kNavigationRows);
    EXPECT_EQ(table.RecordCount(), kNavigationRows);
}

TEST_P(TableSuiteNavigation, AppendsEditsCancelsAndDeletesRows) {
    MakePeopleTable("people", 5);
    TQDBTable& table = NewTable("people");
    table.Open();

    // ID 7 goes in before ID 6, so the walk below shows that key order decides, not order of
    // arrival. CITY stays unset and must read back as null.
    table.Append();
    table.FieldByName("ID")->SetAsInteger(7);
    table.FieldByName("NAME")->SetAsString("Seitsemäs");
    table.Post();
    EXPECT_EQ(CurrentID(table), 7) << "the new row is current after the post";
    table.Insert();
    table.FieldByName("ID")->SetAsInteger(6);
    table.FieldByName("NAME")->SetAsString("Kuudes");
    table.Post();
    EXPECT_EQ(table.RecordCount(), 7);
    EXPECT_EQ(IDs(table), OneTo(7));

    // An edit that is cancelled leaves the row as it was.
    ASSERT_TRUE(GoTo(table, 3));
    table.Edit();
    table.FieldByName("NAME")->SetAsString("Ei jää");
    table.Cancel();
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), NameOf(3));

    table.Edit();
    table.FieldByName("NAME")->SetAsString("Kolmas");
    table.FieldByName("CITY")->SetAsString("Lahti");
    table.Post();
    EXPECT_EQ(CurrentID(table), 3);

    ASSERT_TRUE(GoTo(table, 4));
    table.Delete();
    // Seven rows less ID 4 leaves six.
    EXPECT_EQ(CurrentID(table), 5) << "the row after the deleted one is current";
    EXPECT_EQ(table.RecordCount(), 6);

    // A duplicate key is refused and the table keeps its rows.
    table.Append();
    table.FieldByName("ID")->SetAsInteger(5);
    EXPECT_EQ(ErrorOf([&] { table.Post(); }), QDB_KEYVIOL);
    // The refused post leaves the component in its append, so the row must be cancelled before
    // moving on.
    table.Cancel();

    // What another table component of the session reads back.
    TQDBTable& other = NewTable("people");
    other.Open();
    EXPECT_EQ(IDs(other), (std::vector<int>{1, 2, 3, 5, 6, 7}));
    ASSERT_TRUE(GoTo(other, 3));
    EXPECT_EQ(other.FieldByName("NAME")->AsString(), "Kolmas");
    EXPECT_EQ(other.FieldByName("CITY")->AsString(), "Lahti");
    ASSERT_TRUE(GoTo(other, 7));
    EXPECT_EQ(other.FieldByName("NAME")->AsString(), "Seitsemäs");
    EXPECT_TRUE(other.FieldByName("CITY")->IsNull());
}

TEST_P(TableSuiteNavigation, ARowBeingEditedIsLockedForAnotherSession) {
    MakePeopleTable("people", 10);
    TQDBTable& table = NewTable("people");
    table.Open();
    ASSERT_TRUE(GoTo(table, 8));
    // Edit takes the row lock, and it is held until the Post below.
    table.Edit();
    table.FieldByName("NAME")->SetAsString("Muutettu");

    TSuiteConnection& second = Connect();
    TQDBTable& theirs = NewTable("people", &second);
    theirs.Open();
    ASSERT_TRUE(GoTo(theirs, 8));
    // Editing and deleting both need the row lock, so both fail with the same error.
    EXPECT_EQ(ErrorOf([&] { theirs.Edit(); }), QDB_RECLOCKFAILED);
    EXPECT_EQ(ErrorOf([&] { theirs.Delete(); }), QDB_RECLOCKFAILED);
    // Another row is free.
    ASSERT_TRUE(GoTo(theirs, 9));
    // Succeeds because the lock covers one row, not the table; Cancel gives this lock back.
    theirs.Edit();
    theirs.Cancel();

    table.Post();
    ASSERT_TRUE(GoTo(theirs, 8));
    // Reads the row again after the other session's post, so the edit starts from the new name.
    theirs.Refresh();
    theirs.Edit();
    EXPECT_EQ(theirs.FieldByName("NAME")->AsString(), "Muutettu");
    theirs.Delete();
    EXPECT_EQ(theirs.RecordCount(), 9);
}

TEST_P(TableSuiteNavigation, TableLockKeepsAnotherSessionOut) {
    MakePeopleTable("people", 3);
    TQDBTable& table = NewTable("people");
    table.Open();
    table.LockTable();

    TSuiteConnection& second = Connect();
    TQDBTable& theirs = NewTable("people", &second);
    // Opening works despite the table lock; what the lock refuses is a second lock.
    theirs.Open();
    EXPECT_EQ(ErrorOf([&] { theirs.LockTable(); }), QDB_LOCKED);
    table.UnlockTable();
    // The call that failed before now passes; an error here would be thrown and fail the test.
    theirs.LockTable();
    theirs.UnlockTable();
}

// Without this the parameterized tests would have no places to run in.
INSTANTIATE_TEST_SUITE_P(LocalAndRemote, TableSuiteNavigation, Places(), PlaceName);

}  // namespace
}  // namespace qdb::tablesuite
