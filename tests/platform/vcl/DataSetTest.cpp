// The dataset's state machine and buffer ring over the in-memory dataset.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "MemoryDataSet.h"
#include "platform/vcl/DB.h"

using namespace vcl;
using testing_vcl::MemoryDataSet;

namespace {

// A link that shows a window of rows, as a grid does, and counts what it hears.
class GridLink : public TDataLink {
  public:
    // The counters start at zero and are never reset, so a test either attaches a fresh link and
    // compares with zero or saves a sum first and compares with that.
    int changes = 0;
    int scrolls = 0;
    int recordChanges = 0;
    // Collects the ID of each buffered row by moving the link's own active record from 0 to
    // RecordCount() - 1 and reading the field through the dataset, which answers for the row the
    // link points at. It does not navigate the dataset, so the window stays where it is.
    std::vector<int> Rows(TDataSet& ds) {
        std::vector<int> ids;
        const int saved = ActiveRecord();
        for (int i = 0; i < RecordCount(); ++i) {
            SetActiveRecord(i);
            ids.push_back(ds.FieldByName("ID")->AsInteger());
        }
        // Without this the dataset would go on reading the last row of the window, and a later
        // Id() would return that row's ID.
        SetActiveRecord(saved);
        return ids;
    }

  protected:
    void DataSetChanged() override { ++changes; }
    void DataSetScrolled(int) override { ++scrolls; }
    void RecordChanged(TField*) override { ++recordChanges; }
};

// Each test starts on the first of ten posted records, in browse state, with no link attached.
// Tests that need a window of rows create a GridLink and call Attach.
class DataSetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument makes ID required, so a record without one can't be posted; NAME and
        // BALANCE may stay empty.
        ds.Define("ID", ftInteger, 0, true);
        ds.Define("NAME", ftString, 10);
        ds.Define("BALANCE", ftFloat);
        ds.Open();
        // IDs run 1 to 10 in storage order, so in the untouched data a record's ID equals its
        // one-based record number. Appending leaves the cursor on the last record, hence the First
        // that follows.
        for (int i = 1; i <= 10; ++i) ds.AppendRecord({i, "Name " + std::to_string(i), i * 1.5});
        ds.First();
    }

    // Reads the rows behind the cursor, so it shows what was posted and in which order without
    // moving the dataset. std::stoi throws on text that is no number, so each stored row needs an
    // ID before this is called.
    std::vector<int> StoredIds() {
        std::vector<int> ids;
        for (int i = 0; i < ds.RowCount(); ++i) ids.push_back(std::stoi(ds.Stored(i, "ID")));
        return ids;
    }

    int Id() { return ds.FieldByName("ID")->AsInteger(); }

    // Joins the grid to the dataset through the fixture's source, showing rows at a time.
    void Attach(GridLink& grid, int rows = 1) {
        grid.SetBufferCount(rows);
        source.SetDataSet(&ds);
        grid.SetDataSource(&source);
    }

    // Members are destroyed in reverse order, so the source goes before the dataset it points to,
    // and a grid local to a test goes before both.
    MemoryDataSet ds;
    TDataSource source;
};

// Counts from one end to the other with both ends included, downwards when from is the larger:
// Range(10, 1) gives 10, 9 and so on to 1. Equal ends give one element, so the result is never
// empty.
std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i) v.push_back(i);
    return v;
}

// Three buffers for ten records mean that the ring must drop and fetch rows during the walk, in
// both directions. The loops would pass trivially if every record fitted in the buffers.
TEST_F(DataSetTest, NavigatesEveryRecordBothWaysWithMoreRowsThanBuffers) {
    GridLink grid;
    Attach(grid, 3);
    EXPECT_EQ(ds.BufferCount(), 3);

    std::vector<int> forward;
    // Next on record 10 has nowhere to go: it sets Eof and stays. The body therefore runs once per
    // record, and the ID read after the loop is still 10.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        forward.push_back(Id());
        // RecNo counts from one, so after the push it equals the number of records visited so far.
        EXPECT_EQ(ds.RecNo(), forward.size());
        EXPECT_LE(ds.RecordCountInBuffers(), 3);
    }
    EXPECT_EQ(forward, Range(1, 10));
    EXPECT_EQ(Id(), 10);  // Eof stays on the last record

    std::vector<int> backward;
    for (ds.Last(); !ds.Bof(); ds.Prior()) backward.push_back(Id());
    EXPECT_EQ(backward, Range(10, 1));
    EXPECT_EQ(ds.RecordCount(), 10);

    // Opening shows the first record at once.
    ds.Close();
    ds.Open();
    EXPECT_EQ(Id(), 1);
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(grid.Rows(ds), (std::vector<int>{1, 2, 3}));
}

