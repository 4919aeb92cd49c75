// Removing index definitions from the index file.
#include "dbengine/cursor/storage/TIndexFile.h"

namespace qdb {

bool TIndexFile::GetAutoPrimaryIndex() const {
    return definitions_[0].FieldNumbers[0] == RecordIDFieldNo;
}

void TIndexFile::DeleteIndex(uint8_t i, bool remove) {
    if (i >= kIndexDefinitionSlots) return;
    if (remove && i >= 1 && i <= kMaxSecondaryIndexes) {
        // Upward order reads each slot before it is overwritten: removing 2 moves 3 to 2, then 4
        // to 3, up to 30 into 29. Definition and both page pointers move together.
        for (uint8_t n = i; n < kMaxSecondaryIndexes; ++n) {
            definitions_[n] = definitions_[n + 1u];
            SetRootPageNumber(n, GetRootPageNumber(uint8_t(n + 1)));
            SetDataRootPageNumber(n, GetDataRootPageNumber(uint8_t(n + 1)));
        }
        definitions_[kMaxSecondaryIndexes] = TIndexDefinition{};
        SetRootPageNumber(kMaxSecondaryIndexes, 0);
        SetDataRootPageNumber(kMaxSecondaryIndexes, 0);
        // Removing a slot beyond those in use leaves the count alone.
        if (i <= GetIndexCount() && GetIndexCount() > 0) SetIndexCount(uint8_t(GetIndexCount() - 1));
    } else if (i == 0) {
        // Already automatic, so nothing is marked as changed.
        if (GetAutoPrimaryIndex()) return;
        SetRootPageNumber(0, 0);
        definitions_[0] = TIndexDefinition::DefaultPrimary();
    } else {
        // Reached for slot 31, and for slots 1 to 30 without remove: the definition stays and only
        // the root is dropped.
        SetRootPageNumber(i, 0);
    }
    definitionsChanged_ = true;
    MarkChanged();
}

}  // namespace qdb
