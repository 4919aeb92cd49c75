// What a cursor knows of one index's keys: their size and parts, read from
// the index definition once and kept until the definitions may change, so
// that a record write can switch from index to index without reading them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/util/TFieldDefinition.h"

namespace qdb {

struct TKeyField {
    const TFieldDefinition* Field = nullptr;
    uint16_t Size = 0;  // GetIndexedSize + 1
    bool Descending = false;
    bool LocaleString = false;
};

struct TKeyInformation {
    bool Valid = false;
    std::string Name;
    uint16_t KeySize = 0;
    uint8_t FieldCount = 0;
    bool Unique = false;
    bool CaseInsensitive = false;
    bool NoKeyStatistics = false;
    bool PlainCompare = true;
    std::vector<TKeyField> Fields;
    size_t ScratchSize = 8;
};

}  // namespace qdb
