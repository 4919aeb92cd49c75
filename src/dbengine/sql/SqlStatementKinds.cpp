#include "dbengine/sql/SqlStatementKinds.h"

#include <array>

namespace qdb {

std::string StatementKindToString(uint8_t kind) {
    static constexpr std::array<const char*, 22> kNames = {
        "SELECT",        "INSERT",         "UPDATE",
        "DELETE",        "CREATE TABLE",   "ALTER TABLE",
        "EMPTY TABLE",   "OPTIMIZE TABLE", "EXPORT TABLE",
        "IMPORT TABLE",  "VERIFY TABLE",   "REPAIR TABLE",
        "UPGRADE TABLE", "DROP TABLE",     "RENAME TABLE",
        "CREATE INDEX",  "DROP INDEX",     "START TRANSACTION",
        "ROLLBACK",      "COMMIT",         "BACKUP",
        "RESTORE"};
    if (kind < skSelect || kind > skRestore) return "UNKNOWN";
    return kNames[kind - 1];
}

}  // namespace qdb
