// One session of the engine: the settings that tables and cursors read while
// they work (private directory, lock retries and wait, lock protocol, buffer
// flushing, change detection, progress granularity), the table passwords in
// force, the databases opened through it and the callbacks through which the
// engine asks its owner for passwords, login data, server paths and rights.
//
// A session is local (this process works on the files) or remote (every
// operation goes to a database server through the session's link, TRemoteLink.h;
// the remote half lives in TDataSession_Remote.cpp). A session is used by one
// thread at a time, but for its keep-alive pings; its lists take no lock, its
// remote requests take the request lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/core/TRemoteLink.h"
#include "dbengine/core/TServerObject.h"
#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/TRankedMutex.h"

namespace qdb {

class TDataEngine;
class TThreadTimer;
class TRemoteParameters;

enum TTraceEventType : uint8_t { teConnect = 0, teReconnect = 1, teDisconnect = 2, teRequest = 3, teReply = 4 };

// What the trace callback of a remote session is told about one event.
struct TDataTraceRecord {
    double DateTime = 0;  // days since 30 December 1899
    TTraceEventType EventType = teConnect;
    // Of opening or closing the connection, sending a request or waiting for its reply.
    uint32_t Duration = 0;
    bool Encrypted = false;
    uint8_t Compression = 0;
    std::string RemoteHost;
    std::string RemoteAddress;
    uint32_t RemotePort = 0;
    std::string RemoteService;
    std::string RemoteUser;
    uint16_t RequestCode = 0;
    std::string RequestConstant;
    uint32_t RequestLength = 0;
    uint16_t ReplyCode = 0;
    std::string ReplyConstant;
    uint32_t ReplyLength = 0;
};

// Handles a server callback (result code 11284) of the given kind, whose items
// follow in the reply; false when the kind is not the handler's.
using TRemoteCallbackHandler = std::function<bool(uint16_t kind)>;

// --- Seams: database directories and table passwords ------------------------------------
// The database directory and the password digest are their own classes; the
// session only needs what is declared here. TDataDirectory and TDataPassword
// derive from these bases, and the session makes them through its factories
// (passwords are TDataPassword objects unless a factory is set).

// What the session keeps of a database it has open.
class TDataDirectoryBase {
  public:
    virtual ~TDataDirectoryBase() = default;

    // Resets the directory's statements, cursors and tables before it is freed.
    virtual void Reset() = 0;
    // Points the callbacks of its cursors and statements at userData.
    virtual void CheckCallbacks(uint32_t userData) = 0;

    std::string Name;
    // With a trailing separator; empty for the in-memory database.
    std::string Path;
    uint32_t UseCount = 0;
    bool KeepTablesOpen = false;
    // Of a remote directory: the server's handle and read-only flag.
    uint32_t ServerHandle = 0;
    bool ReadOnly = false;
};

// One table password with its digest and cipher.
class TDataPasswordBase {
  public:
    virtual ~TDataPasswordBase() = default;

