// Table, record and semaphore locks, change detection and transactions of a
// shared open table.
//
// Record, table and semaphore locks are byte-range locks on the data file:
//   record n      the byte at RecordLockTop - n
//   whole table   [RecordLockTop - TableLockRegionSize, RecordLockTop)
//   semaphore n   the byte at SemaphoreLockTop - n
// Inside a transaction an unlocked record or table keeps its system lock
// until the transaction ends (the transaction record locks, the deferred
// table unlock), so nobody sees a change before it is committed.
#include <chrono>
#include <thread>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TDataTableLocks.h"

namespace qdb {

// --- Bitmaps -----------------------------------------------------------------------------

bool TDataTable::BitSet(const TRecordsBitmap& bitmap, int32_t n) {
    return n >= 1 && n <= bitmap.NumOfBits() && bitmap.IsBitSet(n);
}

void TDataTable::MarkBit(TRecordsBitmap& bitmap, int32_t n, bool set) {
    if (n < 1) return;
    if (n > bitmap.NumOfBits()) {
        if (!set) return;
        const int64_t bits =
            std::min<int64_t>(std::max<int64_t>(int64_t(n), int64_t(bitmap.NumOfBits()) * 2), INT32_MAX - 31);
        bitmap.ResizeBitmap(int32_t((bits + 31) / 32 * 4));
        bitmap.SetNumOfBits(int32_t(bits));
    }
    set ? bitmap.SetBit(n) : bitmap.ClearBit(n);
}

bool TDataTable::CheckForRecordLock(int32_t recordID) const {
    return BitSet(recordLocks_, recordID);
}

bool TDataTable::CheckForTransactionRecordLock(int32_t recordID) const {
    return BitSet(transRecordLocks_, recordID);
}

bool TDataTable::RecordIsLocked(int32_t recordID) const {
    return CheckForRecordLock(recordID);
}

// --- Byte-range locks of the data file -----------------------------------------------------------

bool TDataTable::TryRecordLock(int32_t recordID, bool lock) {
    return DataFile().LockRegion(int64_t(Engine().RecordLockTop) - recordID, 1, lock);
}

bool TDataTable::TryTableLock(bool lock) {
    const TDataEngine& e = Engine();
    return DataFile().LockRegion(int64_t(e.RecordLockTop - e.TableLockRegionSize),
                                 int64_t(e.TableLockRegionSize), lock);
}

bool TDataTable::TrySemaphoreLock(int32_t number, bool lock) {
    return DataFile().LockRegion(int64_t(Engine().SemaphoreLockTop) - number, 1, lock);
}

uint16_t TDataTable::LockRetries() {
    return directory_.Session().LockRetries();
}

void TDataTable::SleepLockWait() {
    const uint16_t ms = directory_.Session().LockWait();
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// --- Table-level locks and change detection ----------------------------------------------------------

// Where every user of the database shares the change counters, an unmoved
// counter answers without reading the file: nobody wrote since it was seen.
bool TDataTable::PerformChangeDetection() {
    const bool counted = lockSlot_ && lockSlot_->HasChangeCounter();
    const uint64_t counter = ChangeCounterNow();
    if (counted && seenChangesValid_ && counter == seenChanges_) return false;
    // Somebody wrote: perhaps a flush that a killed process left half done.
    const bool recovered = FinishInterruptedFlush();
    const bool changed = DataFile().CheckForChanges() || recovered;
    NoteChangesSeen(counter, recovered);
    if (!changed) return false;
    DataFile().FreeBuffers();
    IndexFile().ReadHeader();
    IndexFile().FreeBuffers();
    if (HasBlobFields() && BlobFile().Opened()) {
        BlobFile().ReadHeader();
        BlobFile().FreeBuffers();
    }
    return true;
}

uint64_t TDataTable::ChangeCounterNow() const {
    return lockSlot_ && lockSlot_->HasChangeCounter() ? lockSlot_->ReadChangeCounter() : 0;
}

// The read lock keeps every flush out: the files read under it are as the
// counter read first under it says, or after a recovery as it says then.
void TDataTable::NoteChangesSeen(uint64_t counter, bool recovered) {
    const bool counted = lockSlot_ && lockSlot_->HasChangeCounter();
    seenChanges_ = recovered && counted ? lockSlot_->ReadChangeCounter() : counter;
    seenChangesValid_ = counted;
}

void TDataTable::SetWritten(bool written) {
    written_ = written;
    if (!written || !lockSlot_ || !lockSlot_->HasChangeCounter()) return;
    const uint64_t before = lockSlot_->AdvanceChangeCounter();
    // Only this table wrote since the counter was seen: what it holds in
    // memory is what the files now say.
    if (seenChangesValid_ && before == seenChanges_)
        seenChanges_ = before + 1;
    else
        seenChangesValid_ = false;
}

// A failed lock has undone itself; a failed change check gives the lock back.
bool TDataTable::ReadLockTable() {
    if (!lockSlot_ || tableLocked_) return false;
    if (readLockHolders_ > 0) {
        ++readLockHolders_;
        return false;
    }
    const bool taken = lockSlot_->ReadLock();
    readLockHolders_ = 1;
    try {
        return taken && PerformChangeDetection();
    } catch (...) {
        ReadUnlockTable();
        throw;
    }
}

void TDataTable::ReadUnlockTable() {
    if (!lockSlot_ || tableLocked_ || readLockHolders_ == 0) return;
    if (--readLockHolders_ == 0) lockSlot_->ReadUnlock();
}

bool TDataTable::BeginReadScope() {
    if (!lockSlot_ || tableLocked_ || GetIsRemote()) return false;
    ReadLockTable();
    return true;
}

// Gives back exactly the hold the begin took, even when a table lock came
// in between (which makes ReadUnlockTable leave the count alone).
void TDataTable::EndReadScope() {
    if (readLockHolders_ > 0 && --readLockHolders_ == 0) lockSlot_->ReadUnlock();
}

bool TDataTable::WriteLockTable() {
    if (!lockSlot_ || tableLocked_) return false;
    if (writeLockHolders_ > 0) {
        ++writeLockHolders_;
        return false;
    }
    const bool taken = lockSlot_->WriteLock(!inTransaction_);
    writeLockHolders_ = 1;
    try {
        return taken && PerformChangeDetection();
    } catch (...) {
        WriteUnlockTable();
        throw;
    }
}

void TDataTable::WriteUnlockTable() {
    if (!lockSlot_ || tableLocked_ || writeLockHolders_ == 0) return;
    if (--writeLockHolders_ == 0) lockSlot_->WriteUnlock(!inTransaction_);
}

// --- Records -------------------------------------------------------------------------------

bool TDataTable::LockRecord(int32_t recordID) {
    if (tableLocked_ || tableUnlockDeferred_) return false;
    if (recordID <= 0 || CheckForRecordLock(recordID)) Raise(QDB_RECLOCKFAILED);
    bool changed = false;
    if (!CheckForTransactionRecordLock(recordID) && !GetIsRemote()) {
        const bool strict = directory_.Session().StrictChangeDetection();
        // A read lock this call takes goes again before it returns: left
        // behind, it would keep every writer of the table out.
        // A caller's read lock is the caller's: this call neither counts it up nor
        // lets it go (an extra count would keep the table read-locked for good).
        const bool hadReadLock = !lockSlot_ || readLockHolders_ > 0;
        const bool takeReadLock = !strict && !hadReadLock;
        if (takeReadLock) changed = ReadLockTable();
        for (uint32_t failures = 0; !TryRecordLock(recordID, true);) {
            // The read lock goes while waiting, so the holder can write its change.
            if (takeReadLock) ReadUnlockTable();
            if (++failures > LockRetries()) Raise(QDB_RECLOCKFAILED);
            SleepLockWait();
            if (takeReadLock && ReadLockTable()) changed = true;
        }
        if (takeReadLock) ReadUnlockTable();
    }
    MarkBit(recordLocks_, recordID, true);
    MarkBit(transRecordLocks_, recordID, false);
    return changed;
}

void TDataTable::UnlockRecord(int32_t recordID) {
    if (tableLocked_ || tableUnlockDeferred_) return;
    if (recordID <= 0 || (!CheckForRecordLock(recordID) && !CheckForTransactionRecordLock(recordID)))
        Raise(QDB_UNLOCKFAILED);
    if (inTransaction_) {
        MarkBit(transRecordLocks_, recordID, true);
    } else {
        if (!GetIsRemote() && !TryRecordLock(recordID, false)) Raise(QDB_UNLOCKFAILED);
        MarkBit(transRecordLocks_, recordID, false);
    }
    MarkBit(recordLocks_, recordID, false);
}

void TDataTable::UnlockRecordsOf(TRecordsBitmap& bitmap) {
    // Nearly always empty: the walk would read every word to learn that.
    if (bitmap.GetTotalBitsSet() == 0) return;
    bool failed = false;
    for (int32_t n = 0; bitmap.GetNextBitsSet(n, 1);) {
        if (!GetIsRemote() && !TryRecordLock(n, false)) failed = true;
        bitmap.ClearBit(n);
    }
    if (failed) Raise(QDB_UNLOCKFAILED);
}

void TDataTable::UnlockAll(bool transactionOnly) {
    if (transactionOnly) {
        UnlockRecordsOf(transRecordLocks_);
        if (tableUnlockDeferred_) UnlockTable();
        return;
    }
    if (inTransaction_) {
        for (int32_t n = 0; recordLocks_.GetNextBitsSet(n, 1);) UnlockRecord(n);
    } else {
        UnlockRecordsOf(recordLocks_);
    }
    if (tableLocked_) UnlockTable();
}

// --- Whole table ---------------------------------------------------------------------------

bool TDataTable::LockTable() {
    if (tableLocked_ || recordLocks_.GetTotalBitsSet() > 0 || transRecordLocks_.GetTotalBitsSet() > 0)
        Raise(QDB_LOCKED);
    bool changed = false;
    if (!tableUnlockDeferred_ && !GetIsRemote()) {
        for (uint32_t failures = 0; !TryTableLock(true);) {
            if (++failures > LockRetries()) Raise(QDB_LOCKED);
            SleepLockWait();
        }
        if (lockSlot_ && lockSlot_->Held() == 0) changed = PerformChangeDetection();
    }
    tableLocked_ = true;
    return changed;
}

bool TDataTable::TryTransactionTableLock() {
    if (!inTransaction_ || GetIsRemote() || readOnly_) return false;
    if (tableLocked_ || tableUnlockDeferred_) return true;
    if (recordLocks_.GetTotalBitsSet() > 0 || transRecordLocks_.GetTotalBitsSet() > 0) return false;
    // No waiting: whoever holds a record lock keeps it, and the writes lock
    // record by record as they always did.
    if (!TryTableLock(true)) return false;
    tableUnlockDeferred_ = true;
    return true;
}

void TDataTable::UnlockTable() {
    if (!tableLocked_ && !tableUnlockDeferred_) Raise(QDB_UNLOCKFAILED);
    if (inTransaction_) {
        tableUnlockDeferred_ = true;
    } else {
        if (!GetIsRemote() && !TryTableLock(false)) Raise(QDB_UNLOCKFAILED);
        tableUnlockDeferred_ = false;
    }
    tableLocked_ = false;
}

// --- Semaphores ----------------------------------------------------------------------------

bool TDataTable::LockSemaphore(int32_t number) {
    if (number < 1 || uint64_t(number) > Engine().MaxSemaphoreCount) return false;
    for (uint32_t failures = 0; !TrySemaphoreLock(number, true);) {
        if (++failures > LockRetries()) return false;
        SleepLockWait();
    }
    semaphores_.SetBit(number);
    return true;
}

bool TDataTable::UnlockSemaphore(int32_t number) {
    if (number < 1 || uint64_t(number) > Engine().MaxSemaphoreCount) return false;
    if (!TrySemaphoreLock(number, false)) return false;
    semaphores_.ClearBit(number);
    return true;
}

void TDataTable::UnlockAllSemaphores() {
    for (int32_t n = 0; semaphores_.GetNextBitsSet(n, 1);) UnlockSemaphore(n);
}

// --- Transactions ----------------------------------------------------------------------------

void TDataTable::StartTransaction() {
    if (readOnly_ || inTransaction_) return;
    if (GetIsRemote()) {
        inTransaction_ = true;
        return;
    }
    if (Exclusive) FlushBuffers(false, false, false, false, false);
    if (directory_.RestrictedTransaction()) {
        if (lockSlot_ && lockSlot_->TransLock()) PerformChangeDetection();
    } else {
        if (lockSlot_) lockSlot_->SetHeld(kHeldTransaction);
        PerformChangeDetection();
    }
    inTransaction_ = true;
}

void TDataTable::CommitTransaction(bool forceFlush, bool endTransaction, bool adjustBuffers) {
    if (readOnly_ || !inTransaction_) return;
    const bool restricted = directory_.RestrictedTransaction();
    inTransaction_ = false;
    if (!GetIsRemote()) {
        try {
            if (restricted && lockSlot_) {
                lockSlot_->WriteLock(false);
                try {
                    FlushBuffers(endTransaction && adjustBuffers, false, false, false, forceFlush);
                } catch (...) {
                    lockSlot_->WriteUnlock(false);
                    throw;
                }
                lockSlot_->WriteUnlock(false);
                if (endTransaction) lockSlot_->TransUnlock();
            } else {
                FlushBuffers(endTransaction && adjustBuffers, false, false, false, forceFlush);
            }
        } catch (...) {
            // What was not written stays in memory for a later commit or rollback.
            inTransaction_ = true;
            throw;
        }
    }
    if (!endTransaction) inTransaction_ = true;
    UnlockAll(true);
}

void TDataTable::RollbackTransaction() {
    if (readOnly_ || !inTransaction_) return;
    inTransaction_ = false;
    if (!GetIsRemote()) FreeBuffers(true, true, false);
    UnlockAll(true);
    if (!GetIsRemote() && directory_.RestrictedTransaction() && lockSlot_) lockSlot_->TransUnlock();
}

}  // namespace qdb
