// One open database of a session: a directory of table files, or the
// in-memory database "Memory". It holds the shared open tables of the
// database (one TDataTable per open table, sorted by name), the cursors and
// query statements opened on it, its lock file object and its transaction.
// Every creation, opening, closing, renaming and deletion of a table goes
// through it. Sessions make and share directories (TDataSession's
// OpenDataDirectory); a directory belongs to one session and its thread.
//
// Transactions: full (every table; the database's transaction lock from start
// to end, the write locks of every slot during each commit) or restricted (a
// list of tables, each through its own transaction byte, taken in ascending
// slot order). Other sessions and processes meet a transaction only through
// the lock file. On a read-only database they do nothing.
//
// Errors are engine errors naming the table and the database; a failing
// create or open leaves the table list as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/core/TDataDirectoryLocks.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/util/TSafeObject.h"

namespace qdb {

class TDataTable;
class TEngineFile;
struct TFieldDefinition;
struct TIndexDefinition;

// Names of databases and tables keep this many characters.
constexpr size_t kMaxDatabaseNameLength = 60;
constexpr size_t kMaxTableNameLength = 60;

// A cursor or query statement as its directory keeps it. The object adds
// itself when it is made and asks to be removed when it goes; the directory
// frees those still listed when it goes itself.
class TDirectoryObject {
  public:
    virtual ~TDirectoryObject() = default;
    virtual void Reset() = 0;
    virtual void CheckCallbacks(uint32_t userData) = 0;
};

using TSteppedProgressCallback = bool(uint32_t userData, std::string_view status, uint16_t percent);
using TLogCallback = bool(uint32_t userData, std::string_view message);

class TDataDirectory : public TSafeObject, public TDataDirectoryBase, public TLockFileOwner {
  public:
    // path with a trailing separator; empty for the in-memory database.
    TDataDirectory(TDataSession& session, std::string_view name, std::string_view path);
    ~TDataDirectory() override;
    TDataDirectory(const TDataDirectory&) = delete;
    TDataDirectory& operator=(const TDataDirectory&) = delete;

    // The factory that TDataSession::NewDataDirectory takes.
    static std::unique_ptr<TDataDirectoryBase> Make(TDataSession& session, std::string_view name,
                                                    std::string_view path);

    // --- Lists ---------------------------------------------------------------------------
    void Reset() override;
    void CheckCallbacks(uint32_t userData) override;
    void AddDataCursor(TDirectoryObject* cursor);
    void RemoveDataCursor(TDirectoryObject* cursor);
    void AddQueryStatement(TDirectoryObject* statement);
    void RemoveQueryStatement(TDirectoryObject* statement);
    void IncUseCount() { ++UseCount; }
    void DecUseCount() {
        if (UseCount > 0) --UseCount;
    }
    bool GetHasOpenTables() const { return !tables_.empty(); }

    // --- Identity ------------------------------------------------------------------------
    TDataSession& Session() const { return session_; }
    TDataEngine& Engine() const override;
    std::string GetDirectoryPath() const override { return Path; }
    bool GetInMemory() const override;
    std::string GetProperDataDirectoryName() const override;
    bool GetIsRemote() const;
    // A remote request's exchange, answering the server's progress and log callbacks.
    void SendReceive();

    // --- Tables --------------------------------------------------------------------------
    void ListTableNames(std::vector<std::string>& names) override;
    // Binary search; index is the table's place or the insertion place.
    bool FindDataTable(std::string_view name, int32_t& index) const;
    TDataTable* CreateDataTable(std::string_view name, int32_t localeID, uint16_t userMajorVersion,
                                uint16_t userMinorVersion, bool encrypted, std::string_view password,
                                std::string_view description, int32_t indexPageSize, int32_t blobBlockSize,
                                int32_t lastAutoIncID, uint16_t fieldCount,
                                const TFieldDefinition* fieldDefinitions, uint8_t lastIndexNumber,
                                const TIndexDefinition* indexDefinitions, bool temporary,
                                bool useTemporaryNames);
    TDataTable* OpenDataTable(std::string_view name, std::string_view fileName, bool exclusive,
                              bool temporary, bool resultSet, bool querySource, bool internalOpen,
                              bool checkHeaders);
    void CloseDataTable(TDataTable* table, bool closeFlag, bool resultSet, bool querySource,
                        bool internalOpen);
    void RenameDataTable(std::string_view name, TDataDirectory& targetDirectory, std::string_view newName,
                         bool toBackup);
    void DeleteDataTable(std::string_view name);
    bool DataTableExists(std::string_view name, bool openOnly, bool temporary);
    // A table name whose data file does not exist yet. Nothing is reserved:
    // the table's files are made exclusively, so a name taken meanwhile fails
    // the create instead of replacing another's table.
    std::string GetTempDataTableName();
    // QDB_OSEACCES naming the table when the database is read-only.
    void CheckNotReadOnly(std::string_view tableName);
    void CloseUnusedDataTables();

