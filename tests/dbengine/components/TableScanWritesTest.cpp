// A forward scan that writes each record as it goes keeps the stretch of
// neighbouring records it read past the cache: what it wrote reads back as
// written once the cache has let it go, and changes others made meanwhile,
// in the same stretch or ahead of it, are still seen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentTestSupport.h"

namespace qdb::componenttest {
namespace {

using vcl::Variant;

class WritingScan : public ::testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        database_ = Open("WritingScan" + std::to_string(++counter));
        CreatePeopleTable(*database_, "people");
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

    testsupport::TempDir dir_;
    std::unique_ptr<TQDBDatabase> database_;
    std::unique_ptr<TQDBTable> table_;
};

std::string Priced(int id) {
    return "Priced " + std::to_string(id);
}

// Two writers besides the scan: another component of the same database (the
// same table object and cache) and one of a database object of its own, which
// shares nothing with the scan but the files and their locks, as another
// workstation does.
TEST_F(WritingScan, WhatTheScanWroteAndWhatOthersChangedMeanwhileAreBothSeen) {
    constexpr int kRows = 4000;
    FillPeople(*table_, kRows);
    std::unique_ptr<TQDBTable> neighbour = OpenPeople(*database_);
    std::unique_ptr<TQDBDatabase> workstation = Open("WritingScanOther");
    std::unique_ptr<TQDBTable> stranger = OpenPeople(*workstation);
    auto rename = [](TQDBTable& by, int id, const std::string& text) {
        ASSERT_TRUE(by.FindKey({Variant(int32_t(id))}));
        by.Edit();
        by.FieldByName("NAME")->SetAsString(text);
        by.Post();
    };
    // Lookups one by one go through the shared cache and push the scan's
    // written records out of it, so that only the file and the window hold them.
    auto crowdTheCache = [&](int from) {
        for (int id = from; id < from + 1000; ++id) ASSERT_TRUE(neighbour->FindKey({Variant(int32_t(id))}));
    };
    std::vector<std::string> seen(kRows + 1);
    std::vector<std::string> readBack;
    int rows = 0;
    for (table_->First(); !table_->Eof(); table_->Next()) {
        const int id = table_->FieldByName("ID")->AsInteger();
        ++rows;
        seen[size_t(id)] = table_->FieldByName("NAME")->AsString();
        table_->Edit();
        table_->FieldByName("NAME")->SetAsString(Priced(id));
        table_->Post();
        if (id == 100) {
            rename(*stranger, 101, "Stranger next");
            rename(*stranger, 3000, "Stranger far");
            rename(*neighbour, 102, "Neighbour next");
        }
        if (id == 190) rename(*stranger, 195, "Stranger in the window");
        if (id == 200) {
            // Back onto the one before and forward again: with the cache crowded
            // the step forward reads a fresh window, and writes the record from it.
            auto stepOntoAgain = [&] {
                crowdTheCache(2000);
                ASSERT_TRUE(table_->FindKey({Variant(int32_t(197))}));
                table_->Next();
                readBack.push_back(table_->FieldByName("NAME")->AsString());
            };
            stepOntoAgain();
            table_->Edit();
            table_->FieldByName("NAME")->SetAsString("Again 198");
            table_->Post();
            // Once more: the window alone still holds the record, as now written.
            stepOntoAgain();
            ASSERT_TRUE(table_->FindKey({Variant(int32_t(200))}));
        }
        if (id == 300) rename(*neighbour, 301, "Neighbour in the window");
    }
    EXPECT_EQ(rows, kRows);
    EXPECT_EQ(seen[101], "Stranger next");
    EXPECT_EQ(seen[102], "Neighbour next");
    EXPECT_EQ(seen[195], "Stranger in the window");
    EXPECT_EQ(seen[301], "Neighbour in the window");
    EXPECT_EQ(seen[3000], "Stranger far");
    EXPECT_EQ(seen[3001], NameOf(3001));
    EXPECT_EQ(readBack, (std::vector<std::string>{Priced(198), "Again 198"}));
    // Every record holds the scan's write, for the scan's own cursor and for the other database.
    for (TQDBTable* reader : {table_.get(), stranger.get()}) {
        reader->Refresh();
        int written = 0;
        for (reader->First(); !reader->Eof(); reader->Next()) {
            const int id = reader->FieldByName("ID")->AsInteger();
            if (reader->FieldByName("NAME")->AsString() == (id == 198 ? "Again 198" : Priced(id))) ++written;
        }
        EXPECT_EQ(written, kRows);
    }
}

}  // namespace
}  // namespace qdb::componenttest
