// Table streams: a self-describing binary image of records that a cursor writes
// and any table with the same field names loads. Layout, little-endian:
//   16 signature digest, 8 writer version x 10,000, u16 field count,
//   per field: u8 type, u16 physical size (u8 before version 4.02), u8 decimals,
//   u8 name length, name; then records up to the end: in modes 1 and 2 a header
//   (u32 original number, u32 record ID, 16 hash from 4.18 on, u8 status), then
//   per field a present flag and, when present, the stored bytes or, for a BLOB,
//   u32 length and content.
#include "dbengine/cursor/TRecordRules.h"
#include "dbengine/cursor/TTableStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCachedUpdates.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TProgressReporter.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TBlobBuffer.h"
#include "dbengine/cursor/storage/TRecord.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {

namespace {

constexpr int64_t kStreamVersion = 42900;
constexpr int64_t kWideSizeVersion = 40200;
constexpr int64_t kHashVersion = 41800;
constexpr uint16_t kMaxStreamFields = 1024;

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}
void PutU8(std::vector<uint8_t>& out, uint8_t v) {
    out.push_back(v);
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutI64(std::vector<uint8_t>& out, int64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(uint64_t(v) >> (8 * i)));
}

// Reads the caller's bytes in place; every read checks what is left.
class TStreamReader {
  public:
    TStreamReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Left() const { return size_ - pos_; }
    size_t Pos() const { return pos_; }
    bool Has(size_t n) const { return Left() >= n; }
    const uint8_t* Take(size_t n) {
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    uint64_t Take(int width, bool) {
        uint64_t v = 0;
        for (int i = 0; i < width; ++i) v |= uint64_t(data_[pos_ + size_t(i)]) << (8 * i);
        pos_ += size_t(width);
        return v;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

struct TStreamField {
    uint8_t DataType = 0;
    uint16_t Size = 0;
    uint8_t Decimals = 0;
    std::string Name;
    const TFieldDefinition* Target = nullptr;
};

}  // namespace

void TTableStream::SaveToStream(std::vector<uint8_t>& stream, uint8_t mode, bool hasProgressHandler) {
    stream.clear();
    if (mode > 2) {
        cursor_.Engine().RaiseError(QDB_SAVESTREAMERROR, {}, {}, cursor_.GetProperDataDirectoryName(),
                                    cursor_.GetProperTableName(), {}, {}, "Unsupported stream mode");
    }
    if (cursor_.GetIsRemote())
        return TRemoteCursorForwarder(cursor_).RemoteSaveToStream(stream, mode, hasProgressHandler);
    const uint16_t fieldCount = cursor_.GetFieldCount();
    std::vector<const TFieldDefinition*> fields;
    for (uint16_t n = 1; n <= fieldCount; ++n) fields.push_back(cursor_.Fields().GetFieldDefinition(n));

    PutBytes(stream, cursor_.Engine().SignatureDigest.data(), 16);
    PutI64(stream, kStreamVersion);
    PutU16(stream, fieldCount);
    for (const TFieldDefinition* field : fields) {
        PutU8(stream, field->DataType);
        PutU16(stream, field->PhysicalSize);
        PutU8(stream, field->PhysicalScale);
        const std::string name = field->Name.substr(0, 255);
        PutU8(stream, uint8_t(name.size()));
        PutBytes(stream, name.data(), name.size());
    }

    TProgressReporter progress(cursor_);
    std::vector<uint8_t> record(cursor_.GetRecordSize());
    std::vector<uint8_t> blob;
    // Mode 2: every slot whose status is not 0, in physical order; positions,
    // ranges and filters of the cursor are not touched.
    const int32_t total = mode == 2 ? cursor_.Header().GetPhysicalRecordsUsed() : cursor_.GetRecordCount();
    int32_t written = 0;
    int32_t slot = 0;
    auto next = [&]() -> bool {
        if (mode != 2) return cursor_.GetNextRecord(record.data()) == 0;
        while (++slot <= total) {
            TRecord* stored = nullptr;
            while (!cursor_.GetRecord(slot, false, kDirectionNone, stored, false)) {
            }
            std::memcpy(record.data(), stored->Data(), record.size());
            cursor_.PutRecord(stored);
            if (GetRecordStatus(record.data()) != kRecordLive) return true;
            progress.Report(slot, total);
        }
        return false;
    };
    if (mode != 2) cursor_.SetToBegin();
    while (next()) {
        const bool deleted = GetRecordStatus(record.data()) == kRecordDeleted;
        if (mode >= 1) {
            PutU32(stream,
                   uint32_t(mode == 1 ? cursor_.GetPhysicalRecordNumber() : StreamOriginalNumber(slot)));
            PutU32(stream, uint32_t(GetRecordID(record.data())));
            const TMD5Digest hash = GetRecordHash(record.data());
            PutBytes(stream, hash.data(), hash.size());
            PutU8(stream, GetRecordStatus(record.data()));
        }
        for (const TFieldDefinition* field : fields) {
            bool isNull = false;
            cursor_.GetField(field->FieldNo, record.data(), nullptr, isNull);
            // A deleted record's values are never read back: its BLOBs are gone.
            if (deleted) isNull = true;
            PutU8(stream, isNull ? 0 : 1);
            if (isNull) continue;
            if (field->DataType == NativeType::Blob) {
                const int32_t size = cursor_.Blobs().OpenBlob(field->FieldNo, record.data(), true, false,
                                                              false, kBlobOpenRead);
                blob.assign(size_t(std::max(size, 0)), 0);
                try {
                    if (size > 0)
                        cursor_.Blobs().GetBlob(field->FieldNo, record.data(), 0, blob.data(), size, false);
                } catch (...) {
                    cursor_.Blobs().FreeBlob(field->FieldNo, record.data(), false);
                    throw;
                }
                cursor_.Blobs().FreeBlob(field->FieldNo, record.data(), false);
                PutU32(stream, uint32_t(blob.size()));
                PutBytes(stream, blob.data(), blob.size());
            } else {
                PutBytes(stream, record.data() + field->Offset + 1, field->PhysicalSize);
            }
        }
        ++written;
        progress.Report(mode == 2 ? slot : written, total);
    }
    progress.Finish();
}

int32_t TTableStream::StreamOriginalNumber(int32_t slot) const {
    const TCachedUpdates* copy = cursor_.FindCachedUpdates();
    return copy ? copy->OriginalNumber(slot) : 0;
}

void TTableStream::LoadFromStream(const uint8_t* data, size_t size, uint8_t mode, bool hasProgressHandler,
                                  bool hasCacheErrorHandler) {
    if (cursor_.GetIsRemote() && mode <= 2)
        return TRemoteCursorForwarder(cursor_).RemoteLoadFromStream(data, size, mode, hasProgressHandler,
                                                                    hasCacheErrorHandler);
    TProgressReporter progress(cursor_);
    if (data == nullptr || size == 0) {
        progress.Finish();
        return;
    }
    auto fail = [&](const char* message, std::string_view field = {}) {
        cursor_.Engine().RaiseError(QDB_LOADSTREAMERROR, {}, {}, cursor_.GetProperDataDirectoryName(),
                                    cursor_.GetProperTableName(), field, {}, message);
    };
    if (mode > 2) fail("Unsupported stream mode");
    TStreamReader in(data, size);
    if (!in.Has(16)) fail("Invalid signature in stream data");
    TMD5Digest digest;
    std::memcpy(digest.data(), in.Take(16), 16);
    if (digest != cursor_.Engine().SignatureDigest && digest != MD5String(kDefaultEngineSignature)) {
        fail("Invalid signature in stream data");
    }
    if (!in.Has(8)) fail("Invalid engine version number in stream data");
    const int64_t version = int64_t(in.Take(8, true));
    if (!in.Has(2)) fail("Invalid field count in stream data");
    const uint16_t count = uint16_t(in.Take(2, true));
    if (count > kMaxStreamFields) fail("Invalid field count in stream data");
    std::vector<TStreamField> fields(count);
    for (TStreamField& field : fields) {
        const int sizeWidth = version < kWideSizeVersion ? 1 : 2;
        if (!in.Has(size_t(1 + sizeWidth + 2))) fail("Invalid field definitions in stream data");
        field.DataType = uint8_t(in.Take(1, true));
        field.Size = uint16_t(in.Take(sizeWidth, true));
        field.Decimals = uint8_t(in.Take(1, true));
        const size_t nameLength = size_t(in.Take(1, true));
        if (!in.Has(nameLength)) fail("Invalid field definitions in stream data");
        field.Name.assign(reinterpret_cast<const char*>(in.Take(nameLength)), nameLength);
        field.Target = cursor_.Fields().GetFieldDefinitionByName(field.Name);
        if (field.Target == nullptr) cursor_.Raise(QDB_OUTOFRANGE, field.Name);
    }
    if (in.Left() == 0) {
        progress.Finish();
        return;
    }
    // Records without fields take no bytes: a mode-0 stream of them would never
    // end, so bytes after the descriptors of such a stream are refused.
    if (count == 0 && mode == 0) fail("Invalid field count in stream data");

    const bool keepIDs = cursor_.KeepRecordIDs;
    cursor_.KeepRecordIDs = mode == 1;
    // Mode 2 finds records by their physical numbers.
    const uint8_t savedIndex = cursor_.indexPos_;
    const bool savedBitmapNavigation = cursor_.bitmapNavigation_;
    if (mode == 2) {
        cursor_.InternalSetIndexPos(kPhysicalIndexPos);
        cursor_.bitmapNavigation_ = false;
    }
    auto restore = [&] {
        cursor_.KeepRecordIDs = keepIDs;
        if (mode == 2) {
            cursor_.InternalSetIndexPos(savedIndex);
            cursor_.bitmapNavigation_ = savedBitmapNavigation;
        }
        if (mode != 1) cursor_.ForceRefresh();
    };
    std::vector<uint8_t> record(cursor_.GetRecordSize());
    std::vector<uint8_t> value;
    try {
        while (in.Left() > 0) {
            cursor_.Rules().InitRecord(record.data());
            int32_t originalNumber = 0;
            int32_t recordID = 0;
            TMD5Digest hash{};
            bool hasHash = false;
            uint8_t status = kRecordLive;
            if (mode >= 1) {
                const size_t headerSize = version >= kHashVersion ? 25 : 9;
                if (!in.Has(headerSize)) fail("Invalid NULL byte in stream data");
                originalNumber = int32_t(in.Take(4, true));
                recordID = int32_t(in.Take(4, true));
                if (version >= kHashVersion) {
                    std::memcpy(hash.data(), in.Take(16), 16);
                    hasHash = true;
                }
                status = uint8_t(in.Take(1, true));
            }
            // Mode 2 applies a deletion from the header alone.
            const bool drop = status == kRecordDeleted;
            try {
                for (const TStreamField& field : fields) {
                    const TFieldDefinition& target = *field.Target;
                    if (!in.Has(1)) fail("Invalid NULL byte in stream data", target.Name);
                    if (in.Take(1, true) == 0) {
                        if (!drop) cursor_.PutField(target.FieldNo, record.data(), nullptr);
                        continue;
                    }
                    if (target.DataType == NativeType::Blob) {
                        if (field.DataType != NativeType::Blob)
                            fail("Invalid data value in stream data", target.Name);
                        if (!in.Has(4)) fail("Invalid BLOB field size in stream data", target.Name);
                        const uint32_t length = uint32_t(in.Take(4, true));
                        if (length > uint32_t(INT32_MAX) || !in.Has(length)) {
                            fail("Invalid BLOB data value in stream data", target.Name);
                        }
                        const uint8_t* content = in.Take(length);
                        if (drop) continue;
                        cursor_.Blobs().OpenBlob(target.FieldNo, record.data(), true, true, false,
                                                 kBlobOpenReadWrite);
                        if (length > 0)
                            cursor_.Blobs().PutBlob(target.FieldNo, record.data(), 0, content,
                                                    int32_t(length), false);
                        continue;
                    }
                    if (field.DataType == NativeType::Blob) {
                        // A BLOB's length prefix, not a stored value of this field's size.
                        fail("Invalid data value in stream data", target.Name);
                    }
                    if (!in.Has(field.Size)) fail("Invalid data value in stream data", target.Name);
                    const uint8_t* bytes = in.Take(field.Size);
                    if (drop) continue;
                    if (field.DataType == target.DataType && field.Size == target.PhysicalSize) {
                        std::memcpy(record.data() + target.Offset + 1, bytes, field.Size);
                        record[target.Offset] = 1;
                        continue;
                    }
                    value.assign(std::max<size_t>({size_t(field.Size), size_t(target.PhysicalSize), 64}) + 1,
                                 0);
                    std::memcpy(value.data(), bytes, field.Size);
                    if (!ConvertExpression(field.DataType, field.Size, field.Decimals, target.DataType,
                                           target.Size, target.Scale, value)) {
                        fail("Invalid data value in stream data", target.Name);
                    }
                    cursor_.PutField(target.FieldNo, record.data(), value.data());
                }
                if (mode == 2) {
                    if (!hasHash)
                        PutRecordHash(record.data(), cursor_.CalcRecordHash(record.data()));
                    else
                        PutRecordHash(record.data(), hash);
                    PutRecordID(record.data(), recordID);
                    cursor_.CachedUpdates().ApplyRecord(record.data(), originalNumber, drop);
                } else if (!drop) {
                    if (mode == 1) {
                        PutRecordNo(record.data(), originalNumber);
                        PutRecordID(record.data(), recordID);
                        if (hasHash) PutRecordHash(record.data(), hash);
                        cursor_.AppendRecord(record.data(), false, !hasHash, false, true, true);
                        // The slot a loaded record took, for a cache's later apply.
                        const int32_t slot = GetRecordNo(record.data());
                        if (slot >= 1) cursor_.CachedUpdates().KeepOriginalNumber(slot, originalNumber);
                    } else {
                        cursor_.AppendRecord(record.data(), false);
                    }
                }
            } catch (...) {
                cursor_.Blobs().CancelAllBlobs(record.data());
                throw;
            }
            progress.Report(int64_t(in.Pos()), int64_t(size));
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    progress.Finish();
}

}  // namespace qdb
