/*
 * Sets two table objects on the same files against each other and checks locks, transactions and
 * how one side notices what the other has written. The fixture creates the table and opens it
 * through two Database objects, which share an engine or have one each, depending on the test
 * parameter. Expected refusals are compared as error codes through ErrorOf, while DataBytes reads
 * the file past the tables' buffers to show what has reached the disk. One further test, outside
 * the fixture, covers a database whose lock file cannot be opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "FileTestSupport.h"
#include "TableTestSupport.h"
#include "dbengine/core/TDataDirectoryLocks.h"
#include "dbengine/core/TDataTableLocks.h"
#include "dbengine/core/TTableReadScope.h"
#include "support/Unprivileged.h"

using namespace qdb;
using namespace qdb::tabletest;

namespace {

// Two sessions on one directory: of one process (one engine, whose sessions
// share each file's handle) and of two processes (an engine each). Both
// behave alike.
class DataTable : public ::testing::TestWithParam<bool> {
  protected:
    // Many tests provoke lock failures, and each failure comes only after the retries. The session
    // defaults of 15 retries and a wait of 100 would make them slow, so both are cut down.
    void SetUp() override {
        CreateTable(*a_.directory, "kassa");
        mine_ = Open(a_);
        theirs_ = Open(b_);
        for (Database* db : {&a_, &b_}) {
            db->session.SetLockRetries(2);
            db->session.SetLockWait(1);
        }
    }
    TDataTable* Open(Database& db, bool exclusive = false) {
        return db.directory->OpenDataTable("kassa", "", exclusive, false, false, false, false, true);
    }
    std::string DataBytes() const { return filetest::ReadAll(dir_.File("kassa.dat")); }

    // The member order matters: the directory and the registered file fakes must exist before the
    // databases that use them, and are destroyed after them.
    filetest::TempDir dir_;
    FakeFilesRegistered files_;
    Database a_{dir_.Path()};
    // The first form takes its engine from a_, so a_ has to be declared earlier and destroyed
    // later than this database.
    std::unique_ptr<Database> other_ =
        GetParam() ? std::make_unique<Database>(a_, dir_.Path()) : std::make_unique<Database>(dir_.Path());
    Database& b_ = *other_;
    TDataTable* mine_ = nullptr;
    TDataTable* theirs_ = nullptr;
};

TEST_P(DataTable, ARecordIsLockedOnceAcrossSessions) {
    EXPECT_FALSE(mine_->LockRecord(7));
    EXPECT_FALSE(mine_->LockSlot()->Holds(kHeldRead)) << "writers must not be kept out";
    // A read lock the caller holds stays.
    ASSERT_FALSE(mine_->ReadLockTable());
    // Locking a record takes and returns the table's read lock internally. The caller's own hold
    // must be counted separately, or the record lock would give it away.
    mine_->LockRecord(8);
    EXPECT_TRUE(mine_->LockSlot()->Holds(kHeldRead));
    mine_->ReadUnlockTable();
    EXPECT_FALSE(mine_->LockSlot()->Holds(kHeldRead)) << "the caller's one unlock frees the table";
    mine_->UnlockRecord(8);
    // Also when the record is someone else's and the lock fails after its retries.
    theirs_->LockRecord(9);
    ASSERT_FALSE(mine_->ReadLockTable());
    // The failure path has to return the internal read lock just as the successful one does,
    // leaving the caller's hold for the single unlock below.
    EXPECT_EQ(ErrorOf([&] { mine_->LockRecord(9); }), QDB_RECLOCKFAILED);
    mine_->ReadUnlockTable();
    EXPECT_FALSE(mine_->LockSlot()->Holds(kHeldRead));
    theirs_->UnlockRecord(9);
    EXPECT_TRUE(mine_->RecordIsLocked(7));
    // Record 0 is never a valid target: it does not count as locked, and trying to lock it fails
    // below.
    EXPECT_FALSE(mine_->RecordIsLocked(0));
    EXPECT_EQ(ErrorOf([&] { mine_->LockRecord(7); }), QDB_RECLOCKFAILED) << "twice through one table";
    EXPECT_EQ(ErrorOf([&] { mine_->LockRecord(0); }), QDB_RECLOCKFAILED);
    EXPECT_EQ(ErrorOf([&] { theirs_->LockRecord(7); }), QDB_RECLOCKFAILED);
    // RecordIsLocked answers for this table object only. The record is held by the other one, so
    // it is false here, and unlocking it from this side fails.
    EXPECT_FALSE(theirs_->RecordIsLocked(7));
    EXPECT_EQ(ErrorOf([&] { theirs_->UnlockRecord(7); }), QDB_UNLOCKFAILED);
    mine_->UnlockRecord(7);
    EXPECT_EQ(ErrorOf([&] { mine_->UnlockRecord(7); }), QDB_UNLOCKFAILED);
    EXPECT_NO_THROW(theirs_->LockRecord(7));
    theirs_->ReadUnlockTable();
    // Far beyond the first bitmap: it grows.
    EXPECT_NO_THROW(mine_->LockRecord(100000));
    mine_->ReadUnlockTable();
    EXPECT_TRUE(mine_->RecordIsLocked(100000));
}

TEST_P(DataTable, ARecordUnlockedInsideATransactionStaysLockedUntilItEnds) {
    a_.directory->StartTransaction(false, nullptr);
    mine_->LockRecord(3);
    // Inside a transaction this moves the lock from the table's own records to those kept for the
    // transaction. The other session is still refused, since it could otherwise change a record
    // whose fate is undecided.
    mine_->UnlockRecord(3);
    EXPECT_FALSE(mine_->RecordIsLocked(3));
    EXPECT_TRUE(mine_->CheckForTransactionRecordLock(3));
    EXPECT_EQ(ErrorOf([&] { theirs_->LockRecord(3); }), QDB_RECLOCKFAILED);
    // Locked again in the same transaction without a new system lock.
    mine_->LockRecord(3);
    EXPECT_FALSE(mine_->CheckForTransactionRecordLock(3));
    mine_->UnlockRecord(3);
    a_.directory->CommitTransaction(false, true, false);
    EXPECT_FALSE(mine_->CheckForTransactionRecordLock(3));
    EXPECT_NO_THROW(theirs_->LockRecord(3));
    theirs_->ReadUnlockTable();
}

TEST_P(DataTable, TheTableLockExcludesRecordLocksAndWaitsForTheTransaction) {
    mine_->LockRecord(1);
    mine_->ReadUnlockTable();
    // A record lock stands in the way even when the same table object holds it.
    EXPECT_EQ(ErrorOf([&] { mine_->LockTable(); }), QDB_LOCKED);
    EXPECT_EQ(ErrorOf([&] { theirs_->LockTable(); }), QDB_LOCKED) << "a record of the table is locked";
    mine_->UnlockRecord(1);

    a_.directory->StartTransaction(false, nullptr);
    EXPECT_NO_THROW(mine_->LockTable());
    // Under the table lock a record lock has nothing left to protect against, so the call returns
    // without raising an error.
    EXPECT_FALSE(mine_->LockRecord(9)) << "the whole table is held";
    // The table reports itself unlocked from here on, but the system lock stays until the rollback
    // below gives it up.
    mine_->UnlockTable();
    EXPECT_FALSE(mine_->TableIsLocked());
    EXPECT_EQ(ErrorOf([&] { theirs_->LockTable(); }), QDB_LOCKED) << "kept until the transaction ends";
    a_.directory->RollbackTransaction(false);
    EXPECT_NO_THROW(theirs_->LockTable());
    theirs_->UnlockTable();
    EXPECT_EQ(ErrorOf([&] { theirs_->UnlockTable(); }), QDB_UNLOCKFAILED);
}

// Valid numbers run from 1 to MaxSemaphoreCount, both included. Failures come back as false,
// unlike record and table locks, which raise errors.
TEST_P(DataTable, SemaphoresOutsideTheirRangeFailWithoutTheSystem) {
    const int32_t last = int32_t(a_.engine.MaxSemaphoreCount);
    struct Case {
        int32_t number;
        bool valid;
    } cases[] = {{0, false}, {1, true}, {last, true}, {last + 1, false}, {-3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(mine_->LockSemaphore(c.number), c.valid);
        // Nothing was locked for an invalid number, so there is nothing to hand over or unlock.
        if (!c.valid) continue;
        EXPECT_FALSE(theirs_->LockSemaphore(c.number));
        EXPECT_TRUE(mine_->UnlockSemaphore(c.number));
        EXPECT_TRUE(theirs_->LockSemaphore(c.number));
        EXPECT_TRUE(theirs_->UnlockSemaphore(c.number));
    }
}

TEST_P(DataTable, NothingIsWrittenBeforeCommitAndOthersThenDropTheirCaches) {
    AppendRow(*mine_, 11);
    // Reading fills the other table's cache. Without it, the later check that the cache is empty
    // would prove nothing.
    EXPECT_EQ(ReadRow(*theirs_, 1), 11);
    EXPECT_GT(DataOf(*theirs_).CachedBufferCount(), 0);

    a_.directory->StartTransaction(false, nullptr);
    const std::string before = DataBytes();
    WriteRow(*mine_, 1, 12);
    AppendRow(*mine_, 13);
    // Even an explicit flush must hold the changes back while the transaction is open.
    mine_->FlushBuffers(true, true, true, true, true);
    EXPECT_EQ(DataBytes(), before);
    EXPECT_FALSE(theirs_->ReadLockTable()) << "nothing on disk has changed";
    theirs_->ReadUnlockTable();

    a_.directory->CommitTransaction(false, true, false);
    EXPECT_NE(DataBytes(), before);
    // True means that the file has changed since this table last looked. The lock drops the cached
    // buffers, so their count must be checked before ReadRow fills them again.
    EXPECT_TRUE(theirs_->ReadLockTable());
    EXPECT_EQ(DataOf(*theirs_).CachedBufferCount(), 0);
    EXPECT_EQ(theirs_->GetPhysicalRecordsUsed(), 2);
    EXPECT_EQ(ReadRow(*theirs_, 1), 12);
    EXPECT_EQ(ReadRow(*theirs_, 2), 13);
    theirs_->ReadUnlockTable();
}

TEST_P(DataTable, AnUnmovedChangeCounterSparesTheHeaderRead) {
    if (!mine_->LockSlot()->HasChangeCounter())
        GTEST_SKIP() << "no shared change counters on this file system";
    FakeTableFile& theirs = DataOf(*theirs_);
    // Brings the other table up to date first, so that the count taken next is a settled starting
    // point.
    ASSERT_FALSE(theirs_->ReadLockTable());
    theirs_->ReadUnlockTable();
    const int32_t checks = theirs.headerChecks;
    for (int n = 0; n < 3; ++n) {
        EXPECT_FALSE(theirs_->ReadLockTable());
        theirs_->ReadUnlockTable();
    }
    // Three lock rounds without a write in between must not read the header at all, as the shared
    // counter has not moved.
    EXPECT_EQ(theirs.headerChecks, checks) << "nobody wrote";

    AppendRow(*mine_, 5);
    EXPECT_TRUE(theirs_->ReadLockTable()) << "a write moves the counter";
    theirs_->ReadUnlockTable();
    // Exactly one more header check: the moved counter triggers it, and later reads of an
    // unchanged table do not repeat it.
    EXPECT_EQ(theirs.headerChecks, checks + 1);
    EXPECT_EQ(ReadRow(*theirs_, 1), 5);

    // The writer's own writes leave it nothing to look at.
    AppendRow(*mine_, 6);
    const int32_t own = DataOf(*mine_).headerChecks;
    AppendRow(*mine_, 7);
    EXPECT_EQ(DataOf(*mine_).headerChecks, own);
    EXPECT_TRUE(theirs_->ReadLockTable());
    theirs_->ReadUnlockTable();
    EXPECT_EQ(ReadRow(*theirs_, 3), 7);
}

TEST_P(DataTable, AReadScopeLooksOnceAndKeepsWritersOutUntilItEnds) {
    AppendRow(*mine_, 1);
    TTableReadScope scope;
    scope.Hold(theirs_);
    // Holding the same table twice counts as one hold, since the single Release below sets it
    // free.
    scope.Hold(theirs_);
    ASSERT_TRUE(theirs_->LockSlot()->Holds(kHeldRead));
    const int32_t checks = DataOf(*theirs_).headerChecks;
    // The nested lock neither looks at the header nor reports a change: writers have been kept out
    // since the scope took its hold.
    EXPECT_FALSE(theirs_->ReadLockTable()) << "held already";
    theirs_->ReadUnlockTable();
    EXPECT_TRUE(theirs_->LockSlot()->Holds(kHeldRead)) << "the scope's hold stays";
    EXPECT_EQ(DataOf(*theirs_).headerChecks, checks);
    EXPECT_EQ(ReadRow(*theirs_, 1), 1);
    // The writer gives up after its retries. Once the scope is released, the same append goes
    // through.
    EXPECT_EQ(ErrorOf([&] { AppendRow(*mine_, 2); }), QDB_WRITELOCK) << "writers wait for the scope";
    scope.Release();
    EXPECT_FALSE(theirs_->LockSlot()->Holds(kHeldRead));
    AppendRow(*mine_, 2);
    EXPECT_TRUE(theirs_->ReadLockTable());
    theirs_->ReadUnlockTable();
    EXPECT_EQ(ReadRow(*theirs_, 2), 2);
}

TEST_P(DataTable, AReadScopeLeavesTablesThatNeverAskAlone) {
    // Its table lock keeps writers out already.
    theirs_->LockTable();
    {
        TTableReadScope scope;
        scope.Hold(theirs_);
        // A null table is accepted and skipped.
        scope.Hold(nullptr);
        EXPECT_FALSE(theirs_->LockSlot()->Holds(kHeldRead));
    }
    theirs_->UnlockTable();
    // So does the transaction lock of its session.
    b_.directory->StartTransaction(false, nullptr);
    const int32_t checks = DataOf(*theirs_).headerChecks;
    {
        TTableReadScope scope;
        // The transaction already keeps writers out, so the scope takes no read lock and does not
        // look at the header.
        scope.Hold(theirs_);
        EXPECT_FALSE(theirs_->LockSlot()->Holds(kHeldRead));
    }
    EXPECT_EQ(DataOf(*theirs_).headerChecks, checks);
    b_.directory->CommitTransaction(false, true, false);
    // A scope that ends while a table lock came in between gives back its hold.
    {
        TTableReadScope scope;
        // Here the read hold is taken before the table lock. At its end the scope must go by what
        // it took, not by whether it would need a hold now, or the read lock would be left behind.
        scope.Hold(theirs_);
        theirs_->LockTable();
    }
    EXPECT_FALSE(theirs_->LockSlot()->Holds(kHeldRead));
    theirs_->UnlockTable();
}

// Covers a changed row, an appended row and a record unlocked during the transaction. Reading back
// through the same table also shows that its buffered changes were dropped, not only kept off the
// disk.
TEST_P(DataTable, ARollbackLeavesTheDataFileByteForByte) {
    for (int32_t v = 1; v <= 5; ++v) AppendRow(*mine_, v);
    const std::string before = DataBytes();
    a_.directory->StartTransaction(false, nullptr);
    WriteRow(*mine_, 2, 200);
    AppendRow(*mine_, 6);
    mine_->LockRecord(4);
    mine_->UnlockRecord(4);
    a_.directory->RollbackTransaction(false);
    EXPECT_EQ(DataBytes(), before);
    EXPECT_EQ(mine_->GetPhysicalRecordsUsed(), 5);
    EXPECT_EQ(ReadRow(*mine_, 2), 2);
    EXPECT_FALSE(mine_->RecordIsLocked(4));
    // The record was unlocked inside the transaction, so its system lock lasted until the
    // rollback, which has to free it for others.
    EXPECT_NO_THROW(theirs_->LockRecord(4));
    theirs_->ReadUnlockTable();
}

TEST_P(DataTable, ACommitThatDoesNotEndWritesAndStays) {
    a_.directory->StartTransaction(false, nullptr);
    AppendRow(*mine_, 1);
    // With false as second argument the changes are written but the transaction goes on. The
    // rollback below therefore returns to this point, with one record, and not to the empty table.
    a_.directory->CommitTransaction(false, false, false);
    EXPECT_TRUE(a_.directory->InTransaction());
    EXPECT_TRUE(mine_->GetInTransaction());
    const std::string committed = DataBytes();
    AppendRow(*mine_, 2);
    a_.directory->RollbackTransaction(false);
    EXPECT_EQ(DataBytes(), committed);
    EXPECT_EQ(mine_->GetPhysicalRecordsUsed(), 1);
}

TEST_P(DataTable, AMissingIndexFileIsMadeAgainAndMarkedForRebuilding) {
    // Both tables are closed before the file is removed, so the next open has to look for it on
    // disk.
    a_.directory->CloseDataTable(mine_, false, false, false, false);
    b_.directory->CloseDataTable(theirs_, false, false, false, false);
    ASSERT_EQ(unlink(dir_.File("kassa.idx").c_str()), 0);
    TDataTable* table = Open(a_);
    EXPECT_TRUE(table->IndexRecreated());
    EXPECT_GT(filetest::ReadAll(dir_.File("kassa.idx")).size(), 0u);
    a_.directory->CloseDataTable(table, false, false, false, false);
    table = Open(a_);
    // The mark belongs to the open that made the file again. The next open finds an index file and
    // does not set it.
    EXPECT_FALSE(table->IndexRecreated());
}

TEST_P(DataTable, FilesMarkedReadOnlyOpenWithoutALockSlot) {
    // File permissions do not bind a privileged user, for whom the read-only mode set below would
    // have no effect.
    testsupport::RunUnprivileged({dir_.Path()}, [&] {
        a_.directory->CloseDataTable(mine_, false, false, false, false);
        b_.directory->CloseDataTable(theirs_, false, false, false, false);
        chmod(dir_.File("kassa.dat").c_str(), 0444);
        TDataTable* table = Open(a_);
        EXPECT_TRUE(table->ReadOnly());
        EXPECT_TRUE(table->ReadOnlyAttribute());
        EXPECT_EQ(table->LockSlot(), nullptr);
        // Without a lock slot the call must still work, and it reports no change.
        EXPECT_FALSE(table->ReadLockTable());
    });
}

TEST_P(DataTable, AFailedOpenLeavesNoTableBehind) {
    EXPECT_EQ(
        ErrorOf([&] { a_.directory->OpenDataTable("puuttuu", "", false, false, false, false, false, true); }),
        QDB_OSENOENT);
    int32_t index;
    // A failed open must not stay in the directory's list, where a later open would find it. The
    // index is only there to satisfy the call.
    EXPECT_FALSE(a_.directory->FindDataTable("puuttuu", index));
}

// A database whose lock file cannot be opened has locks that exclude nobody,
// so its tables must not take writes.
TEST(DataTableWithoutLockFile, TablesOfADatabaseWithoutALockFileOpenReadOnly) {
    filetest::TempDir dir;
    FakeFilesRegistered files;
    {
        // The inner scope closes the database that creates the table, so that its lock file can
        // then be replaced.
        Database maker(dir.Path());
        CreateTable(*maker.directory, "kassa");
    }
    ASSERT_EQ(unlink(dir.File("qdb.lck").c_str()), 0);
    // A directory in place of the lock file cannot be opened as a file for writing, not even by a
    // privileged user, so this test needs no change of rights.
    ASSERT_EQ(mkdir(dir.File("qdb.lck").c_str(), 0755), 0);
    Database db(dir.Path());
    ASSERT_TRUE(db.directory->ReadOnly);
    TDataTable* table = db.directory->OpenDataTable("kassa", "", false, false, false, false, false, true);
    EXPECT_TRUE(table->ReadOnly());
}

// Runs each DataTable test twice. True gives both sessions one engine and false an engine each,
// but both variants run within this one test process.
INSTANTIATE_TEST_SUITE_P(Sessions, DataTable, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OneProcess" : "TwoProcesses"; });

}  // namespace
