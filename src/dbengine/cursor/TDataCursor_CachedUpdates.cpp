// Cached updates: a private copy of a cursor's view that a dataset edits
// before writing every change back in one step.
//
// The cache is a temporary table in the directory "Temp" of the in-memory
// database "Memory", opened in a session of its own so no other cursor sees
// it. Its records carry the base table's record IDs and hashes, and the cache
// cursor remembers the base slot of every loaded record; edits mark records
// with status 3 and deletions keep their slots (status 1). The apply sends
// the marked records through a mode 2 stream: a record whose base copy
// changed since the fill fails with QDB_KEYORRECDELETED (the hashes differ)
// and the other session's change stays.
#include <cstring>
#include <vector>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TTableStream.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TPage.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

constexpr const char* kCacheDirectory = "Temp";
// Kinds of change handed to the cache-error callback.
constexpr uint8_t kCacheAppend = 0;
constexpr uint8_t kCacheModify = 1;
constexpr uint8_t kCacheDelete = 2;
// Answers of the callback.
constexpr uint8_t kCacheActionFail = 0;
constexpr uint8_t kCacheActionAbort = 1;
constexpr uint8_t kCacheActionRetry = 2;
constexpr uint8_t kCacheActionSkip = 3;
// A callback that keeps answering "retry" gives up after as many as a record write.
constexpr int32_t kMaxCacheRetries = 100;
constexpr uint16_t kRecordIDField = 65535;
constexpr uint16_t kCachedRecordHashField = 65534;

}  // namespace

// --- The cache ---------------------------------------------------------------------------------

TDataCursor* TDataCursor::GetCachedUpdatesCursor() {
    if (!CacheCursor) {
        try {
            if (!CacheSession) CacheSession = Engine().StartDataSession();
            if (!CacheDirectory)
                CacheDirectory = static_cast<TDataDirectory*>(CacheSession->OpenDataDirectory(
                    kMemoryDatabaseName, kCacheDirectory, false, false, false));
            CacheCursor = std::make_unique<TDataCursor>(*CacheDirectory);

            // Copies of the stored fields, and of the indexes that name only them.
            const uint16_t fieldCount = GetPhysicalFieldCount();
            std::vector<TFieldDefinition> fields;
            for (uint16_t position = 1; position <= fieldCount; ++position)
                fields.push_back(*GetPhysicalFieldDefinitionByPos(position));
            std::vector<TIndexDefinition> indexes(kIndexDefinitionCount);
            uint8_t kept = 0;
            for (uint8_t index = 0; index <= GetIndexCount(); ++index) {
                const TIndexDefinition& definition = IndexFile().GetIndexDefinition(index);
                bool usable = definition.FieldCount > 0;
                for (uint8_t k = 0; k < definition.FieldCount && usable; ++k) {
                    const uint16_t number = definition.FieldNumbers[k];
                    usable = number == kRecordIDField || number == kCachedRecordHashField ||
                             (number >= 1 && number <= fieldCount);
                }
                if (usable && kept < kTextIndexNumber) indexes[kept++] = definition;
            }
            if (kept == 0) indexes[kept++] = TIndexDefinition::DefaultPrimary();
            indexes[kTextIndexNumber] = IndexFile().GetIndexDefinition(kTextIndexNumber);

            std::string name = CacheDirectory->GetTempDataTableName();
            CacheCursor->SetTableName(name);
            CacheCursor->SetErrorTableName(GetProperTableName());
            CacheCursor->IsTemporary = true;
            CacheCursor->Exclusive = true;
            CacheCursor->NoTriggers = true;
            CacheCursor->ReadOnly = false;
            CacheCursor->CreateTable(
                int32_t(GetLocaleID()), GetUserMajorVersion(), GetUserMinorVersion(), false, {},
                GetDescription(), int32_t(GetIndexPageSize()),
                GetBlobFieldCount() > 0 ? int32_t(GetBlobBlockSize()) : kMinBlobBlockSize, GetLastAutoIncID(),
                true, fieldCount, fields.data(), uint8_t(kept - 1), indexes.data(), false);
            CacheCursor->OpenCursor();
            CacheCursor->SetTextIndexParams(&GetTextStopWords(), GetTextSpaceChars(), GetTextIncludeChars());
            if (!GetIsPhysicalNavigation() && GetIndexPos() < kTextIndexNumber)
                CacheCursor->SetIndexName(GetIndexName());
        } catch (...) {
            FreeCachedUpdates();
            throw;
        }
    }
    PopulateCachedUpdates();
    return CacheCursor.get();
}

