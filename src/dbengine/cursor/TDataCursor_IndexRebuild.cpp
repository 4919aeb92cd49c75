// Keys built again from the records when the shared table had to recreate a
// missing index file (it then holds the definitions alone, every index
// empty). Runs once, by the first cursor that opens the table, under the
// table's write lock.
#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

void TDataCursor::RebuildIndexesFromData() {
    const bool locked = LocksTable() && !GetInTransaction();
    if (locked) WriteLockTable();
    const uint8_t active = indexPos_;
    try {
        std::vector<uint8_t> key(kMaxKeySize);
        for (uint8_t index = 0; index <= GetIndexCount(); ++index) {
            InternalSetIndexPos(index);
            // Another cursor of the table may have been first.
            if (GetRootPageNumber() != 0) continue;
            for (int32_t number = 1; number <= DataFile().GetIOBlocksUsed(); ++number) {
                TRecord* record = nullptr;
                while (!GetRecord(number, true, kDirectionForward, record, true)) {
                }
                TRecordHold hold(*this, record);
                if (record->GetStatus() == kRecordDeleted) continue;
                GetKeyValues(record->Data(), key.data());
                treeWriter_->AddIndexKey(key.data(), number);
            }
        }
        InternalSetIndexPos(active);
        FlushBuffers(false, false, false, true, false);
        dataTable_->ClearIndexRecreated();
    } catch (...) {
        InternalSetIndexPos(active);
        if (locked) WriteUnlockTable();
        throw;
    }
    if (locked) WriteUnlockTable();
}

}  // namespace qdb
