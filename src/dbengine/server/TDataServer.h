// The database server: the main and administration listeners, a thread per
// connection with a cache of idle threads, the server sessions that outlive their
// connections, the dead-session check, scheduled events and the log.
//
// Every event becomes a TDataLogRecord handed to the host (OnLogRecord); the server
// keeps no log of its own and never puts a password into one. Control characters
// in its texts arrive escaped ("\x0A", and a back slash doubled), so no text from a
// client forges a line. While a built-in default password is in use, every start
// of the main listener logs a warning.
//
// Sessions: a connection asks for a session (request 0) and gets a SessionID from a
// secure random source plus a session key; a logged-in session whose connection
// drops stays as a dead session until the same client reconnects with the id and
// the key, logs out, or the dead-session check expires it. Its transactions are
// rolled back, and their locks freed, as soon as the connection is found dead (a
// read error, the peer gone, or silence past the connection timeout): a client
// that reconnects finds its cursors but no transaction.
//
// Before login a connection holds one of its listener's few places (in all and per
// client address), may send no message larger than a login needs, and is closed
// once the login deadline has passed; only logged-in sessions count against
// MaxConnections. Failed logins are counted per user and address. Password checks
// run outside every lock other sessions need, and only a few at a time.
//
// Locks, in this order: a session's lock, then the session-list lock. A request
// holds its session's lock for its whole run and may take the list lock (a login
// does). List operations never wait for a session's lock while they hold the list:
// they take it with TryLock, and when the session is busy they let go of the list
// and retry every 200 ms.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/server/TBaseSession.h"
#include "dbengine/server/TBaseThread.h"
#include "dbengine/server/TConfiguration.h"
#include "dbengine/server/TConnectionLimiter.h"
#include "dbengine/server/TPasswordCheckGate.h"
#include "dbengine/server/TServerThread.h"
#include "dbengine/server/TSessionHandles.h"

namespace qdb {

class TDataSession;
class TDataDirectory;
class TSocketTransport;
class TDataServer;
class TAdminSession;
class TPreLoginSlot;
struct TServerSessionInfo;

// One log record as it travels: 416 bytes, little-endian, no padding.
constexpr size_t kDataLogRecordSize = 416;
using TDataLogRecord = std::array<uint8_t, kDataLogRecordSize>;

// The fields of a log record, before they are laid out.
struct TDataLogEntry {
    double EventDateTime = 0;
    TLogCategory Category = lcInformation;
    TLogEventType EventType = leNone;
    std::string Message;
    int64_t ServerVersion = kServerEngineVersion;
    int64_t ClientVersion = 0;
    std::string ClientAddress;
    bool IsEncrypted = false;
    std::string UserName;
    uint16_t RequestCode = 0;
    int32_t ThreadID = 0;
    int32_t SessionID = 0;
};
TDataLogRecord MakeDataLogRecord(const TDataLogEntry& entry);

constexpr size_t kSessionKeySize = 16;

class TServerSession : public TBaseSession {
  public:
    TServerSession(TDataServer& server, uint32_t sessionID);
    ~TServerSession() override;

    TDataServer& Server;
    TDataSession* EngineSession = nullptr;
    double CreatedOn = 0;
    double LastConnectedOn = 0;
    TBaseThread* Thread = nullptr;
    std::string ConnectAddress;
    std::string LastConnectAddress;
    std::string ClientIdentifier;
    uint32_t ClientThreadID = 0;
    bool IsEncrypted = false;
    // Proof that a reconnecting client is the one the session was made for.
    std::array<uint8_t, kSessionKeySize> Key{};
    // The user's connection is counted in the configuration while this is set, so
    // every unbind takes away exactly what a bind added.
    bool UserCounted = false;
    // The application's object for this session, made by its connect notification.
    void* UserData = nullptr;

    bool Connected() const { return Thread != nullptr; }
    // Databases open through this session, by the handles given to the client.
    uint32_t AddDirectory(TDataDirectory* directory);
    TDataDirectory* FindDirectory(uint32_t handle) const;
    void RemoveDirectory(uint32_t handle);
    bool HoldsDirectory(const TDataDirectory* directory) const;
    // Rolls back every transaction still open; the locks go with them.
    void RollbackAll();
    // Cursors made for the client, and replies kept by request id.
    TSessionHandles Handles;

