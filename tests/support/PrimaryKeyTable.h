#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TTableOperations.h"
#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/TIndexDefinition.h"

// The index definitions of a table keyed uniquely by its first field, sized for CreateTable.
inline std::vector<qdb::TIndexDefinition> PrimaryKeyIndexes(
    const std::vector<qdb::TFieldDefinition>& fields) {
    std::vector<qdb::TIndexDefinition> indexes(qdb::kIndexDefinitionCount);
    indexes[0].Unique = true;
    indexes[0].FieldCount = 1;
    indexes[0].FieldNumbers[0] = 1;
    indexes[0].KeySize = uint16_t(qdb::GetIndexedSize(fields[0]) + 1);
    return indexes;
}

// Makes the table `name` keyed by its first field, replacing an old one, and opens the cursor on it.
inline void CreatePrimaryKeyTable(qdb::TDataCursor& cursor, const std::string& name,
                                  std::vector<qdb::TFieldDefinition>& fields) {
    std::vector<qdb::TIndexDefinition> indexes = PrimaryKeyIndexes(fields);
    cursor.SetTableName(name);
    cursor.Exclusive = true;
    qdb::TTableOperations(cursor).CreateTable(0, 0, 0, false, "", "", 4096, 512, 0, true,
                                              uint16_t(fields.size()), fields.data(), 0, indexes.data(),
                                              false);
    cursor.OpenCursor();
}
