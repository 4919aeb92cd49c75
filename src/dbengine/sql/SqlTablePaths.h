// Where a table name written in SQL may point. A name with a directory stays
// inside the statement's database directory or the session's private
// directory: a relative directory is taken inside the database directory and
// may not climb out with "..", and an absolute one must lie inside one of the
// two. Separators may be "/" or "\". The files of EXPORT and IMPORT are held
// to the database directory alone, links resolved (TDataQuery::ConfinedFileName).
#pragma once

#include <string>
#include <string_view>

namespace qdb {

// Empty when the name may be used, else the reason it may not (engine text).
// databasePath and privatePath are absolute directories; an empty one confines
// nothing to itself.
std::string CheckConfinedPath(std::string_view name, std::string_view databasePath,
                              std::string_view privatePath);
// Whether name has a directory for CheckConfinedPath to check at all.
bool NamesDirectory(std::string_view name);

}  // namespace qdb