    // Case-sensitive.
    virtual bool ComparePassword(std::string_view password) const = 0;
    // True when this password made the table's check value.
    virtual bool CompareDigest(const TMD5Digest& checkValue) = 0;
};

class TDataSession;
using TDataDirectoryFactory = std::function<std::unique_ptr<TDataDirectoryBase>(
    TDataSession& session, std::string_view name, std::string_view path)>;
// A password object of the session, initialised with the text.
using TDataPasswordFactory =
    std::function<std::unique_ptr<TDataPasswordBase>(TDataSession& session, std::string_view password)>;
// --- End of seams ---------------------------------------------------------------------------

enum TLockProtocol : uint8_t {
    // Reading a record for editing locks it until the edit is posted or cancelled.
    lpPessimistic = 0,
    // The record is locked only for the moment its change is written.
    lpOptimistic = 1,
};

// Each callback receives its user value first. Only the callers of the login
// and password callbacks use the result.
using TLoginCallback = bool(uint32_t userData, std::string& userName, std::string& password);
using TTimeoutCallback = bool(uint32_t userData, bool& stayConnected);
using TProgressCallback = bool(uint32_t userData, int32_t bytesDone, uint16_t percentDone);
using TTraceCallback = bool(uint32_t userData, const TDataTraceRecord& record);
using TReconnectCallback = bool(uint32_t userData, bool& continueReconnect, bool& stopAsking);
using TGetPathCallback = bool(uint32_t userData, std::string_view databaseName, std::string& path);
using TGetRightsCallback = bool(uint32_t userData, std::string_view databaseName, int32_t& rights);
using TCheckRightsCallback = bool(uint32_t userData, void* object, uint8_t right);
using TPasswordCallback = bool(uint32_t userData);
using TProcedureProgressCallback = bool(uint32_t userData, std::string_view status, uint16_t percent,
                                        bool& abort);

template <typename Function>
struct TCallbackPair {
    uint32_t UserData = 0;
    Function* Callback = nullptr;
    explicit operator bool() const { return Callback != nullptr; }
};

constexpr uint16_t kDefaultProgressSteps = 20;
constexpr uint8_t kDefaultLockRetries = 15;
constexpr uint16_t kDefaultLockWait = 100;
constexpr uint16_t kDefaultPingInterval = 60;
constexpr uint16_t kDefaultRemoteTimeout = 300;
constexpr uint32_t kDefaultRemotePort = 12005;
constexpr const char* kDefaultRemoteAddress = "127.0.0.1";
// Keys the remote cipher unless the owner sets another; never shown or logged.
constexpr const char* kDefaultEncryptPassword = "quimbarodex";
constexpr const char* kMemoryDatabaseName = "Memory";
// The engine version this client announces (Currency: 4.29).
constexpr int64_t kClientEngineVersion = 42900;
// The most parameters one server procedure call takes, each way.
constexpr uint16_t kMaxRemoteProcedureParameters = 1023;
// A reconnection proves the original login with the key the server gave.
constexpr size_t kRemoteSessionKeySize = 16;

class TDataSession {
  public:
    explicit TDataSession(TDataEngine& engine);
    ~TDataSession();
    TDataSession(const TDataSession&) = delete;
    TDataSession& operator=(const TDataSession&) = delete;

    TDataEngine& Engine() const { return engine_; }

    // --- Settings --------------------------------------------------------------------
    // The stored directory, or the process's current directory when none is set.
    std::string GetPrivateDirectory() const;
    // Stored trimmed with a trailing separator; empty stays empty.
    void SetPrivateDirectory(std::string_view directory);
    // How many percent lie between two progress reports of a long operation.
    uint16_t GetProgressPercent() const;

    uint16_t ProgressSteps() const { return progressSteps_; }
    bool ForceBufferFlush() const { return forceBufferFlush_; }
    bool StrictChangeDetection() const { return strictChangeDetection_; }
    // Further attempts after a failed first one, and the sleep before each.
    uint8_t LockRetries() const { return lockRetries_; }
    uint16_t LockWait() const { return lockWait_; }
    TLockProtocol LockProtocol() const { return lockProtocol_; }
    // Each stores a changed value; a logged-in remote session then sends all
    // six values to its server. An unchanged value does nothing.
    void SetProgress(uint16_t steps);
    void SetForceBufferFlush(bool value);
    void SetStrictChangeDetection(bool value);
    void SetLockRetries(uint8_t count);
    void SetLockWait(uint16_t milliseconds);
    void SetLockProtocol(TLockProtocol protocol);

    bool IsRemote() const { return isRemote_; }
    bool IsEncrypted() const { return isEncrypted_; }
    const std::string& EncryptPassword() const { return encryptPassword_; }
    bool Connected() const { return connected_; }
    bool LoggedIn() const { return loggedIn_; }
    // These change only while the session is not connected.
    void SetIsRemote(bool value);
    void SetIsEncrypted(bool value);
    void SetEncryptPassword(std::string_view password);

    // --- Passwords -------------------------------------------------------------------
    // A remote session forwards the first three to its server and keeps no list.
    void AddPassword(std::string_view password);
    void DeletePassword(std::string_view password);
    void DeleteAllPasswords();
    void FreeAllPasswords();
    bool CheckForPassword(std::string_view password) const;
    // The first password in force with the text, or null.
    TDataPasswordBase* GetDataPassword(std::string_view password) const;
    // The first password in force that made the check value, or null.
    TDataPasswordBase* CheckForDigest(const TMD5Digest& checkValue) const;
    // A password that left force and waits for reuse, or null.
    TDataPasswordBase* GetStackPassword(std::string_view password) const;
    // The password callback's answer; false without one.
    bool AskForPassword();
    size_t PasswordCount() const { return passwords_.size(); }
    size_t FreedPasswordCount() const { return freedPasswords_.size(); }

