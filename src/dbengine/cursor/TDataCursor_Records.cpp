// Record images: change hashes, the current record, and single field values
// in their native form.
#include <algorithm>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TCursorLocks.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

namespace {

// These two fields have no null flag byte in front: InternalGetField copies them from Offset
// itself, where other fields start at Offset + 1, and InternalPutField refuses to write them.
bool IsPseudoField(const TFieldDefinition& field) {
    return field.FieldNo == RecordIDFieldNo || field.FieldNo == RecordHashFieldNo;
}

bool IsAutoIncField(const TFieldDefinition& field) {
    return field.DataType == NativeType::Integer && field.SubType == NativeSubType::AutoInc;
}

// Blanks at the end of a text of length characters; wide texts count in pairs.
size_t TrimmedLength(const uint8_t* text, size_t length, size_t unit) {
    // With unit 2 the blank is a space byte followed by a zero byte, so "a " as 61 00 20 00 goes
    // from 4 to 2. A text of blanks alone ends at 0.
    while (length >= unit && text[length - unit] == ' ' && (unit == 1 || text[length - 1] == 0))
        length -= unit;
    return length;
}

// Characters up to the first zero, at most limit bytes; wide texts in pairs.
size_t TextLength(const uint8_t* text, size_t limit, size_t unit) {
    if (unit == 1) {
        const void* zero = std::memchr(text, 0, limit);
        return zero ? size_t(static_cast<const uint8_t*>(zero) - text) : limit;
    }
    size_t length = 0;
    // Both bytes of a pair must be zero to end a wide text: U+0100 is stored as 00 01 and counts
    // as a character. An odd limit leaves its last byte out, so 11 gives at most 10.
    while (length + unit <= limit && !(text[length] == 0 && (unit == 1 || text[length + 1] == 0)))
        length += unit;
    return length;
}

}  // namespace

void TDataCursor::ClearRecord(uint8_t* record) {
    std::memset(record, 0, recordSize_);
}

// MD5 over the record after its header. The slower path builds the image in compareRecord_, so
// record must not point there, and whatever that buffer held is lost. FindResultHashRuns repeats
// the choice of fields made here; the two have to change together, or rows appended to a result
// would carry other hashes than this method gives.
TMD5Digest TDataCursor::CalcRecordHash(const uint8_t* record) {
    const uint16_t physicalSize = GetPhysicalRecordSize();
    // The test keeps the subtraction from wrapping to a huge length when the record is no longer
    // than its header.
    const size_t length = physicalSize > RecordHeaderSize ? physicalSize - RecordHeaderSize : 0;
    if (GetBlobFieldCount() == 0 && !IsResultSet) return MD5Buffer(record + RecordHeaderSize, length);
    // BLOB fields and internal columns count as zero bytes.
    uint8_t* compare = compareRecord_->Data();
    std::memset(compare, 0, size_t(compareRecord_->Size()));
    for (uint16_t position = 1; position <= GetPhysicalFieldCount(); ++position) {
        const TFieldDefinition& field = *Fields().GetPhysicalFieldDefinitionByPos(position);
        if (field.DataType == NativeType::Blob || field.Hidden || field.IsExpression) continue;
        // The extra byte is the null flag at Offset, so a null and a stored zero hash differently.
        std::memcpy(compare + field.Offset, record + field.Offset, size_t(field.PhysicalSize) + 1);
    }
    return MD5Buffer(compare + RecordHeaderSize, length);
}

// With lock set, buffer is input as well as output: on entry it must hold the image the caller
// read earlier, whose hash is compared before the current record overwrites it. At either end of
// the set nothing is locked, the buffer is cleared and the result code tells which end it is.
uint16_t TDataCursor::GetCurrentRecord(uint8_t* buffer, bool lock) {
    if (remote_) return TRemoteCursorForwarder(*this).RemoteGetCurrentRecord(buffer, lock);
    TReadOperation operation(*this);
    const bool onRecord = !isBOF_ && !isEOF_;
    if (lock && onRecord) {
        oldRecord_->Copy(*currentRecord_);
        TDataSession* session = GetDataSession();
        // A cursor without a session counts as pessimistic. Under the other protocol no lock is
        // taken here, but the change check still runs.
        const bool pessimistic = !session || session->LockProtocol() == lpPessimistic;
        if (pessimistic) locks_->LockRecord(oldRecord_->GetOriginalNumber());
        // An exclusive table skips the check. Otherwise a differing hash or a deleted status gives
        // the lock back before raising; on success this method leaves the lock held.
        if (!Exclusive) {
            const bool changed = GetRecordHash(buffer) != currentRecord_->GetHash();
            if (changed || currentRecord_->GetStatus() == kRecordDeleted) {
                if (pessimistic) locks_->UnlockRecord(oldRecord_->GetOriginalNumber());
                Raise(QDB_KEYORRECDELETED);
            }
        }
    }
    uint16_t result = 0;
    // Both flags together mean there is no record at all, so this case has to come before the
    // tests of the single flags.
    if (isBOF_ && isEOF_)
        result = QDB_NOCURRREC;
    else if (isBOF_)
        result = QDB_BOF;
    else if (isEOF_)
        result = QDB_EOF;
    if (result)
        ClearRecord(buffer);
    else
        std::memcpy(buffer, currentRecord_->Data(), recordSize_);
    return result;
}

