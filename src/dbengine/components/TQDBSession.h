// The session component: names an engine session, holds the session-wide
// settings (private directory, lock retries and wait, lock protocol, buffer
// flushing, progress steps), keeps the database components of the session and
// answers the engine's request for a table password.
//
// Settings marked "live" go to the running engine session at once; those
// marked "inactive" are refused while the session is active. A remote session
// connects and logs in to its server when it starts and logs out when it ends;
// the process must have remote sessions installed (InstallRemoteSessions),
// else activating one fails with the engine's connect error.
// A session component is used by one thread. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbengine/components/TQDBEngine.h"
#include "dbengine/core/TDataSession.h"
#include "platform/vcl/TComponent.h"

namespace qdb {

class TQDBDatabase;
class TQDBParams;
class TQDBSession;
class TDataSession;

enum TSessionType { stLocal, stRemote };

using TSessionNotifyEvent = std::function<void(vcl::TObject* sender)>;
using TPasswordEvent = std::function<void(vcl::TObject* sender, bool& continueOpen)>;
using TLoginEvent =
    std::function<void(vcl::TObject* sender, std::string& userName, std::string& password, bool& continueLogin)>;
using TTimeoutEvent = std::function<void(vcl::TObject* sender, bool& stayConnected)>;
using TSendReceiveProgressEvent = std::function<void(vcl::TObject* sender, int32_t numBytes, uint16_t percentDone)>;
using TTraceEvent = std::function<void(vcl::TObject* sender, const TDataTraceRecord& record)>;
using TReconnectEvent = std::function<void(vcl::TObject* sender, bool& continueReconnect, bool& stopAsking)>;
using TProcedureProgressEvent =
    std::function<void(vcl::TObject* sender, const std::string& status, uint16_t percentDone, bool& abort)>;

// Asks the user for table passwords when a session has no OnPassword handler
// (the desktop program installs its dialog); true when the engine should try
// again. Without one installed the request fails.
using TPasswordDialogFunction = bool (*)(TQDBSession& session);
void SetPasswordDialogFunction(TPasswordDialogFunction function);

class TQDBSession : public vcl::TComponent {
  public:
    // An owner that already owns an automatically named session raises
    // "This auto-session already exists".
    explicit TQDBSession(vcl::TComponent* owner = nullptr);
    ~TQDBSession() override;

    bool Active() const { return handle_ != nullptr; }
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    // The engine session; reading it activates the session first.
    TDataSession* Handle();
    // Attaches an engine session that exists already and takes its settings.
    void SetHandle(TDataSession* session);

    std::string EngineVersion() const;
    void SetEngineVersion(const std::string&) {}
    const std::string& SessionName() const { return sessionName_; }
    void SetSessionName(const std::string& value);
    bool AutoSessionName() const { return autoSessionName_; }
    void SetAutoSessionName(bool value);
    void SetName(const std::string& name) override;
    bool KeepConnections = true;

    bool ForceBufferFlush() const { return forceBufferFlush_; }
    void SetForceBufferFlush(bool value);
    uint8_t LockRetryCount() const { return lockRetryCount_; }
    void SetLockRetryCount(uint8_t value);
    // Milliseconds between lock attempts.
    uint16_t LockWaitTime() const { return lockWaitTime_; }
    void SetLockWaitTime(uint16_t value);
    TLockProtocol LockProtocol() const { return lockProtocol_; }
    void SetLockProtocol(TLockProtocol value);
    const std::string& PrivateDir() const { return privateDir_; }
    void SetPrivateDir(const std::string& value);
    uint16_t ProgressSteps() const { return progressSteps_; }
    // Values above 100 are ignored.
    void SetProgressSteps(uint16_t value);
    bool StrictChangeDetection() const { return strictChangeDetection_; }
    void SetStrictChangeDetection(bool value);
    TSessionType SessionType() const { return sessionType_; }
    void SetSessionType(TSessionType value);

