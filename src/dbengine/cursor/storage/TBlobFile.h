// The BLOB file of a table as the buffer cache sees it: a 512-byte header,
// then blocks of the data header's BlobBlockSize, numbered from 1. Stored
// block: 0 u32 PrevNumber, 4 u32 NextNumber (chain or free chain), 8 u16
// Length, 10 u32 BlobSignature, 14 u32 TotalLength, 18 the data bytes.
// BLOB header fields after the common 33 bytes: 33 u8 HeaderChanged.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "dbengine/core/TBuffer.h"
#include "dbengine/cursor/storage/TAuxiliaryTableFile.h"

namespace qdb {

constexpr int32_t kBlobHeaderChangedOffset = 33;

class TBlobFile;
class TCursorFileServices;

class TBlock : public TBuffer {
  public:
    explicit TBlock(TBlobFile& file);

    int32_t GetPrevNumber() const { return prevNumber_; }
    void SetPrevNumber(int32_t number);
    int32_t GetNextNumber() const { return nextNumber_; }
    void SetNextNumber(int32_t number);
    uint16_t GetLength() const { return length_; }
    void SetLength(uint16_t length);
    int32_t GetBlobSignature() const { return blobSignature_; }
    void SetBlobSignature(int32_t signature);
    int32_t GetTotalLength() const { return totalLength_; }
    void SetTotalLength(int32_t length);

    // Header and data zero.
    void Initialize(uint8_t kind) override;
    void Copy(const TBuffer& other) override;
    void Read(const uint8_t* block) override;
    void Write(uint8_t* block) override;

  private:
    TBlobFile& blobFile_;
    int32_t prevNumber_ = 0;
    int32_t nextNumber_ = 0;
    uint16_t length_ = 0;
    int32_t blobSignature_ = 0;
    int32_t totalLength_ = 0;
};

class TBlobFile : public TAuxiliaryTableFile {
  public:
    TBlobFile(TDataEngine& engine, TTableFileOwner& table, TDataFile& dataFile);
    ~TBlobFile() override;

    int32_t GetBlockSize();

    std::unique_ptr<TBuffer> CreateBuffer() override;
    void CorruptError() override;
    int32_t CalculateCapacity() override;
    int32_t CalculateReadAhead() override { return 1; }
    int32_t GetIOBlockSize() override { return GetBlockSize(); }
    int32_t GetBufferSize() override;
    int64_t GetHeaderSize() override { return kBlobHeaderSize; }
    uint8_t GetMRUBuffers() override { return kBlobMRUBuffers; }
    uint8_t GetBufferExpand() override { return kBlobBufferExpand; }
    // The blocks the cursor's last block request asked for, at most the read-ahead.
    int32_t GetReadAheadBuffers(TCursorFileServices* cursor, uint8_t direction) override;

    // Header checks and repair (TBlobFile_Headers.cpp).
    void CheckHeader() override;
    bool RepairHeader(TCursorFileServices* cursor, const THeaderFaultLog& faultLog, bool verifyOnly) override;
    // 0, or a block from 1 to the blocks used.
    bool CheckBlockNumber(int32_t number) const;
};

}  // namespace qdb
