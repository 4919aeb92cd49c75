// Record writes: append, modify and delete keep the data file and every
// index of the table in step, under the table's write lock (outside a
// transaction) and a lock of the record, with the engine's trigger and error
// events around them.
//
// All checks (read-only, change check, validity, duplicate keys) run before
// the first change. A write outside a transaction that still fails half way
// (a page split, a full table, an I/O error while flushing) is undone from
// its journal before the error goes on, so data and indexes agree; inside a
// transaction the rollback discards it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/EngineHooks.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexNavigator.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/TSeekCache.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/cursor/TWriteJournal.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

// Answers of the error event.
constexpr uint8_t kErrorActionFail = 0;
constexpr uint8_t kErrorActionAbort = 1;
constexpr uint8_t kErrorActionRetry = 2;
// An error event that keeps answering "retry" gives up after this many.
constexpr int32_t kMaxWriteRetries = 100;

}  // namespace

// The table's write lock for one write body; inside a transaction the
// transaction holds it and only the cursor's changes are looked at.
class TDataCursor::TWriteScope {
  public:
    explicit TWriteScope(TDataCursor& cursor)
        : cursor_(cursor), locked_(!cursor.GetInTransaction()), readLocks_(cursor.readLocks_) {
        savedRecord_.swap(cursor_.spareUndoRecord_);
        if (locked_)
            cursor_.WriteLockTable();
        else
            cursor_.CheckForCursorChanges();
    }
    ~TWriteScope() {
        if (recordLocked_) {
            try {
                cursor_.UnlockRecord(record_);
            } catch (...) {
                // The write's own outcome is what the caller hears about.
            }
        }
        if (journal_) cursor_.journal_ = nullptr;
        // Read locks the cache took while repositioning would keep writers out.
        cursor_.ReleaseReadLocksTo(readLocks_);
        if (locked_) cursor_.WriteUnlockTable();
        savedRecord_.clear();
        cursor_.spareUndoRecord_.swap(savedRecord_);
    }
    TWriteScope(const TWriteScope&) = delete;
    TWriteScope& operator=(const TWriteScope&) = delete;

    void LockRecord(int32_t number) {
        cursor_.LockRecord(number);
        record_ = number;
        recordLocked_ = true;
    }
    // The lock the cursor's own edit of the record holds: the write ends the edit
    // and releases it.
    void AdoptRecordLock(int32_t number) {
        record_ = number;
        recordLocked_ = true;
    }
    // From here on every block the write fetches is journaled.
    void StartJournal() {
        // Where the cursor stood, for an undo: the write moves it onto its record.
        savedRecord_.assign(cursor_.currentRecord_->Data(),
                            cursor_.currentRecord_->Data() + cursor_.recordSize_);
        savedPhysical_ = cursor_.currentPhysicalRecord_;
        savedBOF_ = cursor_.isBOF_;
        savedEOF_ = cursor_.isEOF_;
        if (cursor_.GetInTransaction()) return;
        journal_ = std::make_unique<TWriteJournal>(cursor_.Files());
        cursor_.journal_ = journal_.get();
    }
    // The write is out: what follows (the reposition) only reads, and an image
    // of each block it reads would cost a copy for an undo that cannot come.
    void EndJournal() {
        if (!journal_) return;
        cursor_.journal_ = nullptr;
        journal_.reset();
    }
    // Puts every block back and writes the old state out again; a flush
    // that fails once more leaves the restored blocks changed in memory.
    void Undo() {
        if (!savedRecord_.empty()) {
            std::memcpy(cursor_.currentRecord_->Data(), savedRecord_.data(), savedRecord_.size());
            cursor_.currentPhysicalRecord_ = savedPhysical_;
            cursor_.isBOF_ = savedBOF_;
            cursor_.isEOF_ = savedEOF_;
        }
        if (!journal_) return;
        cursor_.journal_ = nullptr;
        journal_->Undo();
        journal_.reset();
        try {
            cursor_.FlushBuffers(false, false, true, true, false);
        } catch (...) {
        }
    }

