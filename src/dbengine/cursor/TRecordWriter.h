// The record writes of a cursor: append, modify and delete of one record,
// and the delete of a run of records inside a statement's transaction. The
// cursor owns it, made with the cursor; the cursor's AppendRecord,
// ModifyRecord, DeleteRecord and CancelRecord come here. It
// keeps what the writes share: the key buffers and the undo copy of the
// current record handed from write to write.
//
// Errors: engine errors of the cursor (read-only, validity, QDB_KEYVIOL,
// QDB_NOCURRREC, QDB_KEYORRECDELETED, file errors), after the engine's error
// event has had its say; EAbort when the event aborts.
// Locking: each write takes the table's write lock (the transaction holds it
// inside one) and a lock of its record; the read locks the cache took on the
// way are released before it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qdb {

class TDataCursor;

class TRecordWriter {
  public:
    explicit TRecordWriter(TDataCursor& cursor) : cursor_(cursor) {}
    TRecordWriter(const TRecordWriter&) = delete;
    TRecordWriter& operator=(const TRecordWriter&) = delete;

    // --- The cursor's record writes (TDataCursor.h says what each does) --------------------------
    void AppendRecord(uint8_t* record, bool reposition, bool computeHash, bool skipKeyCheck,
                      bool keepAutoIncrement, bool keepOriginalNumber);
    void ModifyRecord(uint8_t* record, bool unlockAfterwards, bool reposition, bool skipKeyCheck);
    void DeleteRecord(uint8_t* record, bool reposition);
    // Deletes records by physical number, in one write inside the caller's
    // transaction, for a statement without triggers. Answers how many of the
    // first it deleted: it stops before one it cannot lock or that is gone,
    // which the caller deletes with DeleteRecord to hear why; 0 where the
    // cursor needs the single deletes (remote, cached updates, no transaction).
    // TRecordWriter_Runs.cpp.
    size_t DeleteRecordRun(std::span<const int32_t> numbers);
    void CancelRecord();

    // --- For the cursor's open and the result appends ---------------------------------------------
    // Made kMaxKeySize bytes each when the cursor opens.
    void ResetKeyBuffers();
    // The key buffer of the writes, free between two of them.
    uint8_t* KeyBuffer() { return writeKey_.data(); }
    void RepositionAfterWrite(bool reposition);
    // Whether the cursor still stands on the last key of its whole index, as
    // the last append of a run left it.
    bool StaysOnLastKey();

  private:
    class TWriteScope;
    class TIndexScope;
    template <typename Body>
    void RunRecordWrite(uint8_t errorKind, int32_t recordValue, uint8_t* record, Body body);
    void FireTrigger(uint8_t kind, int32_t recordNumber, uint8_t* record, uint8_t* other);
    // The index whose key of record the key buffer holds afterwards (the
    // last unique one checked), -1 when none.
    int CheckUniqueKeys(const uint8_t* record, const uint8_t* compareTo);
    int32_t AppendBody(uint8_t* record, bool reposition, bool computeHash, bool skipKeyCheck,
                       bool keepAutoIncrement, bool keepOriginalNumber);
    void ModifyBody(uint8_t* record, bool unlockAfterwards, bool reposition, bool skipKeyCheck);
    void DeleteBody(uint8_t* record, bool reposition);
    bool FreeRunSlot(int32_t number, std::vector<uint8_t>& images, bool& blobsChanged);
    void RemoveRunKeys(const std::vector<uint8_t>& images, size_t count);
    bool PlaceOnAppendedKey(int32_t number);

    TDataCursor& cursor_;
    // The delete under way removes the record this cursor was editing.
    bool deleteEndsEdit_ = false;
    // Key buffers of the record writes.
    std::vector<uint8_t> writeKey_;
    std::vector<uint8_t> writeOldKey_;
    // The copy of the current record a write keeps for its undo, handed from
    // write to write so that each does not allocate one of its own.
    std::vector<uint8_t> spareUndoRecord_;
};

}  // namespace qdb