    // Remote settings.
    bool RemoteEncryption() const { return remoteEncryption_; }
    void SetRemoteEncryption(bool value);
    const std::string& RemoteEncryptionPassword() const { return remoteEncryptionPassword_; }
    void SetRemoteEncryptionPassword(const std::string& value);
    uint8_t RemoteCompression = 0;
    const std::string& RemoteHost() const { return remoteHost_; }
    void SetRemoteHost(const std::string& value);
    const std::string& RemoteAddress() const { return remoteAddress_; }
    void SetRemoteAddress(const std::string& value);
    int32_t RemotePort() const { return remotePort_; }
    void SetRemotePort(int32_t value);
    const std::string& RemoteService() const { return remoteService_; }
    void SetRemoteService(const std::string& value);
    bool RemoteTrace = false;
    const std::string& RemoteUser() const { return remoteUser_; }
    void SetRemoteUser(const std::string& value);
    void SetRemotePassword(const std::string& value);
    uint16_t RemoteTimeout() const { return remoteTimeout_; }
    // Seconds; values below 60 become 60.
    void SetRemoteTimeout(uint16_t value);
    bool RemotePing = false;
    uint16_t RemotePingInterval() const { return remotePingInterval_; }
    // Seconds; values below 30 become 30.
    void SetRemotePingInterval(uint16_t value);

    TSessionNotifyEvent OnStartup, OnShutdown;
    TPasswordEvent OnPassword;
    // Remote events. Without OnRemoteLogin a session lacking a user name or
    // password cannot log in (there is no dialog at this layer).
    TLoginEvent OnRemoteLogin;
    TTimeoutEvent OnRemoteTimeout;
    TSendReceiveProgressEvent OnRemoteSendProgress, OnRemoteReceiveProgress;
    TTraceEvent OnRemoteTrace;
    TReconnectEvent OnRemoteReconnect;
    TProcedureProgressEvent OnRemoteProcedureProgress;

    // --- Databases ---------------------------------------------------------------
    void AddDatabase(TQDBDatabase* database);
    void RemoveDatabase(TQDBDatabase* database);
    int GetDatabaseCount() const { return int(databases_.size()); }
    TQDBDatabase* GetDatabase(int index) const { return databases_.at(size_t(index)); }
    TQDBDatabase* FindDatabase(const std::string& name) const;
    // An open database component of the name: an existing one, or a temporary
    // one made here (for a name with a directory part, on that directory).
    TQDBDatabase* OpenDatabase(const std::string& name);
    // Releases one hold; at none, a database that keeps no connection closes
    // (a temporary one is freed).
    void CloseDatabase(TQDBDatabase* database);
    // Frees the temporary databases that nobody holds.
    void DropConnections();
    void GetDatabaseNames(std::vector<std::string>& names) const;
    void GetTableNames(const std::string& databaseName, std::vector<std::string>& names);

    // Passwords (the session must be active).
    void AddPassword(const std::string& password);
    void RemovePassword(const std::string& password);
    void RemoveAllPasswords();
    // The engine's request for a password it does not hold: OnPassword, else
    // the password dialog unless the engine is the database server.
    bool GetPassword();