  private:
    TDataCursor& cursor_;
    bool locked_;
    int32_t readLocks_;
    bool recordLocked_ = false;
    int32_t record_ = 0;
    std::unique_ptr<TWriteJournal> journal_;
    std::vector<uint8_t> savedRecord_;
    int32_t savedPhysical_ = 0;
    bool savedBOF_ = false;
    bool savedEOF_ = false;
};

// Selects index after index for a body and restores the active one.
class TDataCursor::TIndexScope {
  public:
    explicit TIndexScope(TDataCursor& cursor) : cursor_(cursor), saved_(cursor.indexPos_) {}
    ~TIndexScope() { cursor_.InternalSetIndexPos(saved_); }
    TIndexScope(const TIndexScope&) = delete;
    TIndexScope& operator=(const TIndexScope&) = delete;

  private:
    TDataCursor& cursor_;
    uint8_t saved_;
};

template <typename Body>
void TDataCursor::RunRecordWrite(uint8_t errorKind, int32_t recordValue, uint8_t* record, Body body) {
    for (int32_t attempt = 0;; ++attempt) {
        try {
            body();
            return;
        } catch (const std::exception& error) {
            if (NoTriggers) throw;
            uint8_t action = kErrorActionFail;
            Engine().Error(errorKind, GetDataSession(), &directory_, this, recordValue, record, error,
                           action);
            if (action == kErrorActionAbort) throw vcl::EAbort();
            if (action == kErrorActionRetry && attempt < kMaxWriteRetries) continue;
            // Fail, an answer outside the three, or retries used up.
            throw;
        }
    }
}

void TDataCursor::FireTrigger(uint8_t kind, int32_t recordNumber, uint8_t* record, uint8_t* other) {
    if (!NoTriggers && !StatementWithoutTriggers)
        Engine().Trigger(kind, GetDataSession(), &directory_, this, recordNumber, record, other);
}

void TDataCursor::CheckUniqueKeys(const uint8_t* record, const uint8_t* compareTo) {
    uint8_t* key = writeKey_.data();
    uint8_t* old = writeOldKey_.data();
    const uint8_t indexCount = GetIndexCount();
    for (uint8_t index = 0; index <= indexCount; ++index) {
        if (!IsUniqueIndex(index)) continue;
        InternalSetIndexPos(index);
        GetKeyValues(record, key);
        if (compareTo) {
            GetKeyValues(compareTo, old);
            if (CompareKeys(key, old, keySize_) == 0) continue;
        }
        if (treeWriter_->CheckForKeyViolationAppending(key)) treeWriter_->RaiseKeyViolationError();
    }
}

void TDataCursor::RepositionAfterWrite(bool reposition) {
    if (!reposition) return;
    // In index order the reposition finds the range's bounds itself.
    if (!IndexOrder()) UpdateRange();
    RepositionCurrentRecord();
}

// --- Append ----------------------------------------------------------------------------------

void TDataCursor::AppendRecord(uint8_t* record, bool reposition, bool computeHash, bool skipKeyCheck,
                               bool keepAutoIncrement, bool keepOriginalNumber) {
    CheckNotReadOnly();
    if (remote_) {
        TRemoteCursorForwarder(*this).RemoteAppendRecord(record, reposition);
        return;
    }
    RunRecordWrite(kErrorInsert, -1, record, [&] {
        oldRecord_->Initialize(0);
        FireTrigger(kTriggerBeforeInsert, 0, record, oldRecord_->Data());
        const int32_t number =
            AppendBody(record, reposition, computeHash, skipKeyCheck, keepAutoIncrement, keepOriginalNumber);
        FireTrigger(kTriggerAfterInsert, number, currentRecord_->Data(), oldRecord_->Data());
        oldRecord_->Initialize(0);
    });
    if (GetBlobFieldCount() > 0) blobs_->ReleaseSavedBlobs(record);
}

