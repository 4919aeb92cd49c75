// Keys built again from the records when the shared table had to recreate a
// missing index file (it then holds the definitions alone, every index
// empty). Runs once, by the first cursor that opens the table, under the
// table's write lock.
#include <vector>

#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

void TIndexMaintenance::RebuildIndexesFromData() {
    const bool locked = cursor_.LocksTable() && !cursor_.GetInTransaction();
    if (locked) cursor_.WriteLockTable();
    const uint8_t active = cursor_.indexPos_;
    try {
        std::vector<uint8_t> key(kMaxKeySize);
        for (uint8_t index = 0; index <= cursor_.GetIndexCount(); ++index) {
            cursor_.InternalSetIndexPos(index);
            // Another cursor of the table may have been first.
            if (cursor_.Header().GetRootPageNumber() != 0) continue;
            for (int32_t number = 1; number <= cursor_.DataFile().GetIOBlocksUsed(); ++number) {
                TRecord* record = nullptr;
                while (!cursor_.GetRecord(number, true, kDirectionForward, record, true)) {
                }
                TRecordHold hold(cursor_, record);
                if (record->GetStatus() == kRecordDeleted) continue;
                cursor_.GetKeyValues(record->Data(), key.data());
                cursor_.TreeWriter().AddIndexKey(key.data(), number);
            }
        }
        cursor_.InternalSetIndexPos(active);
        cursor_.FlushBuffers(false, false, false, true, false);
        cursor_.dataTable_->ClearIndexRecreated();
    } catch (...) {
        cursor_.InternalSetIndexPos(active);
        if (locked) cursor_.WriteUnlockTable();
        throw;
    }
    if (locked) cursor_.WriteUnlockTable();
}

}  // namespace qdb