    // --- Remote administration (TQDBSession_Admin.cpp) ------------------------------
    // Wrappers of the engine session's administration of the server it is connected
    // to (its administration listener); each needs an active session ("Cannot perform
    // this operation on an inactive session"), clears a list it fills, and does
    // nothing more for a local session. Passwords are set, never read back.
    void GetRemoteUserNames(std::vector<std::string>& list);
    void GetRemoteUser(const std::string& userName, std::string& password, std::string& description,
                       bool& isAdministrator, uint16_t& maxConnections);
    void AddRemoteUser(const std::string& userName, const std::string& password, const std::string& description,
                       bool isAdministrator, uint16_t maxConnections);
    void ModifyRemoteUser(const std::string& userName, const std::string& password,
                          const std::string& description, bool isAdministrator, uint16_t maxConnections);
    void ModifyRemoteUserPassword(const std::string& userName, const std::string& password);
    void DeleteRemoteUser(const std::string& userName);
    void GetRemoteDatabaseNames(std::vector<std::string>& list);
    void GetRemoteDatabase(const std::string& databaseName, std::string& description, std::string& directory);
    void AddRemoteDatabase(const std::string& databaseName, const std::string& description,
                           const std::string& directory);
    void ModifyRemoteDatabase(const std::string& databaseName, const std::string& description,
                              const std::string& directory);
    void DeleteRemoteDatabase(const std::string& databaseName);
    void GetRemoteDatabaseUserNames(const std::string& databaseName, std::vector<std::string>& list);
    void GetRemoteDatabaseUser(const std::string& databaseName, const std::string& userName,
                               TDatabaseRights& rights);
    void AddRemoteDatabaseUser(const std::string& databaseName, const std::string& userName,
                               TDatabaseRights rights);
    void ModifyRemoteDatabaseUser(const std::string& databaseName, const std::string& userName,
                                  TDatabaseRights rights);
    void DeleteRemoteDatabaseUser(const std::string& databaseName, const std::string& userName);
    void GetRemoteProcedureNames(std::vector<std::string>& list);
    void GetRemoteProcedure(const std::string& procedureName, std::string& description);
    void AddRemoteProcedure(const std::string& procedureName, const std::string& description);
    void ModifyRemoteProcedure(const std::string& procedureName, const std::string& description);
    void DeleteRemoteProcedure(const std::string& procedureName);
    void GetRemoteProcedureUserNames(const std::string& procedureName, std::vector<std::string>& list);
    void GetRemoteProcedureUser(const std::string& procedureName, const std::string& userName,
                                TProcedureRights& rights);
    void AddRemoteProcedureUser(const std::string& procedureName, const std::string& userName,
                                TProcedureRights rights);
    void ModifyRemoteProcedureUser(const std::string& procedureName, const std::string& userName,
                                   TProcedureRights rights);
    void DeleteRemoteProcedureUser(const std::string& procedureName, const std::string& userName);
    void GetRemoteEventNames(std::vector<std::string>& list);
    void GetRemoteEvent(const std::string& eventName, std::string& description, TEventRunType& runType,
                        vcl::TDateTime& startDate, vcl::TDateTime& endDate, vcl::TDateTime& startTime,
                        vcl::TDateTime& endTime, uint16_t& interval, TEventDays& days,
                        TEventDayOfMonth& dayOfMonth, TEventDayOfWeek& dayOfWeek, TEventMonths& months,
                        vcl::TDateTime& lastRun);
    void AddRemoteEvent(const std::string& eventName, const std::string& description, TEventRunType runType,
                        vcl::TDateTime startDate, vcl::TDateTime endDate, vcl::TDateTime startTime,
                        vcl::TDateTime endTime, uint16_t interval, const TEventDays& days,
                        TEventDayOfMonth dayOfMonth, TEventDayOfWeek dayOfWeek, const TEventMonths& months);
    void ModifyRemoteEvent(const std::string& eventName, const std::string& description, TEventRunType runType,
                           vcl::TDateTime startDate, vcl::TDateTime endDate, vcl::TDateTime startTime,
                           vcl::TDateTime endTime, uint16_t interval, const TEventDays& days,
                           TEventDayOfMonth dayOfMonth, TEventDayOfWeek dayOfWeek, const TEventMonths& months);
    void DeleteRemoteEvent(const std::string& eventName);
    void GetRemoteConfig(bool& denyLogins, uint16_t& maxConnections, uint16_t& connectionTimeout,
                         uint16_t& deadSessionInterval, uint16_t& deadSessionExpires, uint16_t& maxDeadSessions,
                         std::string& tempDirectory, std::vector<std::string>& authorizedAddresses,
                         std::vector<std::string>& blockedAddresses);
    void ModifyRemoteConfig(bool denyLogins, uint16_t maxConnections, uint16_t connectionTimeout,
                            uint16_t deadSessionInterval, uint16_t deadSessionExpires, uint16_t maxDeadSessions,
                            const std::string& tempDirectory, const std::vector<std::string>& authorizedAddresses,
                            const std::vector<std::string>& blockedAddresses);
    int32_t GetRemoteLogCount();
    TLogRecord GetRemoteLogRecord(int32_t number);
    void StartRemoteServer();
    void StopRemoteServer();
    vcl::TDateTime GetRemoteDateTime();
    vcl::TDateTime GetRemoteUTCDateTime();
    int64_t GetRemoteUpTime();
    double GetRemoteMemoryUsage();
    int32_t GetRemoteSessionCount();
    int32_t GetRemoteConnectedSessionCount();
    bool GetRemoteSessionInfo(int32_t index, int32_t& sessionID, vcl::TDateTime& connectedOn,
                              vcl::TDateTime& lastConnectedOn, std::string& userName, std::string& connectAddress,
                              bool& isEncrypted, std::string& lastConnectAddress);
    bool DisconnectRemoteSession(int32_t sessionID);
    bool RemoveRemoteSession(int32_t sessionID);
    std::string GetRemoteEngineVersion();
    std::string GetRemoteServerName();
    std::string GetRemoteServerDescription();
    std::string GetRemoteMainAddress();
    std::string GetRemoteAdminAddress();
    int32_t GetRemoteMainPort();
    int32_t GetRemoteMainThreadCacheSize();
    int32_t GetRemoteAdminPort();
    int32_t GetRemoteAdminThreadCacheSize();
    // Empty (0) while inactive; never raises.
    std::string GetCurrentRemoteUser() const;
    int32_t GetCurrentRemoteID() const;
    // The parameters a server procedure receives and gives back.
    TQDBParams& RemoteParams();
    // Runs the server's procedure with RemoteParams, which then hold what it returned.
    void CallRemoteProcedure(const std::string& procedureName);
    // Inside a server procedure of a server engine (a session attached with
    // SetHandle): reports progress to the calling client, whose answer may abort.
    // Does nothing anywhere else.
    void SendProcedureProgress(const std::string& status, uint16_t percentDone, bool& abort);

