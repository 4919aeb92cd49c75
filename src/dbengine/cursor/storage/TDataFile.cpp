/*
 * Keeps a table's header and field definitions in memory, moves them to and from the data file,
 * and gives the record cache its sizes and limits from them. Opening goes from header to password
 * check to definitions to buffers, because each step depends on values the earlier ones loaded or
 * verified. Later changes stay in memory until WriteHeader and WriteFields store them, each guided
 * by its own changed flag. The header's update stamp rises with each header write, which is how
 * CheckForChanges notices that another opener has written. Lookups also answer for two pseudo
 * fields that are not part of the stored list.
 */
#include "dbengine/cursor/storage/TDataFile.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TBaseFile.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/storage/TRecord.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/NativeTypes.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

constexpr const char* kRecordIDName = "RecordID";
constexpr const char* kRecordHashName = "RecordHash";
constexpr uint8_t kRecordHashSubType = 100;
// The open's first read: the header and up to ten definitions, which is
// most tables' whole list.
constexpr size_t kOpeningReadSize = 8192;

}  // namespace

TDataFile::TDataFile(TDataEngine& engine, TTableFileOwner& table)
    : TBufferedFile(engine, table), owner_(table) {
    SetPseudoFields();
}

// The class is final, so this call reaches the CloseFile below, which drops the definitions before
// the base closes the file.
TDataFile::~TDataFile() {
    CloseFile();
}

// Both pseudo fields are kept outside fields_, so WriteFields does not store them and the header's
// field count leaves them out.
void TDataFile::SetPseudoFields() {
    recordIDField_ = TFieldDefinition{};
    recordIDField_.FieldNo = RecordIDFieldNo;
    recordIDField_.Name = kRecordIDName;
    recordIDField_.DataType = NativeType::Integer;
    recordIDField_.PhysicalSize = 4;
    recordIDField_.Offset = kRecordIDOffset;
    recordHashField_ = TFieldDefinition{};
    recordHashField_.FieldNo = RecordHashFieldNo;
    recordHashField_.Name = kRecordHashName;
    recordHashField_.DataType = NativeType::Bytes;
    recordHashField_.SubType = kRecordHashSubType;
    recordHashField_.Size = 16;
    recordHashField_.PhysicalSize = 16;
    recordHashField_.Offset = kRecordHashOffset;
}

void TDataFile::Raise(uint16_t code, std::string_view fieldName) {
    Engine().RaiseError(code, {}, {}, GetProperDataDirectoryName(), GetTableName(), fieldName);
}

// --- Opening and closing -------------------------------------------------------------------

void TDataFile::OpenFile() {
    TBufferedFile::OpenFile();
    header_.Clear();
    fields_.clear();
    // On the stack: a block this large would take the heap's slow path.
    std::array<uint8_t, kOpeningReadSize> start;
    int32_t got = 0;
    {
        TEngineFileLock lock(*this);
        Seek(0, kSeekFromStart);
        got = Read(start.data(), int32_t(kOpeningReadSize), true);
    }
    // A short read is made again alone, to fail as it always did.
    size_t taken = 0;
    // The bytes behind the header are kept for ReadFields. They may hold too few definitions or
    // run on into records; ReadFields handles both cases.
    if (got >= kTableHeaderSize) {
        std::memcpy(header_.Bytes().data(), start.data(), kTableHeaderSize);
        header_.SetHeaderChanged(false);
        taken = size_t(got - kTableHeaderSize);
    } else {
        ReadHeader();
    }
    // Must pass before ReadFields, which takes the size of its read from the header's field count.
    if (uint16_t code = CheckDataHeader(header_, Engine().SignatureDigest, DefaultSignatureDigest(),
                                        CheckFreePointerAtOpen))
        Raise(code);
    // The password digest is verified before ReadFields decrypts anything with the owner's help.
    if (GetEncrypted()) owner_.VerifyDigest(header_.PasswordDigest());
    ReadFields({start.data() + kTableHeaderSize, taken});
    // Comes last because the buffer size is the record size, known only from a loaded header.
    InitializeBuffers();
}

