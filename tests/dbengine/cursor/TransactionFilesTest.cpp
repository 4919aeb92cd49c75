// Transactions over the real table files: what a rollback leaves and what a
// commit shows to another session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CursorTestSupport.h"
#include "dbengine/util/NativeTypes.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// Fills a one-column table with 1, 2 and 3, then compares the raw bytes of kassa.dat and the rows
// seen by cursors before, during and after a transaction. Store writes through the fixture's
// cursor writer_, while Values walks whichever cursor it is given, so the same reading serves the
// writing session and a second one. The member order matters: writer_ is declared last and so
// destroyed first, ahead of the directory it was opened on.
class TransactionFiles : public ::testing::Test, protected EngineFixture {
  protected:
    void SetUp() override {
        CreateTable(directory_, "kassa", {Field(1, "N", NativeType::Integer)});
        writer_ = Open(directory_);
        for (int32_t n = 1; n <= 3; ++n) Store(n);
    }
    std::unique_ptr<TDataCursor> Open(TDataDirectory& directory) {
        auto cursor = std::make_unique<TDataCursor>(directory);
        cursor->SetTableName("kassa");
        cursor->OpenCursor();
        return cursor;
    }
    void Store(int32_t value) {
        std::vector<uint8_t> image(writer_->GetRecordSize());
        writer_->PutField(1, image.data(), &value);
        StoreRecord(*writer_, image.data());
    }
    std::vector<int32_t> Values(TDataCursor& cursor) {
        std::vector<int32_t> values;
        std::vector<uint8_t> buffer(cursor.GetRecordSize());
        cursor.SetToBegin();
        while (cursor.GetNextRecord(buffer.data()) == 0) {
            int32_t value = 0;
            bool isNull;
            cursor.GetField(1, buffer.data(), &value, isNull);
            values.push_back(value);
        }
        return values;
    }
    std::string DataBytes() const { return testsupport::ReadAll(dir_.Path() + "/kassa.dat"); }

    TempDir dir_;
    TDataDirectory directory_{session, "Tests", dir_.Path() + "/"};
    std::unique_ptr<TDataCursor> writer_;
};

TEST_F(TransactionFiles, ARollbackLeavesTheRecordsByteForByte) {
    const std::string before = DataBytes();
    directory_.StartTransaction(false, nullptr);
    Store(4);
    Store(5);
    FreeSlot(*writer_, 2);
    EXPECT_EQ(DataBytes(), before) << "nothing is written inside the transaction";
    directory_.RollbackTransaction(false);
    EXPECT_EQ(DataBytes(), before);
    // The bytes were already equal before the rollback, so the file alone proves little; reading
    // through the writer's own cursor shows that its session has also dropped 4 and 5 and still
    // has 2.
    EXPECT_EQ(Values(*writer_), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(TransactionFiles, OnlyTheCommitShowsTheChangesToAnotherSession) {
    // A cursor that looks for changes at every read, not only when its cache misses.
    TDataSession otherSession(engine);
    otherSession.SetStrictChangeDetection(true);
    TDataDirectory other(otherSession, "Tests", dir_.Path() + "/");
    auto reader = Open(other);
    EXPECT_EQ(Values(*reader), (std::vector<int32_t>{1, 2, 3}));

    directory_.StartTransaction(false, nullptr);
    Store(4);
    EXPECT_EQ(Values(*reader), (std::vector<int32_t>{1, 2, 3}));
    // Taken after Store(4) and just before the commit, so the difference found below comes from
    // the commit and not from the insert.
    const std::string before = DataBytes();
    directory_.CommitTransaction(false, true, false);
    EXPECT_NE(DataBytes(), before);
    EXPECT_EQ(Values(*reader), (std::vector<int32_t>{1, 2, 3, 4}));
    reader.reset();
}

}  // namespace
