/*
 * Folds names to file roots without checking them; the name check is separate.
 */
#include "dbengine/core/TableFileNames.h"

#include "dbengine/util/AnsiCase.h"

namespace qdb {

std::string TableFileRoot(std::string_view tableName) {
    return AnsiLowerString(tableName);
}

bool IsPlainTableName(std::string_view tableName) {
    // The length 4 keeps the NUL in the searched set.
    return !tableName.empty() &&
           tableName.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos &&
           tableName.find("..") == std::string_view::npos;
}

}  // namespace qdb