// MoveBy returns the signed distance really moved, which is shorter than asked when an end is in
// the way. Bof and Eof become true once a move runs into that end.
TEST_F(DataSetTest, MoveByStopsAtTheEndsAndReportsTheDistance) {
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.MoveBy(3), 3);
    EXPECT_EQ(Id(), 4);
    EXPECT_FALSE(ds.Bof());
    // From record 4 there are 10 - 4 = 6 steps to the last record, so 6 of the 100 are reported.
    EXPECT_EQ(ds.MoveBy(100), 6);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(Id(), 10);
    EXPECT_EQ(ds.MoveBy(1), 0);
    EXPECT_EQ(ds.MoveBy(-4), -4);
    EXPECT_EQ(Id(), 6);
    // From record 6 the first record is 5 steps back, so the result is -5.
    EXPECT_EQ(ds.MoveBy(-100), -5);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(Id(), 1);
}

// The window slides only as far as it must to keep the active record visible; a move within it
// changes just the active slot.
TEST_F(DataSetTest, GridWindowFollowsTheActiveRecord) {
    GridLink grid;
    Attach(grid, 4);
    ds.First();
    EXPECT_EQ(grid.Rows(ds), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(grid.ActiveRecord(), 0);
    // Record 6 is two rows below the window 1 to 4, so the window slides down by two to 3 to 6 and
    // the active record ends in the bottom slot, index 3.
    ds.MoveBy(5);
    EXPECT_EQ(Id(), 6);
    EXPECT_EQ(grid.ActiveRecord(), 3);
    EXPECT_EQ(grid.Rows(ds), (std::vector<int>{3, 4, 5, 6}));
    // Record 3 is already buffered in the top slot, so the rows stay and the active index drops
    // from 3 to 0.
    ds.MoveBy(-3);
    EXPECT_EQ(grid.ActiveRecord(), 0);
    EXPECT_EQ(grid.Rows(ds), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(Id(), 3);
    ds.Last();
    EXPECT_EQ(grid.Rows(ds), (std::vector<int>{7, 8, 9, 10}));
    EXPECT_EQ(grid.ActiveRecord(), 3);
    // Painting rows leaves the active record where it was.
    EXPECT_EQ(Id(), 10);
}

// A bookmark names a record and not a position. After the delete nine rows remain and row 7 still
// exists, yet the mark for the deleted record is refused.
TEST_F(DataSetTest, BookmarksReturnToTheirRecord) {
    ds.MoveBy(6);
    const TBookmark mark = ds.GetBookmark();
    ASSERT_FALSE(mark.empty());
    ds.First();
    ds.GotoBookmark(mark);
    EXPECT_EQ(Id(), 7);
    EXPECT_TRUE(ds.BookmarkValid(mark.data()));
    ds.Delete();
    // Asking about a stale mark gives false, while going to it throws, so a caller can test first.
    EXPECT_FALSE(ds.BookmarkValid(mark.data()));
    EXPECT_THROW(ds.GotoBookmark(mark), EDatabaseError);
}

// Follows one record through a posted edit and a cancelled one. The field holds the working value,
// OldValue the one from before the edit, and Stored what has reached the rows.
TEST_F(DataSetTest, EditPostAndCancel) {
    ds.MoveBy(2);
    ds.Edit();
    EXPECT_EQ(ds.State(), dsEdit);
    // Entering edit state is not a change in itself; Modified turns true with the first field that
    // is set.
    EXPECT_FALSE(ds.Modified());
    ds.FieldByName("NAME")->SetAsString("Changed");
    EXPECT_TRUE(ds.Modified());
    EXPECT_EQ(ds.FieldByName("NAME")->OldValue().ToString(), "Name 3");
    ds.Post();
    EXPECT_EQ(ds.State(), dsBrowse);
    // Stored counts rows from zero, so row 2 is the record with ID 3.
    EXPECT_EQ(ds.Stored(2, "NAME"), "Changed");
    EXPECT_EQ(Id(), 3);

    ds.Edit();
    ds.FieldByName("NAME")->SetAsString("Dropped");
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("NAME")->AsString(), "Changed");
    EXPECT_EQ(ds.Stored(2, "NAME"), "Changed");

    EXPECT_THROW(ds.FieldByName("NAME")->SetAsString("x"), EDatabaseError);  // browsing
    EXPECT_THROW(ds.Post(), EDatabaseError);
}

// Insert opens an empty record in front of the current one. Posted in front of record 5, ID 99
// takes record number 5 and pushes the old record to number 6, where Next finds it.
TEST_F(DataSetTest, InsertInTheMiddleLandsBeforeTheCurrentRecord) {
    ds.MoveBy(4);
    ASSERT_EQ(Id(), 5);
    ds.Insert();
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_TRUE(ds.FieldByName("ID")->IsNull());
    ds.FieldByName("ID")->SetAsInteger(99);
    ds.Post();
    EXPECT_EQ(Id(), 99);
    EXPECT_EQ(ds.RecNo(), 5);
    EXPECT_EQ(StoredIds(), (std::vector<int>{1, 2, 3, 4, 99, 5, 6, 7, 8, 9, 10}));
    ds.Next();
    EXPECT_EQ(Id(), 5);

    // A cancelled insert leaves the records and the position as they were.
    ds.Insert();
    ds.FieldByName("ID")->SetAsInteger(100);
    ds.Cancel();
    EXPECT_EQ(Id(), 5);
    // Ten original rows plus the posted 99; the cancelled 100 has added nothing.
    EXPECT_EQ(ds.RowCount(), 11);
}

// With no records the cursor is at both ends at once. Insert must still work there, and the
// following Append must land after the first record, which First then confirms by finding ID 1.
TEST_F(DataSetTest, InsertIntoAnEmptyDatasetAndAppend) {
    MemoryDataSet empty;
    empty.Define("ID", ftInteger);
    empty.Open();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.Bof() && empty.Eof());
    empty.Insert();
    empty.FieldByName("ID")->SetAsInteger(1);
    empty.Post();
    empty.Append();
    empty.FieldByName("ID")->SetAsInteger(2);
    empty.Post();
    EXPECT_EQ(empty.FieldByName("ID")->AsInteger(), 2);
    empty.First();
    EXPECT_EQ(empty.FieldByName("ID")->AsInteger(), 1);
    EXPECT_EQ(empty.RecordCount(), 2);
}