    // --- Databases -------------------------------------------------------------------
    // The database with its use count raised by one: an open one of the same
    // path (and, when matchName, the same name), else a new one.
    TDataDirectoryBase* OpenDataDirectory(std::string_view name, std::string_view directory,
                                          bool keepTablesOpen, bool alreadyOpenOnServer, bool matchName);
    // Lowers the use count; at 0 the database is reset and freed. A database
    // that is not open here is left alone.
    void CloseDataDirectory(TDataDirectoryBase* directory, bool skipServer);
    void FreeDataDirectories();
    bool GetHasOpenDirectories() const { return !directories_.empty(); }
    const std::vector<std::unique_ptr<TDataDirectoryBase>>& DataDirectories() const { return directories_; }

    TDataDirectoryFactory NewDataDirectory;
    TDataPasswordFactory NewDataPassword;

    // --- Callbacks -------------------------------------------------------------------
    void SetLoginCallback(uint32_t userData, TLoginCallback* callback);
    void SetTimeoutCallback(uint32_t userData, TTimeoutCallback* callback);
    void SetSendCallback(uint32_t userData, TProgressCallback* callback);
    void SetReceiveCallback(uint32_t userData, TProgressCallback* callback);
    void SetTraceCallback(uint32_t userData, TTraceCallback* callback);
    void SetReconnectCallback(uint32_t userData, TReconnectCallback* callback);
    void SetGetPathCallback(uint32_t userData, TGetPathCallback* callback);
    void SetGetRightsCallback(uint32_t userData, TGetRightsCallback* callback);
    void SetCheckRightsCallback(uint32_t userData, TCheckRightsCallback* callback);
    void SetPasswordCallback(uint32_t userData, TPasswordCallback* callback);
    void SetProcedureProgressCallback(uint32_t userData, TProcedureProgressCallback* callback);
    void SavePasswordCallbackData();
    void RestorePasswordCallbackData();

    // True at once when RemoteUser and RemotePassword are both set; else the
    // login callback's answer (it may fill both), false without one.
    bool DoLogin();
    // True when a timeout callback is set and was called.
    bool DoTimeout(bool& stayConnected);
    // Silent while a ping is under way.
    bool DoSendProgress(int32_t bytesSent, uint16_t percentDone);
    bool DoReceiveProgress(int32_t bytesReceived, uint16_t percentDone);
    // Whatever the trace callback throws is dropped: tracing never breaks a request.
    bool DoTrace(const TDataTraceRecord& record);
    bool DoGetPath(std::string_view databaseName, std::string& path);
    bool DoGetRights(std::string_view databaseName, int32_t& rights);
    bool DoCheckRights(void* object, uint8_t right);
    bool DoProcedureProgress(std::string_view status, uint16_t percent, bool& abort);
    // Gives every assigned callback but the timeout one the user value, then
    // every open database.
    void CheckCallbacks(uint32_t userData);

    const TCallbackPair<TLoginCallback>& LoginCallback() const { return login_; }
    const TCallbackPair<TTimeoutCallback>& TimeoutCallback() const { return timeout_; }
    const TCallbackPair<TProgressCallback>& SendCallback() const { return sendProgress_; }
    const TCallbackPair<TProgressCallback>& ReceiveCallback() const { return receiveProgress_; }
    const TCallbackPair<TTraceCallback>& TraceCallback() const { return trace_; }
    const TCallbackPair<TReconnectCallback>& ReconnectCallback() const { return reconnect_; }
    const TCallbackPair<TGetPathCallback>& GetPathCallback() const { return getPath_; }
    const TCallbackPair<TGetRightsCallback>& GetRightsCallback() const { return getRights_; }
    const TCallbackPair<TCheckRightsCallback>& CheckRightsCallback() const { return checkRights_; }
    const TCallbackPair<TPasswordCallback>& PasswordCallback() const { return password_; }
    const TCallbackPair<TPasswordCallback>& SavedPasswordCallback() const { return savedPassword_; }
    const TCallbackPair<TProcedureProgressCallback>& ProcedureProgressCallback() const {
        return procedureProgress_;
    }

    // --- Running inside the engine ---------------------------------------------------
    // On while code that the engine called back runs; the password callback
    // is kept aside meanwhile.
    void SetInsideEngine(bool value);
    bool InsideEngine() const { return insideEngine_; }
    // The engine is the database server and the session is not running its callbacks.
    bool GetIsServer() const;

