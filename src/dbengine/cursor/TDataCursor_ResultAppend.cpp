// The result table a SELECT fills: it is exclusive, temporary and nobody's
// but the statement's, so the ordinary append's undo journal, record lock,
// change checks and repositioning after every row only cost time. The data
// and index changes are the ordinary append's.
#include <cstring>

#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

bool TDataCursor::AppendResultRecord(uint8_t* record, bool computeHash) {
    if (remote_ || !dataTable_ || !IsTemporary || !Exclusive || !NoTriggers || ReadOnly || InCachedUpdates ||
        bitmapNavigation_ || GetBlobFieldCount() > 0 || GetInTransaction())
        return false;
    const int32_t number = GetNextFreeRecordNumber();
    TIndexPosSaver indexes(*this);
    uint8_t* work = workRecord_->Data();
    std::memcpy(work, record, recordSize_);
    workRecord_->SetNumber(number);
    PutRecordNo(work, 0);
    if (HasValidityChecks()) CheckRecordValidity(work);
    SetRecordID(work, false);
    if (computeHash) PutRecordHash(work, CalcRecordHash(work));
    TRecord* slot = nullptr;
    while (!GetNextFreeRecord(slot)) {
    }
    {
        TRecordHold hold(*this, slot);
        std::memcpy(slot->Data(), work, recordSize_);
        PutRecordStatus(slot->Data(), kRecordLive);
        slot->SetOriginalNumber(number);
        slot->Dirty = true;
        DataFile().IncRecordCount();
        if (HasAutoIncField()) SetAutoIncFields(slot->Data(), true);
        SetRecordID(slot->Data(), true);
        uint8_t* key = writeKey_.data();
        for (uint8_t index = 0; index <= GetIndexCount(); ++index) {
            InternalSetIndexPos(index);
            GetKeyValues(slot->Data(), key);
            AddIndexKey(key, number);
        }
        AddTextIndexes(slot->Data(), number);
        currentRecord_->Copy(*slot);
        currentRecord_->SetNumber(number);
    }
    currentPhysicalRecord_ = number;
    isBOF_ = isEOF_ = false;
    PutRecordNo(record, number);
    resultAppendPending_ = true;
    return true;
}

void TDataCursor::EndResultAppend() {
    if (!resultAppendPending_) return;
    resultAppendPending_ = false;
    FlushBuffers(false, false, true, true, false);
    RepositionAfterWrite(true);
}

}  // namespace qdb
