/*
 * Loads, keeps and writes the fixed front part of a table's index file: the header and the
 * definition slots behind it. Opening decodes the slots into definitions_; later edits change only
 * that array and set definitionsChanged_, until WriteIndexes encodes all the slots and writes them
 * as one block. The index count and the page pointers live in the header bytes instead, and their
 * setters call MarkChanged. The overrides at the end give the buffer cache its page objects and
 * sizes.
 */
#include "dbengine/cursor/storage/TIndexFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/util/LittleEndian.h"

namespace qdb {

static_assert(kIndexHeaderSize ==
              kTableHeaderSize + kIndexDefinitionSlots * int32_t(TFieldDefinition::ImageSize));

TIndexFile::TIndexFile(TDataEngine& engine, TTableFileOwner& table, TDataFile& dataFile)
    : TAuxiliaryTableFile(engine, table, dataFile, kIndexHeaderChangedOffset) {}

TIndexFile::~TIndexFile() {
    // Closing here lets virtual calls made on the way still reach this class's overrides, which
    // the base destructor could no longer do.
    CloseFile();
}

void TIndexFile::OpenFile() {
    // The definition slots follow the header: one read takes both.
    constexpr size_t size = kTableHeaderSize + kDefinitionBytes;
    const auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    const int32_t got = OpenFileReading({bytes.get(), size});
    // The count selects slots, and 30 is the largest that leaves slot 31 to the text index.
    if (GetIndexCount() > kMaxSecondaryIndexes) Raise(QDB_HEADERCORRUPT);
    // A shorter read leaves the end of the uninitialized buffer unset, so the slots are then read
    // again on their own.
    if (got == int32_t(size))
        TakeIndexes(bytes.get() + kTableHeaderSize);
    else
        ReadIndexes();
}

void TIndexFile::CreateFile() {
    TAuxiliaryTableFile::CreateFile();
    definitions_.fill(TIndexDefinition{});
    // Until a primary index is added the table has the automatic one.
    definitions_[0] = TIndexDefinition::DefaultPrimary();
    // CheckHeader tests slot 31 for this shape even when no field is listed there, so a new file
    // needs it from the start.
    definitions_[kIndexDefinitionSlots - 1].GiveWordIndexShape();
    definitionsChanged_ = true;
}

void TIndexFile::ReadIndexes() {
    // Not zeroed first: a read that comes short raises, so every byte is read.
    const auto bytes = std::make_unique_for_overwrite<uint8_t[]>(kDefinitionBytes);
    {
        // Held over the seek and the read together, and released before the bytes are deciphered
        // and decoded.
        TEngineFileLock lock(*this);
        Seek(kTableHeaderSize, kSeekFromStart);
        Read(bytes.get(), int32_t(kDefinitionBytes));
    }
    TakeIndexes(bytes.get());
}

void TIndexFile::TakeIndexes(uint8_t* bytes) {
    // Deciphers in the caller's buffer. This has to come before the comparison with zeros, since
    // an unused slot is all zeros only in its plain form.
    if (DataFile().GetEncrypted()) Owner().Decrypt(bytes, int32_t(kDefinitionBytes));
    // Most slots are unused and all zeros: they take the definition such a
    // slot reads as, without decoding their fields one by one at every open.
    static const TIndexDefinition::Image zeros{};
    static const TIndexDefinition blank = TIndexDefinition::FromImage(zeros);
    for (size_t i = 0; i < definitions_.size(); ++i) {
        const uint8_t* image = bytes + i * TIndexDefinition::ImageSize;
        if (std::memcmp(image, zeros.data(), TIndexDefinition::ImageSize) == 0)
            definitions_[i] = blank;
        else
            definitions_[i].ReadFrom(image);
    }
    definitionsChanged_ = false;
}

bool TIndexFile::WriteIndexes(bool force) {
    if (!force && !definitionsChanged_) return false;
    constexpr size_t size = kDefinitionBytes;
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < definitions_.size(); ++i)
        definitions_[i].WriteTo(bytes.data() + i * TIndexDefinition::ImageSize);
    // The slots are enciphered as one piece, as TakeIndexes expects, so a single slot cannot be
    // rewritten alone. Only the encoded copy changes, not definitions_.
    if (DataFile().GetEncrypted()) Owner().Encrypt(bytes.data(), int32_t(size));
    {
        TEngineFileLock lock(*this);
        Seek(kTableHeaderSize, kSeekFromStart);
        Write(bytes.data(), int32_t(size));
    }
    Owner().SetWritten(true);
    // Cleared only after the write, so an exception on the way leaves the change pending.
    definitionsChanged_ = false;
    return true;
}

