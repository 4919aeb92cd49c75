// A walk through a range in index order takes each next record from the
// stretch of neighbouring records read past the cache. It must give what the
// step through the cache gives: the same rows both ways, RecNo, RecordCount
// and bookmarks, an end wherever the range's last key falls in a leaf, and
// the changes made meanwhile by another component of the database, by another
// database over the same files and by the walk's own open transaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ComponentTestSupport.h"

namespace qdb::componenttest::rangewalk {
namespace {

using vcl::Variant;

constexpr int kRows = 3000;

class RangeWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        database_ = Open("RangeWalk" + std::to_string(++counter));
        CreatePeopleTable(*database_, "people");
        table_ = OpenPeople(*database_);
        FillPeople(*table_, kRows);
        // Gaps the walk must step over, far enough apart for stretches between.
        for (int id = 97; id <= kRows; id += 97) {
            ASSERT_TRUE(table_->FindKey({Variant(int32_t(id))}));
            table_->Delete();
        }
        // Opened again, the table's records are in the file only, not in its cache.
        table_.reset();
        database_.reset();
        database_ = Open("RangeWalk" + std::to_string(counter));
        table_ = OpenPeople(*database_);
    }
    void TearDown() override {
        table_.reset();
        database_.reset();
    }
    std::unique_ptr<TQDBDatabase> Open(const std::string& name) { return OpenDatabase(dir_.Path(), name); }
    static std::unique_ptr<TQDBTable> OpenPeople(TQDBDatabase& database) {
        return OpenTable(database.DatabaseName(), "people");
    }
    int Id() const { return table_->FieldByName("ID")->AsInteger(); }
    std::string Name() const { return table_->FieldByName("NAME")->AsString(); }

    testsupport::TempDir dir_;
    std::unique_ptr<TQDBDatabase> database_;
    std::unique_ptr<TQDBTable> table_;
};

std::vector<int> Kept(int low, int high) {
    std::vector<int> ids;
    for (int id = std::max(low, 1); id <= std::min(high, kRows); ++id)
        if (id % 97 != 0) ids.push_back(id);
    return ids;
}

void Rename(TQDBTable& by, int id, const std::string& text) {
    ASSERT_TRUE(by.FindKey({Variant(int32_t(id))}));
    by.Edit();
    by.FieldByName("NAME")->SetAsString(text);
    by.Post();
}

// The range's end moves key by key across several leaves, so that it falls on
// a leaf's last key, its first and everywhere between; each walk is long
// enough to read a stretch of records, and some start inside a stretch read
// before the range was set, which holds records past the range's end.
TEST_F(RangeWalk, EveryEndGivesTheRangesRowsBothWaysWithTheirNumbers) {
    struct Case {
        int low, high;
    };
    std::vector<Case> cases = {{1, kRows}, {0, 40}, {2990, 4000}, {500, 500}, {97, 97}, {3001, 3100}};
    for (int high = 1200; high < 1700; ++high) cases.push_back({high - 60, high});
    for (const Case& c : cases) {
        SCOPED_TRACE("range " + std::to_string(c.low) + ".." + std::to_string(c.high));
        // A walk without the range first reads a stretch reaching past its end.
        table_->FindNearest({Variant(int32_t(c.low))});
        for (int n = 0; n < 200 && !table_->Eof(); ++n) table_->Next();
        table_->SetRange({Variant(int32_t(c.low))}, {Variant(int32_t(c.high))});
        const std::vector<int> expected = Kept(c.low, c.high);
        EXPECT_EQ(table_->RecordCount(), int(expected.size()));
        std::vector<int> forward;
        for (table_->First(); !table_->Eof(); table_->Next()) {
            forward.push_back(Id());
            ASSERT_EQ(table_->RecNo(), int(forward.size()));
            ASSERT_EQ(Name(), NameOf(Id()));
        }
        EXPECT_EQ(forward, expected);
        std::vector<int> backward;
        for (table_->Last(); !table_->Bof(); table_->Prior()) {
            backward.insert(backward.begin(), Id());
            ASSERT_EQ(table_->RecNo(), int(expected.size() - backward.size() + 1));
        }
        EXPECT_EQ(backward, expected);
        table_->CancelRange();
    }
}

// On an index of two text fields, compared by the locale, the range of one
// city ends among keys whose leading field equals the range's end: the walk
// ends after the last of them both ways.
TEST_F(RangeWalk, ARangeOfEqualLeadingKeysGivesTheSameRowsBothWays) {
    table_->SetIndexName("ByCity");
    for (const std::string& city : Cities()) {
        SCOPED_TRACE(city);
        table_->SetRange({Variant(city)}, {Variant(city)});
        std::vector<int> expected;
        for (int id : Kept(1, kRows))
            if (Cities()[size_t(id) % Cities().size()] == city) expected.push_back(id);
        std::vector<int> forward, backward;
        for (table_->First(); !table_->Eof(); table_->Next()) {
            forward.push_back(Id());
            ASSERT_EQ(table_->RecNo(), int(forward.size()));
            ASSERT_EQ(table_->FieldByName("CITY")->AsString(), city);
        }
        for (table_->Last(); !table_->Bof(); table_->Prior()) backward.insert(backward.begin(), Id());
        EXPECT_EQ(forward, backward);
        EXPECT_EQ(table_->RecordCount(), int(expected.size()));
        std::sort(forward.begin(), forward.end());
        EXPECT_EQ(forward, expected);
        table_->CancelRange();
    }
}