// Builds a fresh image from the field values instead of copying the bytes. Auto-increment and BLOB
// fields are left out, and InternalPutField drops the record ID and hash, so the clone takes over
// none of these. Expression fields are included, since allowComputed is true.
uint16_t TDataCursor::CloneCurrentRecord(uint8_t* buffer) {
    if (remote_) return TRemoteCursorForwarder(*this).RemoteCloneCurrentRecord(buffer);
    TReadOperation operation(*this);
    RefreshCurrentRecord();
    VerifyCurrentRecord(kDirectionNone);
    if (isBOF_ && isEOF_) return QDB_NOCURRREC;
    // Without a buffer the call only tells whether there is a current record.
    if (!buffer) return 0;
    ClearRecord(buffer);
    std::vector<uint8_t> value;
    for (uint16_t position = 1; position <= fieldCount_; ++position) {
        const TFieldDefinition& field = *Fields().GetFieldDefinitionByPos(position);
        if (IsAutoIncField(field) || field.DataType == NativeType::Blob) continue;
        value.assign(size_t(field.PhysicalSize) + 1, 0);
        bool isNull;
        InternalGetField(field, currentRecord_->Data(), value.data(), isNull);
        if (!isNull) InternalPutField(field, buffer, value.data(), true, false);
    }
    return 0;
}

// --- Field values ------------------------------------------------------------------------------

void TDataCursor::GetField(uint16_t fieldNumber, const uint8_t* record, void* value, bool& isNull) {
    InternalGetField(*Fields().GetFieldDefinition(fieldNumber), record, value, isNull);
}

void TDataCursor::GetPhysicalField(uint16_t fieldNumber, const uint8_t* record, void* value, bool& isNull) {
    InternalGetField(*Fields().GetPhysicalFieldDefinition(fieldNumber), record, value, isNull);
}

void TDataCursor::PutField(uint16_t fieldNumber, uint8_t* record, const void* value, bool allowComputed,
                           bool isNull) {
    // A statement puts every value of every row: the usual case, a position
    // outside alter mode, is found here; GetFieldDefinition answers the rest.
    const TFieldDefinition& field = !AlterMode && fieldNumber >= 1 && fieldNumber <= fields_.size()
                                        ? *fields_[fieldNumber - 1u]
                                        : *Fields().GetFieldDefinition(fieldNumber);
    InternalPutField(field, record, value, allowComputed, isNull);
}

// Returns the field if its value can be copied unchanged, or nullptr when the caller has to use
// PutField. The excluded types mirror the switch in InternalPutField: a type that gets its own
// case there must be excluded here too.
const TFieldDefinition* TDataCursor::PlainPutField(uint16_t fieldNumber) {
    // Alter mode and a number out of range go the long way, which raises.
    if (AlterMode || fieldNumber < 1 || fieldNumber > fields_.size()) return nullptr;
    const TFieldDefinition& field = *fields_[fieldNumber - 1u];
    // The types InternalPutField copies as they are.
    const bool copied = field.DataType != NativeType::String && field.DataType != NativeType::Blob &&
                        field.DataType != NativeType::Boolean;
    return copied && !field.IsExpression && !IsPseudoField(field) ? &field : nullptr;
}

// Computed fields are not allowed here, so a put to an expression field is silently ignored.
void TDataCursor::PutPhysicalField(uint16_t fieldNumber, uint8_t* record, const void* value, bool isNull) {
    InternalPutField(*Fields().GetPhysicalFieldDefinition(fieldNumber), record, value, false, isNull);
}

void TDataCursor::InternalGetField(const TFieldDefinition& field, const uint8_t* record, void* value,
                                   bool& isNull) {
    if (IsPseudoField(field)) {
        isNull = false;
        if (value) std::memcpy(value, record + field.Offset, field.PhysicalSize);
        return;
    }
    isNull = record[field.Offset] == FieldIsNull;
    // A null value pointer asks for the null state only. Otherwise the data bytes are copied even
    // when the field is null, so callers must look at isNull first.
    if (!value) return;
    const size_t size = field.DataType == NativeType::Blob ? 4 : field.PhysicalSize;
    // Integers and dates are copied as one move rather than through the library.
    if (size == 4)
        std::memcpy(value, record + field.Offset + 1, 4);
    else if (size == 8)
        std::memcpy(value, record + field.Offset + 1, 8);
    else
        std::memcpy(value, record + field.Offset + 1, size);
}