// After a delete the following record becomes current: deleting 1 shows 2. At the end there is
// none to follow, so the cursor falls back to the one before: deleting 10 shows 9.
TEST_F(DataSetTest, DeleteAtBothEnds) {
    ds.Delete();
    EXPECT_EQ(Id(), 2);
    ds.Last();
    ds.Delete();
    EXPECT_EQ(Id(), 9);
    EXPECT_EQ(ds.RecordCount(), 8);
    EXPECT_EQ(StoredIds(), Range(2, 9));
    ds.Next();
    EXPECT_TRUE(ds.Eof());
}

// In insert state Delete discards the unposted record and removes no stored row. The cursor ends
// on 10 and not on 1, where the test began, because Append had already moved to the end.
TEST_F(DataSetTest, DeleteWhileInsertingDropsOnlyTheNewRecord) {
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(50);
    ds.Delete();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RowCount(), 10);
    EXPECT_EQ(Id(), 10);
}

// Reading a field of an empty dataset gives null, but deleting from it throws, since there is no
// record to act on.
TEST_F(DataSetTest, DeletingTheOnlyRecordLeavesAnEmptyDataset) {
    MemoryDataSet one;
    one.Define("ID", ftInteger);
    one.Open();
    one.AppendRecord({7});
    one.Delete();
    EXPECT_TRUE(one.IsEmpty());
    EXPECT_TRUE(one.FieldByName("ID")->IsNull());
    EXPECT_THROW(one.Delete(), EDatabaseError);
}

