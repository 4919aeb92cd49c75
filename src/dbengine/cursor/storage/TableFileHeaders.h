// The 512-byte headers of the table files, kept in memory exactly as stored.
// Every accessor reads or writes the image field by field (little-endian);
// every setter of TDataHeader that changes a value sets HeaderChanged.
//
// The first 33 bytes mean the same in the data, index and BLOB file:
//   0 u32 UpdateStamp        change counter, advanced by every header write
//   4 4 bytes                unused, zero
//   8 u8  VersionNum         format version, 6
//   9 16 bytes Signature     MD5 digest of the engine's signature text
//  25 u32 NextFree           head of the file's free chain, 0 when empty
//  29 u32 NextIOBlock        units in the file plus 1
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/QdbMD5.h"

namespace qdb {

constexpr int32_t kTableHeaderSize = 512;
constexpr uint8_t kTableFormatVersion = 6;

class TTableFileHeader {
  public:
    using Image = std::array<uint8_t, kTableHeaderSize>;

    static constexpr int32_t OffUpdateStamp = 0;
    static constexpr int32_t OffVersionNum = 8;
    static constexpr int32_t OffSignature = 9;
    static constexpr int32_t OffNextFree = 25;
    static constexpr int32_t OffNextIOBlock = 29;

    void Clear() { image_.fill(0); }
    Image& Bytes() { return image_; }
    const Image& Bytes() const { return image_; }

    uint32_t UpdateStamp() const { return U32(OffUpdateStamp); }
    void SetUpdateStamp(uint32_t value) { PutU32(OffUpdateStamp, value); }
    uint8_t VersionNum() const { return image_[OffVersionNum]; }
    void SetVersionNum(uint8_t value) { PutU8(OffVersionNum, value); }
    TMD5Digest Signature() const { return Digest(OffSignature); }
    void SetSignature(const TMD5Digest& value) { PutDigest(OffSignature, value); }
    uint32_t NextFree() const { return U32(OffNextFree); }
    void SetNextFree(uint32_t value) { PutU32(OffNextFree, value); }
    uint32_t NextIOBlock() const { return U32(OffNextIOBlock); }
    void SetNextIOBlock(uint32_t value) { PutU32(OffNextIOBlock, value); }

  protected:
    uint8_t U8(int32_t offset) const { return image_[size_t(offset)]; }
    // Inline: the scans ask for counts and stamps at every record.
    uint16_t U16(int32_t offset) const { return ReadUInt16LE(image_.data() + offset); }
    uint32_t U32(int32_t offset) const { return ReadUInt32LE(image_.data() + offset); }
    double F64(int32_t offset) const;
    TMD5Digest Digest(int32_t offset) const;
    std::string Text(int32_t offset, size_t capacity) const;
    // Setters mark the change through Changed.
    void PutU8(int32_t offset, uint8_t value);
    void PutU16(int32_t offset, uint16_t value);
    // Inline: a record write sets counts, the free chain and the stamp.
    void PutU32(int32_t offset, uint32_t value) {
        WriteUInt32LE(image_.data() + offset, value);
        Changed();
    }
    void PutF64(int32_t offset, double value);
    void PutDigest(int32_t offset, const TMD5Digest& value);
    void PutText(int32_t offset, size_t capacity, std::string_view value);
    virtual void Changed() {}

    Image image_{};

