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
#include "dbengine/cursor/TCachedUpdates.h"

#include <cstring>
#include <vector>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorLocks.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/cursor/TTableStream.h"
#include "dbengine/cursor/TWordIndex.h"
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

TCachedUpdates& TDataCursor::CachedUpdates() {
    if (!cachedUpdates_) cachedUpdates_ = std::make_unique<TCachedUpdates>(*this);
    return *cachedUpdates_;
}

TCachedUpdates::TCachedUpdates(TDataCursor& cursor) : cursor_(cursor) {}

TCachedUpdates::~TCachedUpdates() {
    try {
        FreeCache();
    } catch (...) {
        // A destructor must not throw; the owner's close has freed the copy already.
    }
}

// --- The cache ---------------------------------------------------------------------------------

TDataCursor* TCachedUpdates::OpenCache() {
    if (!cacheCursor_) {
        try {
            if (!cacheSession_) cacheSession_ = cursor_.Engine().StartDataSession();
            if (!cacheDirectory_)
                cacheDirectory_ = static_cast<TDataDirectory*>(cacheSession_->OpenDataDirectory(
                    kMemoryDatabaseName, kCacheDirectory, false, false, false));
            cacheCursor_ = std::make_unique<TDataCursor>(*cacheDirectory_);

            // Copies of the stored fields, and of the indexes that name only them.
            const uint16_t fieldCount = cursor_.GetPhysicalFieldCount();
            std::vector<TFieldDefinition> fields;
            for (uint16_t position = 1; position <= fieldCount; ++position)
                fields.push_back(*cursor_.Fields().GetPhysicalFieldDefinitionByPos(position));
            std::vector<TIndexDefinition> indexes(kIndexDefinitionCount);
            uint8_t kept = 0;
            for (uint8_t index = 0; index <= cursor_.GetIndexCount(); ++index) {
                const TIndexDefinition& definition = cursor_.IndexFile().GetIndexDefinition(index);
                bool usable = definition.FieldCount > 0;
                for (uint8_t k = 0; k < definition.FieldCount && usable; ++k) {
                    const uint16_t number = definition.FieldNumbers[k];
                    usable = number == kRecordIDField || number == kCachedRecordHashField ||
                             (number >= 1 && number <= fieldCount);
                }
                if (usable && kept < kTextIndexNumber) indexes[kept++] = definition;
            }
            if (kept == 0) indexes[kept++] = TIndexDefinition::DefaultPrimary();
            indexes[kTextIndexNumber] = cursor_.IndexFile().GetIndexDefinition(kTextIndexNumber);

            TDataCursor& cache = *cacheCursor_;
            std::string name = cacheDirectory_->GetTempDataTableName();
            cache.SetTableName(name);
            cache.SetErrorTableName(cursor_.GetProperTableName());
            cache.IsTemporary = true;
            cache.Exclusive = true;
            cache.NoTriggers = true;
            cache.ReadOnly = false;
            TCursorHeader& source = cursor_.Header();
            TTableOperations(cache).CreateTable(
                int32_t(source.GetLocaleID()), source.GetUserMajorVersion(), source.GetUserMinorVersion(),
                false, {}, source.GetDescription(), int32_t(source.GetIndexPageSize()),
                cursor_.GetBlobFieldCount() > 0 ? int32_t(source.GetBlobBlockSize()) : kMinBlobBlockSize,
                cursor_.GetLastAutoIncID(), true, fieldCount, fields.data(), uint8_t(kept - 1),
                indexes.data(), false);
            cache.OpenCursor();
            cache.Words().SetParams(&cursor_.Words().StopWords(), cursor_.Words().SpaceChars(),
                                    cursor_.Words().IncludeChars());
            if (!cursor_.GetIsPhysicalNavigation() && cursor_.GetIndexPos() < kTextIndexNumber)
                cache.SetIndexName(cursor_.GetIndexName());
        } catch (...) {
            FreeCache();
            throw;
        }
    }
    PopulateCache();
    return cacheCursor_.get();
}

void TCachedUpdates::PopulateCache() {
    if (!cacheCursor_) return;
    TDataCursor& cache = *cacheCursor_;
    // Loading is no edit: the loaded records keep status 0.
    cache.InCachedUpdates = false;
    try {
        std::vector<uint8_t> stream;
        TTableStream(cursor_).SaveToStream(stream, 1);
        TTableOperations(cache).EmptyTable();
        if (TCachedUpdates* copy = cache.FindCachedUpdates()) copy->originalNumbers_.clear();
        TTableStream(cache).LoadFromStream(stream.data(), stream.size(), 1);
        cache.Header().SetLastAutoIncID(cursor_.GetLastAutoIncID());
    } catch (...) {
        cache.InCachedUpdates = true;
        throw;
    }
    cache.InCachedUpdates = true;
    cache.SetToBegin();
}