    // --- Remote requests ---------------------------------------------------------------
    // One request: StartRemoteRequest, CheckForConnection, SetRequestCode, BeginPack,
    // Pack..., EndPack, SendReceive, CheckForException, Unpack..., EndRemoteRequest
    // (also on failure; TRemoteRequest does both ends).
    void StartRemoteRequest();
    void EndRemoteRequest();
    void SetRequestCode(uint16_t code) { requestCode_ = code; }
    uint16_t GetRequestCode() const { return requestCode_; }
    // The code of the last reply.
    uint16_t GetResultCode() const;
    void BeginPack();
    void Pack(const void* data, uint32_t length);
    void PackU8(uint8_t value) { Pack(&value, 1); }
    void PackBool(bool value) { PackU8(value ? 1 : 0); }
    void PackU16(uint16_t value);
    void PackU32(uint32_t value);
    void PackI32(int32_t value) { PackU32(uint32_t(value)); }
    void PackI64(int64_t value);
    // Up to 255 characters.
    void PackString(std::string_view text);
    void EndPack();
    // The next item of the reply; 15002 when it runs past the reply.
    TRemoteItem UnpackItem();
    // Copies the next item into destination and gives its length; an item longer
    // than capacity raises 15002 instead of overrunning.
    uint32_t Unpack(void* destination, uint32_t capacity);
    void SkipUnpack() { UnpackItem(); }
    uint8_t UnpackU8();
    bool UnpackBool() { return UnpackU8() != 0; }
    uint16_t UnpackU16();
    uint32_t UnpackU32();
    int32_t UnpackI32() { return int32_t(UnpackU32()); }
    int64_t UnpackI64();
    std::string UnpackString();
    size_t RemainingReplySize() const;
    // The last reply as received: header and items.
    const std::vector<uint8_t>& ReceivedMessage() const;

    // Sends the packed request; 11276 when it cannot.
    void Send();
    // Waits for the reply, answering the password and procedure-progress callbacks
    // and those the handler takes; gives the callback kind that ended the wait, or
    // -1 for a plain reply.
    int32_t Receive(const TRemoteCallbackHandler& handler = {});
    // Send and Receive; a broken exchange reconnects once and sends the request again.
    void SendReceive(const TRemoteCallbackHandler& handler = {});
    // For requests that may not run twice and carry no request id: a failed exchange
    // reconnects for the next request but is never sent again (11276).
    void SendReceiveOnce(const TRemoteCallbackHandler& handler = {});
    // Raises the server's error when the last reply carries one.
    void CheckForException();
    [[noreturn]] void UnpackException();
    // An id for a request that changes data (record writes, commits): a request sent
    // again after a lost reply carries the same id, and the server answers it
    // without applying it twice. Never 0.
    uint64_t NewRequestID();
    // When not connected: reconnects, asking the reconnect callback first when askFirst.
    void CheckForConnection(bool askFirst);
    // The server's name in remote errors: the host when set, else the address.
    std::string GetRemoteLocation() const;

    // --- Remote connection ---------------------------------------------------------------
    void Connect();
    void SetConnectionParams();
    void Login();
    void SetSessionParams();
    void Reconnect();
    void SetReconnectionParams();
    void HandleReconnect();
    // Calls the reconnect callback; false when none is set.
    bool CheckReconnect(bool& continueReconnect);
    void Logout();
    void Disconnect();
    // Keep-alive pings while logged in.
    void SetPing(bool value);
    void SetPingInterval(uint16_t seconds);
    void StartPinging();
    void StopPinging();
    bool Pinging() const { return pingActive_; }
    // The timer that sends them, for a look at whether it runs and how often.
    const TThreadTimer& PingTimer() const { return *pingTimer_; }