void TDataFile::CreateFile() {
    TBufferedFile::CreateFile();
    header_.Clear();
    fields_.clear();
    header_.SetVersionNum(kTableFormatVersion);
    header_.SetSignature(Engine().SignatureDigest);
    // NextIOBlock is one past the last slot in use, so 1 means that GetIOBlocksUsed returns 0.
    header_.SetNextIOBlock(1);
    header_.SetHeaderChanged(true);
    definitionsChanged_ = false;
}

void TDataFile::CloseFile() {
    FreeFieldDefinitions();
    TBufferedFile::CloseFile();
}

void TDataFile::FreeFieldDefinitions() {
    fields_.clear();
}

// --- Header ----------------------------------------------------------------------------------

void TDataFile::ReadHeaderImage(TDataHeader& header) {
    TEngineFileLock lock(*this);
    Seek(0, kSeekFromStart);
    Read(header.Bytes().data(), kTableHeaderSize);
    header.SetHeaderChanged(false);
}

void TDataFile::ReadHeader() {
    ReadHeaderImage(header_);
}

// Returns true only when the header was written. A forced write raises the stamp as well, even if
// nothing else in the header changed.
bool TDataFile::WriteHeader(bool force) {
    if (!force && !header_.HeaderChanged()) return false;
    // Raised before the write so that the image on disk carries the new stamp. Another opener
    // compares it with the stamp it holds.
    header_.SetUpdateStamp(header_.UpdateStamp() + 1);
    // The date is stored less a bias, which GetLastUpdated adds back.
    header_.SetLastUpdated(double(vcl::Now()) - TDataHeader::LastUpdatedBias);
    {
        TEngineFileLock lock(*this);
        Seek(0, kSeekFromStart);
        Write(header_.Bytes().data(), kTableHeaderSize);
    }
    owner_.SetWritten(true);
    // Cleared only after the write; if that raises, the header still counts as changed and a later
    // call tries again.
    header_.SetHeaderChanged(false);
    return true;
}

void TDataFile::UpdateHeaderStamp() {
    header_.SetUpdateStamp(header_.UpdateStamp() + 1);
}

// Puts the counters back to those of an empty table. Field count, record size, signature and the
// last BLOB signature keep their values.
void TDataFile::ClearHeader() {
    TBufferedFile::ClearHeader();
    header_.SetUpdateStamp(0);
    header_.SetNextFree(0);
    header_.SetLastRecordID(0);
    header_.SetLastAutoIncID(0);
    header_.SetRecordCount(0);
    header_.SetNextIOBlock(1);
}

// Reads into a separate header, so an image that fails the checks does not replace the one in use.
// One that passes replaces header_ completely, including values changed in memory but not yet
// written. If the stamp held is 7 and the file has 9, the result is true.
bool TDataFile::CheckForChanges() {
    const uint32_t before = header_.UpdateStamp();
    TDataHeader fresh;
    ReadHeaderImage(fresh);
    // What the header promises must still hold before anything reads by it.
    if (fresh.FieldCount() != header_.FieldCount() || fresh.RecordSize() != header_.RecordSize())
        Raise(QDB_HEADERCORRUPT);
    if (CheckDataHeader(fresh, Engine().SignatureDigest, DefaultSignatureDigest()) != 0)
        Raise(QDB_HEADERCORRUPT);
    header_ = fresh;
    return header_.UpdateStamp() != before;
}

void TDataFile::CheckHeader() {
    if (uint16_t code = CheckDataHeader(header_, Engine().SignatureDigest, DefaultSignatureDigest()))
        Raise(code);
    // The stored record size may be larger than the fields need, but not smaller: fields needing
    // 120 bytes pass with 128 and fail with 100.
    if (fields_.size() != GetFieldCount() || CalculateRecordSize(fields_) > GetRecordSize())
        Raise(QDB_HEADERCORRUPT);
}

