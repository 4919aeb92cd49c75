// A cursor's records as a table stream and back: the view's records with
// the field definitions they were written under, read back by field name.
// A cached-updates copy keeps its base records' numbers in the cursor's
// TCachedUpdates for the stream that writes it back. This holds nothing of
// its own.
//
// Errors: engine errors (EQDBEngineError); a damaged stream raises
// QDB_LOADSTREAMERROR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qdb {

class TDataCursor;

class TTableStream {
  public:
    explicit TTableStream(TDataCursor& cursor) : cursor_(cursor) {}
    TTableStream(const TTableStream&) = delete;
    TTableStream& operator=(const TTableStream&) = delete;

    // --- Table streams -------------------------------------------------------------------
    // Mode 0: the view's records; mode 1: the same with their number, ID and hash.
    void SaveToStream(std::vector<uint8_t>& stream, uint8_t mode, bool hasProgressHandler = false);
    // Fields map by name; a damaged stream raises QDB_LOADSTREAMERROR, records
    // stored before it stay.
    void LoadFromStream(const uint8_t* data, size_t size, uint8_t mode, bool hasProgressHandler = false,
                        bool hasCacheErrorHandler = false);

  private:
    int32_t StreamOriginalNumber(int32_t slot) const;

    TDataCursor& cursor_;
};

}  // namespace qdb
