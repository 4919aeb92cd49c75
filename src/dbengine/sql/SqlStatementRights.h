// The database right each statement kind needs on a server. The values are the
// ordinals of the server's database rights (bit n of a rights mask is right n).
#pragma once

#include <cstdint>
#include <optional>

#include "dbengine/sql/SqlStatementKinds.h"

namespace qdb {

namespace SqlRight {
constexpr uint8_t Read = 0;
constexpr uint8_t Insert = 1;
constexpr uint8_t Update = 2;
constexpr uint8_t Delete = 3;
constexpr uint8_t Create = 4;
constexpr uint8_t Alter = 5;
constexpr uint8_t Drop = 6;
constexpr uint8_t Rename = 7;
constexpr uint8_t Maintain = 8;
constexpr uint8_t Backup = 9;
constexpr uint8_t Restore = 10;
}  // namespace SqlRight

// None for the transaction statements.
inline std::optional<uint8_t> StatementRight(uint8_t kind) {
    switch (kind) {
        case skSelect:
            return SqlRight::Read;
        case skInsert:
        case skImportTable:
            return SqlRight::Insert;
        case skUpdate:
            return SqlRight::Update;
        case skDelete:
        case skEmptyTable:
            return SqlRight::Delete;
        // EXPORT writes a file into the database's directory, as the cursor's export does.
        case skExportTable:
        case skCreateTable:
        case skCreateIndex:
            return SqlRight::Create;
        case skAlterTable:
            return SqlRight::Alter;
        case skDropTable:
        case skDropIndex:
            return SqlRight::Drop;
        case skRenameTable:
            return SqlRight::Rename;
        case skOptimizeTable:
        case skVerifyTable:
        case skRepairTable:
        case skUpgradeTable:
            return SqlRight::Maintain;
        case skBackup:
            return SqlRight::Backup;
        case skRestore:
            return SqlRight::Restore;
        default:
            return std::nullopt;
    }
}

}  // namespace qdb
