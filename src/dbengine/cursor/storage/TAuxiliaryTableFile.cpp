#include "dbengine/cursor/storage/TAuxiliaryTableFile.h"

#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/storage/DataFileLayout.h"
#include "dbengine/cursor/storage/TDataFile.h"

namespace qdb {

TAuxiliaryTableFile::TAuxiliaryTableFile(TDataEngine& engine, TTableFileOwner& table, TDataFile& dataFile,
                                         int32_t changedOffset)
    : TBufferedFile(engine, table), owner_(table), dataFile_(dataFile), changedOffset_(changedOffset) {}

void TAuxiliaryTableFile::Raise(uint16_t code) {
    Engine().RaiseError(code, {}, {}, GetProperDataDirectoryName(), GetTableName());
}

uint16_t TAuxiliaryTableFile::CheckHeaderImage(const TTableFileHeader& header) const {
    return CheckFileFrame(header, Engine().SignatureDigest, DefaultSignatureDigest());
}

void TAuxiliaryTableFile::OpenFile() {
    OpenFileReading({});
}

int32_t TAuxiliaryTableFile::OpenFileReading(std::span<uint8_t> start) {
    TBufferedFile::OpenFile();
    header_.Clear();
    int32_t got = 0;
    if (start.size() >= size_t(kTableHeaderSize)) {
        TEngineFileLock lock(*this);
        Seek(0, kSeekFromStart);
        got = Read(start.data(), int32_t(start.size()), true);
    }
    // A short read is made again alone, to fail as it always did.
    if (got >= kTableHeaderSize) {
        std::memcpy(header_.Bytes().data(), start.data(), kTableHeaderSize);
        FinishHeaderImage(header_);
    } else {
        ReadHeader();
    }
    if (uint16_t code = CheckFileFrame(header_, Engine().SignatureDigest, DefaultSignatureDigest(),
                                       CheckFreePointerAtOpen))
        Raise(code);
    InitializeBuffers();
    return got;
}

void TAuxiliaryTableFile::CreateFile() {
    TBufferedFile::CreateFile();
    header_.Clear();
    header_.SetVersionNum(kTableFormatVersion);
    header_.SetSignature(Engine().SignatureDigest);
    header_.SetNextIOBlock(1);
    MarkChanged();
}

void TAuxiliaryTableFile::ReadHeaderImage(TTableFileHeader& header) {
    {
        TEngineFileLock lock(*this);
        Seek(0, kSeekFromStart);
        Read(header.Bytes().data(), kTableHeaderSize);
    }
    FinishHeaderImage(header);
}

void TAuxiliaryTableFile::FinishHeaderImage(TTableFileHeader& header) {
    if (dataFile_.GetEncrypted()) owner_.Decrypt(header.Bytes().data(), kTableHeaderSize);
    header.Bytes()[size_t(changedOffset_)] = 0;
}

void TAuxiliaryTableFile::ReadHeader() {
    ReadHeaderImage(header_);
}

bool TAuxiliaryTableFile::WriteHeader(bool force) {
    if (!force && !HeaderChanged()) return false;
    header_.SetUpdateStamp(header_.UpdateStamp() + 1);
    TTableFileHeader::Image image = header_.Bytes();
    if (dataFile_.GetEncrypted()) owner_.Encrypt(image.data(), kTableHeaderSize);
    {
        TEngineFileLock lock(*this);
        Seek(0, kSeekFromStart);
        Write(image.data(), kTableHeaderSize);
    }
    owner_.SetWritten(true);
    header_.Bytes()[size_t(changedOffset_)] = 0;
    return true;
}

void TAuxiliaryTableFile::UpdateHeaderStamp() {
    header_.SetUpdateStamp(header_.UpdateStamp() + 1);
    MarkChanged();
}

void TAuxiliaryTableFile::ClearHeader() {
    TBufferedFile::ClearHeader();
    header_.SetUpdateStamp(0);
    header_.SetNextFree(0);
    header_.SetNextIOBlock(1);
    MarkChanged();
}

bool TAuxiliaryTableFile::CheckForChanges() {
    const uint32_t before = header_.UpdateStamp();
    TTableFileHeader fresh;
    ReadHeaderImage(fresh);
    if (CheckHeaderImage(fresh) != 0) Raise(QDB_HEADERCORRUPT);
    header_.Bytes() = fresh.Bytes();
    return header_.UpdateStamp() != before;
}

void TAuxiliaryTableFile::CheckHeader() {
    if (uint16_t code = CheckHeaderImage(header_)) Raise(code);
}

bool TAuxiliaryTableFile::RepairHeader(TCursorFileServices* /*cursor*/, const THeaderFaultLog& /*faultLog*/,
                                       bool /*verifyOnly*/) {
    return CheckHeaderImage(header_) == 0;
}

void TAuxiliaryTableFile::IncNextBuffer() {
    header_.SetNextIOBlock(header_.NextIOBlock() + 1);
    MarkChanged();
}

void TAuxiliaryTableFile::CheckMaxBuffers() {
    if (uint64_t(GetFileSize()) > Engine().MaxTableFileSize) Raise(QDB_TABLEFULL);
}

int32_t TAuxiliaryTableFile::GetNextFreeNumber() const {
    const uint32_t head = header_.NextFree();
    return int32_t(head != 0 ? head : header_.NextIOBlock());
}

void TAuxiliaryTableFile::SetNextFreeNumber(int32_t number) {
    header_.SetNextFree(uint32_t(number));
    MarkChanged();
}

void TAuxiliaryTableFile::RestoreHeaderImage(const TTableFileHeader::Image& image) {
    const uint32_t stamp = header_.UpdateStamp();
    header_.Bytes() = image;
    header_.SetUpdateStamp(stamp);
    MarkChanged();
}

}  // namespace qdb
