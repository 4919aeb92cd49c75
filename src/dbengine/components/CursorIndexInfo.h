// What the components read of an open cursor's index definitions: the
// definitions live in the table's index file, reached through the shared table.
#pragma once

#include <cstdint>

#include "dbengine/util/TIndexDefinition.h"

namespace qdb {

class TDataCursor;

// The definition in slot number (0 primary, 1 to 30 secondary); null when the
// cursor has no table open.
const TIndexDefinition* CursorIndexDefinition(TDataCursor& cursor, uint8_t number);
// The definition of the index the cursor navigates by; null in physical order.
const TIndexDefinition* CursorCurrentIndexDefinition(TDataCursor& cursor);
// Secondary indexes of the table.
uint8_t CursorSecondaryIndexCount(TDataCursor& cursor);

}  // namespace qdb
