// The kinds of SQL statement, as the statement handle reports them to its callers
// and to a client over the wire: the codes are part of the remote protocol and
// never change.
#pragma once

#include <cstdint>
#include <string>

namespace qdb {

enum TStatementKind : uint8_t {
    skUnknown = 0,
    skSelect = 1,
    skInsert = 2,
    skUpdate = 3,
    skDelete = 4,
    skCreateTable = 5,
    skAlterTable = 6,
    skEmptyTable = 7,
    skOptimizeTable = 8,
    skExportTable = 9,
    skImportTable = 10,
    skVerifyTable = 11,
    skRepairTable = 12,
    skUpgradeTable = 13,
    skDropTable = 14,
    skRenameTable = 15,
    skCreateIndex = 16,
    skDropIndex = 17,
    skStartTransaction = 18,
    skRollback = 19,
    skCommit = 20,
    skBackup = 21,   // never produced by the parser
    skRestore = 22,  // never produced by the parser
};

// "SELECT", "CREATE TABLE" ...; "UNKNOWN" for any other code.
std::string StatementKindToString(uint8_t kind);

}  // namespace qdb