// Records each event by name through one short life of a dataset and compares the whole sequence,
// so an extra, missing or swapped event fails the test.
TEST_F(DataSetTest, EventsFireInTheirOrder) {
    MemoryDataSet t;
    t.Define("ID", ftInteger);
    std::vector<std::string> log;
    // Builds a handler that adds its own name to the log. The name is a pointer to a string
    // literal and may be copied; the log is held by reference and must be alive whenever an event
    // fires.
    auto note = [&log](const char* name) { return [&log, name](TDataSet*) { log.push_back(name); }; };
    t.BeforeOpen = note("BeforeOpen");
    t.AfterOpen = note("AfterOpen");
    t.BeforeClose = note("BeforeClose");
    t.AfterClose = note("AfterClose");
    t.BeforeInsert = note("BeforeInsert");
    t.AfterInsert = note("AfterInsert");
    t.BeforeEdit = note("BeforeEdit");
    t.AfterEdit = note("AfterEdit");
    t.BeforePost = note("BeforePost");
    t.AfterPost = note("AfterPost");
    t.BeforeCancel = note("BeforeCancel");
    t.AfterCancel = note("AfterCancel");
    t.BeforeDelete = note("BeforeDelete");
    t.AfterDelete = note("AfterDelete");
    t.BeforeScroll = note("BeforeScroll");
    t.AfterScroll = note("AfterScroll");
    t.OnNewRecord = note("OnNewRecord");

    // Handlers are assigned before Open, as the opening events would otherwise be missed.
    t.Open();
    t.Append();
    t.FieldByName("ID")->SetAsInteger(1);
    t.Post();
    t.Edit();
    t.Cancel();
    t.Insert();
    t.Cancel();
    t.Delete();
    t.Close();
    // Scroll events accompany the steps that change the current record: Append, Insert, cancelling
    // an insert and Delete. Edit and its Cancel stay on the same record and fire none. Where both
    // occur, the scroll pair begins after the step's own Before event and ends after its After
    // event.
    const std::vector<std::string> expected = {
        "BeforeOpen",   "AfterOpen",                                                   // empty: no scroll
        "BeforeInsert", "BeforeScroll", "OnNewRecord",  "AfterInsert", "AfterScroll",  // Append
        "BeforePost",   "AfterPost",                                                   // Post
        "BeforeEdit",   "AfterEdit",    "BeforeCancel", "AfterCancel",                 // Edit, Cancel
        "BeforeInsert", "BeforeScroll", "OnNewRecord",  "AfterInsert", "AfterScroll",  // Insert
        "BeforeCancel", "BeforeScroll", "AfterCancel",  "AfterScroll",                 // Cancel insert
        "BeforeDelete", "BeforeScroll", "AfterDelete",  "AfterScroll",                 // Delete
        "BeforeClose",  "AfterClose"};
    EXPECT_EQ(log, expected);
}

TEST_F(DataSetTest, RequiredFieldBlocksPostWithItsName) {
    ds.Append();
    ds.FieldByName("NAME")->SetAsString("No id");
    try {
        ds.Post();
        FAIL() << "Post accepted a record without its required field";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'ID' must have a value");
    }
    // A refused Post keeps the dataset in insert state with the entered values, so the missing
    // field can be filled in and the same record posted again below.
    EXPECT_EQ(ds.State(), dsInsert);
    // Once a display label is set, the message shows it in place of the field name.
    ds.FieldByName("ID")->DisplayLabel = "Tunnus";
    // The inner try checks the message and throws again, so that EXPECT_THROW still sees the
    // exception and can check its type.
    EXPECT_THROW(
        try { ds.Post(); } catch (const EDatabaseError& e) {
            EXPECT_STREQ(e.what(), "Field 'Tunnus' must have a value");
            throw;
        },
        EDatabaseError);
    ds.FieldByName("ID")->SetAsInteger(11);
    ds.Post();
    EXPECT_EQ(ds.RowCount(), 11);
}