// The view points into record and copies nothing, so it holds only while that buffer lives and
// stays unchanged. A text that fills the field has no closing zero: with PhysicalSize 11, "abc"
// gives 3 and a full field gives 11.
std::string_view TDataCursor::InternalFieldText(const TFieldDefinition& field, const uint8_t* record,
                                                bool& isNull) const {
    isNull = record[field.Offset] == FieldIsNull;
    if (isNull) return {};
    const auto* text = reinterpret_cast<const char*>(record + field.Offset + 1);
    const size_t capacity = field.PhysicalSize;
    const void* end = std::memchr(text, 0, capacity);
    return {text, end ? size_t(static_cast<const char*>(end) - text) : capacity};
}

// A null is stored by passing a null value pointer. isNull matters only for a BLOB with a negative
// handle; the other types ignore it.
void TDataCursor::InternalPutField(const TFieldDefinition& field, uint8_t* record, const void* value,
                                   bool allowComputed, bool isNull) {
    if ((field.IsExpression && !allowComputed) || IsPseudoField(field)) return;
    uint8_t* flag = record + field.Offset;
    uint8_t* data = flag + 1;
    const auto* bytes = static_cast<const uint8_t*>(value);
    if (!value) {
        // A BLOB keeps its four data bytes when it becomes null; only the flag changes.
        if (field.DataType != NativeType::Blob) std::memset(data, 0, field.PhysicalSize);
        *flag = FieldIsNull;
        return;
    }
    switch (field.DataType) {
        case NativeType::String: {
            const size_t unit = field.SubType == NativeSubType::WideChar ? 2 : 1;
            // One byte is held back so that a zero always follows the text, which the case
            // conversions below need to find its end. With PhysicalSize 11, a text of 12 one-byte
            // characters is cut to 10.
            const size_t capacity = field.PhysicalSize > 0 ? field.PhysicalSize - 1u : 0;
            // Clearing the whole field removes the tail of a longer earlier text, which would
            // otherwise enter the record hash. It happens before value is read, so value must not
            // point into this field.
            std::memset(data, 0, field.PhysicalSize);
            size_t length = TextLength(bytes, capacity, unit);
            // Fixed-length texts keep their end blanks: "ab  " stays 4 long there and becomes 2
            // elsewhere. Blanks alone therefore become null except in a fixed-length field.
            if (field.SubType != NativeSubType::FixedChar) length = TrimmedLength(bytes, length, unit);
            std::memcpy(data, bytes, length);
            if (unit == 1 && field.CharCase == fcLowerCase)
                OSLowerString(localeID_, reinterpret_cast<char*>(data));
            if (unit == 1 && field.CharCase == fcUpperCase)
                OSUpperString(localeID_, reinterpret_cast<char*>(data));
            // An empty text is stored as null.
            *flag = length > 0 ? FieldHasValue : FieldIsNull;
            break;
        }
        case NativeType::Blob: {
            // For zero or a positive value the flag stays as the record had it, and isNull is not
            // looked at.
            std::memcpy(data, bytes, 4);
            // A negative value is a handle of a BLOB this cursor has open.
            if (ReadInt32LE(data) < 0) *flag = isNull ? FieldIsNull : FieldHasValue;
            break;
        }
        case NativeType::Boolean:
            PutBooleanValue(data, ReadUInt16LE(bytes));
            *flag = FieldHasValue;
            break;
        // The caller must supply PhysicalSize readable bytes; nothing is converted or checked.
        default:
            // Integers, dates and floats move as one word, not through the library.
            if (field.PhysicalSize == 4)
                std::memcpy(data, bytes, 4);
            else if (field.PhysicalSize == 8)
                std::memcpy(data, bytes, 8);
            else
                std::memcpy(data, bytes, field.PhysicalSize);
            *flag = FieldHasValue;
            break;
    }
}

// Includes the header, which the hash methods subtract.
uint16_t TDataCursor::GetPhysicalRecordSize() {
    return DataFile().GetRecordSize();
}

uint16_t TDataCursor::GetPhysicalFieldCount() {
    return DataFile().GetFieldCount();
}

// Zero is what lets CalcRecordHash digest the record in place, outside result sets, and
// AppendResultRecord declines a table with any BLOB field.
uint16_t TDataCursor::GetBlobFieldCount() {
    return DataFile().GetBlobFieldCount();
}

}  // namespace qdb
