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

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/TServerObject.h"
#include "platform/vcl/DBTypes.h"
#include "platform/vcl/TComponent.h"
#include "platform/vcl/Variant.h"

namespace qdb {

class TDataEngine;
class TQDBDatabase;
class TQDBFunctions;
class TQDBParams;
class TQDBRecord;
class TQDBSession;

enum TEngineType { etClient, etServer };

using TDatabaseRights = vcl::TSet<TDatabaseRight>;
using TProcedureRights = vcl::TSet<TProcedureRight>;

using TEngineNotifyEvent = std::function<void(vcl::TObject* sender)>;

// Scheduled events of the database server, as the component counts them (from 0).
enum TEventDayOfWeek { wdSunday, wdMonday, wdTuesday, wdWednesday, wdThursday, wdFriday, wdSaturday };
enum TEventDayOfMonth {
    md1st, md2nd, md3rd, md4th, md5th, md6th, md7th, md8th, md9th, md10th, md11th, md12th, md13th, md14th,
    md15th, md16th, md17th, md18th, md19th, md20th, md21st, md22nd, md23rd, md24th, md25th, md26th, md27th,
    md28th, md29th, md30th, md31st, mdFirstDayOfWeek, mdSecondDayOfWeek, mdThirdDayOfWeek, mdFourthDayOfWeek,
    mdLastDayOfWeek
};
using TEventDays = std::array<bool, 7>;     // Sunday first
using TEventMonths = std::array<bool, 12>;  // January first
// One record of the server's log (416 bytes, the engine's layout).
using TLogRecord = std::array<uint8_t, 416>;

// Events of the database server of a server engine. The user data of a connection
// is the application's own object, made at connect.
using TServerLogEvent = std::function<void(vcl::TObject* sender, const TLogRecord& logRecord)>;
using TServerLogCountEvent = std::function<void(vcl::TObject* sender, int32_t& logCount)>;
using TServerLogRecordEvent = std::function<void(vcl::TObject* sender, int32_t number, TLogRecord& logRecord)>;
using TServerConnectEvent = std::function<void(vcl::TObject* sender, bool isEncrypted,
                                               const std::string& connectAddress, vcl::TObject*& userData)>;
using TServerReconnectEvent = std::function<void(vcl::TObject* sender, bool isEncrypted,
                                                 const std::string& connectAddress, vcl::TObject* userData)>;
using TServerLoginEvent =
    std::function<void(vcl::TObject* sender, const std::string& userName, vcl::TObject* userData)>;
using TServerLogoutEvent = std::function<void(vcl::TObject* sender, vcl::TObject*& userData)>;
using TServerDisconnectEvent =
    std::function<void(vcl::TObject* sender, vcl::TObject* userData, const std::string& lastConnectAddress)>;
using TServerScheduledEventEvent =
    std::function<void(vcl::TObject* sender, const std::string& eventName, bool& completed)>;
using TServerProcedureEvent =
    std::function<void(vcl::TObject* sender, TQDBSession* serverSession, const std::string& procedureName)>;

// Events of the engine's hooks. Buffers handed back through out pointers are
// malloc'ed; the engine frees them. Texts are UTF-8, except the text-index
// texts and tokens, which are the engine's Windows-1252 bytes.
using TCryptoInitEvent = std::function<void(vcl::TObject* sender, const void* key, int32_t keyLength,
                                            void*& outData, int32_t& outDataBytes)>;
using TCryptoBlockEvent = std::function<void(vcl::TObject* sender, void* data, void* blockBuffer)>;
using TCryptoResetEvent = std::function<void(vcl::TObject* sender, void* data)>;
using TCompressEvent = std::function<void(vcl::TObject* sender, const void* inBuffer, int32_t inBytes,
                                          uint8_t level, void*& outBuffer, int32_t& outBytes)>;
// outBytes comes in as the expected size of the data.
using TDecompressEvent = std::function<void(vcl::TObject* sender, const void* inBuffer, int32_t inBytes,
                                            void*& outBuffer, int32_t& outBytes)>;
using TTextIndexFilterEvent = std::function<void(vcl::TObject* sender, const std::string& tableName,
                                                 const std::string& fieldName, std::string& textToIndex)>;
using TTextIndexTokenFilterEvent =
    std::function<void(vcl::TObject* sender, const std::string& tableName, const std::string& fieldName,
                       const std::string& token, bool& include)>;
// result starts as Null; Null or Unassigned answers NULL.
using TCustomFunctionEvent = std::function<void(vcl::TObject* sender, const std::string& functionName,
                                                TQDBParams& functionParams, vcl::Variant& result)>;
using TTriggerEvent = std::function<void(vcl::TObject* sender, TQDBSession* triggerSession,
                                         TQDBDatabase* triggerDatabase, const std::string& tableName,
                                         TQDBRecord* currentRecord)>;
using TErrorEvent = std::function<void(vcl::TObject* sender, TQDBSession* errorSession,
                                       TQDBDatabase* errorDatabase, const std::string& tableName,
                                       TQDBRecord* currentRecord, const std::exception& e,
                                       vcl::TDataAction& action)>;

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