  private:
    std::map<uint32_t, TDataDirectory*> directories_;
    uint32_t nextHandle_ = 1;
};

// A session of the administration listener: a connection and, after login, an
// administrator. It keeps nothing open on the engine.
class TAdminSession : public TBaseSession {
  public:
    explicit TAdminSession(uint32_t sessionID);

    double CreatedOn = 0;
    double LastConnectedOn = 0;
    TBaseThread* Thread = nullptr;
    std::string ConnectAddress;
    std::string LastConnectAddress;
    std::string ClientIdentifier;
    uint32_t ClientThreadID = 0;
    bool IsEncrypted = false;
    std::array<uint8_t, kSessionKeySize> Key{};
    bool UserCounted = false;

    bool Connected() const { return Thread != nullptr; }
};

// A listening socket with its connection threads. Every accepted connection is
// served or refused at once: handed to an idle thread of the cache or to a new one,
// or, when Admit says no or no thread can be had, sent the refusal message and
// closed a moment later, once the peer had the time to read it.
class TBindServerSocket {
  public:
    struct THooks {
        // On the accept thread: may the connection from this address be served?
        std::function<bool(const std::string& address)> Admit;
        // On a connection thread: serves an admitted connection to its end; owns fd.
        std::function<void(int fd, const std::string& address)> Serve;
        // An admitted connection that got no thread (why: the failure).
        std::function<void(const std::string& address, const std::string& why)> Unserved;
        // What a refused peer is sent before its socket closes.
        std::vector<uint8_t> Refusal;
    };
    TBindServerSocket() = default;
    ~TBindServerSocket();
    TBindServerSocket(const TBindServerSocket&) = delete;
    TBindServerSocket& operator=(const TBindServerSocket&) = delete;

    // Binds and starts accepting; port 0 takes a free port. Raises on failure.
    void Open(const std::string& address, uint16_t port, int threadCacheSize, THooks hooks);
    // Stops accepting, closes live connections through closeAll and joins every thread.
    void Close(const std::function<void()>& closeAll);
    bool Active() const { return fd_ >= 0; }
    uint16_t BoundPort() const { return boundPort_; }
    // Connection threads alive, idle ones included.
    int ThreadCount() const;
    int IdleThreadCount() const;

  private:
    struct TPending {
        int Fd;
        std::string Address;
    };
    struct TLingering {
        int Fd;
        std::chrono::steady_clock::time_point Until;
    };
    void AcceptLoop();
    void AcceptStep();
    void HandOff(int fd, const std::string& address);
    void Refuse(int fd);
    void TendLingering(const std::vector<short>& events);
    void WorkerLoop();

    int fd_ = -1;
    uint16_t boundPort_ = 0;
    int cacheSize_ = 0;
    THooks hooks_;
    std::thread acceptThread_;
    // Refused sockets the accept thread still holds; only it touches them.
    std::vector<TLingering> lingering_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::vector<TPending> pending_;
    std::vector<std::thread> workers_;
    std::vector<std::thread::id> finished_;
    int live_ = 0;
    // Threads waiting for a connection; each takes one from pending_ when it wakes.
    int idle_ = 0;
    std::atomic<bool> stopping_{false};
};

// Settings the server is constructed with.
struct TDataServerSettings {
    std::string ServerName = "QDB Server";
    std::string ServerDescription = "QDB database server";
    std::string MainAddress;  // empty: all addresses
    int MainPort = 12005;
    int MainThreadCacheSize = 10;
    std::string AdminAddress;
    int AdminPort = 12006;
    int AdminThreadCacheSize = 1;
    bool EncryptedOnly = false;
    std::string EncryptionPassword;  // empty: the built-in default
    std::string ConfigFileName;      // empty: the default name
    std::string ConfigPassword;      // empty: the built-in default
    // What one session may hold at once, so that no client grows the server's memory
    // without bound: cursors (results of statements included), SQL statements, the
    // SQL text of one statement and of all its statements together (a statement holds
    // many times its text). A request over a limit fails with 11016 (QDB_OSENOMEM).
    int MaxSessionCursors = 2048;
    int MaxSessionStatements = 256;
    uint32_t MaxStatementTextBytes = 1024 * 1024;
    uint64_t MaxSessionStatementTextBytes = 4 * 1024 * 1024;
    // Connections that have not logged in yet, in all and from one address, over which
    // new ones are refused at once; the administration listener has its own.
    int MaxPreLoginConnections = 64;
    int MaxPreLoginPerAddress = 16;
    int AdminMaxPreLoginConnections = 16;
    int AdminMaxPreLoginPerAddress = 4;
    // Failed logins of one user (or reconnections) from one address before the pair
    // waits out the window; tries still running count as failed until they end.
    int MaxLoginFailures = 5;
    int LoginFailureWindowSeconds = 60;
    // Milliseconds a message may take once its first byte arrived.
    uint32_t MessageDeadlineMs = 30000;

