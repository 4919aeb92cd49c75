// The key and field searches of one cursor: Find on the active index's keys,
// Locate by field values through a fitting index or a scan of the set, and
// the choice of that index. The key ranges that restrict the set stay with
// the cursor (TDataCursor_Ranges.cpp).
//
// Partial keys: a field count f (0, or not below the index's field count,
// means all fields) and a partial length p (leading characters of the next
// field). The compared prefix is the key bytes of the first f fields, plus
// the next field's flag byte and p characters; the rest of the search key is
// filled with the lowest bytes, so the cursor lands on the first key with
// that prefix.
//
// Errors: engine errors of the cursor. Locks: each search is a reading
// operation of the cursor; on a cursor of a remote session Find and Locate
// are one request to the server (TRemoteCursorForwarder_Search.cpp). Records
// are in the engine's native form, texts Windows-1252. The cursor owns one,
// made with it, used by the cursor's thread alone.
#pragma once

#include <cstdint>

namespace qdb {

class TDataCursor;

class TCursorFinder {
  public:
    explicit TCursorFinder(TDataCursor& cursor) : cursor_(cursor) {}
    TCursorFinder(const TCursorFinder&) = delete;
    TCursorFinder& operator=(const TCursorFinder&) = delete;

    // isKey: data is a key of the active index, else a record image.
    // fieldCount 0 (or not below the index's field count) means all fields;
    // partialLength counts leading characters of the next field.
    bool Find(bool isKey, const uint8_t* data, int32_t fieldCount, bool nearest, uint16_t partialLength,
              uint8_t* result);
    bool ExactFind(const uint8_t* record, uint8_t* result);
    bool CompareFind(const uint8_t* record, int32_t fieldCount);
    bool Locate(uint16_t fieldCount, const uint16_t* fieldNumbers, const uint8_t* searchRecord,
                bool caseInsensitive, uint16_t partialLength, uint8_t* result);
    bool IndexLocate(uint8_t index, const uint8_t* searchRecord, int32_t fieldCount, bool nearest,
                     uint16_t partialLength, uint8_t* result);
    // The first index whose leading fields are the given ones, string fields
    // matching in case sensitivity; false when none.
    bool IndexAvailableForFields(uint16_t fieldCount, const uint16_t* fieldNumbers, bool caseInsensitive,
                                 uint8_t& index);

  private:
    bool PrefixSearch(uint8_t* key, int32_t fieldCount, uint16_t partialLength, bool nearest,
                      uint16_t& compared);
    void SettleAfterFind();
    bool RecordMatches(const uint8_t* record, uint16_t fieldCount, const uint16_t* fieldNumbers,
                       const uint8_t* searchRecord, bool caseInsensitive, uint16_t partialLength);
    bool ScanLocate(uint16_t fieldCount, const uint16_t* fieldNumbers, const uint8_t* searchRecord,
                    bool caseInsensitive, uint16_t partialLength, uint8_t* result);

    TDataCursor& cursor_;
};

}  // namespace qdb
