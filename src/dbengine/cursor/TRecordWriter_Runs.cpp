// Deleting a run of records by their physical numbers in one write: what a
// statement that found its rows first does with them. The slots are freed
// in the order given, as single deletes would free them, and the run's keys
// then go out of each index in key order, so that one leaf after another is
// taken down.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorLocks.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TFreeChains.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/TRecordWriter.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/cursor/storage/TDataFile.h"
#include "dbengine/cursor/storage/TRecord.h"

namespace qdb {

size_t TRecordWriter::DeleteRecordRun(std::span<const int32_t> numbers) {
    if (numbers.empty() || cursor_.remote_ || !cursor_.dataTable_ || cursor_.InCachedUpdates ||
        !cursor_.GetInTransaction() || cursor_.NoTriggers || !cursor_.StatementWithoutTriggers)
        return 0;
    cursor_.CheckNotReadOnly();
    // Read locks the cache takes on a miss go again at the end.
    TDataCursor::TReadOperation readLocks(cursor_, false);
    cursor_.CheckForCursorChanges();
    std::vector<uint8_t> images;
    images.reserve(numbers.size() * cursor_.recordSize_);
    size_t count = 0;
    bool blobsChanged = false;
    // Inside the transaction each lock stays until its end, as after a single delete.
    struct TUnlock {
        TDataCursor& cursor;
        std::span<const int32_t> numbers;
        size_t& count;
        ~TUnlock() {
            for (size_t i = 0; i < count; ++i) {
                try {
                    cursor.Locks().UnlockRecord(numbers[i]);
                } catch (...) {
                    // The delete's own outcome is what the caller hears about.
                }
            }
        }
    } unlock{cursor_, numbers, count};
    try {
        // The run is what can be locked and is still there: the first record
        // that cannot is left to a single delete, which tells why.
        for (; count < numbers.size(); ++count) {
            if (!FreeRunSlot(numbers[count], images, blobsChanged)) break;
        }
        RemoveRunKeys(images, count);
    } catch (...) {
        if (count > 0) cursor_.FlushBuffers(false, false, true, true, blobsChanged);
        throw;
    }
    if (count == 0) return 0;
    cursor_.isBOF_ = cursor_.isEOF_ = false;
    cursor_.FlushBuffers(false, false, true, true, blobsChanged);
    return count;
}

// Locks the record, keeps its image and frees its slot as a single delete
// does; false, with nothing changed, when it cannot be locked or is gone.
bool TRecordWriter::FreeRunSlot(int32_t number, std::vector<uint8_t>& images, bool& blobsChanged) {
    if (number < 1 || number > cursor_.DataFile().GetIOBlocksUsed()) return false;
    try {
        cursor_.Locks().LockRecord(number);
    } catch (...) {
        return false;
    }
    TRecord* slot = nullptr;
    // A miss reads ahead from here, as a forward read of the record would.
    cursor_.currentPhysicalRecord_ = number;
    while (!cursor_.GetRecord(number, true, kDirectionForward, slot, false)) {
    }
    TRecordHold hold(cursor_, slot);
    if (slot->GetStatus() == kRecordDeleted) {
        cursor_.Locks().UnlockRecord(number);
        return false;
    }
    images.insert(images.end(), slot->Data(), slot->Data() + cursor_.recordSize_);
    slot->Dirty = true;
    cursor_.DataFile().DecRecordCount();
    // Before the BLOBs are emptied: the memo words come from their chains.
    cursor_.words_->RemoveRecordKeys(slot->Data());
    // Emptied, not freed: the next record in this slot reuses the chains.
    if (cursor_.GetBlobFieldCount() > 0) {
        cursor_.blobs_->DeleteAllBlobs(slot->Data());
        blobsChanged = cursor_.blobs_->SaveSlotBlobs(slot->Data(), nullptr) || blobsChanged;
    }
    cursor_.FreeChains().SetNextFreeRecord(slot);
    cursor_.currentRecord_->Copy(*slot);
    return true;
}

// Every index loses the run's keys, lowest first: a leaf's keys go one after
// another from where the last one was.
void TRecordWriter::RemoveRunKeys(const std::vector<uint8_t>& images, size_t count) {
    if (count == 0) return;
    TDataCursor::TIndexPosSaver saved(cursor_);
    std::vector<uint8_t> keys;
    std::vector<uint32_t> order(count);
    std::vector<const uint8_t*> ordered(count);
    for (uint8_t index = 0; index <= cursor_.GetIndexCount(); ++index) {
        cursor_.InternalSetIndexPos(index);
        const size_t size = cursor_.keySize_;
        keys.resize(count * size);
        for (size_t i = 0; i < count; ++i)
            cursor_.GetKeyValues(images.data() + i * cursor_.recordSize_, keys.data() + i * size);
        std::iota(order.begin(), order.end(), 0u);
        auto below = [&](uint32_t a, uint32_t b) {
            return cursor_.CompareKeys(keys.data() + a * size, keys.data() + b * size, cursor_.keySize_) < 0;
        };
        // Slots freed in order are taken again the other way round, so a run
        // often comes in key order one way or the other.
        if (!std::is_sorted(order.begin(), order.end(), below)) {
            std::reverse(order.begin(), order.end());
            if (!std::is_sorted(order.begin(), order.end(), below))
                std::sort(order.begin(), order.end(), below);
        }
        for (size_t i = 0; i < count; ++i) ordered[i] = keys.data() + size_t(order[i]) * size;
        cursor_.treeWriter_->RemoveOrderedIndexKeys(ordered);
    }
}

}  // namespace qdb