    // --- Logins ---
    // Milliseconds a connection has from its start to log in (or reconnect); then it is
    // closed, whatever it sends. 0: no deadline.
    uint32_t LoginDeadlineMs = 30000;
    // Password checks of logins run at most this many at once; at most LoginCheckQueue
    // more wait, each no longer than LoginCheckWaitMs, and the rest are refused at once.
    int LoginChecksAtOnce = 2;
    int LoginCheckQueue = 32;
    uint32_t LoginCheckWaitMs = 10000;
};

class TDataServer : public TServerHost, public TServerLog {
  public:
    explicit TDataServer(TDataServerSettings settings);
    ~TDataServer() override;
    TDataServer(const TDataServer&) = delete;
    TDataServer& operator=(const TDataServer&) = delete;

    // Where log records go; set before starting. Called under the log lock.
    std::function<void(const TDataLogRecord&, const TDataLogEntry&)> OnLogRecord;
    // Runs a scheduled event; true when it completed.
    std::function<bool(const std::string& eventName)> OnScheduledEvent;

    void StartMainServer();
    void StopMainServer();
    void StartAdminServer();
    void StopAdminServer();
    bool MainStopped() const { return mainStopped_.load(); }
    uint16_t MainPort() const { return main_.BoundPort(); }
    uint16_t AdminPort() const { return admin_.BoundPort(); }
    const TDataServerSettings& Settings() const { return settings_; }
    TConfiguration& Configuration() { return *configuration_; }

    void LogEvent(const TDataLogEntry& entry);
    int64_t GetUpTime() const;

    int GetServerSessionCount();
    int GetServerConnectedSessionCount();
    int MainThreadCount() const { return main_.ThreadCount(); }
    int PreLoginConnectionCount() const { return mainPreLogin_.Count(); }
    int AdminPreLoginConnectionCount() const { return adminPreLogin_.Count(); }
    // Only logged-in sessions with a connection count against MaxConnections.
    bool CheckMaxConnections();

    // Session list work (see the locking note above).
    TServerSession* ConnectServerSession(TBaseThread& thread);
    // False, with nothing changed, when MaxConnections logged-in sessions are connected.
    bool LoginServerSession(TServerSession& session, const std::string& userName);
    // 0 reconnected; else the refusal code.
    uint16_t ReconnectServerSession(TBaseThread& thread, uint32_t sessionID,
                                    const std::array<uint8_t, kSessionKeySize>& key);
    // With boundTo, only while the session is bound to that thread.
    bool DisconnectServerSession(TServerSession* session, const TBaseThread* boundTo = nullptr);
    bool RemoveServerSession(TServerSession* session);
    void CheckForDeadServerSessions();
    // Runs the expiry rules as if the time were now (date-time).
    void CheckForDeadServerSessionsAt(double now);
    // Serves one connection of the main listener over the transport until it ends, as
    // the listener serves its sockets (for callers that bring their own transport).
    void ServeMainConnection(TWireTransport& transport, const std::string& address);
    // The events due at now (local date-time) are launched on threads of their own.
    void CheckForScheduledEvents(double now);
    void WaitForScheduledEvents();
    // Decides whether an event is due at now.
    static bool EventDue(const TConfigEventValues& event, double now);

    // Login tries per user and address (an empty user for reconnections). Begin takes
    // a slot before the password is checked: false, with nothing taken, while the pair
    // has as many failures and tries under way as it may have. Every true is followed
    // by one End; a success clears the pair's failures, and only that pair's.
    bool BeginLoginAttempt(const std::string& userName, const std::string& address);
    void EndLoginAttempt(const std::string& userName, const std::string& address, bool succeeded);
    // The turn of a login's password check; refused when too many are under way.
    TPasswordCheckGate& PasswordChecks() { return passwordChecks_; }
    // A connection has logged in (or reconnected): it gives back its place among those
    // waiting for login and may now send messages of any size.
    void ConnectionLoggedIn(TBaseThread& thread);