  public:
    virtual ~TTableFileHeader() = default;
};

// Header of the data file (after the common 33 bytes):
//  33 u32 LastRecordID        41 u32 RecordCount       47 u16 FieldCount
//  37 u32 LastAutoIncID       45 u16 RecordSize        49 u16 BlobFieldCount
//  51 u32 BlobBlockSize       55 u32 LastBlobSignature 59 u32 IndexPageSize
//  63 f64 LastUpdated (day count - 693594.0)
//  71 101 bytes Description (length-prefixed, at most 100)
// 172 u8  Encrypted           173 16 bytes PasswordDigest
// 189 u32 LocaleID            193 u16 UserMajorVersion  195 u16 UserMinorVersion
// 197 u8  HeaderChanged (in memory; cleared when read)  198..511 zero
class TDataHeader : public TTableFileHeader {
  public:
    static constexpr int32_t OffLastRecordID = 33;
    static constexpr int32_t OffLastAutoIncID = 37;
    static constexpr int32_t OffRecordCount = 41;
    static constexpr int32_t OffRecordSize = 45;
    static constexpr int32_t OffFieldCount = 47;
    static constexpr int32_t OffBlobFieldCount = 49;
    static constexpr int32_t OffBlobBlockSize = 51;
    static constexpr int32_t OffLastBlobSignature = 55;
    static constexpr int32_t OffIndexPageSize = 59;
    static constexpr int32_t OffLastUpdated = 63;
    static constexpr int32_t OffDescription = 71;
    static constexpr size_t DescriptionLength = 100;
    static constexpr int32_t OffEncrypted = 172;
    static constexpr int32_t OffPasswordDigest = 173;
    static constexpr int32_t OffLocaleID = 189;
    static constexpr int32_t OffUserMajorVersion = 193;
    static constexpr int32_t OffUserMinorVersion = 195;
    static constexpr int32_t OffHeaderChanged = 197;
    // Stored dates count from 0001-01-01; readers add this back.
    static constexpr double LastUpdatedBias = 693594.0;

    uint32_t NextFreeRecordNumber() const { return NextFree(); }
    uint32_t LastRecordID() const { return U32(OffLastRecordID); }
    void SetLastRecordID(uint32_t value) { PutU32(OffLastRecordID, value); }
    uint32_t LastAutoIncID() const { return U32(OffLastAutoIncID); }
    void SetLastAutoIncID(uint32_t value) { PutU32(OffLastAutoIncID, value); }
    uint32_t RecordCount() const { return U32(OffRecordCount); }
    void SetRecordCount(uint32_t value) { PutU32(OffRecordCount, value); }
    uint16_t RecordSize() const { return U16(OffRecordSize); }
    void SetRecordSize(uint16_t value) { PutU16(OffRecordSize, value); }
    uint16_t FieldCount() const { return U16(OffFieldCount); }
    void SetFieldCount(uint16_t value) { PutU16(OffFieldCount, value); }
    uint16_t BlobFieldCount() const { return U16(OffBlobFieldCount); }
    void SetBlobFieldCount(uint16_t value) { PutU16(OffBlobFieldCount, value); }
    uint32_t BlobBlockSize() const { return U32(OffBlobBlockSize); }
    void SetBlobBlockSize(uint32_t value) { PutU32(OffBlobBlockSize, value); }
    uint32_t LastBlobSignature() const { return U32(OffLastBlobSignature); }
    void SetLastBlobSignature(uint32_t value) { PutU32(OffLastBlobSignature, value); }
    uint32_t IndexPageSize() const { return U32(OffIndexPageSize); }
    void SetIndexPageSize(uint32_t value) { PutU32(OffIndexPageSize, value); }
    // As stored, without the bias.
    double LastUpdated() const { return F64(OffLastUpdated); }
    void SetLastUpdated(double value) { PutF64(OffLastUpdated, value); }
    std::string Description() const { return Text(OffDescription, DescriptionLength); }
    void SetDescription(std::string_view value) { PutText(OffDescription, DescriptionLength, value); }
    bool Encrypted() const { return U8(OffEncrypted) != 0; }
    void SetEncrypted(bool value) { PutU8(OffEncrypted, value ? 1 : 0); }
    TMD5Digest PasswordDigest() const { return Digest(OffPasswordDigest); }
    void SetPasswordDigest(const TMD5Digest& value) { PutDigest(OffPasswordDigest, value); }
    uint32_t LocaleID() const { return U32(OffLocaleID); }
    void SetLocaleID(uint32_t value) { PutU32(OffLocaleID, value); }
    uint16_t UserMajorVersion() const { return U16(OffUserMajorVersion); }
    void SetUserMajorVersion(uint16_t value) { PutU16(OffUserMajorVersion, value); }
    uint16_t UserMinorVersion() const { return U16(OffUserMinorVersion); }
    void SetUserMinorVersion(uint16_t value) { PutU16(OffUserMinorVersion, value); }

    bool HeaderChanged() const { return U8(OffHeaderChanged) != 0; }
    void SetHeaderChanged(bool value) { image_[OffHeaderChanged] = value ? 1 : 0; }

  protected:
    void Changed() override { image_[OffHeaderChanged] = 1; }
};

}  // namespace qdb
