// The counted table locks of the cursor's own operations, and flushing.
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

// A lock that found the table changed brings the cursor up to date; the
// reads that takes give back whatever read lock they needed.
void TDataCursor::ResynchroniseAfterLock(bool changed) {
    if (NoChangeDetection || !(changed || PerformChangeDetection())) return;
    TReadOperation operation(*this, false);
    Resynchronise();
}

// --- Short locks: counted, so an inner unlock never drops a caller's lock -----------------------

// The table's lock is taken when the count leaves 0 and given back when it
// returns there; true when taking it found the table changed.
bool TDataCursor::TakeCountedLock(int32_t& count, bool (TDataTable::*lock)()) {
    const bool changed = count == 0 && (dataTable_->*lock)();
    ++count;
    return changed;
}

void TDataCursor::ReleaseCountedLock(int32_t& count, void (TDataTable::*unlock)()) {
    if (count > 0 && --count == 0) (dataTable_->*unlock)();
}

void TDataCursor::ReadLockTable() {
    // The server takes the short locks around each request of a remote cursor.
    if (!dataTable_ || !LocksTable() || remote_) return;
    const bool changed = TakeCountedLock(readLocks_, &TDataTable::ReadLockTable);
    // A callback's answer may change without any change to the table.
    if (readLocks_ == 1 && filters_->HasCallbackFilters() && !NoChangeDetection) {
        TReadOperation operation(*this, false);
        Resynchronise();
        return;
    }
    ResynchroniseAfterLock(changed);
}

void TDataCursor::ReadUnlockTable() {
    if (dataTable_ && LocksTable()) ReleaseCountedLock(readLocks_, &TDataTable::ReadUnlockTable);
}

bool TDataCursor::InternalReadLockTable() {
    if (!dataTable_ || !LocksTable() || readLocks_ > 0 || remote_) return false;
    return TakeCountedLock(readLocks_, &TDataTable::ReadLockTable);
}

void TDataCursor::WriteLockTable() {
    if (!dataTable_ || !LocksTable() || remote_) return;
    const bool changed = TakeCountedLock(writeLocks_, &TDataTable::WriteLockTable);
    ResynchroniseAfterLock(changed);
}

void TDataCursor::WriteUnlockTable() {
    if (dataTable_ && LocksTable()) ReleaseCountedLock(writeLocks_, &TDataTable::WriteUnlockTable);
}

// --- Flushing --------------------------------------------------------------------------------

void TDataCursor::FlushBuffers(bool force, bool adjustCache, bool dataChanged, bool indexChanged,
                               bool blobChanged) {
    if (!dataTable_) return;
    if (remote_) {
        TRemoteCursorForwarder(*this).RemoteFlagRequest(
            REQUEST_FLUSHBUFFERS,
            {uint8_t(force), uint8_t(adjustCache), uint8_t(dataChanged), uint8_t(indexChanged),
             uint8_t(blobChanged)},
            nullptr, false);
        return;
    }
    if (!Exclusive || force) {
        // A transaction's flush only moves the header stamps on.
        TDataSession* session = dataTable_->GetInTransaction() ? nullptr : GetDataSession();
        dataTable_->FlushBuffers(adjustCache, dataChanged, indexChanged, blobChanged,
                                 session && session->ForceBufferFlush());
    } else {
        // An exclusive cursor keeps its buffers until a forced flush or the close.
        dataTable_->UpdateHeaderStamps(dataChanged, indexChanged, blobChanged);
    }
    SynchLastUpdateStamps();
}

void TDataCursor::FreeBuffers(bool adjustBufferCount, bool rereadHeaders, bool rereadIndexDefinitions) {
    if (remote_) return;
    if (dataTable_) dataTable_->FreeBuffers(adjustBufferCount, rereadHeaders, rereadIndexDefinitions);
}

void TDataCursor::FlushOSBuffers() {
    if (remote_) {
        TRemoteCursorForwarder(*this).RemoteFlagRequest(REQUEST_FLUSHOSBUFFERS, {}, nullptr, false);
        return;
    }
    if (dataTable_) dataTable_->FlushOSBuffers();
}

void TDataCursor::SetToDataCursor(TDataCursor& other) {
    if (remote_ && other.remote_) {
        TRemoteCursorForwarder(*this).RemoteSetToDataCursor(other);
        return;
    }
    TReadOperation operation(*this);
    const int32_t number = other.currentRecord_ ? other.currentRecord_->GetOriginalNumber() : 0;
    if (other.isBOF_ || other.isEOF_ || !GotoPhysicalRecordNumber(number) ||
        currentRecord_->GetStatus() == kRecordDeleted || !SlotInSet(number))
        Raise(QDB_RECNOTFOUND);
}

}  // namespace qdb