    // TServerHost
    void LogConnectionEvent(TLogCategory category, TLogEventType eventType, std::string_view message,
                            const TConnectionLogInfo& info) override;
    uint32_t ConnectionTimeout() override;
    std::string EncryptionPassword() override;
    void ConnectionEnded(TBaseThread& thread) override;
    // TServerLog (the configuration's entries)
    void LogEvent(TLogCategory category, TLogEventType eventType, std::string_view message) override;

    // --- Administration (TDataServer_Admin.cpp) ---------------------------------------------
    // Tells the engine that a session logs out (removing, or never logged in) or
    // loses its connection; called under the session-list lock before unbinding.
    void NotifySessionEnd(TServerSession& session, bool removing);
    // The log as the engine's application keeps it, under the log lock.
    int32_t GetLogCount();
    TDataLogRecord GetLogRecord(int32_t number);
    double GetUTCDateTime() const;
    double GetMemoryUsage() const;
    // The session at position index (from 1) of the list; false outside it.
    bool GetServerSessionInfo(int index, TServerSessionInfo& info);
    bool DisconnectServerSessionByID(uint32_t sessionID);
    bool RemoveServerSessionByID(uint32_t sessionID);
    // The administration listener's sessions: no counters, events or dead-session check.
    TAdminSession* ConnectAdminSession(TBaseThread& thread);
    void LoginAdminSession(TAdminSession& session, const std::string& userName);
    // 0 reconnected; else the refusal code.
    uint16_t ReconnectAdminSession(TBaseThread& thread, uint32_t sessionID,
                                   const std::array<uint8_t, kSessionKeySize>& key);
    bool DisconnectAdminSession(TAdminSession* session, const TBaseThread* boundTo = nullptr);
    // The connection of an administration thread has ended: every session bound to it lets go.
    void AdminConnectionEnded(TBaseThread& thread);
    bool RemoveAdminSession(TAdminSession* session);
    int GetAdminSessionCount();

  private:
    friend class TServerSession;
    void RegisterHandlers();
    void ServeMain(int fd, const std::string& address);
    void ServeAdmin(int fd, const std::string& address);
    void RunMainConnection(TWireTransport& transport, const std::string& address, TPreLoginSlot* slot);
    void SetLoginDeadline(TSocketTransport& transport);
    TBindServerSocket::THooks ListenerHooks(TConnectionLimiter& limiter, bool admin);
    int LoggedInConnectedLocked() const;
    void Housekeeping();
    void RemoveSessionLocked(std::unique_ptr<TServerSession> session, TLogEventType eventType,
                             const char* failureText);
    void LaunchScheduledEvent(const std::string& name);
    TServerSession* FindSessionLocked(uint32_t sessionID);
    uint32_t NewSessionID();
    void BindThread(TServerSession& session, TBaseThread& thread);
    void UnbindThread(TServerSession& session);

    TDataServerSettings settings_;
    std::unique_ptr<TConfiguration> configuration_;
    TRequestHandlers mainHandlers_;
    TRequestHandlers adminHandlers_;
    TBindServerSocket main_;
    TBindServerSocket admin_;
    std::atomic<bool> mainStopped_{true};
    double startedOn_ = 0;

    std::mutex sessionsLock_;
    std::vector<std::unique_ptr<TServerSession>> sessions_;
    int sessionCount_ = 0;
    int connectedSessionCount_ = 0;
    TConnectionLimiter mainPreLogin_;
    TConnectionLimiter adminPreLogin_;

    std::mutex connectionsLock_;
    std::set<TSocketTransport*> connections_;
    std::set<TSocketTransport*> adminConnections_;

    std::recursive_mutex logLock_;

    TPasswordCheckGate passwordChecks_;
    std::mutex loginLock_;
    struct TLoginFailures {
        int Count = 0;
        int Running = 0;
        std::chrono::steady_clock::time_point WindowStart;
    };
    // By lower-case user name and address.
    std::map<std::pair<std::string, std::string>, TLoginFailures> loginFailures_;

    std::mutex housekeepingLock_;
    std::condition_variable housekeepingWake_;
    bool stopHousekeeping_ = false;
    std::thread housekeeping_;

    std::mutex eventsLock_;
    std::condition_variable eventsDone_;
    int runningEvents_ = 0;

    // Administration (TDataServer_Admin.cpp).
    void RegisterAdminHandlers();
    TAdminSession* FindAdminSessionLocked(uint32_t sessionID);
    std::mutex adminSessionsLock_;
    std::vector<std::unique_ptr<TAdminSession>> adminSessions_;
};

}  // namespace qdb
