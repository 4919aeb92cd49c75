// A cursor's cached updates: a private in-memory copy of its view ("Temp" of
// the database "Memory" in a session of its own) that a dataset edits; the
// apply writes the copy's marked records back through a mode 2 stream. A
// change to a base record that another user changed or deleted since the
// fill fails with QDB_KEYORRECDELETED, handed to the cache-error callback
// first. The cursor owns this, made on first use: on a base cursor it holds
// the copy, its session and directory and the cache-error callback; on a copy
// the base table's number of each slot a mode 1 load filled.
//
// Errors: engine errors (EQDBEngineError) of the copy's table or of the base;
// an abort answered by the callback raises vcl::EAbort. Locks: the copy is
// exclusive; the apply locks each base record it modifies as an edit does,
// and releases a lock it took when the record fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "dbengine/cursor/TDataCursorTypes.h"

namespace qdb {

class TDataCursor;
class TDataDirectory;
class TDataSession;

// kind: 0 append, 1 modify, 2 delete; action (0 on entry): 0 fail, 1 abort,
// 2 retry, 3 skip.
using TCacheErrorCallback = void(uint32_t context, int32_t originalNumber, uint16_t recordSize,
                                 const uint8_t* newRecord, const uint8_t* oldRecord,
                                 const std::exception& error, uint8_t kind, bool retrying, uint8_t& action);

class TCachedUpdates {
  public:
    explicit TCachedUpdates(TDataCursor& cursor);
    ~TCachedUpdates();
    TCachedUpdates(const TCachedUpdates&) = delete;
    TCachedUpdates& operator=(const TCachedUpdates&) = delete;

    // --- The copy, on the base cursor ------------------------------------------------
    // Creates the copy on first use and fills it again from the view.
    TDataCursor* OpenCache();
    void PopulateCache();
    // Null while there is no copy.
    TDataCursor* CacheCursor() const { return cacheCursor_.get(); }
    TDataSession* CacheSession() const { return cacheSession_; }
    void FreeCache();

    // --- The apply -------------------------------------------------------------------
    // On the copy: its marked records into the target (the base cursor).
    void ApplyTo(TDataCursor& target);
    // On the base; a null callback removes it.
    void SetCacheErrorCallback(uint32_t context, TCacheErrorCallback* callback);
    bool HasCacheErrorCallback() const { return cacheError_.Callback != nullptr; }
    void CacheError(int32_t originalNumber, const uint8_t* newRecord, const uint8_t* oldRecord,
                    const std::exception& error, uint8_t kind, bool retrying, uint8_t& action);
    // One mode 2 record into the base: modify, delete or append, with the
    // cache-error answers.
    void ApplyRecord(uint8_t* record, int32_t originalNumber, bool deleted);

    // --- Base numbers, on the copy -----------------------------------------------------
    // The base table's physical number of the slot a mode 1 load filled, 0 for none.
    int32_t OriginalNumber(int32_t slot) const {
        return slot >= 1 && size_t(slot) <= originalNumbers_.size() ? originalNumbers_[size_t(slot - 1)] : 0;
    }
    void KeepOriginalNumber(int32_t slot, int32_t originalNumber);

  private:
    TDataCursor& cursor_;
    TDataSession* cacheSession_ = nullptr;
    TDataDirectory* cacheDirectory_ = nullptr;
    std::unique_ptr<TDataCursor> cacheCursor_;
    TCursorCallback<TCacheErrorCallback> cacheError_;
    // Slot 1 first; a mode 2 save of the copy writes them back.
    std::vector<int32_t> originalNumbers_;
};

}  // namespace qdb
