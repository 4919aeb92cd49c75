// Appends in one transaction through a table component, in each index order
// and with keys coming in at the end, at the front and in between: after
// every Post the cursor stands on the new row at its place in the order, and
// the rows read back by position, by key and by bookmark before the commit;
// the commit shows them to another database, a rollback takes them away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ComponentTestSupport.h"

namespace qdb::componenttest {
namespace {

using vcl::Variant;

constexpr int kBulkRows = 700;

// Row i of the run: its ID and the place its name takes among the names.
struct TBulkRow {
    int id;
    int nameOrder;
};

enum class TBulkOrder { Rising, Falling, Interleaved };

int BulkNth(TBulkOrder order, int i) {
    switch (order) {
        case TBulkOrder::Rising:
            return i;
        case TBulkOrder::Falling:
            return kBulkRows + 1 - i;
        case TBulkOrder::Interleaved:
            // Alternately from the low and the high end, so that every other
            // key lands inside the index rather than at its end.
            return i % 2 == 1 ? (i + 1) / 2 : kBulkRows + 1 - i / 2;
    }
    return i;
}

std::string BulkName(int order) {
    char text[16];
    std::snprintf(text, sizeof text, "Name %05d", order);
    return text;
}

struct TBulkCase {
    const char* label;
    const char* index;
    TBulkOrder ids;
    TBulkOrder names;
    bool commit;
};

void PrintTo(const TBulkCase& c, std::ostream* os) {
    *os << c.label;
}

class BulkAppend : public DatabaseTest, public ::testing::WithParamInterface<TBulkCase> {
  protected:
    BulkAppend() : DatabaseTest("BulkAppend") {}
    void SetUp() override {
        DatabaseTest::SetUp();
        PreparePeopleTable(*database_, table_, GetParam().index);
        table_.Open();
    }
    void TearDown() override { table_.Close(); }

    // The key of the active index, as a number that sorts the same way.
    int KeyOf(const TBulkRow& row) const {
        return std::string(GetParam().index).empty() ? row.id : row.nameOrder;
    }
    std::string CityOf(const TBulkRow&) const { return "Oulu"; }

    void Append(const TBulkRow& row) {
        table_.Append();
        table_.FieldByName("ID")->SetAsInteger(row.id);
        table_.FieldByName("NAME")->SetAsString(BulkName(row.nameOrder));
        table_.FieldByName("CITY")->SetAsString(CityOf(row));
        table_.Post();
    }