int32_t TDataCursor::AppendBody(uint8_t* record, bool reposition, bool computeHash, bool skipKeyCheck,
                                bool keepAutoIncrement, bool keepOriginalNumber) {
    TWriteScope scope(*this);
    const int32_t number = GetNextFreeRecordNumber();
    PutRecordNo(oldRecord_->Data(), number);
    // Inside a transaction the table stays write-locked until the commit and
    // the new record is nobody else's to see: a lock per appended record,
    // kept to the commit, would only make long transactions quadratic.
    if (!GetInTransaction()) scope.LockRecord(number);
    {
        TIndexScope indexes(*this);
        scope.StartJournal();
        try {
            uint8_t* work = workRecord_->Data();
            std::memcpy(work, record, recordSize_);
            workRecord_->SetNumber(number);
            if (!keepOriginalNumber) PutRecordNo(work, 0);
            if (HasAutoIncField() && !keepAutoIncrement) SetAutoIncFields(work, false);
            if (HasValidityChecks()) CheckRecordValidity(work);
            SetRecordID(work, false);
            if (computeHash) PutRecordHash(work, CalcRecordHash(work));
            if (!skipKeyCheck) CheckUniqueKeys(work, nullptr);

            TRecord* slot = nullptr;
            while (!GetNextFreeRecord(slot)) {
            }
            const bool hasBlobs = GetBlobFieldCount() > 0;
            bool blobsChanged = false;
            {
                TRecordHold hold(*this, slot);
                // The chains a deleted record left in the slot are reused.
                std::vector<uint8_t> reused;
                if (hasBlobs) reused.assign(slot->Data(), slot->Data() + recordSize_);
                std::memcpy(slot->Data(), work, recordSize_);
                PutRecordStatus(slot->Data(), InCachedUpdates ? kRecordCachedUpdate : kRecordLive);
                slot->SetOriginalNumber(number);
                slot->Dirty = true;
                DataFile().IncRecordCount();
                if (HasAutoIncField()) SetAutoIncFields(slot->Data(), true);
                SetRecordID(slot->Data(), true);
                uint8_t* key = writeKey_.data();
                const uint8_t indexCount = GetIndexCount();
                const uint64_t indexMark = indexCount > 0 ? IndexFile().ChangeMark() : 0;
                for (uint8_t index = 0; index <= indexCount; ++index) {
                    InternalSetIndexPos(index);
                    GetKeyValues(slot->Data(), key);
                    treeWriter_->AddIndexKey(key, number);
                }
                if (indexCount > 0) treeWriter_->NoteAppendPathsAfterRecord(indexMark);
                words_->AddRecordKeys(slot->Data(), number);
                if (hasBlobs) blobsChanged = blobs_->SaveSlotBlobs(slot->Data(), reused.data());
                currentRecord_->Copy(*slot);
                currentRecord_->SetNumber(number);
            }
            currentPhysicalRecord_ = number;
            isBOF_ = isEOF_ = false;
            PutRecordNo(record, number);
            FlushBuffers(false, false, true, true, blobsChanged);
        } catch (...) {
            scope.Undo();
            throw;
        }
    }
    scope.EndJournal();
    if (reposition) RefreshFilterUpdate(number, currentRecord_->Data());
    if (!reposition || !PlaceOnAppendedKey(number)) RepositionAfterWrite(reposition);
    return number;
}