    bool IsDefault() const { return isDefault_; }
    void SetDefault(bool value) { isDefault_ = value; }

  private:
    void StartSession();
    void StartRemote(TDataSession& session);
    void EndSession();
    void CheckInactive() const;
    void CheckActive() const;
    void ApplyAutoSessionName();
    static bool MatchesName(const TQDBDatabase* database, const std::string& name);

    TDataSession* handle_ = nullptr;
    bool attached_ = false;
    std::vector<TQDBDatabase*> databases_;
    bool isDefault_ = false;
    bool autoSessionName_ = false;
    bool applyingAutoName_ = false;
    std::string sessionName_;
    int sessionNumber_ = -1;
    std::string privateDir_;
    uint16_t progressSteps_ = 20;
    bool forceBufferFlush_ = false;
    bool strictChangeDetection_ = false;
    uint8_t lockRetryCount_ = 15;
    uint16_t lockWaitTime_ = 100;
    TLockProtocol lockProtocol_ = lpPessimistic;
    TSessionType sessionType_ = stLocal;
    bool remoteEncryption_ = false;
    std::string remoteEncryptionPassword_ = "quimbarodex";
    std::string remoteHost_;
    std::string remoteAddress_ = "127.0.0.1";
    int32_t remotePort_ = 12005;
    std::string remoteService_;
    std::string remoteUser_;
    std::string remotePassword_;
    uint16_t remoteTimeout_ = 300;
    uint16_t remotePingInterval_ = 60;
    uint32_t callbackHandle_ = 0;
    std::shared_ptr<TQDBParams> remoteParams_;
};

}  // namespace qdb