    // --- Custom functions and hook events (TQDBEngine_Callbacks.cpp) ----------------
    // Declarations of the custom functions; changed only while inactive.
    TQDBFunctions& Functions() { return *functions_; }
    void SetFunctions(const TQDBFunctions& value);

    // Assigning a hook event registers this component's callback with the
    // engine object; clearing it gives the engine its built-in behaviour back.
    const TCryptoInitEvent& OnCryptoInit() const { return onCryptoInit_; }
    void SetOnCryptoInit(TCryptoInitEvent value);
    const TCryptoBlockEvent& OnEncryptBlock() const { return onEncryptBlock_; }
    void SetOnEncryptBlock(TCryptoBlockEvent value);
    const TCryptoBlockEvent& OnDecryptBlock() const { return onDecryptBlock_; }
    void SetOnDecryptBlock(TCryptoBlockEvent value);
    const TCryptoResetEvent& OnCryptoReset() const { return onCryptoReset_; }
    void SetOnCryptoReset(TCryptoResetEvent value);
    const TCompressEvent& OnCompress() const { return onCompress_; }
    void SetOnCompress(TCompressEvent value);
    const TDecompressEvent& OnDecompress() const { return onDecompress_; }
    void SetOnDecompress(TDecompressEvent value);
    const TTextIndexFilterEvent& OnTextIndexFilter() const { return onTextIndexFilter_; }
    void SetOnTextIndexFilter(TTextIndexFilterEvent value);
    const TTextIndexTokenFilterEvent& OnTextIndexTokenFilter() const { return onTextIndexTokenFilter_; }
    void SetOnTextIndexTokenFilter(TTextIndexTokenFilterEvent value);
    const TCustomFunctionEvent& OnCustomFunction() const { return onCustomFunction_; }
    void SetOnCustomFunction(TCustomFunctionEvent value);

    // Trigger and error events: their callbacks stay registered and look at
    // the handlers themselves. A trigger handler's exception that is no
    // EQDBEngineError comes back as the engine's QDB_TRIGGERERROR with the
    // table and the exception's message.
    TTriggerEvent BeforeInsertTrigger, AfterInsertTrigger, BeforeUpdateTrigger, AfterUpdateTrigger,
        BeforeDeleteTrigger, AfterDeleteTrigger;
    TErrorEvent OnInsertError, OnUpdateError, OnDeleteError;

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