// An append whose key went to the end of the active index leaves the cursor
// on the index's last key: the leaf the append wrote is taken as it is, and
// the search for the key that a reposition would make is saved. Only while
// nothing has changed the index since that append and the whole index is the
// set; anything else repositions as usual.
bool TDataCursor::PlaceOnAppendedKey(int32_t number) {
    const TIndexTreeWriter::TAppendPath* appendPath = treeWriter_->AppendPathOf(indexPos_);
    if (!IndexOrder() || indexPos_ > kTextIndexNumber || rangeActive_ || bitmapNavigation_ ||
        HasCallbackFilters() || !appendPath)
        return false;
    const TIndexTreeWriter::TAppendPath& path = *appendPath;
    const TIndexFile& file = IndexFile();
    if (path.Levels == 0 || path.EndKey.size() != keySize_ || path.EndMark != file.ChangeMark() ||
        path.EndRoot != GetRootPageNumber() || path.Pages[0] != path.EndRoot)
        return false;
    TPage* leaf = treeWriter_->HeldAppendLeaf(path);
    if (!leaf) leaf = treeWriter_->FetchPage(path.Pages[path.Levels - 1]);
    const int32_t count = leaf->GetNumberOfKeys();
    const int32_t keys = GetTotalRecordCount();
    // The end key is this record's only when the leaf's last entry names it.
    const bool last = leaf->IsLeaf() && leaf->GetRightNumber() == 0 && count > 0 &&
                      leaf->GetRecordNumber(count) == number &&
                      std::memcmp(leaf->GetKey(count), path.EndKey.data(), keySize_) == 0 && keys >= count;
    if (last) {
        rangeStart_ = 1;
        rangeEnd_ = keys;
        navigator_->CommitPosition(*leaf, count, keys, false, false);
    }
    PutPage(leaf);
    if (!last) return false;
    // The current record is already the slot as the append left it: reading
    // the slot again would copy the same bytes.
    VerifyCurrentRecord(kDirectionNone);
    return true;
}

// The end of the whole index, for a cursor that still stands on its last
// key: on a rightmost leaf that has not changed since the cursor copied it,
// so that no key came after it. The next append of a run goes there first.
bool TDataCursor::StaysOnLastKey() {
    if (!IndexOrder() || rangeActive_ || bitmapNavigation_ || isBOF_ || isEOF_ || !currentPage_ ||
        currentKeyPos_ < 1 || currentKeyPos_ != currentPage_->GetNumberOfKeys() ||
        currentPage_->GetRightNumber() != 0 || !currentPage_->IsLeaf())
        return false;
    const int32_t keys = GetTotalRecordCount();
    if (keys < currentKeyPos_) return false;
    TPage* page = nullptr;
    if (const TIndexTreeWriter::TAppendPath* path = treeWriter_->AppendPathOf(indexPos_)) {
        if (path->Levels > 0 && path->Pages[path->Levels - 1] == currentPage_->Number())
            page = treeWriter_->HeldAppendLeaf(*path);
    }
    if (!page && !GetPage(currentPage_->Number(), page)) return false;
    const bool unchanged = currentPage_->HoldsCopyOf(*page);
    PutPage(page);
    if (!unchanged) return false;
    currentKeyNumber_ = keys;
    return true;
}

// --- Modify ----------------------------------------------------------------------------------

void TDataCursor::ModifyRecord(uint8_t* record, bool unlockAfterwards, bool reposition, bool skipKeyCheck) {
    CheckNotReadOnly();
    if (remote_) {
        TRemoteCursorForwarder(*this).RemoteModifyRecord(record, unlockAfterwards, reposition);
        return;
    }
    const int32_t number = currentRecord_ ? currentRecord_->GetOriginalNumber() : 0;
    RunRecordWrite(kErrorUpdate, number, record, [&] {
        FireTrigger(kTriggerBeforeUpdate, number, record, oldRecord_->Data());
        ModifyBody(record, unlockAfterwards, reposition, skipKeyCheck);
        FireTrigger(kTriggerAfterUpdate, number, workRecord_->Data(), oldRecord_->Data());
        if (!NoTriggers && GetBlobFieldCount() > 0) blobs_->FreeBlobCopies(oldRecord_->Data(), false);
        oldRecord_->Initialize(0);
    });
    if (GetBlobFieldCount() > 0) blobs_->ReleaseSavedBlobs(record);
}

