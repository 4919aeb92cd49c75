// The database component: a named connection of a session component to a
// directory of tables, to the in-memory database "Memory" (any case, with or
// without separators around it), or to a database on a server. Datasets find
// it by DatabaseName; it closes them when it disconnects and carries
// transactions.
//
// Names, directories and the session binding can change only while closed
// ("Cannot perform this operation on an open database"). Used by one thread.
// Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbengine/components/MaintenanceEvents.h"
#include "platform/vcl/TCustomConnection.h"

namespace qdb {

class TDataDirectory;
class TQDBSession;

class TQDBDatabase : public vcl::TCustomConnection {
  public:
    // Binds to the owner when it is a session component, else to the default session.
    explicit TQDBDatabase(vcl::TComponent* owner = nullptr);
    ~TQDBDatabase() override;

    std::string EngineVersion() const;
    void SetEngineVersion(const std::string&) {}
    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& value);
    const std::string& Directory() const { return directory_; }
    void SetDirectory(const std::string& value);
    const std::string& RemoteDatabase() const { return remoteDatabase_; }
    void SetRemoteDatabase(const std::string& value);
    bool KeepConnection() const { return keepConnection_; }
    void SetKeepConnection(bool value);
    bool KeepTablesOpen() const { return keepTablesOpen_; }
    void SetKeepTablesOpen(bool value);
    const std::string& SessionName() const { return sessionName_; }
    void SetSessionName(const std::string& value);

    TDataDirectory* Handle() const { return handle_; }
    void SetHandle(TDataDirectory* directory);
    TQDBSession* Session() const { return session_; }
    bool InTransaction() const;
    bool IsTemporary() const { return temporary_; }
    uint16_t RefCount() const { return refCount_; }

    // tables: the tables of a restricted transaction; null for all.
    virtual void StartTransaction(const std::vector<std::string>* tables = nullptr);
    virtual void Commit(bool forceFlush = false);
    virtual void Rollback();
    // Commit or roll back.
    void EndTransaction(bool commit, bool forceFlush);

    // Refuses a name another database of the session has; frees an unheld
    // temporary database of that name.
    void ValidateName(const std::string& name);

    // --- Backup and restore (TQDBDatabase_Backup.cpp); must be connected ------
    // Table names and texts are UTF-8; false with the failure in the log.
    bool Backup(const std::string& fileName, const std::string& description, uint8_t compression,
                const std::vector<std::string>& tables);
    bool BackupInfo(const std::string& fileName, std::string& description, double& backupDateTime,
                    std::vector<std::string>& tables);
    bool Restore(const std::string& fileName, const std::vector<std::string>& tables);
    TSteppedProgressEvent OnBackupProgress;
    TLogEvent OnBackupLog;
    TSteppedProgressEvent OnRestoreProgress;
    TLogEvent OnRestoreLog;

  protected:
    bool GetConnected() const override { return handle_ != nullptr; }
    void DoConnect() override;
    void DoDisconnect() override;
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

  private:
    friend class TQDBSession;
    void CheckClosed() const;
    void CheckConnected() const;
    // raiseErrors: an unknown session name raises instead of keeping the binding.
    void BindSession(bool raiseErrors);

    bool keepConnection_ = true;
    bool keepTablesOpen_ = false;
    bool temporary_ = false;
    uint16_t refCount_ = 0;
    bool attached_ = false;
    TDataDirectory* handle_ = nullptr;
    TQDBSession* session_ = nullptr;
    std::string sessionName_;
    std::string databaseName_;
    std::string directory_;
    std::string remoteDatabase_;
};

}  // namespace qdb
