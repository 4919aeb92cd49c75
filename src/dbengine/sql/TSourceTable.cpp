#include "dbengine/sql/TSourceTable.h"

#include "dbengine/core/TDataSession.h"
#include "dbengine/sql/TDataQuery.h"
#include "dbengine/util/QdbPaths.h"
#include "dbengine/util/QdbStrings.h"

namespace qdb {

void TSourceTable::SetTableName(std::string_view name) {
    const std::string converted = ConvertSlashes(name);
    if (converted == nameAsGiven_) return;
    nameAsGiven_ = converted;
    const std::string extension = DataQuery.GetTableDataExtension();
    TableName = ToShortString(StripFilePathAndExtension(converted, extension));
    if (ContainsDirectory(converted)) {
        const std::string path = RemoveBS(RemoveLastDir(converted));
        if (MemoryDirectory(path)) {
            DatabaseName = kMemoryDatabaseName;
        } else if (DataQuery.GetIsServer()) {
            DatabaseName = RemoveAllBS(path);
        } else {
            DatabaseName = ToShortString(path);
        }
    } else {
        DatabaseName = DataQuery.GetDatabaseName();
    }
    if (AliasName.empty()) AliasName = TableName;
}

void TSourceTable::SetAliasName(std::string_view name) {
    if (name != AliasName) AliasName = ToShortString(name);
}

namespace {

int CompareNumbers(uint16_t a, uint16_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

int CompareJoinOrders(const TSourceTable& a, const TSourceTable& b) {
    return CompareNumbers(a.JoinOrder, b.JoinOrder);
}

int CompareOutputOrders(const TSourceTable& a, const TSourceTable& b) {
    return CompareNumbers(a.OutputOrder, b.OutputOrder);
}

}  // namespace qdb
