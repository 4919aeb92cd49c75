#include "dbengine/components/CursorIndexInfo.h"

#include "dbengine/core/TDataTable.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/storage/TIndexFile.h"
#include "dbengine/cursor/storage/TTableFiles.h"

namespace qdb {

namespace {

TIndexFile* IndexFileOf(TDataCursor& cursor) {
    TDataTable* table = cursor.GetDataTable();
    if (table == nullptr || !cursor.IsOpen()) return nullptr;
    auto* files = dynamic_cast<TTableFiles*>(&table->Files());
    return files != nullptr ? &files->Index() : nullptr;
}

}  // namespace

const TIndexDefinition* CursorIndexDefinition(TDataCursor& cursor, uint8_t number) {
    TIndexFile* index = IndexFileOf(cursor);
    if (index == nullptr || number >= kIndexDefinitionSlots) return nullptr;
    return &index->GetIndexDefinition(number);
}

const TIndexDefinition* CursorCurrentIndexDefinition(TDataCursor& cursor) {
    const uint8_t position = cursor.GetIndexPos();
    if (position == kPhysicalIndexPos || position == kNoIndexPos) return nullptr;
    return CursorIndexDefinition(cursor, position);
}

uint8_t CursorSecondaryIndexCount(TDataCursor& cursor) {
    TIndexFile* index = IndexFileOf(cursor);
    return index == nullptr ? 0 : index->GetIndexCount();
}

}  // namespace qdb