void TDataFile::UpdateHeader(uint32_t localeID, uint16_t userMajorVersion, uint16_t userMinorVersion,
                             bool encrypted, const TMD5Digest& passwordDigest, std::string_view description,
                             int32_t lastAutoIncID, uint32_t blobBlockSize, uint32_t indexPageSize) {
    header_.SetLocaleID(localeID);
    header_.SetUserMajorVersion(userMajorVersion);
    header_.SetUserMinorVersion(userMinorVersion);
    header_.SetEncrypted(encrypted);
    header_.SetPasswordDigest(passwordDigest);
    // A description that is too long is cut without an error.
    header_.SetDescription(description.substr(0, TDataHeader::DescriptionLength));
    header_.SetLastAutoIncID(uint32_t(lastAutoIncID));
    header_.SetBlobBlockSize(blobBlockSize);
    header_.SetIndexPageSize(indexPageSize);
}

// --- Field definitions -------------------------------------------------------------------------

void TDataFile::AddFields(uint16_t count, const TFieldDefinition* fields) {
    if (count < 1 || count > kMaxTableFields) Raise(QDB_FLDLIMIT);
    // The limits are tested on a copy. Raise does not return, so a refused list leaves fields_ and
    // the header as they were.
    std::vector<TFieldDefinition> copies(fields, fields + count);
    uint16_t blobFields = 0;
    for (const TFieldDefinition& field : copies) {
        if (field.DataType != NativeType::Blob) continue;
        if (++blobFields > kMaxBlobFields) Raise(QDB_BLOBLIMIT);
    }
    const uint32_t recordSize = CalculateRecordSize(copies);
    // Tested while still 32 bits wide, before the cast to the header's 16 bits could drop the
    // upper part.
    if (recordSize > kMaxRecordSize) Raise(QDB_RECTOOBIG);
    fields_ = std::move(copies);
    header_.SetFieldCount(count);
    header_.SetBlobFieldCount(blobFields);
    header_.SetRecordSize(uint16_t(recordSize));
    definitionsChanged_ = true;
}

void TDataFile::ReadFields(std::span<uint8_t> start) {
    const size_t size = size_t(GetFieldCount()) * TFieldDefinition::ImageSize;
    // Uses what the caller already read and leaves out anything behind the last definition. If the
    // definitions take 9000 bytes and 7000 are at hand, those are copied and the other 2000 are
    // read from 7000 bytes past the header.
    std::span<uint8_t> bytes = start.first(std::min(size, start.size()));
    std::unique_ptr<uint8_t[]> whole;
    if (bytes.size() < size) {
        // Not zeroed first: a read that comes short raises, so every byte is read.
        whole = std::make_unique_for_overwrite<uint8_t[]>(size);
        std::copy(bytes.begin(), bytes.end(), whole.get());
        TEngineFileLock lock(*this);
        Seek(kTableHeaderSize + int64_t(bytes.size()), kSeekFromStart);
        Read(whole.get() + bytes.size(), int32_t(size - bytes.size()));
        bytes = {whole.get(), size};
    }
    // Decrypts the whole list in one call, so it must lie in one piece by now. When start held all
    // of it, this changes the caller's buffer in place.
    if (GetEncrypted()) owner_.Decrypt(bytes.data(), int32_t(size));
    if (uint16_t code = ReadFieldDefinitions(bytes, header_, fields_)) Raise(code);
    definitionsChanged_ = false;
}

bool TDataFile::WriteFields() {
    if (!definitionsChanged_) return false;
    const size_t size = fields_.size() * TFieldDefinition::ImageSize;
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < fields_.size(); ++i)
        fields_[i].WriteTo(bytes.data() + i * TFieldDefinition::ImageSize);
    // Only the byte copy is encrypted; fields_ stays readable in memory.
    if (GetEncrypted()) owner_.Encrypt(bytes.data(), int32_t(size));
    {
        TEngineFileLock lock(*this);
        Seek(kTableHeaderSize, kSeekFromStart);
        Write(bytes.data(), int32_t(size));
    }
    owner_.SetWritten(true);
    TDataSession* session = owner_.GetDataSession();
    if (session && session->ForceBufferFlush()) Flush();
    // Cleared after the write and any flush, so a failure in either leaves the definitions due for
    // writing.
    definitionsChanged_ = false;
    return true;
}