    // --- Remote administration (TDataSession_RemoteAdmin.cpp) ---------------------------
    // The counterparts of the engine's server administration over a connection to the
    // server's administration listener. For a local session each does nothing and gives
    // its empty value; lists are cleared first. Passwords are sent, never read back.
    void GetRemoteUserNames(std::vector<std::string>& list);
    void GetRemoteUser(std::string_view user, std::string& password, std::string& description, bool& admin,
                       uint16_t& maxConnections);
    void AddRemoteUser(std::string_view user, std::string_view password, std::string_view description, bool admin,
                       uint16_t maxConnections);
    void ModifyRemoteUser(std::string_view user, std::string_view password, std::string_view description,
                          bool admin, uint16_t maxConnections);
    void ModifyRemoteUserPassword(std::string_view user, std::string_view password);
    void DeleteRemoteUser(std::string_view user);
    void GetRemoteDatabaseNames(std::vector<std::string>& list);
    void GetRemoteDatabase(std::string_view database, std::string& description, std::string& directory);
    void AddRemoteDatabase(std::string_view database, std::string_view description, std::string_view directory);
    void ModifyRemoteDatabase(std::string_view database, std::string_view description, std::string_view directory);
    void DeleteRemoteDatabase(std::string_view database);
    void GetRemoteDatabaseUserNames(std::string_view database, std::vector<std::string>& list);
    void GetRemoteDatabaseUser(std::string_view database, std::string_view user, int32_t& rights);
    void AddRemoteDatabaseUser(std::string_view database, std::string_view user, int32_t rights);
    void ModifyRemoteDatabaseUser(std::string_view database, std::string_view user, int32_t rights);
    void DeleteRemoteDatabaseUser(std::string_view database, std::string_view user);
    void GetRemoteProcedureNames(std::vector<std::string>& list);
    void GetRemoteProcedure(std::string_view procedure, std::string& description);
    void AddRemoteProcedure(std::string_view procedure, std::string_view description);
    void ModifyRemoteProcedure(std::string_view procedure, std::string_view description);
    void DeleteRemoteProcedure(std::string_view procedure);
    void GetRemoteProcedureUserNames(std::string_view procedure, std::vector<std::string>& list);
    void GetRemoteProcedureUser(std::string_view procedure, std::string_view user, int32_t& rights);
    void AddRemoteProcedureUser(std::string_view procedure, std::string_view user, int32_t rights);
    void ModifyRemoteProcedureUser(std::string_view procedure, std::string_view user, int32_t rights);
    void DeleteRemoteProcedureUser(std::string_view procedure, std::string_view user);
    void GetRemoteEventNames(std::vector<std::string>& list);
    void GetRemoteEvent(std::string_view event, TServerEventValues& values);
    void AddRemoteEvent(std::string_view event, const TServerEventValues& values);
    void ModifyRemoteEvent(std::string_view event, const TServerEventValues& values);
    void DeleteRemoteEvent(std::string_view event);
    void GetRemoteConfig(TServerConfigValues& values);
    void ModifyRemoteConfig(const TServerConfigValues& values);
    int32_t GetRemoteLogCount();
    TServerLogRecord GetRemoteLogRecord(int32_t number);
    void StartRemoteServer();
    void StopRemoteServer();
    double GetRemoteDateTime();
    double GetRemoteUTCDateTime();
    int64_t GetRemoteUpTime();
    // Runs a procedure of the server with the parameters over record and gives the
    // parameters it returned, whose BLOBs live as long as the result. Sent once:
    // a lost reply raises 11276 rather than running the procedure again. More than
    // kMaxRemoteProcedureParameters parameters are refused before sending.
    std::unique_ptr<TRemoteParameters> CallRemoteProcedure(std::string_view name, uint16_t count,
                                                           const TFieldDefinition* const* definitions,
                                                           std::span<const uint8_t> record);
    double GetRemoteMemoryUsage();
    std::string GetRemoteServerName();
    std::string GetRemoteServerDescription();
    std::string GetRemoteMainAddress();
    std::string GetRemoteAdminAddress();
    int32_t GetRemoteMainPort();
    int32_t GetRemoteAdminPort();
    int32_t GetRemoteMainThreadCacheSize();
    int32_t GetRemoteAdminThreadCacheSize();
    int32_t GetRemoteSessionCount();
    int32_t GetRemoteConnectedSessionCount();
    bool GetRemoteSessionInfo(int32_t index, TServerSessionInfo& info);
    bool DisconnectRemoteSession(uint32_t sessionID);
    bool RemoveRemoteSession(uint32_t sessionID);
    // "4.29 Build 4" for version 42900 and build 4; no request.
    std::string GetRemoteEngineVersion() const;

    // --- Plain values ----------------------------------------------------------------
    std::string Name;
    // Written by a cursor that assigns an auto-increment value on insert.
    int32_t LastAutoIncValue = 0;
    // Made on demand by the engine component's handlers; freed with the session.
    std::shared_ptr<void> SessionComponent;

