#include "dbengine/cursor/KeyBytesUnchanged.h"

#include <cstring>

#include "dbengine/cursor/storage/TRecord.h"
#include "dbengine/util/NativeTypes.h"

namespace qdb {

namespace {

bool IsPseudoField(const TFieldDefinition& field) {
    return field.FieldNo == RecordIDFieldNo || field.FieldNo == RecordHashFieldNo;
}

}  // namespace

bool KeyBytesUnchanged(std::span<const TKeyField> fields, bool unique, const uint8_t* oldRecord,
                       const uint8_t* newRecord) {
    if (fields.empty()) return false;
    for (const TKeyField& key : fields) {
        const TFieldDefinition& field = *key.Field;
        // A computed value or a BLOB's key may come from elsewhere than its slot.
        if (field.IsExpression || field.DataType == NativeType::Blob) return false;
        // The ranges InternalGetField reads: a pseudo-field has no null byte.
        const size_t size = IsPseudoField(field) ? field.PhysicalSize : size_t(field.PhysicalSize) + 1;
        if (std::memcmp(oldRecord + field.Offset, newRecord + field.Offset, size) != 0) return false;
    }
    return unique || GetRecordID(oldRecord) == GetRecordID(newRecord);
}

}  // namespace qdb
