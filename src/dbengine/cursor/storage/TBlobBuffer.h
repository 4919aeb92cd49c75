// One open BLOB of a cursor: the value in memory (uncompressed while open),
// where its chain starts in the BLOB file, and how the cursor opened it.
// Stored form: with the field's Compression 1 to 9 and a non-empty value the
// chain holds one zlib stream of the value (the engine's compressor); the
// uncompressed length is not stored. Compression 0 stores the value as is.
//
// Errors: the engine's QDB_COMPRESS / QDB_UNCOMPRESS from Compress and
// Decompress. Used by one cursor, so by one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

class TDataEngine;

// How a cursor opened a BLOB.
constexpr uint8_t kBlobOpenRead = 1;
constexpr uint8_t kBlobOpenReadWrite = 2;
// A copy of a record's BLOB kept while a change is pending; never saved.
constexpr uint8_t kBlobOpenCopy = 3;

class TBlobBuffer {
  public:
    TBlobBuffer(TDataEngine& engine, const TFieldDefinition& field) : engine_(engine), field_(field) {}

    const TFieldDefinition& Field() const { return field_; }
    int32_t Size() const { return int32_t(data_.size()); }
    uint8_t* Data() { return data_.data(); }
    const uint8_t* Data() const { return data_.data(); }
    // Growing fills with zeros; a change of size marks the buffer modified.
    void SetSize(int32_t size);
    // Adds bytes at the end and marks the buffer modified.
    void Append(const uint8_t* bytes, int32_t length) {
        data_.insert(data_.end(), bytes, bytes + length);
        Modified = true;
    }
    // Replaces the value without marking it modified (reading, saving).
    void Assign(std::vector<uint8_t> bytes) { data_ = std::move(bytes); }
    void IncUseCount() { ++UseCount; }
    void DecUseCount() {
        if (UseCount > 0) --UseCount;
    }
    // Keeps a copy of the value as read.
    void SaveBuffer() { saved_ = data_; }
    const std::vector<uint8_t>& SavedData() const { return saved_; }
    // The value as the chain stores it; the buffer keeps the value itself,
    // so a handle that outlives a save still reads it.
    std::vector<uint8_t> StoredForm() const;
    // Turns the stored form just read into the value; nothing happens
    // without compression or for an empty value.
    void Decompress();

    int32_t Handle = 0;
    bool Modified = false;
    int32_t BlobSignature = 0;
    int32_t FirstBlockNumber = 0;
    int32_t RecordNumber = 0;
    uint8_t OpenMode = kBlobOpenRead;
    uint16_t UseCount = 0;
    bool Temporary = false;

  private:
    TDataEngine& engine_;
    TFieldDefinition field_;
    std::vector<uint8_t> data_;
    std::vector<uint8_t> saved_;
};

}  // namespace qdb