    bool Ping() const { return ping_; }
    uint16_t PingInterval() const { return pingInterval_; }
    std::string RemoteHost;
    std::string RemoteAddress = kDefaultRemoteAddress;
    uint32_t RemotePort = kDefaultRemotePort;
    std::string RemoteService;
    std::string RemoteUser;
    std::string RemotePassword;
    bool RemoteTrace = false;
    uint16_t RemoteTimeout = kDefaultRemoteTimeout;
    // Zlib level of remote messages, 0 to 9.
    uint8_t RemoteCompression = 0;
    uint32_t RemoteSessionID = 0;
    int64_t RemoteEngineVersion = 0;
    uint32_t RemoteEngineBuildNumber = 0;

  private:
    void SessionParamsChanged();
    TDataDirectoryBase* OpenLocalDataDirectory(std::string_view name, std::string_view directory,
                                               bool keepTablesOpen, bool matchName);
    TDataDirectoryBase* OpenRemoteDataDirectory(std::string_view name, bool keepTablesOpen,
                                                bool alreadyOpenOnServer);
    void CloseRemoteDataDirectory(TDataDirectoryBase& directory);
    // A request with no reply items, for the forwarded password calls.
    void SimpleRemoteRequest(uint16_t code, const std::string* text);
    enum class TInternalReceive { Timeout, Complete, Failed };
    bool InternalSend();
    TInternalReceive InternalReceive();
    // Opens the socket; raises 11280 after disconnecting on failure.
    void OpenConnection(TTraceEventType event);
    [[noreturn]] void RaiseCommLost();
    void Trace(TTraceEventType event, uint32_t duration);
    void SendPing();
    void SendLogout();

    TDataEngine& engine_;
    std::vector<std::unique_ptr<TDataDirectoryBase>> directories_;
    std::string privateDirectory_;
    uint16_t progressSteps_ = kDefaultProgressSteps;
    std::vector<std::unique_ptr<TDataPasswordBase>> passwords_;
    std::vector<std::unique_ptr<TDataPasswordBase>> freedPasswords_;
    bool forceBufferFlush_ = false;
    bool strictChangeDetection_ = false;
    uint8_t lockRetries_ = kDefaultLockRetries;
    uint16_t lockWait_ = kDefaultLockWait;
    TLockProtocol lockProtocol_ = lpPessimistic;
    bool isRemote_ = false;
    bool insideEngine_ = false;
    // Serialises the requests a remote session sends.
    TRankedMutex requestLock_{TLockRank::SessionRequest};
    bool reconnectStop_ = false;
    std::unique_ptr<TThreadTimer> pingTimer_;
    bool isEncrypted_ = false;
    std::string encryptPassword_ = kDefaultEncryptPassword;
    bool connected_ = false;
    bool loggedIn_ = false;
    bool ping_ = false;
    uint16_t pingInterval_ = kDefaultPingInterval;
    bool pingActive_ = false;
    std::atomic<bool> pingPending_{false};
    std::unique_ptr<TRemoteLink> link_;
    bool plainMode_ = false;
    uint16_t requestCode_ = 0;
    // Nesting of StartRemoteRequest on the thread that holds the request lock.
    int requestDepth_ = 0;
    uint64_t lastRequestID_ = 0;
    std::array<uint8_t, kRemoteSessionKeySize> sessionKey_{};
    bool hasSessionKey_ = false;

    TCallbackPair<TLoginCallback> login_;
    TCallbackPair<TTimeoutCallback> timeout_;
    TCallbackPair<TProgressCallback> sendProgress_;
    TCallbackPair<TProgressCallback> receiveProgress_;
    TCallbackPair<TTraceCallback> trace_;
    TCallbackPair<TReconnectCallback> reconnect_;
    TCallbackPair<TGetPathCallback> getPath_;
    TCallbackPair<TGetRightsCallback> getRights_;
    TCallbackPair<TCheckRightsCallback> checkRights_;
    TCallbackPair<TPasswordCallback> password_;
    TCallbackPair<TPasswordCallback> savedPassword_;
    TCallbackPair<TProcedureProgressCallback> procedureProgress_;
};

// Holds a session's request lock for one remote request and cuts its buffers back
// afterwards, also when the request fails.
class TRemoteRequest {
  public:
    explicit TRemoteRequest(TDataSession& session) : session_(session) { session_.StartRemoteRequest(); }
    ~TRemoteRequest() { session_.EndRemoteRequest(); }
    TRemoteRequest(const TRemoteRequest&) = delete;
    TRemoteRequest& operator=(const TRemoteRequest&) = delete;

  private:
    TDataSession& session_;
};

}  // namespace qdb
