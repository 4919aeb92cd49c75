/*
 * Checks the lock file qdb.lck, which gives the tables of a directory their slots, and the
 * byte-range locks taken on it for those slots. The LockFile tests open one or more Database
 * objects on a temporary directory, each acting as a session of its own, and compare the file's
 * bytes with images built by LockFileImage. The TableLocks tests add two sessions that share slot
 * 1 and follow what each holds as read, write and transaction locks are taken, refused and given
 * back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "FileTestSupport.h"
#include "TableTestSupport.h"
#include "dbengine/core/TDataDirectoryLocks.h"
#include "dbengine/core/TDataTableLocks.h"
#include "support/Unprivileged.h"

using namespace qdb;
using namespace qdb::tabletest;

namespace {

// The lock file image of a counter and a list of names.
std::string LockFileImage(int32_t counter, const std::vector<std::string>& names) {
    std::string image(8, '\0');
    // The list size counts its own four bytes but not the counter before it. For asiakas and kassa
    // it is 4 + 8 + 6 = 18, and the whole image is 22 bytes long.
    int32_t listSize = 4;
    for (const std::string& n : names) {
        image += char(n.size());
        image += n;
        listSize += 1 + int32_t(n.size());
    }
    // The header is filled in last, once the size is known and appending can no longer move the
    // string's storage.
    WriteInt32LE(reinterpret_cast<uint8_t*>(image.data()), counter);
    WriteInt32LE(reinterpret_cast<uint8_t*>(image.data()) + 4, listSize);
    return image;
}

int32_t CounterOf(const std::string& image) {
    return ReadInt32LE(reinterpret_cast<const uint8_t*>(image.data()));
}

class LockFile : public ::testing::Test {
  protected:
    std::string LockFileBytes() const { return filetest::ReadAll(dir_.File("qdb.lck")); }
    TDataDirectoryLocks& Locks(Database& db) { return *db.directory->LockFile(); }

    filetest::TempDir dir_;
    FakeFilesRegistered files_;
};

TEST_F(LockFile, NewDirectoryListsItsTablesInOrderWithCounterOne) {
    // Written out of order and beside a text file: only the .dat names may be listed, sorted.
    // Slots count from 1, so the entry at index 1 has slot 2.
    dir_.Write("kassa.dat", "x");
    dir_.Write("asiakas.dat", "x");
    dir_.Write("muistio.txt", "x");
    Database db(dir_.Path());
    EXPECT_FALSE(db.directory->ReadOnly);
    EXPECT_EQ(LockFileBytes(), LockFileImage(1, {"asiakas", "kassa"}));
    ASSERT_EQ(Locks(db).TableLocks().size(), 2u);
    EXPECT_EQ(Locks(db).TableLocks()[1]->Slot(), 2);
    EXPECT_EQ(Locks(db).TableLocks()[1]->Name(), "kassa");
}

TEST_F(LockFile, OtherUsersOfTheDirectoryMayOpenTheLockFile) {
    // The umask decides the mode of new files and applies to the whole process, so it is set to a
    // known value for the creation only and put back at once.
    const mode_t mask = umask(022);
    Database db(dir_.Path());
    umask(mask);
    struct stat info {};
    ASSERT_EQ(stat(dir_.File("qdb.lck").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(LockFile, AnExistingLockFileIsOpenedAndNeverReplaced) {
    // Slots that another process gave out must survive every later open.
    dir_.Write("kassa.dat", "x");
    // Lists tuote, which has no .dat file, ahead of kassa. Rebuilding the list from the directory
    // would drop tuote and move kassa to another slot. FindDataTable gives an index from 0, so
    // kassa in slot 2 is found at 1.
    dir_.Write("qdb.lck", LockFileImage(7, {"tuote", "kassa"}));
    Database db(dir_.Path());
    EXPECT_EQ(LockFileBytes(), LockFileImage(7, {"tuote", "kassa"}));
    EXPECT_EQ(Locks(db).FindDataTable("KASSA"), 1);
}

TEST_F(LockFile, AddingANameAnotherSessionAddedReturnsItsSlotWithoutWriting) {
    Database first(dir_.Path());
    Database second(dir_.Path());
    EXPECT_EQ(Locks(first).AddDataTable("kassa").Slot(), 1);
    EXPECT_EQ(Locks(first).AddDataTable("tuote").Slot(), 2);
    const std::string before = LockFileBytes();
    // The second session opened while the list was still empty, so it has to read the file again
    // to find slot 2. Finding the name must not raise the counter; adding lasku raises it by one.
    EXPECT_EQ(Locks(second).AddDataTable("TUOTE").Slot(), 2);
    EXPECT_EQ(LockFileBytes(), before);
    EXPECT_EQ(Locks(second).AddDataTable("lasku").Slot(), 3);
    EXPECT_EQ(CounterOf(LockFileBytes()), CounterOf(before) + 1);
    EXPECT_EQ(Locks(first).AddDataTable("lasku").Slot(), 3);
}

// A name the list held when it was last read keeps its slot: it is found
// again without the list's lock, even while another session holds that, and
// a name added elsewhere since then still reads the list for its slot.
TEST_F(LockFile, ANameAlreadyReadIsFoundAgainWithoutTheListsLock) {
    Database first(dir_.Path());
    Database second(dir_.Path());
    EXPECT_EQ(Locks(first).AddDataTable("kassa").Slot(), 1);
    EXPECT_EQ(Locks(second).AddDataTable("tuote").Slot(), 2);
    Locks(second).ReadLockFile();
    // Answered from what the first session has already read, ignoring case. The name tuote below
    // was added by the other session since then and is found only by reading the list again.
    EXPECT_EQ(Locks(first).AddDataTable("KASSA").Slot(), 1);
    Locks(second).ReadUnlockFile();
    EXPECT_EQ(Locks(first).AddDataTable("tuote").Slot(), 2);
    EXPECT_EQ(Locks(first).AddDataTable("lasku").Slot(), 3);
    EXPECT_EQ(Locks(first).TableLocks().size(), 3u);
}

TEST_F(LockFile, CounterWrapsFromTheLargestValueToOne) {
    // One more than INT32_MAX does not fit the counter. The next value is 1, neither 0 nor a
    // negative number.
    dir_.Write("qdb.lck", LockFileImage(INT32_MAX, {"kassa"}));
    Database db(dir_.Path());
    Locks(db).AddDataTable("tuote");
    EXPECT_EQ(LockFileBytes(), LockFileImage(1, {"kassa", "tuote"}));
}

TEST_F(LockFile, SlotFourThousandNinetySixIsTheLast) {
    std::vector<std::string> names;
    // Fills the slots up to the last but one, so one more name fits and the next is refused
    // without lengthening the list.
    for (int i = 1; i < kMaxTableSlots; ++i) names.push_back("t" + std::to_string(i));
    dir_.Write("qdb.lck", LockFileImage(3, names));
    Database db(dir_.Path());
    EXPECT_EQ(Locks(db).AddDataTable("viimeinen").Slot(), kMaxTableSlots);
    EXPECT_EQ(ErrorOf([&] { Locks(db).AddDataTable("liikaa"); }), QDB_DATABASEFULL);
    EXPECT_EQ(Locks(db).TableLocks().size(), size_t(kMaxTableSlots));
}

TEST_F(LockFile, DamagedOrUnfinishedListsLoseNothingAlreadyKnown) {
    // The cut image ends at byte 17: kassa is complete at byte 14, and of tuote only the length
    // byte and two letters remain, so one name is read. A size of 40000000 hex runs past the end,
    // and the names that are there still count. A size of -1 yields no names.
    struct Case {
        const char* what;
        std::string image;
        size_t names;
    } cases[] = {
        {"empty file of a creator that died", "", 0},
        {"list cut inside a name", LockFileImage(4, {"kassa", "tuote"}).substr(0, 17), 1},
        {"length beyond the file", LockFileImage(4, {"kassa"}).replace(4, 4, std::string("\0\0\0\x40", 4)),
         1},
        {"negative length", LockFileImage(4, {"kassa"}).replace(4, 4, std::string("\xff\xff\xff\xff", 4)), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        filetest::TempDir dir;
        dir.Write("qdb.lck", c.image);
        Database db(dir.Path());
        EXPECT_FALSE(db.directory->ReadOnly);
        EXPECT_EQ(Locks(db).TableLocks().size(), c.names);
        // The next name gets the next slot and the file is whole again.
        EXPECT_EQ(Locks(db).AddDataTable("uusi").Slot(), int32_t(c.names) + 1);
        Database again(dir.Path());
        EXPECT_EQ(Locks(again).FindDataTable("uusi"), int32_t(c.names));
    }
}

TEST_F(LockFile, RegionsLieWhereTheLayoutPutsThem) {
    Database db(dir_.Path());
    TDataEngine& e = db.engine;
    TDataTableLocks& first = Locks(db).AddDataTable("kassa");
    // Slot 1 has the byte just below TransLockTop. Read and write regions start at the same place,
    // which is how a writer and the readers of a slot get in each other's way.
    EXPECT_EQ(first.TransactionByte(), int64_t(e.TransLockTop) - 1);
    EXPECT_EQ(first.ReadRegionStart() + 65535, int64_t(e.TransLockTop - e.TransLockRegionSize));
    EXPECT_EQ(first.WriteRegionStart(), first.ReadRegionStart());
    // Built directly, without filling the list, to reach the lowest region:
    // TransWriteLockRegionSize bytes from its start end exactly at TableWriteLockTop, so one range
    // spans the slots' regions.
    TDataTableLocks last(Locks(db), kMaxTableSlots, "viimeinen");
    EXPECT_EQ(last.WriteRegionStart(), int64_t(e.TableWriteLockTop - e.TransWriteLockRegionSize));
}

TEST_F(LockFile, ReadersShareTheListWhileAWriterWaits) {
    Database a(dir_.Path());
    Database b(dir_.Path());
    Database writer(dir_.Path());
    Locks(a).ReadLockFile();
    Locks(b).ReadLockFile();
    const int64_t top = int64_t(writer.engine.TransLockTop);
    EXPECT_FALSE(Locks(writer).WriteLock(top, 65535, 2, 1));
    Locks(a).ReadUnlockFile();
    // One reader is still left, and that is enough to keep the writer out.
    EXPECT_FALSE(Locks(writer).WriteLock(top, 65535, 2, 1));
    Locks(b).ReadUnlockFile();
    EXPECT_TRUE(Locks(writer).WriteLock(top, 65535, 0, 0));
    EXPECT_TRUE(Locks(writer).WriteUnlock(top, 65535));
}

TEST_F(LockFile, AReadOnlyLockFileMakesEveryLockSucceedAtOnce) {
    // Root is not bound by permission bits, so the read-only cases run without its privileges.
    testsupport::RunUnprivileged({dir_.Path()}, [&] {
        dir_.Write("qdb.lck", LockFileImage(2, {"kassa"}));
        chmod(dir_.File("qdb.lck").c_str(), 0444);
        Database reader(dir_.Path());
        Database other(dir_.Path());
        ASSERT_TRUE(reader.directory->ReadOnly);
        TDataTableLocks& slot = Locks(reader).AddDataTable("tuote");
        TDataTableLocks& same = Locks(other).AddDataTable("tuote");
        EXPECT_TRUE(slot.WriteLock(true));
        // Both sessions get the write lock of the same slot, which a writable lock file would
        // refuse. The name tuote gets a slot in memory only, as the unchanged file shows.
        EXPECT_TRUE(same.WriteLock(true));
        EXPECT_NO_THROW(Locks(reader).TransLockDataDirectory());
        EXPECT_NO_THROW(Locks(other).TransLockDataDirectory());
        EXPECT_EQ(filetest::ReadAll(dir_.File("qdb.lck")), LockFileImage(2, {"kassa"}));
    });
}

TEST_F(LockFile, ADirectoryThatCannotHoldTheLockFileIsReadOnly) {
    testsupport::RunUnprivileged({dir_.Path()}, [&] {
        chmod(dir_.Path().c_str(), 0555);
        Database db(dir_.Path());
        EXPECT_TRUE(db.directory->ReadOnly);
        EXPECT_EQ(ErrorOf([&] { CreateTable(*db.directory, "kassa"); }), QDB_OSEACCES);
        // Gives write permission back, without which entries cannot be removed from the directory.
        chmod(dir_.Path().c_str(), 0755);
    });
}

TEST_F(LockFile, TheMemoryDatabaseKeepsItsLockFileInMemory) {
    Database first(dir_.Path(), "Memory");
    Database second(dir_.Path(), "Memory");
    EXPECT_FALSE(first.directory->ReadOnly);
    EXPECT_EQ(Locks(first).AddDataTable("kassa").Slot(), 1);
    EXPECT_EQ(Locks(second).AddDataTable("kassa").Slot(), 1);
    EXPECT_FALSE(filetest::ReadAll(dir_.File("qdb.lck")).size() > 0);
}

// --- Table locks of one slot ---------------------------------------------------------------------

class TableLocks : public LockFile {
  protected:
    // Keeps the refused attempts of the first session short. The databases are declared before the
    // references, so they exist when the slots are added; both sessions name kassa and so share
    // slot 1.
    TableLocks() {
        a_.engine.TableWriteLockRetryCount = 2;
        a_.engine.TableWriteLockWaitTime = 1;
        a_.engine.TableReadLockRetryCount = 2;
        a_.engine.TableTransLockRetryCount = 2;
    }
    Database a_{dir_.Path()};
    Database b_{dir_.Path()};
    TDataTableLocks& mine_ = Locks(a_).AddDataTable("kassa");
    TDataTableLocks& theirs_ = Locks(b_).AddDataTable("kassa");
};

TEST_F(TableLocks, AReadLockUnderAHeldLockTakesNothing) {
    EXPECT_TRUE(mine_.WriteLock(true));
    // False means that this call took nothing, not that it failed; a refused lock is reported as
    // an error. The ReadUnlock that follows must therefore leave the write lock alone.
    EXPECT_FALSE(mine_.ReadLock());
    EXPECT_EQ(mine_.Held(), kHeldWrite | kHeldTransaction);
    mine_.ReadUnlock();
    EXPECT_EQ(mine_.Held(), kHeldWrite | kHeldTransaction);
    mine_.WriteUnlock(true);
    EXPECT_EQ(mine_.Held(), 0);
}

TEST_F(TableLocks, WriteLockWithTheTransactionByteKeepsOthersOutUntilBothGoBack) {
    ASSERT_TRUE(mine_.WriteLock(true));
    EXPECT_EQ(mine_.Held(), kHeldWrite | kHeldTransaction);
    b_.engine.TableTransLockRetryCount = 2;
    b_.engine.TableReadLockRetryCount = 2;
    EXPECT_EQ(ErrorOf([&] { theirs_.TransLock(); }), QDB_TRANSLOCK);
    EXPECT_EQ(ErrorOf([&] { theirs_.ReadLock(); }), QDB_READLOCK);
    EXPECT_EQ(theirs_.Held(), 0);
    mine_.WriteUnlock(true);
    EXPECT_TRUE(theirs_.ReadLock());
    EXPECT_TRUE(theirs_.TransLock());
}

TEST_F(TableLocks, WriteLockInsideATransactionTakesTheRegionOnly) {
    EXPECT_TRUE(mine_.TransLock());
    // The result tells whether the call took the transaction byte, not whether the write lock was
    // obtained. The caller hands it back to WriteUnlock, so false keeps the byte until
    // TransUnlock.
    EXPECT_FALSE(mine_.WriteLock(false));
    EXPECT_EQ(mine_.Held(), kHeldWrite | kHeldTransaction);
    mine_.WriteUnlock(false);
    EXPECT_EQ(mine_.Held(), kHeldTransaction);
    mine_.TransUnlock();
    EXPECT_EQ(mine_.Held(), 0);
}

TEST_F(TableLocks, AWriteLockBlockedByAReaderGivesBackItsTransactionByte) {
    ASSERT_TRUE(theirs_.ReadLock());
    // The transaction byte is taken before the region, so a refusal at the region has to undo the
    // byte. Held shows only this session's own record; the other session's TransLock, with no
    // retries, shows that the file is free too.
    EXPECT_EQ(ErrorOf([&] { mine_.WriteLock(true); }), QDB_WRITELOCK);
    EXPECT_EQ(mine_.Held(), 0);
    b_.engine.TableTransLockRetryCount = 0;
    EXPECT_TRUE(theirs_.TransLock()) << "the byte must be free again";
}

TEST_F(TableLocks, ManyReadersOfOneSlotCoexist) {
    Database c(dir_.Path());
    TDataTableLocks& third = Locks(c).AddDataTable("kassa");
    EXPECT_TRUE(mine_.ReadLock());
    EXPECT_TRUE(theirs_.ReadLock());
    EXPECT_TRUE(third.ReadLock());
    mine_.ReadUnlock();
    theirs_.ReadUnlock();
    third.ReadUnlock();
    // Would be refused if one of the three read locks were still in the file.
    EXPECT_FALSE(mine_.WriteLock(false));
    EXPECT_TRUE(mine_.Holds(kHeldWrite));
}

TEST_F(TableLocks, TheDatabaseTransactionLockCoversEverySlotsByte) {
    Locks(a_).TransLockDataDirectory();
    EXPECT_TRUE(mine_.Holds(kHeldTransaction));
    EXPECT_FALSE(mine_.TransLock()) << "held through the database";
    b_.engine.TableTransLockRetryCount = 1;
    EXPECT_EQ(ErrorOf([&] { theirs_.TransLock(); }), QDB_TRANSLOCK);
    EXPECT_EQ(ErrorOf([&] { Locks(b_).TransLockDataDirectory(); }), QDB_TRANSLOCK);
    Locks(a_).TransUnlockDataDirectory();
    EXPECT_FALSE(mine_.Holds(kHeldTransaction));
    EXPECT_TRUE(theirs_.TransLock());
}

TEST_F(TableLocks, TheTransactionWriteLockWaitsForReadersOfAnySlot) {
    ASSERT_TRUE(theirs_.ReadLock());
    a_.engine.TableWriteLockRetryCount = 1;
    // A reader of a single slot holds up the lock for the whole database, and the error is
    // QDB_TRANSLOCK, not the QDB_WRITELOCK of a single table.
    EXPECT_EQ(ErrorOf([&] { Locks(a_).TransWriteLockDataDirectory(); }), QDB_TRANSLOCK);
    theirs_.ReadUnlock();
    Locks(a_).TransWriteLockDataDirectory();
    EXPECT_TRUE(mine_.Holds(kHeldWrite));
    // The slot is already covered by the database lock, so nothing is taken, not even the
    // transaction byte asked for, and releasing the database lock leaves nothing held.
    EXPECT_FALSE(mine_.WriteLock(true));
    Locks(a_).TransWriteUnlockDataDirectory();
    EXPECT_EQ(mine_.Held(), 0);
}

}  // namespace
