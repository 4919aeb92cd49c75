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
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TRecordWriter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/EngineHooks.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/KeyBytesUnchanged.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TCursorLocks.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TFilterBitmaps.h"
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

// --- The cursor's entry points ---------------------------------------------------------------

void TDataCursor::AppendRecord(uint8_t* record, bool reposition, bool computeHash, bool skipKeyCheck,
                               bool keepAutoIncrement, bool keepOriginalNumber) {
    recordWriter_->AppendRecord(record, reposition, computeHash, skipKeyCheck, keepAutoIncrement,
                                keepOriginalNumber);
}

void TDataCursor::ModifyRecord(uint8_t* record, bool unlockAfterwards, bool reposition, bool skipKeyCheck) {
    recordWriter_->ModifyRecord(record, unlockAfterwards, reposition, skipKeyCheck);
}

void TDataCursor::DeleteRecord(uint8_t* record, bool reposition) {
    recordWriter_->DeleteRecord(record, reposition);
}

void TDataCursor::CancelRecord() {
    recordWriter_->CancelRecord();
}

void TRecordWriter::ResetKeyBuffers() {
    writeKey_.assign(kMaxKeySize, 0);
    writeOldKey_.assign(kMaxKeySize, 0);
}

// The table's write lock for one write body; inside a transaction the
// transaction holds it and only the cursor's changes are looked at.
class TRecordWriter::TWriteScope {
  public:
    explicit TWriteScope(TRecordWriter& writer)
        : writer_(writer),
          cursor_(writer.cursor_),
          locked_(!cursor_.GetInTransaction()),
          readLocks_(cursor_.readLocks_) {
        savedRecord_.swap(writer_.spareUndoRecord_);
        if (locked_)
            cursor_.WriteLockTable();
        else
            cursor_.CheckForCursorChanges();
    }
    ~TWriteScope() {
        if (recordLocked_) {
            try {
                cursor_.Locks().UnlockRecord(record_);
            } catch (...) {
                // The write's own outcome is what the caller hears about.
            }
        }
        if (journal_) cursor_.journal_ = nullptr;
        // Read locks the cache took while repositioning would keep writers out.
        cursor_.ReleaseReadLocksTo(readLocks_);
        if (locked_) cursor_.WriteUnlockTable();
        savedRecord_.clear();
        writer_.spareUndoRecord_.swap(savedRecord_);
    }
    TWriteScope(const TWriteScope&) = delete;
    TWriteScope& operator=(const TWriteScope&) = delete;

