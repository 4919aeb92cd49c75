/*
 * The constructor starts an engine transaction only if the tables' database has none open, and
 * own_ records that it did. Commit and Rollback do nothing while own_ is false, so a joined
 * transaction stays with its owner.
 */
#include "paradox/LegacyTransaction.h"

#include <string>

#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/error/EQDBEngineError.h"
#include "platform/legacydb/EDBEngineError.h"
#include "platform/legacydb/TSession.h"
#include "platform/legacydb/TTable.h"

namespace {

[[noreturn]] void Raise(const qdb::EQDBEngineError& error) {
    throw legacydb::TranslateEngineError(error, legacydb::TLegacyErrorPlace{});
}

}  // namespace

LegacyTransaction::LegacyTransaction(const std::vector<legacydb::TTable*>& tables,
                                     const std::vector<std::string>& companyTables) {
    if (tables.empty()) return;
    // Set before the join test, so Database() also answers when this object does not own the
    // transaction.
    database_ = &tables.front()->Database().Handle();
    if (database_->InTransaction()) return;
    std::vector<std::string> names;
    for (legacydb::TTable* table : tables) names.push_back(legacydb::StoredTableName(table->TableName()));
    names.insert(names.end(), companyTables.begin(), companyTables.end());
    try {
        database_->StartTransaction(&names);
    } catch (const qdb::EQDBEngineError& error) {
        Raise(error);
    }
    own_ = true;
}

LegacyTransaction::~LegacyTransaction() {
    try {
        Rollback();
    } catch (...) {
        // The failure that made the caller leave is the one to report.
    }
}

void LegacyTransaction::Commit() {
    if (!own_) return;
    // Cleared before the engine call, so the destructor does not try a second ending.
    own_ = false;
    try {
        database_->Commit(false);
    } catch (const qdb::EQDBEngineError& error) {
        // A failed commit may leave the transaction open. It must end here, as own_ is already
        // false and the destructor will skip it.
        if (database_->InTransaction()) database_->Rollback();
        Raise(error);
    }
}

void LegacyTransaction::Rollback() {
    if (!own_) return;
    own_ = false;
    try {
        database_->Rollback();
    } catch (const qdb::EQDBEngineError& error) {
        Raise(error);
    }
}

void CancelPendingEdit(legacydb::TTable* table) {
    try {
        if (table->State() == vcl::dsEdit || table->State() == vcl::dsInsert) table->Cancel();
    } catch (...) {
    }
}
