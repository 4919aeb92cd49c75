// The free chains, index roots and counters of the open table, through its files.
#include "dbengine/cursor/TCursorHeader.h"

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/TBlobFile.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"

namespace qdb {

// --- Free chains -------------------------------------------------------------------------------

int32_t TCursorHeader::GetNextFreeRecordNumber() {
    return cursor_.DataFile().GetNextFreeRecordNumber();
}

void TCursorHeader::SetNextFreeRecordNumber(int32_t number) {
    cursor_.DataFile().SetNextFreeRecordNumber(number);
}

int32_t TCursorHeader::GetNextFreePageNumber() {
    return cursor_.IndexFile().GetNextFreeNumber();
}

void TCursorHeader::SetNextFreePageNumber(int32_t number) {
    cursor_.IndexFile().SetNextFreeNumber(number);
}

int32_t TCursorHeader::GetRootPageNumber() {
    return cursor_.IndexFile().GetRootPageNumber(cursor_.indexPos_);
}

void TCursorHeader::SetRootPageNumber(int32_t number) {
    cursor_.IndexFile().SetRootPageNumber(cursor_.indexPos_, number);
}

int32_t TCursorHeader::GetDataRootPageNumber() {
    return cursor_.IndexFile().GetDataRootPageNumber(kTextIndexNumber);
}

void TCursorHeader::SetDataRootPageNumber(int32_t number) {
    cursor_.IndexFile().SetDataRootPageNumber(kTextIndexNumber, number);
}

int32_t TCursorHeader::GetNextFreeBlockNumber() {
    TBlobFile* blobFile = cursor_.BlobFile();
    if (!blobFile) cursor_.Raise(QDB_MEMOCORRUPT);
    return blobFile->GetNextFreeNumber();
}

void TCursorHeader::SetNextFreeBlockNumber(int32_t number) {
    TBlobFile* blobFile = cursor_.BlobFile();
    if (!blobFile) cursor_.Raise(QDB_MEMOCORRUPT);
    blobFile->SetNextFreeNumber(number);
}

// --- Counters ----------------------------------------------------------------------------------

int32_t TCursorHeader::GetLastRecordID() {
    return cursor_.DataFile().GetLastRecordID();
}

void TCursorHeader::SetLastRecordID(int32_t id) {
    cursor_.DataFile().SetLastRecordID(id);
}

int32_t TCursorHeader::GetNextRecordID() {
    return cursor_.DataFile().GetNextRecordID();
}

void TCursorHeader::SetLastAutoIncID(int32_t id) {
    cursor_.DataFile().SetLastAutoIncID(id);
}

int32_t TCursorHeader::GetLastBlobSignature() {
    return cursor_.DataFile().GetLastBlobSignature();
}

void TCursorHeader::SetLastBlobSignature(int32_t signature) {
    cursor_.DataFile().SetLastBlobSignature(signature);
}

int32_t TCursorHeader::GetNextBlobSignature() {
    return cursor_.DataFile().GetNextBlobSignature();
}

uint32_t TCursorHeader::GetBlobBlockSize() {
    if (!cursor_.isOpen_) return ReadClosedHeader().BlobBlockSize();
    return cursor_.DataFile().GetBlobBlockSize();
}

uint32_t TCursorHeader::GetBlobBlockBufferSize() {
    const uint32_t size = GetBlobBlockSize();
    return size > uint32_t(kBlobBlockHeaderSize) ? size - kBlobBlockHeaderSize : 0;
}

}  // namespace qdb