    void LockRecord(int32_t number) {
        cursor_.Locks().LockRecord(number);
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
    TRecordWriter& writer_;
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
class TRecordWriter::TIndexScope {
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
void TRecordWriter::RunRecordWrite(uint8_t errorKind, int32_t recordValue, uint8_t* record, Body body) {
    for (int32_t attempt = 0;; ++attempt) {
        try {
            body();
            return;
        } catch (const std::exception& error) {
            if (cursor_.NoTriggers) throw;
            uint8_t action = kErrorActionFail;
            cursor_.Engine().Error(errorKind, cursor_.GetDataSession(), &cursor_.directory_, &cursor_,
                                   recordValue, record, error, action);
            if (action == kErrorActionAbort) throw vcl::EAbort();
            if (action == kErrorActionRetry && attempt < kMaxWriteRetries) continue;
            // Fail, an answer outside the three, or retries used up.
            throw;
        }
    }
}

// The engine is asked first whether any trigger is wanted: a trigger call
// that nothing answers still enters the engine's scope, twice for every
// record a bulk insert writes.
void TRecordWriter::FireTrigger(uint8_t kind, int32_t recordNumber, uint8_t* record, uint8_t* other) {
    if (cursor_.NoTriggers || cursor_.StatementWithoutTriggers) return;
    TDataEngine& engine = cursor_.Engine();
    if (!engine.TriggersWanted()) return;
    engine.Trigger(kind, cursor_.GetDataSession(), &cursor_.directory_, &cursor_, recordNumber, record,
                   other);
}

int TRecordWriter::CheckUniqueKeys(const uint8_t* record, const uint8_t* compareTo) {
    uint8_t* key = writeKey_.data();
    uint8_t* old = writeOldKey_.data();
    int held = -1;
    const uint8_t indexCount = cursor_.GetIndexCount();
    for (uint8_t index = 0; index <= indexCount; ++index) {
        if (!cursor_.IsUniqueIndex(index)) continue;
        cursor_.InternalSetIndexPos(index);
        // A key that cannot have changed cannot collide either.
        if (compareTo && KeyBytesUnchanged(cursor_.keyFields_, cursor_.uniqueIndex_, compareTo, record))
            continue;
        cursor_.GetKeyValues(record, key);
        held = index;
        if (compareTo) {
            cursor_.GetKeyValues(compareTo, old);
            if (cursor_.CompareKeys(key, old, cursor_.keySize_) == 0) continue;
        }
        if (cursor_.treeWriter_->CheckForKeyViolationAppending(key))
            cursor_.treeWriter_->RaiseKeyViolationError();
    }
    return held;
}

void TRecordWriter::RepositionAfterWrite(bool reposition) {
    if (!reposition) return;
    // In index order the reposition finds the range's bounds itself.
    if (!cursor_.IndexOrder()) cursor_.UpdateRange();
    cursor_.RepositionCurrentRecord();
}

// --- Append ----------------------------------------------------------------------------------

void TRecordWriter::AppendRecord(uint8_t* record, bool reposition, bool computeHash, bool skipKeyCheck,
                                 bool keepAutoIncrement, bool keepOriginalNumber) {
    cursor_.CheckNotReadOnly();
    if (cursor_.remote_) {
        TRemoteCursorForwarder(cursor_).RemoteAppendRecord(record, reposition);
        return;
    }
    RunRecordWrite(kErrorInsert, -1, record, [&] {
        cursor_.oldRecord_->Initialize(0);
        FireTrigger(kTriggerBeforeInsert, 0, record, cursor_.oldRecord_->Data());
        const int32_t number =
            AppendBody(record, reposition, computeHash, skipKeyCheck, keepAutoIncrement, keepOriginalNumber);
        FireTrigger(kTriggerAfterInsert, number, cursor_.currentRecord_->Data(), cursor_.oldRecord_->Data());
        cursor_.oldRecord_->Initialize(0);
    });
    if (cursor_.GetBlobFieldCount() > 0) cursor_.blobs_->ReleaseSavedBlobs(record);
}

int32_t TRecordWriter::AppendBody(uint8_t* record, bool reposition, bool computeHash, bool skipKeyCheck,
                                  bool keepAutoIncrement, bool keepOriginalNumber) {
    TWriteScope scope(*this);
    const int32_t number = cursor_.Header().GetNextFreeRecordNumber();
    PutRecordNo(cursor_.oldRecord_->Data(), number);
    // Inside a transaction the table stays write-locked until the commit and
    // the new record is nobody else's to see: a lock per appended record,
    // kept to the commit, would only make long transactions quadratic.
    if (!cursor_.GetInTransaction()) scope.LockRecord(number);
    {
        TIndexScope indexes(cursor_);
        scope.StartJournal();
        try {
            uint8_t* work = cursor_.workRecord_->Data();
            std::memcpy(work, record, cursor_.recordSize_);
            cursor_.workRecord_->SetNumber(number);
            if (!keepOriginalNumber) PutRecordNo(work, 0);
            if (cursor_.HasAutoIncField() && !keepAutoIncrement)
                cursor_.Rules().SetAutoIncFields(work, false);
            if (cursor_.HasValidityChecks()) cursor_.Rules().CheckRecordValidity(work);
            cursor_.Rules().SetRecordID(work, false);
            if (computeHash) PutRecordHash(work, cursor_.CalcRecordHash(work));
            const int heldKey = skipKeyCheck ? -1 : CheckUniqueKeys(work, nullptr);

            TRecord* slot = nullptr;
            while (!cursor_.FreeChains().GetNextFreeRecord(slot)) {
            }
            const bool hasBlobs = cursor_.GetBlobFieldCount() > 0;
            bool blobsChanged = false;
            {
                TRecordHold hold(cursor_, slot);
                // The chains a deleted record left in the slot are reused.
                std::vector<uint8_t> reused;
                if (hasBlobs) reused.assign(slot->Data(), slot->Data() + cursor_.recordSize_);
                std::memcpy(slot->Data(), work, cursor_.recordSize_);
                PutRecordStatus(slot->Data(), cursor_.InCachedUpdates ? kRecordCachedUpdate : kRecordLive);
                slot->SetOriginalNumber(number);
                slot->Dirty = true;
                cursor_.DataFile().IncRecordCount();
                if (cursor_.HasAutoIncField()) cursor_.Rules().SetAutoIncFields(slot->Data(), true);
                cursor_.Rules().SetRecordID(slot->Data(), true);
                uint8_t* key = writeKey_.data();
                const uint8_t indexCount = cursor_.GetIndexCount();
                const uint64_t indexMark = indexCount > 0 ? cursor_.IndexFile().ChangeMark() : 0;
                for (uint8_t index = 0; index <= indexCount; ++index) {
                    cursor_.InternalSetIndexPos(index);
                    // The slot's key is the work record's: the slot differs in
                    // its status only. The check leaves the buffer holding the
                    // primary key when that is the only unique index.
                    if (index != 0 || heldKey != 0) cursor_.GetKeyValues(slot->Data(), key);
                    cursor_.treeWriter_->AddIndexKey(key, number);
                }
                if (indexCount > 0) cursor_.treeWriter_->NoteAppendPathsAfterRecord(indexMark);
                cursor_.words_->AddRecordKeys(slot->Data(), number);
                if (hasBlobs) blobsChanged = cursor_.blobs_->SaveSlotBlobs(slot->Data(), reused.data());
                cursor_.currentRecord_->Copy(*slot);
                cursor_.currentRecord_->SetNumber(number);
            }
            cursor_.currentPhysicalRecord_ = number;
            cursor_.isBOF_ = cursor_.isEOF_ = false;
            PutRecordNo(record, number);
            cursor_.FlushBuffers(false, false, true, true, blobsChanged);
        } catch (...) {
            scope.Undo();
            throw;
        }
    }
    scope.EndJournal();
    if (reposition) cursor_.Bitmaps().RefreshFilterUpdate(number, cursor_.currentRecord_->Data());
    if (!reposition || !PlaceOnAppendedKey(number)) RepositionAfterWrite(reposition);
    return number;
}

// An append whose key went to the end of the active index leaves the cursor
// on the index's last key: the leaf the append wrote is taken as it is, and
// the search for the key that a reposition would make is saved. Only while
// nothing has changed the index since that append and the whole index is the
// set; anything else repositions as usual.
bool TRecordWriter::PlaceOnAppendedKey(int32_t number) {
    const TIndexTreeWriter::TAppendPath* appendPath = cursor_.treeWriter_->AppendPathOf(cursor_.indexPos_);
    if (!cursor_.IndexOrder() || cursor_.indexPos_ > kTextIndexNumber || cursor_.rangeActive_ ||
        cursor_.bitmapNavigation_ || cursor_.Filters().HasCallbackFilters() || !appendPath)
        return false;
    const TIndexTreeWriter::TAppendPath& path = *appendPath;
    const TIndexFile& file = cursor_.IndexFile();
    if (path.Levels == 0 || path.EndKey.size() != cursor_.keySize_ || path.EndMark != file.ChangeMark() ||
        path.EndRoot != cursor_.Header().GetRootPageNumber() || path.Pages[0] != path.EndRoot)
        return false;
    TPage* leaf = cursor_.treeWriter_->HeldAppendLeaf(path);
    if (!leaf) leaf = cursor_.treeWriter_->FetchPage(path.Pages[path.Levels - 1]);
    const int32_t count = leaf->GetNumberOfKeys();
    const int32_t keys = cursor_.GetTotalRecordCount();
    // The end key is this record's only when the leaf's last entry names it.
    const bool last = leaf->IsLeaf() && leaf->GetRightNumber() == 0 && count > 0 &&
                      leaf->GetRecordNumber(count) == number &&
                      std::memcmp(leaf->GetKey(count), path.EndKey.data(), cursor_.keySize_) == 0 &&
                      keys >= count;
    if (last) {
        cursor_.rangeStart_ = 1;
        cursor_.rangeEnd_ = keys;
        cursor_.Navigator().CommitPosition(*leaf, count, keys, false, false);
    }
    cursor_.PutPage(leaf);
    if (!last) return false;
    // The current record is already the slot as the append left it: reading
    // the slot again would copy the same bytes.
    cursor_.VerifyCurrentRecord(kDirectionNone);
    return true;
}

// The end of the whole index, for a cursor that still stands on its last
// key: on a rightmost leaf that has not changed since the cursor copied it,
// so that no key came after it. The next append of a run goes there first.
bool TRecordWriter::StaysOnLastKey() {
    if (!cursor_.IndexOrder() || cursor_.rangeActive_ || cursor_.bitmapNavigation_ || cursor_.isBOF_ ||
        cursor_.isEOF_ || !cursor_.currentPage_ || cursor_.currentKeyPos_ < 1 ||
        cursor_.currentKeyPos_ != cursor_.currentPage_->GetNumberOfKeys() ||
        cursor_.currentPage_->GetRightNumber() != 0 || !cursor_.currentPage_->IsLeaf())
        return false;
    const int32_t keys = cursor_.GetTotalRecordCount();
    if (keys < cursor_.currentKeyPos_) return false;
    TPage* page = nullptr;
    if (const TIndexTreeWriter::TAppendPath* path = cursor_.treeWriter_->AppendPathOf(cursor_.indexPos_)) {
        if (path->Levels > 0 && path->Pages[path->Levels - 1] == cursor_.currentPage_->Number())
            page = cursor_.treeWriter_->HeldAppendLeaf(*path);
    }
    if (!page && !cursor_.GetPage(cursor_.currentPage_->Number(), page)) return false;
    const bool unchanged = cursor_.currentPage_->HoldsCopyOf(*page);
    cursor_.PutPage(page);
    if (!unchanged) return false;
    cursor_.currentKeyNumber_ = keys;
    return true;
}

// --- Modify ----------------------------------------------------------------------------------

void TRecordWriter::ModifyRecord(uint8_t* record, bool unlockAfterwards, bool reposition, bool skipKeyCheck) {
    cursor_.CheckNotReadOnly();
    if (cursor_.remote_) {
        TRemoteCursorForwarder(cursor_).RemoteModifyRecord(record, unlockAfterwards, reposition);
        return;
    }
    const int32_t number = cursor_.currentRecord_ ? cursor_.currentRecord_->GetOriginalNumber() : 0;
    RunRecordWrite(kErrorUpdate, number, record, [&] {
        FireTrigger(kTriggerBeforeUpdate, number, record, cursor_.oldRecord_->Data());
        ModifyBody(record, unlockAfterwards, reposition, skipKeyCheck);
        FireTrigger(kTriggerAfterUpdate, number, cursor_.workRecord_->Data(), cursor_.oldRecord_->Data());
        if (!cursor_.NoTriggers && cursor_.GetBlobFieldCount() > 0)
            cursor_.blobs_->FreeBlobCopies(cursor_.oldRecord_->Data(), false);
        cursor_.oldRecord_->Initialize(0);
    });
    if (cursor_.GetBlobFieldCount() > 0) cursor_.blobs_->ReleaseSavedBlobs(record);
}

void TRecordWriter::ModifyBody(uint8_t* record, bool unlockAfterwards, bool reposition, bool skipKeyCheck) {
    TWriteScope scope(*this);
    if (cursor_.isBOF_ || cursor_.isEOF_) cursor_.Raise(QDB_NOCURRREC);
    const int32_t number = cursor_.currentRecord_->GetOriginalNumber();
    // The lock has brought the cursor up to date with everyone's changes
    // (unless change detection is off and it missed one).
    const bool inStep = !cursor_.PerformChangeDetection();
    const bool windowCurrent = inStep && cursor_.seekCache_->SeekWindowHolds(number);
    TDataSession* session = cursor_.GetDataSession();
    const bool pessimistic = !session || session->LockProtocol() == lpPessimistic;
    if (!pessimistic) {
        if (!cursor_.Exclusive && (cursor_.oldRecord_->GetHash() != cursor_.currentRecord_->GetHash() ||
                                   cursor_.currentRecord_->GetStatus() == kRecordDeleted))
            cursor_.Raise(QDB_KEYORRECDELETED);
        scope.LockRecord(number);
    }
    bool indexChanged = false;
    {
        TIndexScope indexes(cursor_);
        scope.StartJournal();
        try {
            uint8_t* work = cursor_.workRecord_->Data();
            std::memcpy(work, record, cursor_.recordSize_);
            cursor_.workRecord_->SetNumber(number);
            PutRecordNo(work, number);
            if (cursor_.HasValidityChecks()) cursor_.Rules().CheckRecordValidity(work);
            if (!cursor_.KeepRecordIDs) PutRecordID(work, cursor_.currentRecord_->GetID());
            if (!cursor_.InCachedUpdates) PutRecordHash(work, cursor_.CalcRecordHash(work));
            if (!skipKeyCheck) CheckUniqueKeys(work, cursor_.currentRecord_->Data());

            TRecord* slot = nullptr;
            // A forward scan that writes as it goes will want the records after
            // this one too: they come in the same read.
            const uint8_t direction = windowCurrent ? kDirectionForward : kDirectionNone;
            while (!cursor_.GetRecord(number, windowCurrent, direction, slot, false)) {
            }
            bool blobsChanged = false;
            {
                TRecordHold hold(cursor_, slot);
                std::memcpy(slot->Data(), work, cursor_.recordSize_);
                PutRecordStatus(slot->Data(), cursor_.InCachedUpdates ? kRecordCachedUpdate : kRecordLive);
                slot->Dirty = true;
                cursor_.Rules().SetRecordID(slot->Data(), true);
                uint8_t* newKey = writeKey_.data();
                uint8_t* oldKey = writeOldKey_.data();
                const uint8_t* oldRecord = cursor_.currentRecord_->Data();
                for (uint8_t index = 0; index <= cursor_.GetIndexCount(); ++index) {
                    cursor_.InternalSetIndexPos(index);
                    // Most changes leave most keys alone: their fields' bytes tell
                    // so without building the two keys.
                    if (KeyBytesUnchanged(cursor_.keyFields_, cursor_.uniqueIndex_, oldRecord, slot->Data()))
                        continue;
                    cursor_.GetKeyValues(slot->Data(), newKey);
                    cursor_.GetKeyValues(cursor_.currentRecord_->Data(), oldKey);
                    // Bytes, not collation: the stored key must be the record's.
                    if (std::memcmp(newKey, oldKey, cursor_.keySize_) == 0) continue;
                    cursor_.treeWriter_->UpdateIndexKey(oldKey, newKey, number);
                    indexChanged = true;
                }
                if (cursor_.words_->ModifyRecordKeys(slot->Data(), cursor_.currentRecord_->Data(), number))
                    indexChanged = true;
                if (cursor_.GetBlobFieldCount() > 0)
                    blobsChanged = cursor_.blobs_->SaveSlotBlobs(slot->Data(), nullptr);
                cursor_.currentRecord_->Copy(*slot);
                cursor_.workRecord_->Copy(*slot);
            }
            cursor_.FlushBuffers(false, false, true, indexChanged, blobsChanged);
            if (windowCurrent) cursor_.seekCache_->KeepSeekWindowAfterWrite(number, *cursor_.currentRecord_);
        } catch (...) {
            scope.Undo();
            throw;
        }
    }
    scope.EndJournal();
    // The lock a pessimistic edit took when it began.
    if (pessimistic && unlockAfterwards && cursor_.LocksTable() && cursor_.dataTable_->RecordIsLocked(number))
        cursor_.Locks().UnlockRecord(number);
    if (reposition) cursor_.Bitmaps().RefreshFilterUpdate(number, cursor_.currentRecord_->Data());
    // With no key changed and no filter to leave, the cursor already stands
    // where a reposition would put it, on the record just written.
    const bool inPlace =
        inStep && !indexChanged && !cursor_.bitmapNavigation_ && !cursor_.Filters().HasCallbackFilters();
    RepositionAfterWrite(reposition && !inPlace);
}

// --- Delete ----------------------------------------------------------------------------------

void TRecordWriter::DeleteRecord(uint8_t* record, bool reposition) {
    cursor_.CheckNotReadOnly();
    if (cursor_.remote_) {
        TRemoteCursorForwarder(cursor_).RemoteDeleteRecord(record, reposition);
        return;
    }
    const int32_t number = cursor_.currentRecord_ ? cursor_.currentRecord_->GetOriginalNumber() : 0;
    // A pessimistic edit of this record by this cursor holds its lock already.
    deleteEndsEdit_ = number != 0 && cursor_.oldRecord_ && GetRecordNo(cursor_.oldRecord_->Data()) == number;
    RunRecordWrite(kErrorDelete, number, record, [&] {
        cursor_.oldRecord_->Copy(*cursor_.currentRecord_);
        FireTrigger(kTriggerBeforeDelete, number, cursor_.currentRecord_->Data(), cursor_.oldRecord_->Data());
        DeleteBody(record, reposition);
        cursor_.workRecord_->Initialize(0);
        cursor_.workRecord_->SetNumber(number);
        FireTrigger(kTriggerAfterDelete, number, cursor_.workRecord_->Data(), cursor_.oldRecord_->Data());
        if (!cursor_.NoTriggers && cursor_.GetBlobFieldCount() > 0)
            cursor_.blobs_->FreeBlobCopies(cursor_.oldRecord_->Data(), false);
        cursor_.oldRecord_->Initialize(0);
    });
}

void TRecordWriter::DeleteBody(uint8_t* record, bool reposition) {
    TWriteScope scope(*this);
    if (cursor_.isBOF_ || cursor_.isEOF_) {
        cursor_.ClearRecord(record);
        cursor_.Raise(QDB_NOCURRREC);
    }
    const int32_t number = cursor_.currentRecord_->GetOriginalNumber();
    // Deleting the record this cursor is editing takes over the edit's lock.
    if (deleteEndsEdit_ && cursor_.LocksTable() && cursor_.dataTable_->RecordIsLocked(number))
        scope.AdoptRecordLock(number);
    else
        scope.LockRecord(number);
    if (!cursor_.Exclusive && (GetRecordHash(record) != cursor_.currentRecord_->GetHash() ||
                               cursor_.currentRecord_->GetStatus() == kRecordDeleted))
        cursor_.Raise(QDB_KEYORRECDELETED);
    {
        TIndexScope indexes(cursor_);
        scope.StartJournal();
        try {
            bool blobsChanged = false;
            TRecord* slot = nullptr;
            while (!cursor_.GetRecord(number, false, kDirectionNone, slot, false)) {
            }
            {
                TRecordHold hold(cursor_, slot);
                std::memcpy(slot->Data(), cursor_.currentRecord_->Data(), cursor_.recordSize_);
                slot->Dirty = true;
                uint8_t* key = writeKey_.data();
                for (uint8_t index = 0; index <= cursor_.GetIndexCount(); ++index) {
                    cursor_.InternalSetIndexPos(index);
                    cursor_.GetKeyValues(slot->Data(), key);
                    cursor_.treeWriter_->RemoveIndexKey(key);
                }
                cursor_.DataFile().DecRecordCount();
                // Before the BLOBs are emptied: the memo words come from their chains.
                cursor_.words_->RemoveRecordKeys(slot->Data());
                // Emptied, not freed: the next record in this slot reuses the chains.
                if (cursor_.GetBlobFieldCount() > 0) {
                    cursor_.blobs_->DeleteAllBlobs(slot->Data());
                    blobsChanged = cursor_.blobs_->SaveSlotBlobs(slot->Data(), nullptr);
                }
                cursor_.FreeChains().SetNextFreeRecord(slot);
                cursor_.currentRecord_->Copy(*slot);
            }
            cursor_.FlushBuffers(false, false, true, true, blobsChanged);
        } catch (...) {
            scope.Undo();
            throw;
        }
    }
    scope.EndJournal();
    if (reposition) cursor_.Bitmaps().RefreshFilterDelete(number);
    RepositionAfterWrite(reposition);
}

void TRecordWriter::CancelRecord() {
    if (cursor_.remote_) {
        TRemoteCursorForwarder(cursor_).RemoteCancelRecord();
        return;
    }
    TDataSession* session = cursor_.GetDataSession();
    const bool pessimistic = !session || session->LockProtocol() == lpPessimistic;
    if (pessimistic && cursor_.oldRecord_ && GetRecordNo(cursor_.oldRecord_->Data()) != 0 &&
        cursor_.dataTable_ && cursor_.dataTable_->RecordIsLocked(GetRecordNo(cursor_.oldRecord_->Data())))
        cursor_.Locks().UnlockRecord(GetRecordNo(cursor_.oldRecord_->Data()));
    if (cursor_.oldRecord_) cursor_.oldRecord_->Initialize(0);
}

}  // namespace qdb
