// One session of the engine: the settings that tables and cursors read while
// they work (private directory, lock retries and wait, lock protocol, buffer
// flushing, change detection, progress granularity), the table passwords in
// force, the databases opened through it and the callbacks through which the
// engine asks its owner for passwords, login data, server paths and rights.
//
// A session is local (this process works on the files) or remote (every
// operation goes to a database server; the transport joins this class
// separately). A session is used by one thread at a time; its lists take no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbengine/util/QdbMD5.h"
#include "dbengine/util/TRankedMutex.h"

namespace qdb {

class TDataEngine;
class TThreadTimer;
struct TDataTraceRecord;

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

    // --- Plain values ----------------------------------------------------------------
    std::string Name;
    // Written by a cursor that assigns an auto-increment value on insert.
    int32_t LastAutoIncValue = 0;
    // Made on demand by the engine component's handlers; freed with the session.
    std::shared_ptr<void> SessionComponent;

    bool Ping = false;
    uint16_t PingInterval = kDefaultPingInterval;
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
    [[noreturn]] void RaiseRemoteUnavailable();
    TDataDirectoryBase* OpenLocalDataDirectory(std::string_view name, std::string_view directory,
                                               bool keepTablesOpen, bool matchName);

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
    bool pingPending_ = false;
    bool isEncrypted_ = false;
    std::string encryptPassword_ = kDefaultEncryptPassword;
    bool connected_ = false;
    bool loggedIn_ = false;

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

}  // namespace qdb