// The handler's answer decides what becomes of a failed Post: daRetry tries again, daAbort raises
// EAbort and daFail lets the database error through. After the last two the record is still being
// edited.
TEST_F(DataSetTest, ErrorEventsRetryAbortOrFail) {
    struct Case {
        TDataAction answer;
        // How many post attempts the dataset is to fail in this pass.
        int failures;
        bool posted;
        const char* raised;  // "", "abort" or "error"
        int calls;
    };
    // With daRetry and two failures the handler runs twice and the third attempt succeeds, so
    // nothing is raised. The other answers end the Post at the first failure, after one call.
    const Case cases[] = {
        {daRetry, 2, true, "", 2},
        {daAbort, 1, false, "abort", 1},
        {daFail, 1, false, "error", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raised);
        int calls = 0;
        std::string seen;
        // The lambda refers to locals of this pass, so each pass installs its own handler.
        ds.OnPostError = [&](TDataSet* sender, EDatabaseError& e, TDataAction& action) {
            EXPECT_EQ(sender, &ds);
            seen = e.what();
            ++calls;
            action = c.answer;
        };
        ds.First();
        ds.Edit();
        // The name differs in each pass, so finding it in row 0 shows that this pass's Post got
        // through, not an earlier one.
        const std::string name = std::string("Try-") + c.raised;
        ds.FieldByName("NAME")->SetAsString(name);
        ds.FailPosts = c.failures;
        std::string raised;
        try {
            ds.Post();
        } catch (const EAbort&) {
            raised = "abort";
        } catch (const EDatabaseError&) {
            raised = "error";
        }
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(seen, ds.FailureText);
        EXPECT_EQ(ds.Stored(0, "NAME") == name, c.posted);
        EXPECT_EQ(ds.State(), c.posted ? dsBrowse : dsEdit);
        // A changed record left in edit state would be posted by the next pass's First, so it is
        // dropped here.
        if (ds.State() == dsEdit) ds.Cancel();
        ds.FailPosts = 0;
    }
}

// Edit and Delete consult their own error events. The one failed Edit is retried and reaches edit
// state; the failed Delete is answered with daAbort, raises EAbort and leaves the ten rows in
// place.
TEST_F(DataSetTest, EditAndDeleteErrorsGoThroughTheirEvents) {
    int editCalls = 0;
    ds.OnEditError = [&](TDataSet*, EDatabaseError&, TDataAction& action) {
        ++editCalls;
        action = daRetry;
    };
    ds.FailEdits = 1;
    ds.Edit();
    EXPECT_EQ(editCalls, 1);
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Cancel();

    ds.OnDeleteError = [](TDataSet*, EDatabaseError&, TDataAction& action) { action = daAbort; };
    ds.FailDeletes = 1;
    EXPECT_THROW(ds.Delete(), EAbort);
    EXPECT_EQ(ds.RowCount(), 10);
}

// Disabling nests: two DisableControls calls need two EnableControls calls. Everything that
// happened in between reaches the controls as a single change, not as a replay of each move.
TEST_F(DataSetTest, DisableControlsHoldsBackEventsUntilEnabled) {
    GridLink grid;
    Attach(grid);
    int dataChanges = 0;
    source.OnDataChange = [&](TDataSource*, TField*) { ++dataChanges; };
    ds.DisableControls();
    ds.DisableControls();
    ds.Next();
    ds.Last();
    ds.Edit();
    ds.FieldByName("NAME")->SetAsString("Quiet");
    ds.Post();
    ds.EnableControls();
    // One level is still in force, so nothing has been heard. The zero also covers Attach, which
    // triggers none of the three counters.
    EXPECT_EQ(grid.changes + grid.scrolls + grid.recordChanges, 0);
    ds.EnableControls();
    EXPECT_EQ(grid.changes, 1);
    EXPECT_EQ(dataChanges, 1);
    EXPECT_TRUE(grid.Active());
}

// The handler is set before the source gets its dataset, so joining an open dataset is itself
// reported, as the first dsBrowse. Edit, Cancel and Close then add one state each.
TEST_F(DataSetTest, DataSourceFollowsTheDatasetState) {
    GridLink grid;
    std::vector<TDataSetState> states;
    source.OnStateChange = [&](TObject*) { states.push_back(source.State()); };
    source.SetDataSet(&ds);
    grid.SetDataSource(&source);
    ds.Edit();
    EXPECT_TRUE(grid.Editing());
    ds.Cancel();
    ds.Close();
    EXPECT_FALSE(grid.Active());
    EXPECT_EQ(states, (std::vector<TDataSetState>{dsBrowse, dsEdit, dsBrowse, dsInactive}));
    // Freeing the dataset first leaves the source without one.
    auto other = std::make_unique<MemoryDataSet>();
    source.SetDataSet(other.get());
    // The source held a pointer to this dataset; it must be cleared when the dataset goes, or it
    // would dangle.
    other.reset();
    EXPECT_EQ(source.DataSet(), nullptr);
}