    // --- Server administration (TQDBEngine_Server.cpp) -------------------------------
    // Wrappers of the engine object's administration of its database server; each
    // needs an active engine ("Cannot perform this operation when the engine is not
    // active") and does nothing more in a client engine. Texts are UTF-8.
    void GetServerUserNames(std::vector<std::string>& list);
    // The password comes back empty: it is set, never read.
    void GetServerUser(const std::string& userName, std::string& password, std::string& description,
                       bool& isAdministrator, uint16_t& maxConnections);
    void AddServerUser(const std::string& userName, const std::string& password, const std::string& description,
                       bool isAdministrator, uint16_t maxConnections);
    // An empty password keeps the current one.
    void ModifyServerUser(const std::string& userName, const std::string& password,
                          const std::string& description, bool isAdministrator, uint16_t maxConnections);
    void ModifyServerUserPassword(const std::string& userName, const std::string& password);
    void DeleteServerUser(const std::string& userName);
    void GetServerDatabaseNames(std::vector<std::string>& list);
    void GetServerDatabase(const std::string& databaseName, std::string& description, std::string& directory);
    void AddServerDatabase(const std::string& databaseName, const std::string& description,
                           const std::string& directory);
    void ModifyServerDatabase(const std::string& databaseName, const std::string& description,
                              const std::string& directory);
    void DeleteServerDatabase(const std::string& databaseName);
    void GetServerDatabaseUserNames(const std::string& databaseName, std::vector<std::string>& list);
    void GetServerDatabaseUser(const std::string& databaseName, const std::string& userName,
                               TDatabaseRights& rights);
    void AddServerDatabaseUser(const std::string& databaseName, const std::string& userName,
                               TDatabaseRights rights);
    void ModifyServerDatabaseUser(const std::string& databaseName, const std::string& userName,
                                  TDatabaseRights rights);
    void DeleteServerDatabaseUser(const std::string& databaseName, const std::string& userName);
    void GetServerProcedureNames(std::vector<std::string>& list);
    void GetServerProcedure(const std::string& procedureName, std::string& description);
    void AddServerProcedure(const std::string& procedureName, const std::string& description);
    void ModifyServerProcedure(const std::string& procedureName, const std::string& description);
    void DeleteServerProcedure(const std::string& procedureName);
    void GetServerProcedureUserNames(const std::string& procedureName, std::vector<std::string>& list);
    void GetServerProcedureUser(const std::string& procedureName, const std::string& userName,
                                TProcedureRights& rights);
    void AddServerProcedureUser(const std::string& procedureName, const std::string& userName,
                                TProcedureRights rights);
    void ModifyServerProcedureUser(const std::string& procedureName, const std::string& userName,
                                   TProcedureRights rights);
    void DeleteServerProcedureUser(const std::string& procedureName, const std::string& userName);
    void GetServerEventNames(std::vector<std::string>& list);
    void GetServerEvent(const std::string& eventName, std::string& description, TEventRunType& runType,
                        vcl::TDateTime& startDate, vcl::TDateTime& endDate, vcl::TDateTime& startTime,
                        vcl::TDateTime& endTime, uint16_t& interval, TEventDays& days,
                        TEventDayOfMonth& dayOfMonth, TEventDayOfWeek& dayOfWeek, TEventMonths& months,
                        vcl::TDateTime& lastRun);
    void AddServerEvent(const std::string& eventName, const std::string& description, TEventRunType runType,
                        vcl::TDateTime startDate, vcl::TDateTime endDate, vcl::TDateTime startTime,
                        vcl::TDateTime endTime, uint16_t interval, const TEventDays& days,
                        TEventDayOfMonth dayOfMonth, TEventDayOfWeek dayOfWeek, const TEventMonths& months);
    void ModifyServerEvent(const std::string& eventName, const std::string& description, TEventRunType runType,
                           vcl::TDateTime startDate, vcl::TDateTime endDate, vcl::TDateTime startTime,
                           vcl::TDateTime endTime, uint16_t interval, const TEventDays& days,
                           TEventDayOfMonth dayOfMonth, TEventDayOfWeek dayOfWeek, const TEventMonths& months);
    void DeleteServerEvent(const std::string& eventName);
    void GetServerConfig(bool& denyLogins, uint16_t& maxConnections, uint16_t& connectionTimeout,
                         uint16_t& deadSessionInterval, uint16_t& deadSessionExpires, uint16_t& maxDeadSessions,
                         std::string& tempDirectory, std::vector<std::string>& authorizedAddresses,
                         std::vector<std::string>& blockedAddresses);
    void ModifyServerConfig(bool denyLogins, uint16_t maxConnections, uint16_t connectionTimeout,
                            uint16_t deadSessionInterval, uint16_t deadSessionExpires, uint16_t maxDeadSessions,
                            const std::string& tempDirectory, const std::vector<std::string>& authorizedAddresses,
                            const std::vector<std::string>& blockedAddresses);
    int32_t GetServerLogCount();
    TLogRecord GetServerLogRecord(int32_t number);
    void StartAdminServer();
    void StopAdminServer();
    void StartMainServer();
    void StopMainServer();
    vcl::TDateTime GetServerUTCDateTime();
    int64_t GetServerUpTime();
    double GetServerMemoryUsage();
    int32_t GetServerSessionCount();
    int32_t GetServerConnectedSessionCount();
    // False for an index outside 1 to the count; the out texts are then left alone.
    bool GetServerSessionInfo(int32_t index, int32_t& sessionID, vcl::TDateTime& connectedOn,
                              vcl::TDateTime& lastConnectedOn, std::string& userName, std::string& connectAddress,
                              bool& isEncrypted, std::string& lastConnectAddress);
    bool DisconnectServerSession(int32_t sessionID);
    bool RemoveServerSession(int32_t sessionID);

    // Events of the database server; their callbacks are registered once and test
    // the handlers themselves.
    TEngineNotifyEvent OnServerStart, OnServerStop;
    TServerLogEvent OnServerLogEvent;
    TServerLogCountEvent OnServerLogCount;
    TServerLogRecordEvent OnServerLogRecord;
    TServerConnectEvent OnServerConnect;
    TServerReconnectEvent OnServerReconnect;
    TServerLoginEvent OnServerLogin;
    TServerLogoutEvent OnServerLogout;
    TServerDisconnectEvent OnServerDisconnect;
    TServerScheduledEventEvent OnServerScheduledEvent;
    TServerProcedureEvent OnServerProcedure;

    // Engine rights as sets.
    static TDatabaseRights RightsToSet(int32_t rights);
    static int32_t SetToRights(TDatabaseRights rights);
    static TProcedureRights ProcRightsToSet(int32_t rights);
    static int32_t SetToProcRights(TProcedureRights rights);

  private:
    // The sessions as they stand; they are closed or freed outside the list's lock.
    std::vector<TQDBSession*> SessionsCopy() const;
    TQDBEngine();
    void CheckInactive() const;
    void SetEngineDefaults();
    void StartEngine();
    void StopEngine();
    void RegisterCallbacks();
    void UnregisterCallbacks();
    void RegisterServerCallbacks();
    void UnregisterServerCallbacks();
    void ClearEvents();

    TDataEngine& handle_;
    std::unique_ptr<TQDBFunctions> functions_;
    uint32_t callbackHandle_ = 0;
    TCryptoInitEvent onCryptoInit_;
    TCryptoBlockEvent onEncryptBlock_, onDecryptBlock_;
    TCryptoResetEvent onCryptoReset_;
    TCompressEvent onCompress_;
    TDecompressEvent onDecompress_;
    TTextIndexFilterEvent onTextIndexFilter_;
    TTextIndexTokenFilterEvent onTextIndexTokenFilter_;
    TCustomFunctionEvent onCustomFunction_;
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