void TIndexFile::AddPrimaryIndex(const TIndexDefinition& definition) {
    SetIndexDefinition(0, definition);
}

void TIndexFile::AddSecondaryIndex(const TIndexDefinition& definition) {
    if (GetIndexCount() >= kMaxSecondaryIndexes) Raise(QDB_INDEXLIMIT);
    SetIndexCount(uint8_t(GetIndexCount() + 1));
    // The raised count is the new slot's number, because slot 0 is the primary index and is not
    // counted: with two secondary indexes the count becomes 3 and slot 3 is filled.
    SetIndexDefinition(GetIndexCount(), definition);
}

void TIndexFile::SetIndexDefinition(uint8_t number, const TIndexDefinition& definition) {
    // Throws std::out_of_range for 32 and above, before the change is flagged.
    definitions_.at(number) = definition;
    definitionsChanged_ = true;
}

void TIndexFile::ClearHeader() {
    TAuxiliaryTableFile::ClearHeader();
    for (int32_t index = 0; index < kIndexDefinitionSlots; ++index) {
        SetRootPageNumber(uint8_t(index), 0);
        SetDataRootPageNumber(uint8_t(index), 0);
    }
}

int32_t TIndexFile::GetRootPageNumber(uint8_t index) const {
    // Index 31 reads bytes 158 to 161, the last ones before the data roots at 162. The modulo
    // keeps the access inside the table: 32 addresses slot 0.
    return ReadInt32LE(header_.Bytes().data() + kRootPagesOffset + 4 * (index % kIndexDefinitionSlots));
}

void TIndexFile::SetRootPageNumber(uint8_t index, int32_t number) {
    WriteInt32LE(header_.Bytes().data() + kRootPagesOffset + 4 * (index % kIndexDefinitionSlots), number);
    MarkChanged();
}

int32_t TIndexFile::GetDataRootPageNumber(uint8_t index) const {
    return ReadInt32LE(header_.Bytes().data() + kDataRootPagesOffset + 4 * (index % kIndexDefinitionSlots));
}

void TIndexFile::SetDataRootPageNumber(uint8_t index, int32_t number) {
    WriteInt32LE(header_.Bytes().data() + kDataRootPagesOffset + 4 * (index % kIndexDefinitionSlots), number);
    MarkChanged();
}

void TIndexFile::SetIndexCount(uint8_t count) {
    header_.Bytes()[kIndexCountOffset] = count;
    MarkChanged();
}

int32_t TIndexFile::GetPageSize() {
    return int32_t(DataFile().GetIndexPageSize());
}

int32_t TIndexFile::GetBufferSize() {
    // Never negative, even when the page size is smaller than the page header.
    return std::max(0, GetPageSize() - kIndexPageHeaderSize);
}

std::unique_ptr<TBuffer> TIndexFile::CreateBuffer() {
    return std::make_unique<TPage>(*this);
}

void TIndexFile::CorruptError() {
    Raise(QDB_INDEXCORRUPT);
}

int32_t TIndexFile::CalculateCapacity() {
    return CalculateBufferCapacity(Engine().MaxTableIndexBufferSize, Engine().MaxTableIndexBufferCount,
                                   GetBufferSize());
}

}  // namespace qdb