// Copies only what does not affect the record layout. Data type, sizes, scale and offset stay as
// they are, so records already stored still match their definition. Texts longer than their place
// in the definition are cut.
void TDataFile::UpdateFieldDefinitionByPos(uint16_t position, const TFieldDefinition& field) {
    if (position < 1 || position > fields_.size()) Raise(QDB_OUTOFRANGE, std::to_string(position));
    TFieldDefinition& target = fields_[position - 1u];
    target.FieldNo = field.FieldNo;
    target.Name = field.Name.substr(0, TFieldDefinition::NameLength);
    target.SubType = field.SubType;
    target.Description = field.Description.substr(0, TFieldDefinition::DescriptionLength);
    target.Required = field.Required;
    target.MinValue = field.MinValue.substr(0, TFieldDefinition::ConstraintLength);
    target.MaxValue = field.MaxValue.substr(0, TFieldDefinition::ConstraintLength);
    target.DefaultValue = field.DefaultValue.substr(0, TFieldDefinition::ConstraintLength);
    definitionsChanged_ = true;
}

// The pseudo positions are tested first, as the range check would turn them away. A pointer to a
// stored definition goes stale once AddFields, ReadFields or CloseFile replaces or clears the
// list.
TFieldDefinition* TDataFile::GetFieldDefinitionByPos(uint16_t position) {
    if (position == RecordIDFieldNo) return &recordIDField_;
    if (position == RecordHashFieldNo) return &recordHashField_;
    if (position < 1 || position > fields_.size()) return nullptr;
    return &fields_[position - 1u];
}

TFieldDefinition* TDataFile::GetFieldDefinitionByNumber(uint16_t fieldNumber) {
    if (fieldNumber == RecordIDFieldNo) return &recordIDField_;
    if (fieldNumber == RecordHashFieldNo) return &recordHashField_;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].FieldNo != fieldNumber) continue;
        // Records where the field was found, since its number need not match its position: number
        // 7 in the third place gets FieldPos 3. GetFieldDefinitionByPos does not set it.
        fields_[i].FieldPos = uint16_t(i + 1);
        return &fields_[i];
    }
    return nullptr;
}

TFieldDefinition* TDataFile::GetFieldDefinitionByName(std::string_view name) {
    // The pseudo names win over stored fields, so a table field of the same name cannot be found
    // by name.
    if (AnsiSameText(name, kRecordIDName)) return &recordIDField_;
    if (AnsiSameText(name, kRecordHashName)) return &recordHashField_;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (!AnsiSameText(fields_[i].Name, name)) continue;
        fields_[i].FieldPos = uint16_t(i + 1);
        return &fields_[i];
    }
    return nullptr;
}

// Gives the position in the list, not the field's FieldNo. Cast to 16 bits, -1 and -2 become 65535
// and 65534, the positions of the pseudo fields.
int32_t TDataFile::GetFieldNumber(std::string_view name) {
    if (AnsiSameText(name, kRecordIDName)) return -1;
    if (AnsiSameText(name, kRecordHashName)) return -2;
    for (size_t i = 0; i < fields_.size(); ++i)
        if (AnsiSameText(fields_[i].Name, name)) return int32_t(i + 1);
    return 0;
}

// --- Header values ---------------------------------------------------------------------------

int32_t TDataFile::GetNextRecordID() {
    // The last ID is kept unsigned in the header, so a stored value above 2147483647 reads as
    // negative and is refused too. After 2147483646 one more ID is given out, then the table
    // counts as full.
    if (GetLastRecordID() >= kMaxIdentifier || GetLastRecordID() < 0) Raise(QDB_TABLEFULL);
    SetLastRecordID(GetLastRecordID() + 1);
    return GetLastRecordID();
}

int32_t TDataFile::GetNextBlobSignature() {
    SetLastBlobSignature(WrapIncInteger(GetLastBlobSignature()));
    return GetLastBlobSignature();
}

