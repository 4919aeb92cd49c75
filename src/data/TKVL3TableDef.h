// The whole definition of a company table as its table module knows it:
// columns with type, size and required flag, the primary key and the named
// indexes, enough to create the table on an empty database.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/DBTypes.h"

namespace qdb {
class TQDBDatabase;
}

struct TKVL3ColumnDef {
    std::string Name;
    vcl::TFieldType Type;
    // String columns: the length in characters.
    int Size = 0;
    bool Required = false;
};

struct TKVL3IndexDef {
    std::string Name;
    // Field names joined by ";".
    std::string Fields;
    bool Unique = false;
};

struct TKVL3TableDef {
    std::string TableName;
    std::vector<TKVL3ColumnDef> Columns;
    // Field names joined by ";".
    std::string PrimaryFields;
    // Compared without regard to case, as the codes are found.
    std::vector<TKVL3IndexDef> Indexes;
};

// Creates the table on the connected database; engine errors pass.
void CreateTableFromDef(qdb::TQDBDatabase& database, const TKVL3TableDef& definition);
