// The engine component: the one per process that holds the engine-wide
// settings, starts and stops the engine object (DataEngine()) and keeps the
// list of session components. Engine() and Session() reach the process's
// engine component and its default session "Default"; both are made on first
// use and freed when the process ends.
//
// Settings marked "inactive" below are refused with "Cannot perform this
// operation when the engine is active" while the engine runs. The session list
// is guarded by the component's own mutex. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "platform/vcl/TComponent.h"

namespace qdb {

class TDataEngine;
class TQDBSession;

enum TEngineType { etClient, etServer };

enum TDatabaseRight {
    drRead,
    drInsert,
    drUpdate,
    drDelete,
    drCreate,
    drAlter,
    drDrop,
    drRename,
    drMaintain,
    drBackup,
    drRestore
};
using TDatabaseRights = vcl::TSet<TDatabaseRight>;
enum TProcedureRight { prExecute };
using TProcedureRights = vcl::TSet<TProcedureRight>;

using TEngineNotifyEvent = std::function<void(vcl::TObject* sender)>;

class TQDBEngine : public vcl::TComponent {
  public:
    // The process's engine component, counted once more. A third instance
    // while two are counted raises "An engine component already exists".
    static TQDBEngine* NewInstance();
    // Counts one instance down; the last one stops the engine and frees the
    // sessions that nobody owns.
    static void FreeInstance();
    static int InstanceCount();

    ~TQDBEngine() override;

    TDataEngine& Handle() const { return handle_; }

    bool Active() const;
    void SetActive(bool value);

    std::string EngineVersion() const;
    void SetEngineVersion(const std::string&) {}
    TEngineType EngineType() const { return engineType_; }
    void SetEngineType(TEngineType value);
    std::string EngineSignature() const;
    void SetEngineSignature(const std::string& value);
    bool LargeFileSupport() const;
    void SetLargeFileSupport(bool value);
    // Read by datasets when they count records.
    bool FilterRecordCounts = true;
    const std::string& LockFileName() const { return lockFileName_; }
    void SetLockFileName(const std::string& value);

    int32_t MaxTableDataBufferSize() const;
    void SetMaxTableDataBufferSize(int32_t value);
    int32_t MaxTableDataBufferCount() const;
    void SetMaxTableDataBufferCount(int32_t value);
    int32_t MaxTableIndexBufferSize() const;
    void SetMaxTableIndexBufferSize(int32_t value);
    int32_t MaxTableIndexBufferCount() const;
    void SetMaxTableIndexBufferCount(int32_t value);
    int32_t MaxTableBlobBufferSize() const;
    void SetMaxTableBlobBufferSize(int32_t value);
    int32_t MaxTableBlobBufferCount() const;
    void SetMaxTableBlobBufferCount(int32_t value);

    // File extensions: a value without the leading separator gets one.
    enum TExtension {
        exData,
        exIndex,
        exBlob,
        exDataBackup,
        exIndexBackup,
        exBlobBackup,
        exDataUpgrade,
        exIndexUpgrade,
        exBlobUpgrade,
        exDataTemp,
        exIndexTemp,
        exBlobTemp
    };
    std::string Extension(TExtension which) const;
    void SetExtension(TExtension which, const std::string& value);
    std::string TableDataExtension() const { return Extension(exData); }
    void SetTableDataExtension(const std::string& v) { SetExtension(exData, v); }
    std::string TableIndexExtension() const { return Extension(exIndex); }
    void SetTableIndexExtension(const std::string& v) { SetExtension(exIndex, v); }
    std::string TableBlobExtension() const { return Extension(exBlob); }
    void SetTableBlobExtension(const std::string& v) { SetExtension(exBlob, v); }

    bool CreateTempTablesInDatabase() const;
    void SetCreateTempTablesInDatabase(bool value);
    uint8_t TableFilterIndexThreshhold() const;
    // Values above 100 are ignored.
    void SetTableFilterIndexThreshhold(uint8_t value);
    enum TTableLockSetting {
        tlReadWait,
        tlReadRetries,
        tlWriteWait,
        tlWriteRetries,
        tlTransWait,
        tlTransRetries
    };
    uint16_t TableLockSetting(TTableLockSetting which) const;
    void SetTableLockSetting(TTableLockSetting which, uint16_t value);
    uint16_t TableMaxReadLockCount() const;
    // 0 is ignored.
    void SetTableMaxReadLockCount(uint16_t value);

    // Server values: stored and handed to the engine object when it starts.
    std::string ServerName = "QDBServer";
    std::string ServerDescription = "QDB Database Server";
    std::string ServerMainAddress;
    int32_t ServerMainPort = 12005;
    int32_t ServerMainThreadCacheSize = 10;
    std::string ServerAdminAddress;
    int32_t ServerAdminPort = 12006;
    int32_t ServerAdminThreadCacheSize = 1;
    bool ServerEncryptedOnly = false;
    std::string ServerEncryptionPassword = "quimbarodex";
    std::string ServerConfigFileName = "qdbsrv.scf";
    std::string ServerConfigPassword = "quimbarodex";

    TEngineNotifyEvent OnStartup, OnShutdown;

    // --- Sessions ----------------------------------------------------------------
    // The first session added becomes the default session.
    void AddSession(TQDBSession* session);
    void RemoveSession(TQDBSession* session);
    void CloseAllSessions();
    void FreeAllSessions();
    int GetSessionCount() const;
    TQDBSession* GetSession(int index) const;
    // An empty name is the default session; names compare ignoring case.
    TQDBSession* FindSession(const std::string& name) const;
    // Raises "Session name '%s' is not valid" when none has the name.
    TQDBSession* GetSessionByName(const std::string& name) const;
    void GetSessionNames(std::vector<std::string>& names) const;
    // The lowest free number, which is then taken.
    int GetSessionNumber();
    void PutSessionNumber(int number);
    // An existing session, or a new unowned one of that name; made active.
    TQDBSession* OpenSession(const std::string& name);
    TQDBSession* DefaultSession() const { return defaultSession_; }

    // Engine rights as sets.
    static TDatabaseRights RightsToSet(int32_t rights);
    static int32_t SetToRights(TDatabaseRights rights);
    static TProcedureRights ProcRightsToSet(int32_t rights);
    static int32_t SetToProcRights(TProcedureRights rights);

  private:
    TQDBEngine();
    void CheckInactive() const;
    void SetEngineDefaults();
    void StartEngine();
    void StopEngine();

    TDataEngine& handle_;
    TEngineType engineType_ = etClient;
    std::string lockFileName_ = "qdb.lck";
    std::vector<TQDBSession*> sessions_;
    std::vector<bool> sessionNumbers_;
    TQDBSession* defaultSession_ = nullptr;
    mutable std::recursive_mutex sessionLock_;
};

// The process's engine component and its default session ("Default").
TQDBEngine& Engine();
TQDBSession& Session();
TQDBSession& DefaultSession();

}  // namespace qdb
