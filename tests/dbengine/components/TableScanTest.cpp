// Scanning a table component: text values read into one kept string, and a
// forward scan that reads neighbouring records past the cache still seeing
// every change made meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ComponentTestSupport.h"

namespace qdb::componenttest {
namespace {

using vcl::Variant;

class TableScan : public ::testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        database_ = std::make_unique<TQDBDatabase>();
        database_->SetDatabaseName("Scan" + std::to_string(++counter));
        database_->SetDirectory(dir_.Path());
        database_->Open();
        CreatePeopleTable(*database_, "people");
        table_ = OpenPeople();
    }
    void TearDown() override {
        table_.reset();
        database_.reset();
    }
    std::unique_ptr<TQDBTable> OpenPeople() {
        auto table = std::make_unique<TQDBTable>();
        table->SetDatabaseName(database_->DatabaseName());
        table->SetTableName("people");
        table->Open();
        return table;
    }
    int CurrentID() { return table_->FieldByName("ID")->AsInteger(); }

    testsupport::TempDir dir_;
    std::unique_ptr<TQDBDatabase> database_;
    std::unique_ptr<TQDBTable> table_;
};

TEST_F(TableScan, TextReadIntoAKeptStringEqualsAsStringForEveryKindOfValue) {
    // Long before short, so that the kept string must shrink; characters of two
    // and three UTF-8 bytes, the full width, empty (stored as null); the same
    // length twice running, and a single non-ASCII character only at the end of
    // texts of 3 to 17 stored bytes.
    const std::vector<std::string> names = {std::string(30, 'x'),
                                            "Äänekoski Öljy €",
                                            "ÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿ",
                                            "",
                                            "Ab",
                                            "“Oy” – š",
                                            "A",
                                            "Helsinki",
                                            "Turku ab",
                                            "Kerava ä",
                                            "Oulunkylä",
                                            "Iiä",
                                            "Pyhä",
                                            "Salmiä",
                                            "Kauniaisten kylä",
                                            "Kauniaisten kylää"};
    for (size_t i = 0; i < names.size(); ++i) {
        table_->Append();
        table_->FieldByName("ID")->SetAsInteger(int32_t(i + 1));
        table_->FieldByName("NAME")->SetAsString(names[i]);
        table_->Post();
    }
    vcl::TField* name = table_->FieldByName("NAME");
    std::string kept = "left over from before";
    size_t row = 0;
    for (table_->First(); !table_->Eof(); table_->Next(), ++row) {
        ASSERT_LT(row, names.size());
        name->AsString(kept);
        EXPECT_EQ(kept, names[row]) << "row " << row + 1;
        EXPECT_EQ(kept, name->AsString()) << "row " << row + 1;
    }
    EXPECT_EQ(row, names.size());
}

// Enough rows for many read windows; the other component changes records
// ahead of the scan, inside the stretch it has just read and behind it.
TEST_F(TableScan, AForwardScanSeesChangesMadeMeanwhileAheadOfItAndInsideItsWindow) {
    constexpr int kRows = 6000;
    FillPeople(*table_, kRows);
    std::unique_ptr<TQDBTable> other = OpenPeople();
    auto rename = [&](int id, const std::string& text) {
        ASSERT_TRUE(other->FindKey({Variant(int32_t(id))}));
        other->Edit();
        other->FieldByName("NAME")->SetAsString(text);
        other->Post();
    };
    auto remove = [&](int id) {
        ASSERT_TRUE(other->FindKey({Variant(int32_t(id))}));
        other->Delete();
    };
    // Records looked up one by one go through the cache and push the changed
    // ones out of it, so that only the file (and the scan's window) holds them.
    auto crowdTheCache = [&](int from) {
        for (int id = from; id < from + 1000; ++id) ASSERT_TRUE(other->FindKey({Variant(int32_t(id))}));
    };
    std::vector<int> ids;
    std::vector<std::string> seen(kRows + 1);
    for (table_->First(); !table_->Eof(); table_->Next()) {
        const int id = CurrentID();
        ids.push_back(id);
        seen[size_t(id)] = table_->FieldByName("NAME")->AsString();
        if (id == 100) {
            rename(101, "Next one");
            rename(4000, "Far ahead");
            remove(102);
            remove(5000);
            crowdTheCache(2000);
        }
        if (id == 4500) {
            rename(4501, "After the flush");
            crowdTheCache(1000);
        }
    }
    EXPECT_EQ(int(ids.size()), kRows - 2);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 102), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 5000), 0);
    EXPECT_EQ(seen[101], "Next one");
    EXPECT_EQ(seen[4000], "Far ahead");
    EXPECT_EQ(seen[4501], "After the flush");
    EXPECT_EQ(seen[4502], NameOf(4502));
}