// Only looks and takes nothing: with a chain head of 4 the answer is 4, and with an empty chain
// and NextIOBlock at 11 it is 11.
int32_t TDataFile::GetNextFreeRecordNumber() const {
    const uint32_t head = header_.NextFree();
    return int32_t(head != 0 ? head : header_.NextIOBlock());
}

// --- Locks -----------------------------------------------------------------------------------

bool TDataFile::LockRecord(int32_t recordNumber) {
    // Each record has one byte, counted down from the top: record 5 is locked at RecordLockTop -
    // 5. UnlockRecord must compute the same place.
    return LockRegion(int64_t(Engine().RecordLockTop - uint64_t(recordNumber)), 1, true);
}

bool TDataFile::UnlockRecord(int32_t recordNumber) {
    return LockRegion(int64_t(Engine().RecordLockTop - uint64_t(recordNumber)), 1, false);
}

bool TDataFile::LockTable() {
    const uint64_t length = Engine().TableLockRegionSize;
    // Covers the bytes just below the top, the same ones record locks use, so the two kinds
    // exclude each other. A length of 100 spans the bytes of records 1 to 100.
    return LockRegion(int64_t(Engine().RecordLockTop - length), int64_t(length), true);
}

bool TDataFile::UnlockTable() {
    const uint64_t length = Engine().TableLockRegionSize;
    return LockRegion(int64_t(Engine().RecordLockTop - length), int64_t(length), false);
}

bool TDataFile::LockSemaphore(int32_t slot) {
    return LockRegion(int64_t(Engine().SemaphoreLockTop - uint64_t(slot)), 1, true);
}

bool TDataFile::UnlockSemaphore(int32_t slot) {
    return LockRegion(int64_t(Engine().SemaphoreLockTop - uint64_t(slot)), 1, false);
}

// --- Cache parameters --------------------------------------------------------------------------

// A long transaction makes a cache buffer for every record slot it touches.
std::unique_ptr<TBuffer> TDataFile::CreateBuffer() {
    return TBuffer::MakeWithBytesBehind<TRecord>(*this, BufferMemory());
}

void TDataFile::CorruptError() {
    Raise(QDB_FILECORRUPT);
}

void TDataFile::CheckMaxBuffers() {
    const TDataEngine& engine = Engine();
    // The slot limit itself is refused, while a file exactly at the size limit passes. With a
    // limit of 1000 slots, 999 in use pass and 1000 raise.
    if (GetIOBlocksUsed() >= engine.MaxTableRecordCount || uint64_t(GetFileSize()) > engine.MaxTableFileSize)
        Raise(QDB_TABLEFULL);
}

void TDataFile::IncNextBuffer() {
    header_.SetNextIOBlock(header_.NextIOBlock() + 1);
}

int32_t TDataFile::CalculateCapacity() {
    return CalculateBufferCapacity(Engine().MaxTableDataBufferSize, Engine().MaxTableDataBufferCount,
                                   GetBufferSize());
}

int32_t TDataFile::CalculateReadAhead() {
    // Before the cache has a capacity, the one it would be given is worked out instead.
    return CalculateDataReadAhead(BufferCapacity() > 0 ? BufferCapacity() : CalculateCapacity());
}

int32_t TDataFile::GetReadAheadBuffers(TCursorFileServices* cursor, uint8_t direction) {
    if (!cursor) return 1;
    // Stays between 1 and ReadAhead: with a ReadAhead of 20, a cursor asking for 50 gets 20 and
    // one asking for 0 gets 1.
    return std::max(1, std::min(cursor->GetNumReadAheadRecords(ReadAhead(), direction), ReadAhead()));
}

void TDataFile::RestoreHeaderImage(const TTableFileHeader::Image& image) {
    // Saved first because the image overwrites the whole header. With a stamp of 12 and an image
    // holding 9, the stamp stays 12 and the next write makes it 13.
    const uint32_t stamp = header_.UpdateStamp();
    header_.Bytes() = image;
    header_.SetUpdateStamp(stamp);
    header_.SetHeaderChanged(true);
}

}  // namespace qdb
