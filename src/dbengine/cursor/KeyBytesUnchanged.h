// Whether an index's key can change between two images of one record,
// decided from the bytes its key is built from, without building the keys.
// A record write uses it to leave alone the indexes that a change of other
// fields cannot reach.
#pragma once

#include <cstdint>
#include <span>

#include "dbengine/cursor/TIndexKeyInformation.h"

namespace qdb {

// True when the bytes GetKeyValues reads for the key fields (each field's
// null byte and value, a pseudo-field's value) and, in a non-unique index,
// the record ID are the same in both images: the keys are then equal byte
// for byte. False means undecided, never "the keys differ": a change that
// only a case-insensitive key ignores, or bytes after a text's end, answer
// false, and so does any computed or BLOB key field.
bool KeyBytesUnchanged(std::span<const TKeyField> fields, bool unique, const uint8_t* oldRecord,
                       const uint8_t* newRecord);

}  // namespace qdb
