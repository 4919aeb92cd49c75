// The locks a user takes through a cursor, seen from a cursor of another
// session: semaphores, and the table lock a statement holds to the end of
// its transaction.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CursorTestSupport.h"
#include "dbengine/cursor/TCursorLocks.h"

using namespace qdb;
using namespace qdb::cursortest;

namespace {

// Two sessions of one engine each get a directory over the same path, so a lock taken through one
// is seen as foreign by the other. The members are declared in the order they need each other: the
// path first, and other_ before elsewhere_.
class CursorLocks : public ::testing::Test, protected EngineFixture {
  protected:
    void SetUp() override {
        for (TDataSession* each : {&session, &other_}) {
            // Few retries and a short wait make a refused lock come back quickly, since the tests
            // provoke refusals on purpose.
            each->SetLockRetries(2);
            each->SetLockWait(1);
        }
        CreateTable(directory_, "lukot", {Field(1, "N", NativeType::Integer)});
    }
    std::unique_ptr<TDataCursor> Open(TDataDirectory& directory, bool exclusive = false) {
        auto cursor = std::make_unique<TDataCursor>(directory);
        cursor->SetTableName("lukot");
        // The mode has to be set before the cursor is opened.
        cursor->Exclusive = exclusive;
        cursor->OpenCursor();
        return cursor;
    }

    TempDir dir_;
    TDataDirectory directory_{session, "Tests", dir_.Path() + "/"};
    TDataSession other_{engine};
    TDataDirectory elsewhere_{other_, "Tests", dir_.Path() + "/"};
};

TEST_F(CursorLocks, ASemaphoreIsRefusedToAnotherSessionUntilUnlocked) {
    auto mine = Open(directory_);
    auto theirs = Open(elsewhere_);
    EXPECT_TRUE(mine->Locks().LockSemaphore(3));
    // The same slot is refused to the second session until the first unlocks it, while slot 4 is
    // free to take meanwhile.
    EXPECT_FALSE(theirs->Locks().LockSemaphore(3));
    EXPECT_TRUE(theirs->Locks().LockSemaphore(4)) << "another slot is free";
    EXPECT_TRUE(mine->Locks().UnlockSemaphore(3));
    EXPECT_TRUE(theirs->Locks().LockSemaphore(3));
    EXPECT_TRUE(theirs->Locks().UnlockSemaphore(3));
    EXPECT_TRUE(theirs->Locks().UnlockSemaphore(4));
}

TEST_F(CursorLocks, AStatementHoldsTheTableLockOnlyInATransaction) {
    auto mine = Open(directory_);
    auto theirs = Open(elsewhere_);
    // Returns whether a lock was taken for the transaction; without one there is no end at which
    // to release it.
    EXPECT_FALSE(mine->Locks().HoldTableLockForTransaction()) << "no transaction";
    directory_.StartTransaction(false, nullptr);
    EXPECT_TRUE(mine->Locks().HoldTableLockForTransaction());
    EXPECT_EQ(ErrorOf([&] { theirs->Locks().LockTable(); }), QDB_LOCKED);
    // The commit releases the held lock. No unlock is called on mine, yet the other session can
    // lock the table straight after.
    directory_.CommitTransaction(false, true, false);
    EXPECT_NO_THROW(theirs->Locks().LockTable());
    EXPECT_TRUE(theirs->Locks().TableIsLocked());
    theirs->Locks().UnlockTable();
    EXPECT_FALSE(theirs->Locks().TableIsLocked());
}

TEST_F(CursorLocks, AnExclusiveCursorHoldsNoTableLockForATransaction) {
    auto exclusive = Open(directory_, true);
    directory_.StartTransaction(false, nullptr);
    // False even inside a transaction, as the cursor already has the table to itself.
    EXPECT_FALSE(exclusive->Locks().HoldTableLockForTransaction());
    directory_.RollbackTransaction(false);
}

}  // namespace
