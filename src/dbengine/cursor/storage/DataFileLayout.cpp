#include "dbengine/cursor/storage/DataFileLayout.h"

#include <algorithm>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/util/NativeTypes.h"

namespace qdb {

namespace {

bool IsLayoutStoredType(uint8_t dataType) {
    switch (dataType) {
        case NativeType::String:
        case NativeType::Date:
        case NativeType::Blob:
        case NativeType::Boolean:
        case NativeType::SmallInt:
        case NativeType::Integer:
        case NativeType::Float:
        case NativeType::BCD:
        case NativeType::Bytes:
        case NativeType::Time:
        case NativeType::Timestamp:
        case NativeType::Word:
        case NativeType::VarBytes:
        case NativeType::Cursor:
        case NativeType::LargeInt:
        case NativeType::ADT:
        case NativeType::Array:
        case NativeType::Reference:
        case NativeType::DataSet:
            return true;
        default:
            return false;
    }
}

// The field's bytes lie inside the record and have the size its type gives.
bool FieldFits(const TFieldDefinition& field, uint16_t recordSize) {
    if (!IsLayoutStoredType(field.DataType)) return false;
    // A computed column of a result table has no bytes in the record.
    if (field.IsExpression) return true;
    TFieldDefinition rule = field;
    UpdateFieldSize(rule);
    if (rule.PhysicalSize != field.PhysicalSize) return false;
    if (field.DataType == NativeType::String && field.PhysicalSize < 1) return false;
    return field.Offset >= RecordHeaderSize && uint32_t(field.Offset) + 1 + field.PhysicalSize <= recordSize;
}

}  // namespace

uint32_t CalculateRecordSize(std::span<const TFieldDefinition> fields) {
    uint32_t size = RecordHeaderSize;
    for (const TFieldDefinition& field : fields)
        if (!field.IsExpression) size += uint32_t(field.PhysicalSize) + 1;
    return (size + kRecordSizeUnit - 1) / kRecordSizeUnit * kRecordSizeUnit;
}

uint16_t CheckFileFrame(const TTableFileHeader& header, const TMD5Digest& signature,
                        const TMD5Digest& defaultSignature, bool checkFree) {
    if (header.VersionNum() != kTableFormatVersion)
        return TDataEngine::ValidVersion(header.VersionNum()) ? QDB_OLDVERSION : QDB_BADSIGNATURE;
    const TMD5Digest stored = header.Signature();
    if (stored != signature && stored != defaultSignature) return QDB_BADSIGNATURE;
    if (header.NextIOBlock() < 1 || header.NextIOBlock() > uint32_t(INT32_MAX)) return QDB_HEADERCORRUPT;
    if (checkFree && header.NextFree() >= header.NextIOBlock()) return QDB_HEADERCORRUPT;
    return 0;
}

uint16_t CheckDataHeader(const TDataHeader& header, const TMD5Digest& signature,
                         const TMD5Digest& defaultSignature, bool checkFree) {
    if (uint16_t code = CheckFileFrame(header, signature, defaultSignature, checkFree)) return code;
    const uint16_t fieldCount = header.FieldCount();
    const uint16_t recordSize = header.RecordSize();
    if (fieldCount < 1 || fieldCount > kMaxTableFields) return QDB_HEADERCORRUPT;
    if (recordSize <= RecordHeaderSize || recordSize > kMaxRecordSize || recordSize % kRecordSizeUnit != 0)
        return QDB_HEADERCORRUPT;
    if (header.BlobFieldCount() > std::min(fieldCount, kMaxBlobFields)) return QDB_HEADERCORRUPT;
    return 0;
}

uint16_t ReadFieldDefinitions(std::span<const uint8_t> bytes, const TDataHeader& header,
                              std::vector<TFieldDefinition>& fields) {
    fields.clear();
    const uint16_t count = header.FieldCount();
    if (count > kMaxTableFields || bytes.size() / TFieldDefinition::ImageSize < count)
        return QDB_HEADERCORRUPT;
    std::vector<TFieldDefinition> read(count);
    uint16_t blobFields = 0;
    for (uint16_t i = 0; i < count; ++i) {
        TFieldDefinition& field = read[i];
        field.ReadFrom(bytes.data() + size_t(i) * TFieldDefinition::ImageSize);
        // The in-memory parts of a stored definition mean nothing.
        field.Hidden = false;
        if (!FieldFits(field, header.RecordSize())) return QDB_HEADERCORRUPT;
        if (field.DataType == NativeType::Blob) ++blobFields;
    }
    if (blobFields != header.BlobFieldCount()) return QDB_HEADERCORRUPT;
    fields = std::move(read);
    return 0;
}

uint16_t ReadDataFileLayout(std::span<const uint8_t> bytes, const TMD5Digest& signature,
                            const TMD5Digest& defaultSignature, TDataHeader& header,
                            std::vector<TFieldDefinition>& fields) {
    fields.clear();
    if (bytes.size() < size_t(kTableHeaderSize)) return QDB_HEADERCORRUPT;
    std::copy_n(bytes.begin(), kTableHeaderSize, header.Bytes().begin());
    header.SetHeaderChanged(false);
    if (uint16_t code = CheckDataHeader(header, signature, defaultSignature)) return code;
    return ReadFieldDefinitions(bytes.subspan(kTableHeaderSize), header, fields);
}

}  // namespace qdb
