#include "dbengine/cursor/storage/TRecord.h"

#include <algorithm>
#include <cstring>

#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb {

uint8_t GetRecordStatus(const uint8_t* record) {
    return record[kRecordStatusOffset];
}
void PutRecordStatus(uint8_t* record, uint8_t status) {
    record[kRecordStatusOffset] = status;
}
int32_t GetRecordNo(const uint8_t* record) {
    return ReadInt32LE(record + kRecordNumberOffset);
}
void PutRecordNo(uint8_t* record, int32_t number) {
    WriteInt32LE(record + kRecordNumberOffset, number);
}
int32_t GetRecordID(const uint8_t* record) {
    return ReadInt32LE(record + kRecordIDOffset);
}
void PutRecordID(uint8_t* record, int32_t id) {
    WriteInt32LE(record + kRecordIDOffset, id);
}
TMD5Digest GetRecordHash(const uint8_t* record) {
    TMD5Digest hash;
    std::copy_n(record + kRecordHashOffset, hash.size(), hash.begin());
    return hash;
}
void PutRecordHash(uint8_t* record, const TMD5Digest& hash) {
    std::copy(hash.begin(), hash.end(), record + kRecordHashOffset);
}

TRecord::TRecord(TDataFile& file) : TBuffer(file), dataFile_(file) {}

TRecord::TRecord(TDataFile& file, TBytesBehind bytes) : TBuffer(file, bytes), dataFile_(file) {}

void TRecord::SetStatus(uint8_t status) {
    PutRecordStatus(Data(), status);
    Dirty = true;
}

int32_t TRecord::GetNextFreeNumber() const {
    return GetStatus() == kRecordDeleted ? GetRecordNo(Data()) : 0;
}

void TRecord::SetNextFreeNumber(int32_t number) {
    PutRecordNo(Data(), number);
    Dirty = true;
}

void TRecord::SetID(int32_t id) {
    PutRecordID(Data(), id);
    Dirty = true;
}

void TRecord::SetHash(const TMD5Digest& hash) {
    PutRecordHash(Data(), hash);
    Dirty = true;
}

void TRecord::Read(const uint8_t* block) {
    const int32_t size = dataFile_.GetRecordSize();
    std::memcpy(Data(), block, size_t(std::min(size, Size())));
    if (dataFile_.GetEncrypted()) dataFile_.Owner().Decrypt(Data(), std::min(size, Size()));
    Dirty = false;
}

void TRecord::Write(uint8_t* block) {
    const int32_t size = dataFile_.GetRecordSize();
    std::memcpy(block, Data(), size_t(std::min(size, Size())));
    if (dataFile_.GetEncrypted()) dataFile_.Owner().Encrypt(block, size);
    Dirty = false;
}

}  // namespace qdb