void TDataCursor::ModifyBody(uint8_t* record, bool unlockAfterwards, bool reposition, bool skipKeyCheck) {
    TWriteScope scope(*this);
    if (isBOF_ || isEOF_) Raise(QDB_NOCURRREC);
    const int32_t number = currentRecord_->GetOriginalNumber();
    // The lock has brought the cursor up to date with everyone's changes
    // (unless change detection is off and it missed one).
    const bool inStep = !PerformChangeDetection();
    const bool windowCurrent = inStep && seekCache_->SeekWindowHolds(number);
    TDataSession* session = GetDataSession();
    const bool pessimistic = !session || session->LockProtocol() == lpPessimistic;
    if (!pessimistic) {
        if (!Exclusive && (oldRecord_->GetHash() != currentRecord_->GetHash() ||
                           currentRecord_->GetStatus() == kRecordDeleted))
            Raise(QDB_KEYORRECDELETED);
        scope.LockRecord(number);
    }
    bool indexChanged = false;
    {
        TIndexScope indexes(*this);
        scope.StartJournal();
        try {
            uint8_t* work = workRecord_->Data();
            std::memcpy(work, record, recordSize_);
            workRecord_->SetNumber(number);
            PutRecordNo(work, number);
            if (HasValidityChecks()) CheckRecordValidity(work);
            if (!KeepRecordIDs) PutRecordID(work, currentRecord_->GetID());
            if (!InCachedUpdates) PutRecordHash(work, CalcRecordHash(work));
            if (!skipKeyCheck) CheckUniqueKeys(work, currentRecord_->Data());

            TRecord* slot = nullptr;
            // A forward scan that writes as it goes will want the records after
            // this one too: they come in the same read.
            const uint8_t direction = windowCurrent ? kDirectionForward : kDirectionNone;
            while (!GetRecord(number, windowCurrent, direction, slot, false)) {
            }
            bool blobsChanged = false;
            {
                TRecordHold hold(*this, slot);
                std::memcpy(slot->Data(), work, recordSize_);
                PutRecordStatus(slot->Data(), InCachedUpdates ? kRecordCachedUpdate : kRecordLive);
                slot->Dirty = true;
                SetRecordID(slot->Data(), true);
                uint8_t* newKey = writeKey_.data();
                uint8_t* oldKey = writeOldKey_.data();
                for (uint8_t index = 0; index <= GetIndexCount(); ++index) {
                    InternalSetIndexPos(index);
                    GetKeyValues(slot->Data(), newKey);
                    GetKeyValues(currentRecord_->Data(), oldKey);
                    // Bytes, not collation: the stored key must be the record's.
                    if (std::memcmp(newKey, oldKey, keySize_) == 0) continue;
                    treeWriter_->UpdateIndexKey(oldKey, newKey, number);
                    indexChanged = true;
                }
                if (words_->ModifyRecordKeys(slot->Data(), currentRecord_->Data(), number))
                    indexChanged = true;
                if (GetBlobFieldCount() > 0) blobsChanged = blobs_->SaveSlotBlobs(slot->Data(), nullptr);
                currentRecord_->Copy(*slot);
                workRecord_->Copy(*slot);
            }
            FlushBuffers(false, false, true, indexChanged, blobsChanged);
            if (windowCurrent) seekCache_->KeepSeekWindowAfterWrite(number, *currentRecord_);
        } catch (...) {
            scope.Undo();
            throw;
        }
    }
    scope.EndJournal();
    // The lock a pessimistic edit took when it began.
    if (pessimistic && unlockAfterwards && LocksTable() && dataTable_->RecordIsLocked(number))
        UnlockRecord(number);
    if (reposition) RefreshFilterUpdate(number, currentRecord_->Data());
    // With no key changed and no filter to leave, the cursor already stands
    // where a reposition would put it, on the record just written.
    const bool inPlace = inStep && !indexChanged && !bitmapNavigation_ && !HasCallbackFilters();
    RepositionAfterWrite(reposition && !inPlace);
}

// --- Delete ----------------------------------------------------------------------------------