TEST_F(DataSetTest, RecNoMovesToTheNumberedRecord) {
    ds.SetRecNo(7);
    EXPECT_EQ(Id(), 7);
    EXPECT_EQ(ds.RecNo(), 7);
}

// The callback reads the candidate row through the dataset it is given and sets accept. Navigation
// and RecordCount then see just the accepted rows, here the five even IDs, until the filter is
// switched off.
TEST_F(DataSetTest, FilterRecordCallbackHidesRows) {
    ds.SetOnFilterRecord(
        [](TDataSet* d, bool& accept) { accept = d->FieldByName("ID")->AsInteger() % 2 == 0; });
    ds.SetFiltered(true);
    std::vector<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(Id());
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 6, 8, 10}));
    EXPECT_EQ(ds.RecordCount(), 5);
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 10);
}

// Locate moves the cursor to the match and returns whether there was one; Lookup returns a field
// of the match and leaves the cursor alone.
TEST_F(DataSetTest, LocateAndLookup) {
    EXPECT_TRUE(ds.Locate("NAME", "name 7", TLocateOptions{loCaseInsensitive}));
    EXPECT_EQ(Id(), 7);
    EXPECT_FALSE(ds.Locate("NAME", "name 7", {}));
    EXPECT_EQ(Id(), 7);  // a failed search does not move
    // Several fields are separated by semicolons, and their values come as an array in the same
    // order, one per field.
    EXPECT_TRUE(ds.Locate("ID;NAME", Variant::Array({3, "Name 3"}), {}));
    EXPECT_EQ(Id(), 3);
    EXPECT_EQ(ds.Lookup("ID", 9, "NAME").ToString(), "Name 9");
    // No match gives a null value and not an exception.
    EXPECT_TRUE(ds.Lookup("ID", 99, "NAME").IsNull());
    EXPECT_EQ(Id(), 3);  // a lookup does not move either
}

TEST_F(DataSetTest, NewRecordHandlerFillsDefaultsOrUndoesTheInsert) {
    ds.OnNewRecord = [](TDataSet* d) { d->FieldByName("NAME")->SetAsString("Uusi"); };
    ds.Append();
    EXPECT_EQ(ds.FieldByName("NAME")->AsString(), "Uusi");
    EXPECT_FALSE(ds.Modified());  // defaults alone are not a change
    ds.Cancel();
    EXPECT_EQ(Id(), 10);
    ds.First();
    ds.MoveBy(2);
    // A handler that throws undoes the whole insert: the error reaches the caller, and the dataset
    // is back in browse state on record 3, with no row added.
    ds.OnNewRecord = [](TDataSet*) { DatabaseError("Ei lisäyksiä"); };
    EXPECT_THROW(ds.Insert(), EDatabaseError);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(Id(), 3);
    EXPECT_EQ(ds.RowCount(), 10);
}

TEST_F(DataSetTest, ClearFieldsAndBrowseChecks) {
    ds.Edit();
    // Clears the whole record, the required ID included, which is why the move below can't post
    // it.
    ds.ClearFields();
    EXPECT_TRUE(ds.FieldByName("NAME")->IsNull());
    EXPECT_TRUE(ds.Modified());
    // Moving away posts a changed record; the required ID is missing, so it is refused.
    EXPECT_THROW(ds.Next(), EDatabaseError);
    // The refused move left the edit open, so it is cancelled before the next case starts.
    ds.Cancel();
    ds.Edit();
    ds.Next();  // nothing changed: the edit is cancelled
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(Id(), 2);
    EXPECT_THROW(ds.ClearFields(), EDatabaseError);
}

// A block size above zero puts the dataset in dsBlockRead, where it can still be walked from end
// to end but its links hear nothing; setting zero returns it to browsing.
TEST_F(DataSetTest, BlockReadKeepsControlsQuiet) {
    GridLink grid;
    Attach(grid);
    ds.SetBlockReadSize(5);
    EXPECT_EQ(ds.State(), dsBlockRead);
    int seen = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) ++seen;
    EXPECT_EQ(seen, 10);
    // Saved right before First, so the comparison covers that one move.
    const int before = grid.changes + grid.scrolls;
    ds.First();
    EXPECT_EQ(grid.changes + grid.scrolls, before);
    ds.SetBlockReadSize(0);
    EXPECT_EQ(ds.State(), dsBrowse);
}

