// One record slot of a data file in memory. Stored layout of a slot:
//   0 u8  status: 0 live, 1 deleted (on the free chain), 3 live in a
//         cached-updates copy
//   1 u32 deleted: the next free slot (0 ends the chain); live: not read;
//         in memory the engine keeps the slot's own number here
//   5 u32 record ID
//   9 16 bytes record hash (MD5 of bytes 25 to the end, BLOB fields as zero)
//  25 ... per stored field a null byte (1 = has a value) and its bytes
// In an encrypted table each slot is enciphered on its own.
#pragma once

#include <cstdint>

#include "dbengine/core/TBuffer.h"
#include "dbengine/util/QdbMD5.h"

namespace qdb {

class TDataFile;

constexpr uint8_t kRecordLive = 0;
constexpr uint8_t kRecordDeleted = 1;
constexpr uint8_t kRecordCachedUpdate = 3;

constexpr int32_t kRecordStatusOffset = 0;
constexpr int32_t kRecordNumberOffset = 1;
constexpr int32_t kRecordIDOffset = 5;
constexpr int32_t kRecordHashOffset = 9;

// Accessors of a record image's header; the image holds at least 25 bytes.
uint8_t GetRecordStatus(const uint8_t* record);
void PutRecordStatus(uint8_t* record, uint8_t status);
int32_t GetRecordNo(const uint8_t* record);
void PutRecordNo(uint8_t* record, int32_t number);
int32_t GetRecordID(const uint8_t* record);
void PutRecordID(uint8_t* record, int32_t id);
TMD5Digest GetRecordHash(const uint8_t* record);
void PutRecordHash(uint8_t* record, const TMD5Digest& hash);

class TRecord : public TBuffer {
  public:
    explicit TRecord(TDataFile& file);
    // For TBuffer::MakeWithBytesBehind.
    TRecord(TDataFile& file, TBytesBehind bytes);

    // Every setter except SetOriginalNumber marks the buffer dirty.
    uint8_t GetStatus() const { return GetRecordStatus(Data()); }
    void SetStatus(uint8_t status);
    // The chain link of a deleted slot, else 0.
    int32_t GetNextFreeNumber() const;
    void SetNextFreeNumber(int32_t number);
    int32_t GetOriginalNumber() const { return GetRecordNo(Data()); }
    void SetOriginalNumber(int32_t number) { PutRecordNo(Data(), number); }
    int32_t GetID() const { return GetRecordID(Data()); }
    void SetID(int32_t id);
    TMD5Digest GetHash() const { return GetRecordHash(Data()); }
    void SetHash(const TMD5Digest& hash);

    // The slot's RecordSize bytes, deciphered in an encrypted table.
    void Read(const uint8_t* block) override;
    void Write(uint8_t* block) override;

  private:
    TDataFile& dataFile_;
};

template <>
inline constexpr bool kBufferHoldsOnlyItsBytes<TRecord> = true;

}  // namespace qdb
