// Transactions of a database directory.
//
// States: none -> full | restricted (start); full | restricted -> none (commit
// with end, rollback); a commit without end writes and stays.
// Lock order: a full transaction holds the database's transaction region from
// start to end and, during each commit, the write regions of every slot. A
// restricted one takes its tables' transaction bytes in ascending slot order
// at start (so two of them never wait on each other in a circle) and each
// table's write region for the span of that table's write at commit.
#include <algorithm>
#include <string>
#include <vector>

#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataTable.h"
#include "dbengine/core/TDataTableLocks.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

namespace {

// Tables without a slot first, then by ascending slot.
bool BeforeInLockOrder(const TDataTable* a, const TDataTable* b) {
    const int32_t sa = a->LockSlot() ? a->LockSlot()->Slot() : 0;
    const int32_t sb = b->LockSlot() ? b->LockSlot()->Slot() : 0;
    return sa < sb;
}

}  // namespace

void TDataDirectory::RemoteTransactionRequest(uint16_t code, const std::vector<std::string>* tables,
                                              bool endTransaction, bool forceFlush) {
    TRemoteRequest request(session_);
    session_.CheckForConnection(true);
    session_.SetRequestCode(code);
    session_.BeginPack();
    session_.PackU32(ServerHandle);
    if (code == REQUEST_STARTTRANS && session_.RemoteEngineVersion >= 40600) {
        session_.PackU32(tables ? uint32_t(tables->size()) : 0);
        if (tables)
            for (const std::string& t : *tables) session_.PackString(t);
    } else if (code == REQUEST_COMMITTRANS) {
        session_.PackBool(endTransaction);
        session_.PackBool(forceFlush);
        // A commit whose reply was lost is sent again; the id keeps it from a second run.
        session_.PackI64(int64_t(session_.NewRequestID()));
    }
    session_.EndPack();
    SendReceive();
    session_.CheckForException();
}

void TDataDirectory::StartTransaction(bool skipServer, const std::vector<std::string>* tables) {
    if (ReadOnly || inTransaction_) return;
    if (GetIsRemote()) {
        // The server holds the transaction and its locks; the client keeps the state.
        if (!skipServer) RemoteTransactionRequest(REQUEST_STARTTRANS, tables, false, false);
        restrictedTransaction_ = tables && !tables->empty();
        inTransaction_ = true;
        return;
    }
    if (tables && !tables->empty())
        StartRestricted(*tables);
    else
        StartFull();
}

void TDataDirectory::StartRestricted(const std::vector<std::string>& tables) {
    restrictedTransaction_ = true;
    for (const std::string& name : tables)
        if (!DataTableExists(name, true, false))
            OpenDataTable(name, name, false, false, false, false, true, true);
    // Each name made a table name once, not once for every open table.
    std::vector<std::string> names;
    names.reserve(tables.size());
    for (const std::string& name : tables) names.push_back(TableNameOf(name, false));
    transactionTables_.clear();
    for (const auto& table : tables_)
        for (const std::string& name : names)
            if (OSCompareFileNames(table->Name(), name) == 0) transactionTables_.push_back(table.get());
    std::stable_sort(transactionTables_.begin(), transactionTables_.end(), BeforeInLockOrder);
    try {
        for (TDataTable* table : transactionTables_) table->StartTransaction();
    } catch (...) {
        for (auto t = transactionTables_.rbegin(); t != transactionTables_.rend(); ++t) {
            try {
                (*t)->RollbackTransaction();
            } catch (const std::exception&) {
                // The start's failure is the one to report.
            }
        }
        inTransaction_ = false;
        throw;
    }
    inTransaction_ = true;
}

void TDataDirectory::StartFull() {
    restrictedTransaction_ = false;
    if (!GetIsRemote()) locks_->TransLockDataDirectory();
    try {
        for (const auto& table : tables_) table->StartTransaction();
    } catch (...) {
        for (const auto& table : tables_) {
            try {
                table->RollbackTransaction();
            } catch (const std::exception&) {
                // The start's failure is the one to report.
            }
        }
        if (!GetIsRemote()) {
            try {
                locks_->TransUnlockDataDirectory();
            } catch (const std::exception&) {
            }
        }
        inTransaction_ = false;
        throw;
    }
    inTransaction_ = true;
}

void TDataDirectory::CommitTransaction(bool forceFlush, bool endTransaction, bool skipServer) {
    if (ReadOnly || !inTransaction_) return;
    if (GetIsRemote()) {
        if (!skipServer) RemoteTransactionRequest(REQUEST_COMMITTRANS, nullptr, endTransaction, forceFlush);
        if (endTransaction) {
            inTransaction_ = false;
            transactionTables_.clear();
        }
        return;
    }
    // A table nobody uses is closed as the transaction ends: fitting its cache
    // to size first would only drop the buffers its close frees again.
    const auto adjustBuffers = [&](const TDataTable& table) {
        return !(endTransaction && table.UseCount() == 0 && (!KeepTablesOpen || table.Exclusive));
    };
    if (restrictedTransaction_) {
        // A table listed twice commits once: the second call finds it out of the transaction.
        for (auto t = transactionTables_.rbegin(); t != transactionTables_.rend(); ++t)
            (*t)->CommitTransaction(forceFlush, endTransaction, adjustBuffers(**t));
    } else {
        if (!GetIsRemote()) locks_->TransWriteLockDataDirectory();
        try {
            for (auto t = tables_.rbegin(); t != tables_.rend(); ++t)
                (*t)->CommitTransaction(forceFlush, endTransaction, adjustBuffers(**t));
        } catch (...) {
            if (!GetIsRemote()) locks_->TransWriteUnlockDataDirectory();
            throw;
        }
        if (!GetIsRemote()) {
            locks_->TransWriteUnlockDataDirectory();
            if (endTransaction) locks_->TransUnlockDataDirectory();
        }
    }
    if (endTransaction) {
        inTransaction_ = false;
        transactionTables_.clear();
        CloseUnusedDataTables();
    }
}

void TDataDirectory::RollbackTransaction(bool skipServer) {
    if (ReadOnly || !inTransaction_) return;
    if (GetIsRemote()) {
        // The client's state ends even when the request fails: the server rolls
        // back a transaction whose session goes away.
        inTransaction_ = false;
        transactionTables_.clear();
        if (!skipServer) RemoteTransactionRequest(REQUEST_ROLLBACKTRANS, nullptr, false, false);
        return;
    }
    if (restrictedTransaction_) {
        for (auto t = transactionTables_.rbegin(); t != transactionTables_.rend(); ++t)
            (*t)->RollbackTransaction();
    } else {
        for (auto t = tables_.rbegin(); t != tables_.rend(); ++t) (*t)->RollbackTransaction();
        if (!GetIsRemote()) locks_->TransUnlockDataDirectory();
    }
    inTransaction_ = false;
    transactionTables_.clear();
    CloseUnusedDataTables();
}

void TDataDirectory::CheckTransaction() {
    if (inTransaction_) CommitTransaction(true, true, false);
}

}  // namespace qdb