    // --- Transactions --------------------------------------------------------------------
    // tables null or empty: a full transaction.
    void StartTransaction(bool skipServer, const std::vector<std::string>* tables);
    void CommitTransaction(bool forceFlush, bool endTransaction, bool skipServer);
    void RollbackTransaction(bool skipServer);
    void CheckTransaction();
    bool InTransaction() const { return inTransaction_; }
    bool RestrictedTransaction() const { return restrictedTransaction_; }

    // --- Progress and log ----------------------------------------------------------------
    void SetSteppedProgressCallback(uint32_t userData, TSteppedProgressCallback* callback);
    void SetLogCallback(uint32_t userData, TLogCallback* callback);
    void DoSteppedProgress(std::string_view status, uint16_t percent);
    void DoLog(std::string_view message);

    // --- Backup and restore (TDataDirectory_Backup.cpp) ---------------------------------
    // Never raise for a failure of their own work: they log it and answer
    // false. The backup is written under a temporary name and takes the
    // file's name only when complete. Restore writes only files named after
    // the listed tables inside this database; a table's files replace the
    // old ones only when all of them were read back whole. A remote database
    // runs them on its server, and a failed request raises.
    bool Backup(std::string_view fileName, std::string_view description, uint8_t compression,
                const std::vector<std::string>& tables, bool progressWanted, bool logWanted);
    bool BackupInfo(std::string_view fileName, std::string& description, double& backupTime,
                    std::vector<std::string>& tables);
    bool Restore(std::string_view fileName, const std::vector<std::string>& tables, bool progressWanted,
                 bool logWanted);

    TDataDirectoryLocks* LockFile() const { return locks_.get(); }
    const std::vector<std::unique_ptr<TDataTable>>& Tables() const { return tables_; }
    const std::vector<TDataTable*>& TransactionTables() const { return transactionTables_; }
    const std::vector<TDirectoryObject*>& Cursors() const { return cursors_; }
    int32_t Rights = 0;
    // Made on demand by the engine component's handlers; freed with the directory.
    std::shared_ptr<void> DatabaseComponent;

  private:
    [[noreturn]] void Raise(uint16_t code, std::string_view tableName) const;
    // The name as the list compares it: no path, no extension, 60 characters.
    std::string TableNameOf(std::string_view name, bool temporary) const;
    std::unique_ptr<TDataTable> TakeTable(TDataTable* table);
    void InsertTable(std::unique_ptr<TDataTable> table);
    // Closes an open table without cursors so its files may be renamed or
    // deleted; QDB_OSEACCES while cursors use it.
    TDataTable* PrepareTableChange(std::string_view name);
    bool JoinsFullTransaction(bool resultSet) const;
    void StartRestricted(const std::vector<std::string>& tables);
    void RemoteTransactionRequest(uint16_t code, const std::vector<std::string>* tables, bool endTransaction,
                                  bool forceFlush);
    void StartFull();
    void FreeObjects(std::vector<TDirectoryObject*>& list);
    bool RemoteBackupRequest(uint16_t code, std::string_view fileName, std::string_view description,
                             uint8_t compression, const std::vector<std::string>& tables, bool progressWanted,
                             bool logWanted);
    void BackupTable(TEngineFile& backup, std::string_view name, uint8_t compression);
    void RestoreTable(TEngineFile& backup, std::string_view name, std::string_view dataFileName,
                      int32_t blobFieldCount, int64_t dataSize);
    void LogLine(std::string_view message);

    TDataSession& session_;
    std::unique_ptr<TDataDirectoryLocks> locks_;
    bool freeing_ = false;
    // Sorted by name, file-name comparison.
    std::vector<std::unique_ptr<TDataTable>> tables_;
    // In lock order; not owned.
    std::vector<TDataTable*> transactionTables_;
    // Owned: freed here when still listed at the end.
    std::vector<TDirectoryObject*> cursors_;
    std::vector<TDirectoryObject*> statements_;
    bool inTransaction_ = false;
    bool restrictedTransaction_ = false;
    uint32_t progressUserData_ = 0;
    TSteppedProgressCallback* progressCallback_ = nullptr;
    uint32_t logUserData_ = 0;
    TLogCallback* logCallback_ = nullptr;
};

}  // namespace qdb