// The scan's usual step takes the next key of its leaf copy and the record
// from its window. A key added to or taken from the leaf it stands in, by a
// component of its own database, is met at the next step; another session's
// changes further on are met when the scan gets there.
TEST_F(TableScan, AStepInsideTheCurrentLeafSeesKeysAddedAndTakenByOthers) {
    constexpr int kRows = 6000;
    FillPeople(*table_, kRows);
    TQDBSession session;
    session.SetSessionName("Elsewhere");
    TQDBDatabase elsewhere(&session);
    elsewhere.SetDatabaseName("ElsewhereDatabase");
    elsewhere.SetDirectory(dir_.Path());
    struct Case {
        const char* what;
        bool ownSession;
        int at;
        // The changed rows lie this far past the scan's position.
        int ahead;
    };
    const Case cases[] = {{"inside the leaf, same database", false, 1000, 1},
                          {"far ahead, another session", true, 3000, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQDBTable other;
        if (c.ownSession) other.SetSessionName("Elsewhere");
        other.SetDatabaseName(c.ownSession ? "ElsewhereDatabase" : database_->DatabaseName());
        other.SetTableName("people");
        other.Open();
        const int removed = c.at + c.ahead, renamed = removed + 1, added = removed + 2;
        ASSERT_TRUE(other.FindKey({Variant(int32_t(added))}));
        other.Delete();
        std::vector<int> ids;
        std::string renamedName;
        for (table_->First(); !table_->Eof(); table_->Next()) {
            const int id = CurrentID();
            ids.push_back(id);
            if (id == renamed) renamedName = table_->FieldByName("NAME")->AsString();
            if (id != c.at) continue;
            ASSERT_TRUE(other.FindKey({Variant(int32_t(removed))}));
            other.Delete();
            ASSERT_TRUE(other.FindKey({Variant(int32_t(renamed))}));
            other.Edit();
            other.FieldByName("NAME")->SetAsString("Changed");
            other.Post();
            other.Append();
            other.FieldByName("ID")->SetAsInteger(added);
            other.FieldByName("NAME")->SetAsString("Added");
            other.Post();
        }
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        EXPECT_EQ(std::count(ids.begin(), ids.end(), removed), 0);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), added), 1);
        EXPECT_EQ(renamedName, "Changed");
    }
}

// Inside a transaction the scan reads through the cache, where the
// transaction's own uncommitted changes are; a rollback takes them back.
TEST_F(TableScan, AScanInsideATransactionSeesItsChangesAndTheRollbackUndoesThem) {
    constexpr int kRows = 3000;
    FillPeople(*table_, kRows);
    database_->StartTransaction();
    std::unique_ptr<TQDBTable> other = OpenPeople();
    ASSERT_TRUE(other->FindKey({Variant(int32_t(2500))}));
    other->Edit();
    other->FieldByName("NAME")->SetAsString("Uncommitted");
    other->Post();
    std::string name2500;
    for (table_->First(); !table_->Eof(); table_->Next())
        if (CurrentID() == 2500) name2500 = table_->FieldByName("NAME")->AsString();
    EXPECT_EQ(name2500, "Uncommitted");
    database_->Rollback();
    table_->Refresh();
    for (table_->First(); !table_->Eof(); table_->Next())
        if (CurrentID() == 2500) name2500 = table_->FieldByName("NAME")->AsString();
    EXPECT_EQ(name2500, NameOf(2500));
}

}  // namespace
}  // namespace qdb::componenttest