void TDataCursor::PopulateCachedUpdates() {
    if (!CacheCursor) return;
    TDataCursor& cache = *CacheCursor;
    // Loading is no edit: the loaded records keep status 0.
    cache.InCachedUpdates = false;
    try {
        std::vector<uint8_t> stream;
        TTableStream(*this).SaveToStream(stream, 1);
        cache.EmptyTable();
        cache.streamOriginalNumbers_.clear();
        TTableStream(cache).LoadFromStream(stream.data(), stream.size(), 1);
        cache.SetLastAutoIncID(GetLastAutoIncID());
    } catch (...) {
        cache.InCachedUpdates = true;
        throw;
    }
    cache.InCachedUpdates = true;
    cache.SetToBegin();
}

void TDataCursor::ApplyCachedUpdatesToCursor(TDataCursor& target, bool /*unused*/) {
    if (!InCachedUpdates) return;
    std::vector<uint8_t> stream;
    TTableStream(*this).SaveToStream(stream, 2);
    TTableStream(target).LoadFromStream(stream.data(), stream.size(), 2, false,
                                        target.cacheError_.Callback != nullptr);
}

void TDataCursor::SetCacheErrorCallback(uint32_t context, TCacheErrorCallback* callback) {
    cacheError_.UserData = callback ? context : 0;
    cacheError_.Callback = callback;
}

void TDataCursor::CacheError(int32_t originalNumber, const uint8_t* newRecord, const uint8_t* oldRecord,
                             const std::exception& error, uint8_t kind, bool retrying, uint8_t& action) {
    action = kCacheActionFail;
    if (cacheError_.Callback)
        cacheError_.Callback(cacheError_.UserData, originalNumber, recordSize_, newRecord, oldRecord, error,
                             kind, retrying, action);
}

void TDataCursor::FreeCachedUpdates() {
    if (CacheCursor) {
        try {
            CacheCursor->CloseCursor(true);
        } catch (...) {
            // The cache is private and in memory: nothing of it may outlive the close.
        }
        CacheCursor.reset();
    }
    if (CacheDirectory && CacheSession) CacheSession->CloseDataDirectory(CacheDirectory, false);
    CacheDirectory = nullptr;
    if (CacheSession) Engine().CloseDataSession(CacheSession);
    CacheSession = nullptr;
}

// --- One record of a mode 2 stream -------------------------------------------------------------

void TDataCursor::ApplyStreamRecord(uint8_t* record, int32_t originalNumber, bool deleted) {
    if (originalNumber == 0 && deleted) {
        // Appended and deleted again in the cache: nothing to do.
        blobs_->CancelAllBlobs(record);
        return;
    }
    const uint8_t kind = originalNumber == 0 ? kCacheAppend : deleted ? kCacheDelete : kCacheModify;
    std::vector<uint8_t> image(record, record + recordSize_);
    int32_t locked = 0;
    auto releaseLock = [&] {
        if (locked != 0 && LocksTable() && dataTable_->RecordIsLocked(locked)) UnlockRecord(locked);
        locked = 0;
    };
    // Stands on the base record and reads it; with lock an edit begins, and a
    // record another user changed since the cache was filled is refused.
    auto readBase = [&](bool lock) {
        {
            TReadOperation operation(*this);
            if (!GotoPhysicalRecordNumber(originalNumber)) Raise(QDB_KEYORRECDELETED);
        }
        std::memcpy(image.data(), record, recordSize_);
        if (GetCurrentRecord(image.data(), lock) != 0) Raise(QDB_KEYORRECDELETED);
        if (lock) locked = originalNumber;
    };
    for (int32_t attempt = 0;; ++attempt) {
        try {
            switch (kind) {
                case kCacheAppend:
                    AppendRecord(record, false);
                    break;
                case kCacheModify:
                    // A record already read and locked by the failed try is not read again.
                    if (locked != originalNumber) readBase(true);
                    ModifyRecord(record, true, false);
                    locked = 0;
                    break;
                default:
                    readBase(false);
                    DeleteRecord(record, false);
                    break;
            }
            return;
        } catch (const std::exception& error) {
            uint8_t action = kCacheActionFail;
            CacheError(originalNumber, record, kind == kCacheAppend ? record : image.data(), error, kind,
                       attempt > 0, action);
            if (action == kCacheActionRetry && attempt < kMaxCacheRetries) continue;
            releaseLock();
            blobs_->CancelAllBlobs(record);
            if (action == kCacheActionAbort) throw vcl::EAbort();
            if (action == kCacheActionSkip) return;
            // Fail, an answer outside the four, or retries used up.
            throw;
        }
    }
}

}  // namespace qdb