void TDataCursor::DeleteRecord(uint8_t* record, bool reposition) {
    CheckNotReadOnly();
    if (remote_) {
        TRemoteCursorForwarder(*this).RemoteDeleteRecord(record, reposition);
        return;
    }
    const int32_t number = currentRecord_ ? currentRecord_->GetOriginalNumber() : 0;
    // A pessimistic edit of this record by this cursor holds its lock already.
    deleteEndsEdit_ = number != 0 && oldRecord_ && GetRecordNo(oldRecord_->Data()) == number;
    RunRecordWrite(kErrorDelete, number, record, [&] {
        oldRecord_->Copy(*currentRecord_);
        FireTrigger(kTriggerBeforeDelete, number, currentRecord_->Data(), oldRecord_->Data());
        DeleteBody(record, reposition);
        workRecord_->Initialize(0);
        workRecord_->SetNumber(number);
        FireTrigger(kTriggerAfterDelete, number, workRecord_->Data(), oldRecord_->Data());
        if (!NoTriggers && GetBlobFieldCount() > 0) blobs_->FreeBlobCopies(oldRecord_->Data(), false);
        oldRecord_->Initialize(0);
    });
}

void TDataCursor::DeleteBody(uint8_t* record, bool reposition) {
    TWriteScope scope(*this);
    if (isBOF_ || isEOF_) {
        ClearRecord(record);
        Raise(QDB_NOCURRREC);
    }
    const int32_t number = currentRecord_->GetOriginalNumber();
    // Deleting the record this cursor is editing takes over the edit's lock.
    if (deleteEndsEdit_ && LocksTable() && dataTable_->RecordIsLocked(number))
        scope.AdoptRecordLock(number);
    else
        scope.LockRecord(number);
    if (!Exclusive &&
        (GetRecordHash(record) != currentRecord_->GetHash() || currentRecord_->GetStatus() == kRecordDeleted))
        Raise(QDB_KEYORRECDELETED);
    {
        TIndexScope indexes(*this);
        scope.StartJournal();
        try {
            bool blobsChanged = false;
            TRecord* slot = nullptr;
            while (!GetRecord(number, false, kDirectionNone, slot, false)) {
            }
            {
                TRecordHold hold(*this, slot);
                std::memcpy(slot->Data(), currentRecord_->Data(), recordSize_);
                slot->Dirty = true;
                uint8_t* key = writeKey_.data();
                for (uint8_t index = 0; index <= GetIndexCount(); ++index) {
                    InternalSetIndexPos(index);
                    GetKeyValues(slot->Data(), key);
                    treeWriter_->RemoveIndexKey(key);
                }
                DataFile().DecRecordCount();
                // Before the BLOBs are emptied: the memo words come from their chains.
                words_->RemoveRecordKeys(slot->Data());
                // Emptied, not freed: the next record in this slot reuses the chains.
                if (GetBlobFieldCount() > 0) {
                    blobs_->DeleteAllBlobs(slot->Data());
                    blobsChanged = blobs_->SaveSlotBlobs(slot->Data(), nullptr);
                }
                SetNextFreeRecord(slot);
                currentRecord_->Copy(*slot);
            }
            FlushBuffers(false, false, true, true, blobsChanged);
        } catch (...) {
            scope.Undo();
            throw;
        }
    }
    scope.EndJournal();
    if (reposition) RefreshFilterDelete(number);
    RepositionAfterWrite(reposition);
}

void TDataCursor::CancelRecord() {
    if (remote_) {
        TRemoteCursorForwarder(*this).RemoteCancelRecord();
        return;
    }
    TDataSession* session = GetDataSession();
    const bool pessimistic = !session || session->LockProtocol() == lpPessimistic;
    if (pessimistic && oldRecord_ && GetRecordNo(oldRecord_->Data()) != 0 && dataTable_ &&
        dataTable_->RecordIsLocked(GetRecordNo(oldRecord_->Data())))
        UnlockRecord(GetRecordNo(oldRecord_->Data()));
    if (oldRecord_) oldRecord_->Initialize(0);
}

}  // namespace qdb