// The flag takes effect on a dataset that is already open. The message starts with the dataset's
// name once it has one.
TEST_F(DataSetTest, ReadOnlyDatasetRefusesChanges) {
    ds.ReadOnlyTable = true;
    EXPECT_EQ(ErrorText([&] { ds.Edit(); }), "Cannot modify a read-only dataset");
    EXPECT_THROW(ds.Append(), EDatabaseError);
    EXPECT_FALSE(ds.FieldByName("ID")->CanModify());
    ds.SetName("Asiakkaat");
    EXPECT_EQ(ErrorText([&] { ds.Insert(); }), "Asiakkaat: Cannot modify a read-only dataset");
}

// Closing takes the fields away, so FieldCount is 0, but the rows stay in the memory dataset and
// are there again after Open.
TEST_F(DataSetTest, ClosedDatasetRefusesWork) {
    ds.Close();
    EXPECT_EQ(ErrorText([&] { ds.First(); }), "Cannot perform this operation on a closed dataset");
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    EXPECT_EQ(ds.FieldCount(), 0);
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 10);
}

TEST_F(DataSetTest, GridWindowThroughInsertPostAndDelete) {
    GridLink grid;
    Attach(grid, 4);
    ds.MoveBy(5);
    ASSERT_EQ(grid.Rows(ds), (std::vector<int>{3, 4, 5, 6}));
    // The new record takes the slot of record 6 at the bottom and pushes 6 out of the window, so
    // the window still holds four rows and the active index is still 3.
    ds.Insert();
    EXPECT_EQ(grid.ActiveRecord(), 3);
    EXPECT_EQ(grid.RecordCount(), 4);
    ds.FieldByName("ID")->SetAsInteger(55);
    EXPECT_EQ(grid.Rows(ds), (std::vector<int>{3, 4, 5, 55}));
    ds.Post();
    EXPECT_EQ(Id(), 55);
    EXPECT_EQ(grid.Rows(ds)[grid.ActiveRecord()], 55);
    ds.Next();
    EXPECT_EQ(Id(), 6);
    // Record 7 follows the deleted 6 and becomes current. Which slot it lands in is left open; the
    // test looks it up through ActiveRecord.
    ds.Delete();
    EXPECT_EQ(Id(), 7);
    const std::vector<int> rows = grid.Rows(ds);
    EXPECT_EQ(rows[grid.ActiveRecord()], 7);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_NE(rows[i], 6);
    ds.Last();
    // At the end of the data the blank record goes into the bottom slot and the oldest row drops
    // out at the top; Cancel must bring that row, 7, back.
    ds.Append();
    EXPECT_EQ(grid.ActiveRecord(), 3);
    EXPECT_EQ(grid.RecordCount(), 4);
    ds.Cancel();
    EXPECT_EQ(grid.Rows(ds), (std::vector<int>{7, 8, 9, 10}));
}

TEST_F(DataSetTest, RingShrinksAroundTheActiveRecordAndGrowsAgain) {
    GridLink grid;
    Attach(grid, 5);
    ds.MoveBy(7);
    ASSERT_EQ(grid.Rows(ds), (std::vector<int>{4, 5, 6, 7, 8}));
    // Shrinking must keep the active record buffered. Cutting the window 4 to 8 down to its first
    // two rows would lose record 8, so 7 and 8 are kept.
    grid.SetBufferCount(2);
    EXPECT_EQ(ds.BufferCount(), 2);
    EXPECT_EQ(Id(), 8);
    EXPECT_EQ(grid.Rows(ds), (std::vector<int>{7, 8}));
    grid.SetBufferCount(6);
    EXPECT_EQ(Id(), 8);
    // The test fixes no exact window here: six rows with consecutive IDs and 8 in the active slot
    // are enough, so it may begin at 3, 4 or 5.
    const std::vector<int> rows = grid.Rows(ds);
    EXPECT_EQ(rows.size(), 6U);
    EXPECT_EQ(rows[grid.ActiveRecord()], 8);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i], rows[i - 1] + 1);
    ds.Next();
    EXPECT_EQ(Id(), 9);
}

}  // namespace
