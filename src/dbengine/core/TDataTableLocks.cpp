/*
 * Turns a table's slot number into byte offsets of the lock file and takes or releases those
 * ranges through the owning directory object, which does the actual locking and retrying. Each
 * lock operation first consults the held bits, then asks the owner, and changes the bits only once
 * the owner has answered. A table that starts a write outside a transaction takes its transaction
 * byte before the write region.
 */
#include "dbengine/core/TDataTableLocks.h"

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataDirectoryLocks.h"
#include "dbengine/core/TDataEngine.h"

namespace qdb {

// A name is cut to 255 characters because Write stores its length in one byte; a name of 300
// characters keeps its first 255.
TDataTableLocks::TDataTableLocks(TDataDirectoryLocks& owner, int32_t slot, std::string_view name)
    : owner_(owner), slot_(slot), name_(name.substr(0, 255)) {}

// The slot is widened before multiplying, so a high slot cannot overflow 32 bits. With a top of
// 1000000 and a region size of 1000, slot 2 starts at 998000.
int64_t TDataTableLocks::ReadRegionStart() const {
    const TDataEngine& e = owner_.Engine();
    return int64_t(e.TableReadLockTop) - int64_t(slot_) * int64_t(e.TableReadLockRegionSize);
}

int64_t TDataTableLocks::WriteRegionStart() const {
    const TDataEngine& e = owner_.Engine();
    return int64_t(e.TableWriteLockTop) - int64_t(slot_) * int64_t(e.TableWriteLockRegionSize);
}

int64_t TDataTableLocks::TransactionByte() const {
    return int64_t(owner_.Engine().TransLockTop) - slot_;
}

std::string TDataTableLocks::GetProperDataDirectoryName() const {
    return owner_.GetProperDataDirectoryName();
}

void TDataTableLocks::Raise(uint16_t code) const {
    owner_.Engine().RaiseError(code, {}, {}, GetProperDataDirectoryName(), name_);
}

bool TDataTableLocks::HasChangeCounter() const {
    return owner_.ChangeCounters().Available();
}

uint64_t TDataTableLocks::ReadChangeCounter() const {
    return owner_.ChangeCounters().Read(slot_);
}

uint64_t TDataTableLocks::AdvanceChangeCounter() {
    return owner_.ChangeCounters().Advance(slot_);
}

bool TDataTableLocks::ReadLock() {
    // Holds is true when at least one of the bits is set, so a write or transaction lock also
    // makes a separate read lock needless.
    if (Holds(kHeldRead | kHeldWrite | kHeldTransaction)) return false;
    const TDataEngine& e = owner_.Engine();
    if (!owner_.ReadLock(readByte_, ReadRegionStart(), e.TableReadLockRetryCount, e.TableReadLockWaitTime))
        Raise(QDB_READLOCK);
    SetHeld(kHeldRead);
    return true;
}

void TDataTableLocks::ReadUnlock() {
    if (!Holds(kHeldRead)) return;
    // Raise does not return, so after a failed release the bit stays set and the lock still counts
    // as held.
    if (!owner_.ReadUnlock(readByte_, ReadRegionStart())) Raise(QDB_READUNLOCK);
    ClearHeld(kHeldRead);
}

bool TDataTableLocks::WriteLock(bool withTransactionByte) {
    if (Holds(kHeldWrite)) return false;
    const TDataEngine& e = owner_.Engine();
    bool tookByte = false;
    if (withTransactionByte && !Holds(kHeldTransaction)) {
        if (!owner_.WriteLock(TransactionByte(), 1, e.TableWriteLockRetryCount, e.TableWriteLockWaitTime))
            Raise(QDB_WRITELOCK);
        SetHeld(kHeldTransaction);
        tookByte = true;
    }
    if (!owner_.WriteLock(WriteRegionStart(), int64_t(e.TableWriteLockRegionSize), e.TableWriteLockRetryCount,
                          e.TableWriteLockWaitTime)) {
        // Only a byte taken by this call is given back; one held before belongs to a running
        // transaction.
        if (tookByte) {
            owner_.WriteUnlock(TransactionByte(), 1);
            ClearHeld(kHeldTransaction);
        }
        Raise(QDB_WRITELOCK);
    }
    SetHeld(kHeldWrite);
    return tookByte;
}

// The byte is released whoever took it, so a caller inside a transaction passes false to keep it.
void TDataTableLocks::WriteUnlock(bool withTransactionByte) {
    if (Holds(kHeldWrite)) {
        if (!owner_.WriteUnlock(WriteRegionStart(), int64_t(owner_.Engine().TableWriteLockRegionSize)))
            Raise(QDB_WRITEUNLOCK);
        ClearHeld(kHeldWrite);
    }
    if (withTransactionByte && Holds(kHeldTransaction)) {
        if (!owner_.WriteUnlock(TransactionByte(), 1)) Raise(QDB_WRITEUNLOCK);
        ClearHeld(kHeldTransaction);
    }
}

bool TDataTableLocks::TransLock() {
    if (Holds(kHeldTransaction)) return false;
    const TDataEngine& e = owner_.Engine();
    // Uses the transaction retry settings, not those of the write lock, though the byte is the one
    // WriteLock takes.
    if (!owner_.WriteLock(TransactionByte(), 1, e.TableTransLockRetryCount, e.TableTransLockWaitTime))
        owner_.Engine().RaiseError(QDB_TRANSLOCK, {}, {}, GetProperDataDirectoryName());
    SetHeld(kHeldTransaction);
    return true;
}

void TDataTableLocks::TransUnlock() {
    if (!Holds(kHeldTransaction)) return;
    if (!owner_.WriteUnlock(TransactionByte(), 1))
        owner_.Engine().RaiseError(QDB_TRANSUNLOCK, {}, {}, GetProperDataDirectoryName());
    ClearHeld(kHeldTransaction);
}

// The destination needs ImageSize() bytes and gets no terminator: a name of 6 characters fills 7
// bytes.
void TDataTableLocks::Write(uint8_t* destination) const {
    destination[0] = uint8_t(name_.size());
    name_.copy(reinterpret_cast<char*>(destination + 1), name_.size());
}

}  // namespace qdb
