// The data file's header against the file itself: the record size its
// fields need, a partly written last record, the record count, the free
// chain's head and the BLOB field count.
#include <string>

#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/storage/DataFileLayout.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TableFileHeaders.h"
#include "dbengine/util/NativeTypes.h"

namespace qdb {

// The checks run in order of dependence: field offsets, record size, record count, then the free
// pointer. In a repair each one works with values already corrected; with verifyOnly nothing is
// changed, so later checks use the stored record size. The result is false whenever a fault was
// found, even if it was then repaired.
bool TDataFile::RepairHeader(TCursorFileServices* cursor, const THeaderFaultLog& faultLog, bool verifyOnly) {
    const auto log = [&](const std::string& fault) {
        if (faultLog) faultLog(verifyOnly ? fault : fault + ", error fixed");
    };
    bool valid = true;
    const std::string suffix = verifyOnly ? " in table header" : " in table header, error fixed";
    uint16_t offset = RecordHeaderSize;
    for (size_t p = 0; p < fields_.size(); ++p) {
        TFieldDefinition& field = fields_[p];
        if (field.Name.empty()) {
            valid = false;
            if (faultLog)
                faultLog("Invalid field name (blank) for field # " + std::to_string(field.FieldNo) + suffix);
            if (!verifyOnly) field.Name = "Repaired_Fld" + std::to_string(field.FieldNo);
        }
        // A repair has already filled in a blank name, but verifyOnly leaves it blank, so 0 stands
        // in for the missing first character.
        const unsigned char first = field.Name.empty() ? 0 : static_cast<unsigned char>(field.Name[0]);
        // A blank name was reported above.
        if (!field.Name.empty() && !((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_' ||
              (first >= 128 && first <= 254))) {
            valid = false;
            if (faultLog) faultLog("Invalid field name (first character) for field " + field.Name + suffix);
            // The name "1st" becomes "_1st". Cutting it here keeps the added underscore from
            // pushing a name of full length over the limit.
            if (!verifyOnly) field.Name = ("_" + field.Name).substr(0, TFieldDefinition::NameLength);
        }
        if (field.Name.size() > TFieldDefinition::NameLength) {
            valid = false;
            if (faultLog) faultLog("Invalid field name (too long) for field " + field.Name + suffix);
            if (!verifyOnly) field.Name.resize(TFieldDefinition::NameLength);
        }
        // No other type can be put in its place, so this fault stays in the definitions after a
        // repair.
        if (field.DataType == 0) {
            valid = false;
            if (faultLog)
                faultLog("Invalid field data type (Unknown) for field " + field.Name +
                         (verifyOnly ? " in table header" : " in table header, error cannot be fixed"));
        }
        if (field.Scale != 0 && field.DataType != 8) {
            valid = false;
            if (faultLog) faultLog("Invalid field decimals for field " + field.Name + suffix);
            if (!verifyOnly) field.Scale = 0;
        }
        if (field.Offset != offset) {
            valid = false;
            if (faultLog) faultLog("Invalid field offset for field " + field.Name + suffix);
            if (!verifyOnly) field.Offset = offset;
        }
        // Each field takes one byte more than its PhysicalSize: after a 4-byte field the next
        // starts 5 further on. The sum is built from sizes and not from stored offsets, so one
        // wrong offset does not make the following fields look wrong.
        offset = uint16_t(offset + 1 + field.PhysicalSize);
        if (field.FieldNo != p + 1) {
            valid = false;
            if (faultLog) faultLog("Invalid field number for field " + field.Name + suffix);
            if (!verifyOnly) field.FieldNo = uint16_t(p + 1);
        }
    }
    const uint32_t recordSize = CalculateRecordSize(fields_);
    // Stricter than CheckHeader, which accepts a record size larger than the fields need.
    if (recordSize != GetRecordSize()) {
        valid = false;
        log("Invalid physical record length in table header");
        if (!verifyOnly) header_.SetRecordSize(uint16_t(recordSize));
    }
    const int64_t headerEnd = GetHeaderSize();
    const int64_t size = GetRecordSize();
    int64_t fileSize = GetSize();
    // With 100-byte records and 1050 bytes behind the header, the last 50 are a partial record.
    // The end moves back by 50, leaving ten records.
    if (size > 0 && fileSize > headerEnd && (fileSize - headerEnd) % size != 0) {
        valid = false;
        log("Physical records not aligned on even record size boundaries");
        if (!verifyOnly) {
            {
                TEngineFileLock lock(*this);
                Seek(fileSize - (fileSize - headerEnd) % size, kSeekFromStart);
                Write(nullptr, 0);
            }
            if (cursor != nullptr && cursor->GetDataSession() != nullptr &&
                cursor->GetDataSession()->ForceBufferFlush())
                Flush();
            // Read again so that the record count below follows the file as it now is.
            fileSize = GetSize();
        }
    }
    const int64_t records = size > 0 && fileSize > headerEnd ? (fileSize - headerEnd) / size : 0;
    // Ten records need a NextIOBlock of 11, a file without records needs 1.
    if (records + 1 != int64_t(header_.NextIOBlock())) {
        valid = false;
        log("Physical record count not correct");
        if (!verifyOnly) header_.SetNextIOBlock(uint32_t(records + 1));
    }
    // The signed cast makes stored values above 2147483647 negative, so they fail the range test.
    // Zero is valid and means an empty chain.
    const int64_t nextFree = int32_t(header_.NextFree());
    if (nextFree < 0 || nextFree > records) {
        valid = false;
        log("Invalid next free record pointer");
        if (!verifyOnly) header_.SetNextFree(0);
    }
    uint16_t blobFields = 0;
    for (const TFieldDefinition& field : fields_)
        if (field.DataType == NativeType::Blob) ++blobFields;
    if (blobFields != header_.BlobFieldCount()) {
        valid = false;
        log("Invalid BLOB field count in table header");
        if (!verifyOnly) header_.SetBlobFieldCount(blobFields);
    }
    if (!verifyOnly) {
        header_.SetVersionNum(kTableFormatVersion);
        // The record pass of the table's repair builds the free chain again.
        header_.SetNextFree(0);
        // Both flags are set even when no fault was found, so the next WriteHeader and WriteFields
        // store the header and definitions in any case.
        header_.SetHeaderChanged(true);
        definitionsChanged_ = true;
    }
    return valid;
}

}  // namespace qdb
