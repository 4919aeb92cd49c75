#include "dbengine/cursor/storage/TBlobFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb {

namespace {

constexpr int32_t kOffPrevNumber = 0;
constexpr int32_t kOffNextNumber = 4;
constexpr int32_t kOffLength = 8;
constexpr int32_t kOffBlobSignature = 10;
constexpr int32_t kOffTotalLength = 14;
static_assert(kOffTotalLength + 4 == kBlobBlockHeaderSize);

}  // namespace

TBlock::TBlock(TBlobFile& file) : TBuffer(file), blobFile_(file) {}

void TBlock::SetPrevNumber(int32_t number) {
    prevNumber_ = number;
    Dirty = true;
}
void TBlock::SetNextNumber(int32_t number) {
    nextNumber_ = number;
    Dirty = true;
}
void TBlock::SetLength(uint16_t length) {
    length_ = length;
    Dirty = true;
}
void TBlock::SetBlobSignature(int32_t signature) {
    blobSignature_ = signature;
    Dirty = true;
}
void TBlock::SetTotalLength(int32_t length) {
    totalLength_ = length;
    Dirty = true;
}

void TBlock::Initialize(uint8_t kind) {
    TBuffer::Initialize(kind);
    prevNumber_ = nextNumber_ = blobSignature_ = totalLength_ = 0;
    length_ = 0;
}

void TBlock::Copy(const TBuffer& other) {
    TBuffer::Copy(other);
    if (const auto* block = dynamic_cast<const TBlock*>(&other)) {
        prevNumber_ = block->prevNumber_;
        nextNumber_ = block->nextNumber_;
        length_ = block->length_;
        blobSignature_ = block->blobSignature_;
        totalLength_ = block->totalLength_;
    }
}

void TBlock::Read(const uint8_t* block) {
    const int32_t blockSize = blobFile_.GetBlockSize();
    std::vector<uint8_t> bytes(block, block + blockSize);
    if (blobFile_.DataFile().GetEncrypted()) blobFile_.Owner().Decrypt(bytes.data(), blockSize);
    prevNumber_ = ReadInt32LE(bytes.data() + kOffPrevNumber);
    nextNumber_ = ReadInt32LE(bytes.data() + kOffNextNumber);
    length_ = ReadUInt16LE(bytes.data() + kOffLength);
    blobSignature_ = ReadInt32LE(bytes.data() + kOffBlobSignature);
    totalLength_ = ReadInt32LE(bytes.data() + kOffTotalLength);
    std::memcpy(Data(), bytes.data() + kBlobBlockHeaderSize,
                size_t(std::min(Size(), blockSize - kBlobBlockHeaderSize)));
    Dirty = false;
}

void TBlock::Write(uint8_t* block) {
    const int32_t blockSize = blobFile_.GetBlockSize();
    WriteInt32LE(block + kOffPrevNumber, prevNumber_);
    WriteInt32LE(block + kOffNextNumber, nextNumber_);
    WriteUInt16LE(block + kOffLength, length_);
    WriteInt32LE(block + kOffBlobSignature, blobSignature_);
    WriteInt32LE(block + kOffTotalLength, totalLength_);
    std::memcpy(block + kBlobBlockHeaderSize, Data(),
                size_t(std::min(Size(), blockSize - kBlobBlockHeaderSize)));
    if (blobFile_.DataFile().GetEncrypted()) blobFile_.Owner().Encrypt(block, blockSize);
    Dirty = false;
}

TBlobFile::TBlobFile(TDataEngine& engine, TTableFileOwner& table, TDataFile& dataFile)
    : TAuxiliaryTableFile(engine, table, dataFile, kBlobHeaderChangedOffset) {}

TBlobFile::~TBlobFile() {
    CloseFile();
}

int32_t TBlobFile::GetBlockSize() {
    return int32_t(DataFile().GetBlobBlockSize());
}

int32_t TBlobFile::GetBufferSize() {
    return std::max(0, GetBlockSize() - kBlobBlockHeaderSize);
}

std::unique_ptr<TBuffer> TBlobFile::CreateBuffer() {
    return std::make_unique<TBlock>(*this);
}

void TBlobFile::CorruptError() {
    Raise(QDB_MEMOCORRUPT);
}

int32_t TBlobFile::CalculateCapacity() {
    return CalculateBufferCapacity(Engine().MaxTableBlobBufferSize, Engine().MaxTableBlobBufferCount,
                                   GetBufferSize());
}

int32_t TBlobFile::GetReadAheadBuffers(TCursorFileServices* cursor, uint8_t direction) {
    if (!cursor) return 1;
    return std::max(1, std::min(cursor->GetNumReadAheadBlocks(ReadAhead(), direction), ReadAhead()));
}

}  // namespace qdb
