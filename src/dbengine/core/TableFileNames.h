// How a table's name becomes the names of its files. Table names are
// case-insensitive, so the files carry the name in lower case: "KASSMYYN",
// "Kassmyyn" and "kassmyyn" are one table with one set of files.
#pragma once

#include <string>
#include <string_view>

namespace qdb {

// The root of the table's file names (no directory, no extension).
std::string TableFileRoot(std::string_view tableName);

// True when the name can only name a table in its own directory: not empty,
// no directory separator or drive colon, no "..", no NUL.
bool IsPlainTableName(std::string_view tableName);

}  // namespace qdb