TEST_F(RangeWalk, ABookmarkTakenMidWalkReturnsToItsRowAndTheWalkGoesOn) {
    table_->SetRange({Variant(int32_t(1000))}, {Variant(int32_t(1999))});
    const std::vector<int> expected = Kept(1000, 1999);
    std::vector<int> seen;
    vcl::TBookmark mark;
    int markedId = 0, markedNo = 0;
    for (table_->First(); !table_->Eof(); table_->Next()) {
        seen.push_back(Id());
        if (Id() == 1300) {
            mark = table_->GetBookmark();
            markedId = Id();
            markedNo = table_->RecNo();
        }
        if (Id() == 1320) {
            table_->GotoBookmark(mark);
            ASSERT_EQ(Id(), markedId);
            ASSERT_EQ(table_->RecNo(), markedNo);
            // On from the marked row to where the walk was.
            while (Id() != 1320) table_->Next();
        }
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(RangeWalk, AFilterLeavesOnlyItsRowsOfTheRange) {
    table_->SetFilterText("CITY = 'Turku'");
    table_->SetFiltered(true);
    table_->SetRange({Variant(int32_t(100))}, {Variant(int32_t(2100))});
    std::vector<int> expected;
    for (int id : Kept(100, 2100))
        if (Cities()[size_t(id) % Cities().size()] == "Turku") expected.push_back(id);
    std::vector<int> forward, backward;
    for (table_->First(); !table_->Eof(); table_->Next()) forward.push_back(Id());
    for (table_->Last(); !table_->Bof(); table_->Prior()) backward.insert(backward.begin(), Id());
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(backward, expected);
}

// Changes next to the walk and further ahead, inside the stretch it read:
// another component of the same database, another database over the same
// files (as another workstation), and the walk's own open transaction.
TEST_F(RangeWalk, ChangesMadeDuringTheWalkAreSeen) {
    enum class Writer { Neighbour, Stranger, OwnTransaction };
    for (const Writer writer : {Writer::Neighbour, Writer::Stranger, Writer::OwnTransaction}) {
        SCOPED_TRACE(int(writer));
        std::unique_ptr<TQDBDatabase> workstation = Open("RangeWalkOther" + std::to_string(int(writer)));
        std::unique_ptr<TQDBTable> other =
            writer == Writer::Stranger ? OpenPeople(*workstation) : OpenPeople(*database_);
        TQDBTable& by = writer == Writer::OwnTransaction ? *table_ : *other;
        const std::string tag = "Changed " + std::to_string(int(writer)) + " ";
        if (writer == Writer::OwnTransaction) database_->StartTransaction();
        table_->SetRange({Variant(int32_t(200))}, {Variant(int32_t(1400))});
        std::vector<int> expected;
        for (int id : Kept(200, 1400))
            if (id != 305 && id != 450) expected.push_back(id);
        std::vector<int> seen;
        std::vector<std::string> names;
        for (table_->First(); !table_->Eof(); table_->Next()) {
            const int id = Id();
            seen.push_back(id);
            if (id == 302 || id == 303 || id == 400 || id == 1200) names.push_back(Name());
            if (id == 300) {
                Rename(by, 302, tag + "302");
                Rename(by, 400, tag + "400");
                Rename(by, 1200, tag + "1200");
                ASSERT_TRUE(by.FindKey({Variant(int32_t(305))}));
                by.Delete();
                ASSERT_TRUE(by.FindKey({Variant(int32_t(450))}));
                by.Delete();
                if (&by == table_.get()) {
                    ASSERT_TRUE(table_->FindKey({Variant(int32_t(300))}));
                }
            }
        }
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(names, (std::vector<std::string>{tag + "302", NameOf(303), tag + "400", tag + "1200"}));
        if (writer == Writer::OwnTransaction) database_->Rollback();
        table_->CancelRange();
        // Put back what was changed for the next writer.
        if (writer != Writer::OwnTransaction) {
            for (int id : {302, 400, 1200}) Rename(*table_, id, NameOf(id));
            for (int id : {305, 450}) {
                table_->Append();
                table_->FieldByName("ID")->SetAsInteger(id);
                table_->FieldByName("NAME")->SetAsString(NameOf(id));
                table_->FieldByName("CITY")->SetAsString(Cities()[size_t(id) % Cities().size()]);
                table_->Post();
            }
        }
        other.reset();
        workstation.reset();
    }
}

}  // namespace
}  // namespace qdb::componenttest::rangewalk