void TCachedUpdates::ApplyTo(TDataCursor& target) {
    if (!cursor_.InCachedUpdates) return;
    std::vector<uint8_t> stream;
    TTableStream(cursor_).SaveToStream(stream, 2);
    const TCachedUpdates* base = target.FindCachedUpdates();
    TTableStream(target).LoadFromStream(stream.data(), stream.size(), 2, false,
                                        base != nullptr && base->HasCacheErrorCallback());
}

void TCachedUpdates::SetCacheErrorCallback(uint32_t context, TCacheErrorCallback* callback) {
    cacheError_.UserData = callback ? context : 0;
    cacheError_.Callback = callback;
}

void TCachedUpdates::CacheError(int32_t originalNumber, const uint8_t* newRecord, const uint8_t* oldRecord,
                                const std::exception& error, uint8_t kind, bool retrying, uint8_t& action) {
    action = kCacheActionFail;
    if (cacheError_.Callback)
        cacheError_.Callback(cacheError_.UserData, originalNumber, cursor_.recordSize_, newRecord, oldRecord,
                             error, kind, retrying, action);
}

void TCachedUpdates::FreeCache() {
    if (cacheCursor_) {
        try {
            cacheCursor_->CloseCursor(true);
        } catch (...) {
            // The cache is private and in memory: nothing of it may outlive the close.
        }
        cacheCursor_.reset();
    }
    if (cacheDirectory_ && cacheSession_) cacheSession_->CloseDataDirectory(cacheDirectory_, false);
    cacheDirectory_ = nullptr;
    if (cacheSession_) cursor_.Engine().CloseDataSession(cacheSession_);
    cacheSession_ = nullptr;
}

void TCachedUpdates::KeepOriginalNumber(int32_t slot, int32_t originalNumber) {
    if (slot < 1) return;
    if (originalNumbers_.size() < size_t(slot)) originalNumbers_.resize(size_t(slot), 0);
    originalNumbers_[size_t(slot - 1)] = originalNumber;
}

// --- One record of a mode 2 stream -------------------------------------------------------------

void TCachedUpdates::ApplyRecord(uint8_t* record, int32_t originalNumber, bool deleted) {
    TDataCursor& base = cursor_;
    if (originalNumber == 0 && deleted) {
        // Appended and deleted again in the cache: nothing to do.
        base.Blobs().CancelAllBlobs(record);
        return;
    }
    const uint16_t recordSize = base.recordSize_;
    const uint8_t kind = originalNumber == 0 ? kCacheAppend : deleted ? kCacheDelete : kCacheModify;
    std::vector<uint8_t> image(record, record + recordSize);
    int32_t locked = 0;
    auto releaseLock = [&] {
        if (locked != 0 && base.LocksTable() && base.dataTable_->RecordIsLocked(locked))
            base.Locks().UnlockRecord(locked);
        locked = 0;
    };
    // Stands on the base record and reads it; with lock an edit begins, and a
    // record another user changed since the cache was filled is refused.
    auto readBase = [&](bool lock) {
        {
            TDataCursor::TReadOperation operation(base);
            if (!base.GotoPhysicalRecordNumber(originalNumber)) base.Raise(QDB_KEYORRECDELETED);
        }
        std::memcpy(image.data(), record, recordSize);
        if (base.GetCurrentRecord(image.data(), lock) != 0) base.Raise(QDB_KEYORRECDELETED);
        if (lock) locked = originalNumber;
    };
    for (int32_t attempt = 0;; ++attempt) {
        try {
            switch (kind) {
                case kCacheAppend:
                    base.AppendRecord(record, false);
                    break;
                case kCacheModify:
                    // A record already read and locked by the failed try is not read again.
                    if (locked != originalNumber) readBase(true);
                    base.ModifyRecord(record, true, false);
                    locked = 0;
                    break;
                default:
                    readBase(false);
                    base.DeleteRecord(record, false);
                    break;
            }
            return;
        } catch (const std::exception& error) {
            uint8_t action = kCacheActionFail;
            CacheError(originalNumber, record, kind == kCacheAppend ? record : image.data(), error, kind,
                       attempt > 0, action);
            if (action == kCacheActionRetry && attempt < kMaxCacheRetries) continue;
            releaseLock();
            base.Blobs().CancelAllBlobs(record);
            if (action == kCacheActionAbort) throw vcl::EAbort();
            if (action == kCacheActionSkip) return;
            // Fail, an answer outside the four, or retries used up.
            throw;
        }
    }
}

}  // namespace qdb