    TQDBTable table_;
};

TEST_P(BulkAppend, EveryPostLeavesTheCursorOnTheNewRowAndTheRowsReadBackBeforeAndAfterTheEnd) {
    const TBulkCase& c = GetParam();
    std::vector<TBulkRow> appended;
    std::vector<std::pair<vcl::TBookmark, int>> marks;
    database_->StartTransaction();
    for (int i = 1; i <= kBulkRows; ++i) {
        const TBulkRow row{BulkNth(c.ids, i), BulkNth(c.names, i)};
        Append(row);
        const int rank = 1 + int(std::count_if(appended.begin(), appended.end(),
                                               [&](const TBulkRow& r) { return KeyOf(r) < KeyOf(row); }));
        appended.push_back(row);
        ASSERT_EQ(table_.FieldByName("ID")->AsInteger(), row.id) << "row " << i;
        ASSERT_EQ(table_.RecNo(), rank) << "row " << i;
        ASSERT_EQ(table_.RecordCount(), i);
        if (i % 97 == 0) {
            marks.emplace_back(table_.GetBookmark(), row.id);
            // The neighbours in the order are the ones before and after the new key.
            table_.Prior();
            if (rank == 1) {
                EXPECT_TRUE(table_.Bof());
            } else {
                const int before = table_.FieldByName("ID")->AsInteger();
                const auto it = std::find_if(appended.begin(), appended.end(),
                                             [&](const TBulkRow& r) { return r.id == before; });
                ASSERT_NE(it, appended.end());
                EXPECT_LT(KeyOf(*it), KeyOf(row));
                table_.Next();
            }
            EXPECT_EQ(table_.FieldByName("ID")->AsInteger(), row.id);
            table_.Next();
            if (rank < i) {
                EXPECT_FALSE(table_.Eof());
            } else {
                EXPECT_TRUE(table_.Eof());
            }
        }
    }
    // Uncommitted, by bookmark, by position and by key.
    for (const auto& [mark, id] : marks) {
        table_.GotoBookmark(mark);
        EXPECT_EQ(table_.FieldByName("ID")->AsInteger(), id);
    }
    std::vector<int> keys;
    for (const TBulkRow& row : appended) keys.push_back(KeyOf(row));
    std::sort(keys.begin(), keys.end());
    std::vector<int> walked;
    for (table_.First(); !table_.Eof(); table_.Next()) {
        const int id = table_.FieldByName("ID")->AsInteger();
        const auto it =
            std::find_if(appended.begin(), appended.end(), [&](const TBulkRow& r) { return r.id == id; });
        ASSERT_NE(it, appended.end());
        walked.push_back(KeyOf(*it));
    }
    EXPECT_EQ(walked, keys);
    table_.SetIndexName("");
    for (const TBulkRow& row : {appended.front(), appended[kBulkRows / 2], appended.back()}) {
        ASSERT_TRUE(table_.FindKey({Variant(int32_t(row.id))}));
        EXPECT_EQ(table_.FieldByName("NAME")->AsString(), BulkName(row.nameOrder));
    }
    if (c.commit)
        database_->Commit();
    else
        database_->Rollback();
    const std::vector<std::string> rows = PeopleRows(name_, "people");
    ASSERT_EQ(rows.size(), c.commit ? size_t(kBulkRows) : size_t(0));
    table_.Refresh();
    EXPECT_EQ(table_.RecordCount(), c.commit ? kBulkRows : 0);

    // Another database sees what the commit left, and nothing a rollback undid.
    TQDBDatabase other;
    other.SetDatabaseName(name_ + "Other");
    other.SetDirectory(dir_.Path());
    other.Open();
    TQDBTable reader;
    reader.SetDatabaseName(other.DatabaseName());
    reader.SetTableName("people");
    reader.Open();
    EXPECT_EQ(reader.RecordCount(), c.commit ? kBulkRows : 0);
    if (c.commit) {
        ASSERT_TRUE(reader.FindKey({Variant(int32_t(appended.back().id))}));
        EXPECT_EQ(reader.FieldByName("NAME")->AsString(), BulkName(appended.back().nameOrder));
    }
    reader.Close();
}

INSTANTIATE_TEST_SUITE_P(
    Orders, BulkAppend,
    ::testing::Values(
        TBulkCase{"PrimaryRising", "", TBulkOrder::Rising, TBulkOrder::Falling, true},
        TBulkCase{"PrimaryFalling", "", TBulkOrder::Falling, TBulkOrder::Rising, true},
        TBulkCase{"PrimaryInterleavedRolledBack", "", TBulkOrder::Interleaved, TBulkOrder::Rising, false},
        TBulkCase{"NameRising", "ByName", TBulkOrder::Falling, TBulkOrder::Rising, true},
        TBulkCase{"NameInterleaved", "ByName", TBulkOrder::Rising, TBulkOrder::Interleaved, true},
        TBulkCase{"CityNameRisingRolledBack", "ByCity", TBulkOrder::Interleaved, TBulkOrder::Rising, false}),
    [](const ::testing::TestParamInfo<TBulkCase>& info) { return std::string(info.param.label); });

class BulkAppendRun : public DatabaseTest {
  protected:
    BulkAppendRun() : DatabaseTest("BulkAppendRun") {}
};

// A duplicate key in the middle of a run is refused and loses nothing: the
// rows before it stay, the cursor goes on from the end, the commit keeps all.
TEST_F(BulkAppendRun, ADuplicateInTheMiddleIsRefusedAndTheRunGoesOn) {
    CreatePeopleTable(*database_, "people");
    TQDBTable table;
    table.SetDatabaseName(name_);
    table.SetTableName("people");
    table.Open();
    auto append = [&](int id) {
        table.Append();
        table.FieldByName("ID")->SetAsInteger(id);
        table.FieldByName("NAME")->SetAsString(BulkName(id));
        table.FieldByName("CITY")->SetAsString("Turku");
        table.Post();
    };
    database_->StartTransaction();
    for (int id = 1; id <= 300; ++id) append(id);
    // The last key again, and one from the middle.
    for (int duplicate : {300, 150}) {
        EXPECT_THROW(append(duplicate), std::exception);
        table.Cancel();
        EXPECT_EQ(table.RecordCount(), 300);
    }
    for (int id = 301; id <= 400; ++id) {
        append(id);
        ASSERT_EQ(table.FieldByName("ID")->AsInteger(), id);
        ASSERT_EQ(table.RecNo(), id);
    }
    database_->Commit();
    table.Close();
    const std::vector<std::string> rows = PeopleRows(name_, "people");
    ASSERT_EQ(rows.size(), size_t(400));
    for (int id = 1; id <= 400; ++id)
        EXPECT_EQ(rows[size_t(id - 1)], std::to_string(id) + " " + BulkName(id) + " Turku");
}

// Slots that deleted rows left are taken again by the run: the record numbers
// come back out of order while the keys still go to the end.
TEST_F(BulkAppendRun, AppendsIntoTheSlotsOfDeletedRowsStandOnTheirRowsAndRollBack) {
    CreatePeopleTable(*database_, "people");
    TQDBTable table;
    table.SetDatabaseName(name_);
    table.SetTableName("people");
    table.Open();
    FillPeople(table, 200);
    int left = 200;
    for (int id = 3; id <= 200; id += 3) {
        ASSERT_TRUE(table.FindKey({Variant(int32_t(id))}));
        table.Delete();
        --left;
    }
    const std::vector<std::string> before = PeopleRows(name_, "people");
    database_->StartTransaction();
    for (int id = 201; id <= 400; ++id) {
        table.Append();
        table.FieldByName("ID")->SetAsInteger(id);
        table.FieldByName("NAME")->SetAsString(BulkName(id));
        table.Post();
        ASSERT_EQ(table.FieldByName("ID")->AsInteger(), id);
        ASSERT_EQ(table.FieldByName("NAME")->AsString(), BulkName(id));
        ASSERT_EQ(table.RecNo(), left + id - 200);
        ASSERT_EQ(table.RecordCount(), left + id - 200);
    }
    table.Last();
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 400);
    table.Prior();
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 399);
    database_->Rollback();
    table.Close();
    EXPECT_EQ(PeopleRows(name_, "people"), before);
}

}  // namespace
}  // namespace qdb::componenttest
