// Record, table and semaphore locks through the cursor.
#include "dbengine/cursor/TCursorLocks.h"

#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"

namespace qdb {

void TCursorLocks::LockRecord(int32_t recordNumber) {
    if (!cursor_.LocksTable()) return;
    if (cursor_.remote_) {
        // The server locks with the edit's read; the table keeps the note.
        cursor_.dataTable_->LockRecord(recordNumber == 0 ? cursor_.currentPhysicalRecord_ : recordNumber);
        return;
    }
    if (recordNumber == 0 && cursor_.currentRecord_)
        recordNumber = cursor_.currentRecord_->GetOriginalNumber();
    const bool changed = cursor_.dataTable_->LockRecord(recordNumber);
    cursor_.ResynchroniseAfterLock(changed);
}

void TCursorLocks::UnlockRecord(int32_t recordNumber, bool localOnly) {
    if (!cursor_.LocksTable()) return;
    if (cursor_.remote_ && !localOnly) TRemoteCursorForwarder(cursor_).RemoteUnlockRecord(recordNumber);
    cursor_.dataTable_->UnlockRecord(recordNumber);
}

bool TCursorLocks::RecordIsLocked() {
    TDataTable* table = cursor_.dataTable_;
    if (cursor_.remote_) return table && table->RecordIsLocked(cursor_.currentPhysicalRecord_);
    return table && cursor_.currentRecord_ &&
           table->RecordIsLocked(cursor_.currentRecord_->GetOriginalNumber());
}

bool TCursorLocks::TableIsLocked() {
    return cursor_.dataTable_ && cursor_.dataTable_->TableIsLocked();
}

void TCursorLocks::LockTable() {
    if (!cursor_.LocksTable()) return;
    if (cursor_.remote_) {
        TRemoteCursorForwarder(cursor_).RemoteLockTable();
        cursor_.dataTable_->LockTable();
        return;
    }
    const bool changed = cursor_.dataTable_->LockTable();
    cursor_.ResynchroniseAfterLock(changed);
}

bool TCursorLocks::HoldTableLockForTransaction() {
    if (!cursor_.dataTable_ || !cursor_.LocksTable() || cursor_.remote_ || !cursor_.GetInTransaction())
        return false;
    return cursor_.dataTable_->TryTransactionTableLock();
}

void TCursorLocks::UnlockTable() {
    if (!cursor_.LocksTable()) return;
    if (cursor_.remote_)
        TRemoteCursorForwarder(cursor_).RemoteFlagRequest(REQUEST_UNLOCKTABLE, {}, nullptr, false);
    cursor_.dataTable_->UnlockTable();
}

bool TCursorLocks::LockSemaphore(int32_t slot) {
    if (cursor_.remote_)
        return TRemoteCursorForwarder(cursor_).RemoteFlagRequest(REQUEST_LOCKSEMAPHORE, {}, &slot, true);
    return cursor_.dataTable_ && cursor_.dataTable_->LockSemaphore(slot);
}

bool TCursorLocks::UnlockSemaphore(int32_t slot) {
    if (cursor_.remote_)
        return TRemoteCursorForwarder(cursor_).RemoteFlagRequest(REQUEST_UNLOCKSEMAPHORE, {}, &slot, true);
    return cursor_.dataTable_ && cursor_.dataTable_->UnlockSemaphore(slot);
}

}  // namespace qdb
