#include "dbengine/server/TDataServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/server/BuiltInPasswords.h"
#include "dbengine/server/TAdminThread.h"
#include "dbengine/server/TSocketTransport.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/OSLayer.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

constexpr double kSecondsPerDay = 86400.0;

// The engine is a server engine while any server object lives on it; the last one to go
// gives back what the engine was before.
std::mutex serverEngineLock;
int liveServers = 0;
bool engineWasServer = false;

void MarkServerEngine(TDataEngine& engine) {
    std::lock_guard lock(serverEngineLock);
    if (liveServers++ == 0) engineWasServer = engine.IsServerEngine;
    engine.IsServerEngine = true;
}

void UnmarkServerEngine(TDataEngine& engine) {
    std::lock_guard lock(serverEngineLock);
    if (--liveServers == 0) engine.IsServerEngine = engineWasServer;
}

void PutShortString(uint8_t* at, size_t width, std::string_view text) {
    const size_t n = std::min(text.size(), width - 1);
    at[0] = static_cast<uint8_t>(n);
    std::memcpy(at + 1, text.data(), n);
}

// Texts of a log record may come from a client (a user name of a failed login): a
// control character is written as an escape, so no text can forge or hide a line of
// a log, and a back slash is doubled so an escape in the text stays readable as such.
std::string EscapeLogText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

// The connection thread of the main listener with what the server keeps per connection.
class TMainConnection : public TServerThread {
  public:
    using TServerThread::TServerThread;
    bool CountedPreLogin = true;
};

}  // namespace

TDataLogRecord MakeDataLogRecord(const TDataLogEntry& e) {
    TDataLogRecord r{};
    uint8_t* p = r.data();
    uint64_t bits = 0;
    std::memcpy(&bits, &e.EventDateTime, 8);
    WriteInt64LE(p + 0, static_cast<int64_t>(bits));
    p[8] = e.Category;
    p[9] = e.EventType;
    PutShortString(p + 10, 256, e.Message);
    WriteInt64LE(p + 266, e.ServerVersion);
    WriteInt64LE(p + 274, e.ClientVersion);
    PutShortString(p + 282, 61, e.ClientAddress);
    p[343] = e.IsEncrypted ? 1 : 0;
    PutShortString(p + 344, 31, e.UserName);
    WriteUInt16LE(p + 375, e.RequestCode);
    PutShortString(p + 377, 31, e.RequestCode != 0 ? TDataEngine::TranslateRequestConstant(e.RequestCode) : "");
    WriteInt32LE(p + 408, e.ThreadID);
    WriteInt32LE(p + 412, e.SessionID);
    return r;
}

// --- Server sessions ------------------------------------------------------------------------

TServerSession::TServerSession(TDataServer& server, uint32_t sessionID)
    : TBaseSession(sessionID), Server(server) {
    randombytes_buf(Key.data(), Key.size());
    EngineSession = DataEngine().StartDataSession();
    EngineSession->SetPrivateDirectory(server.Configuration().TempDirectory());
    CreatedOn = LastConnectedOn = vcl::Now();
}

TServerSession::~TServerSession() {
    RollbackAll();
    directories_.clear();
    if (EngineSession != nullptr) DataEngine().CloseDataSession(EngineSession);
}

uint32_t TServerSession::AddDirectory(TDataDirectory* directory) {
    const uint32_t handle = nextHandle_++;
    directories_[handle] = directory;
    return handle;
}

TDataDirectory* TServerSession::FindDirectory(uint32_t handle) const {
    auto it = directories_.find(handle);
    if (it == directories_.end()) RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    return it->second;
}

void TServerSession::RemoveDirectory(uint32_t handle) {
    directories_.erase(handle);
}

void TServerSession::RollbackAll() {
    if (EngineSession == nullptr) return;
    for (const auto& base : EngineSession->DataDirectories()) {
        auto* directory = dynamic_cast<TDataDirectory*>(base.get());
        if (directory == nullptr || !directory->InTransaction()) continue;
        try {
            directory->RollbackTransaction(true);
        } catch (const std::exception& e) {
            Server.LogEvent(lcError, leDeadSession,
                            "Internal error rolling back session transaction [" + std::string(e.what()) + "]");
        }
    }
}

// --- Listener -------------------------------------------------------------------------------

TBindServerSocket::~TBindServerSocket() {
    Close({});
}

void TBindServerSocket::Open(const std::string& address, uint16_t port, int threadCacheSize, TServe serve) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("cannot create socket: " + std::string(std::strerror(errno)));
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!address.empty() && ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        ::close(fd);
        throw std::runtime_error("invalid listen address " + address);
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 128) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        throw std::runtime_error("cannot listen on port " + std::to_string(port) + ": " + why);
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    {
        std::lock_guard lock(lock_);
        fd_ = fd;
        boundPort_ = ntohs(addr.sin_port);
        cacheSize_ = std::max(0, threadCacheSize);
        serve_ = std::move(serve);
        stopping_ = false;
    }
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void TBindServerSocket::AcceptLoop() {
    for (;;) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        std::unique_lock lock(lock_);
        if (stopping_) {
            if (client >= 0) ::close(client);
            return;
        }
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE) {
                lock.unlock();
                if (errno == EMFILE || errno == ENFILE) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            return;
        }
        pending_.push_back(client);
        // Threads that ended are joined here so they do not pile up.
        for (auto id : finished_) {
            auto it = std::find_if(workers_.begin(), workers_.end(), [&](auto& t) { return t.get_id() == id; });
            if (it != workers_.end()) {
                it->join();
                workers_.erase(it);
            }
        }
        finished_.clear();
        if (idle_ > 0) {
            wake_.notify_one();
        } else {
            ++live_;
            workers_.emplace_back([this] { WorkerLoop(); });
        }
    }
}

void TBindServerSocket::WorkerLoop() {
    std::unique_lock lock(lock_);
    for (;;) {
        while (pending_.empty() && !stopping_) {
            ++idle_;
            wake_.wait(lock);
            --idle_;
        }
        if (stopping_) break;
        const int fd = pending_.front();
        pending_.erase(pending_.begin());
        lock.unlock();
        // Each connection gets objects of its own, so nothing of the last one remains.
        serve_(fd);
        lock.lock();
        if (stopping_ || idle_ >= cacheSize_) break;
    }
    --live_;
    finished_.push_back(std::this_thread::get_id());
}

void TBindServerSocket::Close(const std::function<void()>& closeAll) {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(lock_);
        if (fd_ < 0) return;
        stopping_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        for (int fd : pending_) ::close(fd);
        pending_.clear();
        wake_.notify_all();
    }
    if (acceptThread_.joinable()) acceptThread_.join();
    if (closeAll) closeAll();
    {
        std::lock_guard lock(lock_);
        workers.swap(workers_);
        finished_.clear();
    }
    for (auto& t : workers) t.join();
    std::lock_guard lock(lock_);
    ::close(fd_);
    fd_ = -1;
}

int TBindServerSocket::ThreadCount() const {
    std::lock_guard lock(lock_);
    return live_;
}

int TBindServerSocket::IdleThreadCount() const {
    std::lock_guard lock(lock_);
    return idle_;
}

// --- Server ---------------------------------------------------------------------------------

TDataServer::TDataServer(TDataServerSettings settings) : settings_(std::move(settings)) {
    // The server's engine: its lock regions must be set before any database opens.
    TDataEngine& engine = DataEngine();
    if (!engine.Active) engine.Initialize(kDefaultLockFileName, "", "", "", 0, 0, "", 0, 0, false, "", "", "");
    if (settings_.EncryptionPassword.empty()) settings_.EncryptionPassword = std::string(kBuiltInServerPassword);
    configuration_ = std::make_unique<TConfiguration>(this);
    std::string fileName =
        settings_.ConfigFileName.empty() ? std::string(kDefaultConfigFileName) : settings_.ConfigFileName;
    const auto dot = fileName.find_last_of('.');
    const auto slash = fileName.find_last_of('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) fileName.resize(dot);
    fileName += ".scf";
    configuration_->SetFileName(fileName);
    configuration_->SetPassword(settings_.ConfigPassword.empty() ? std::string(kBuiltInServerPassword)
                                                                 : settings_.ConfigPassword);
    configuration_->ReadFromFile();
    configuration_->CheckTemporaryDirectory();
    RegisterHandlers();
    // Its sessions act for clients: the engine's server-side checks and names apply.
    // Last, so a constructor that fails leaves the engine as it was.
    MarkServerEngine(engine);
    try {
        housekeeping_ = std::thread([this] { Housekeeping(); });
    } catch (...) {
        UnmarkServerEngine(engine);
        throw;
    }
}

TDataServer::~TDataServer() {
    {
        std::lock_guard lock(housekeepingLock_);
        stopHousekeeping_ = true;
    }
    housekeepingWake_.notify_all();
    if (housekeeping_.joinable()) housekeeping_.join();
    WaitForScheduledEvents();
    try {
        StopMainServer();
    } catch (...) {
    }
    try {
        StopAdminServer();
    } catch (...) {
    }
    try {
        if (configuration_->Modified()) configuration_->WriteToFile();
    } catch (const std::exception& e) {
        LogEvent(lcError, leConfiguration, "Internal error writing configuration [" + std::string(e.what()) + "]");
    }
    {
        std::lock_guard lock(sessionsLock_);
        while (!sessions_.empty()) sessions_.pop_back();
    }
    UnmarkServerEngine(DataEngine());
}

void TDataServer::LogEvent(const TDataLogEntry& given) {
    TDataLogEntry entry = given;
    entry.Message = EscapeLogText(given.Message);
    entry.ClientAddress = EscapeLogText(given.ClientAddress);
    entry.UserName = EscapeLogText(given.UserName);
    std::lock_guard lock(logLock_);
    if (OnLogRecord) OnLogRecord(MakeDataLogRecord(entry), entry);
    DataEngine().LogServerEvent(MakeDataLogRecord(entry));
}

void TDataServer::LogEvent(TLogCategory category, TLogEventType eventType, std::string_view message) {
    TDataLogEntry e;
    e.EventDateTime = vcl::Now();
    e.Category = category;
    e.EventType = eventType;
    e.Message = message;
    LogEvent(e);
}

void TDataServer::LogConnectionEvent(TLogCategory category, TLogEventType eventType, std::string_view message,
                                     const TConnectionLogInfo& info) {
    TDataLogEntry e;
    e.EventDateTime = vcl::Now();
    e.Category = category;
    e.EventType = eventType;
    e.Message = message;
    e.ClientVersion = info.ClientVersion;
    e.ClientAddress = info.ClientAddress;
    e.IsEncrypted = info.IsEncrypted;
    e.UserName = info.UserName;
    e.RequestCode = info.RequestCode;
    e.ThreadID = static_cast<int32_t>(info.ThreadID);
    e.SessionID = static_cast<int32_t>(info.SessionID);
    LogEvent(e);
}

uint32_t TDataServer::ConnectionTimeout() {
    return configuration_->ConnectionTimeout();
}

std::string TDataServer::EncryptionPassword() {
    return settings_.EncryptionPassword;
}

static std::string AddressText(const std::string& address, int port, const char* onAddress, const char* onAll) {
    if (address.empty()) return std::string(onAll) + std::to_string(port);
    return std::string(onAddress) + address + " and port " + std::to_string(port);
}

void TDataServer::StartMainServer() {
    if (!mainStopped_.load()) return;
    LogEvent(lcInformation, leServerStart,
             AddressText(settings_.MainAddress, settings_.MainPort, "Starting server on address ",
                         "Starting server on all addresses and port "));
    try {
        main_.Open(settings_.MainAddress, static_cast<uint16_t>(settings_.MainPort), settings_.MainThreadCacheSize,
                   [this](int fd) { ServeMain(fd); });
    } catch (const std::exception& e) {
        LogEvent(lcError, leServerStart, "Internal error starting server [" + std::string(e.what()) + "]");
        throw;
    }
    startedOn_ = vcl::Now();
    mainStopped_ = false;
    // Said at every start, so a default left in place never goes unnoticed.
    WarnAboutBuiltInPasswords(*this, settings_.EncryptionPassword, settings_.ConfigPassword);
    DataEngine().ServerStart();
}

void TDataServer::StopMainServer() {
    if (mainStopped_.load()) return;
    LogEvent(lcInformation, leServerStop,
             AddressText(settings_.MainAddress, settings_.MainPort, "Stopping server on address ",
                         "Stopping server on all addresses and port "));
    mainStopped_ = true;
    main_.Close([this] {
        std::lock_guard lock(connectionsLock_);
        for (auto* c : connections_) c->Close();
    });
    DataEngine().ServerStop();
}

void TDataServer::StartAdminServer() {
    LogEvent(lcInformation, leServerStart,
             AddressText(settings_.AdminAddress, settings_.AdminPort, "Starting admin server on address ",
                         "Starting admin server on all addresses and port "));
    try {
        admin_.Open(settings_.AdminAddress, static_cast<uint16_t>(settings_.AdminPort),
                    settings_.AdminThreadCacheSize, [this](int fd) { ServeAdmin(fd); });
    } catch (const std::exception& e) {
        LogEvent(lcError, leServerStart, "Internal error starting admin server [" + std::string(e.what()) + "]");
        throw;
    }
}

void TDataServer::StopAdminServer() {
    LogEvent(lcInformation, leServerStop,
             AddressText(settings_.AdminAddress, settings_.AdminPort, "Stopping admin server on address ",
                         "Stopping admin server on all addresses and port "));
    admin_.Close([this] {
        std::lock_guard lock(connectionsLock_);
        for (auto* c : adminConnections_) c->Close();
    });
}

int64_t TDataServer::GetUpTime() const {
    if (mainStopped_.load()) return -1;
    return static_cast<int64_t>(std::floor((vcl::Now() - startedOn_) * kSecondsPerDay + 1e-6));
}

void TDataServer::ServeMain(int fd) {
    TSocketTransport transport(fd, settings_.MessageDeadlineMs);
    const std::string address = TSocketTransport::PeerAddress(fd);
    if (preLogin_.fetch_add(1) >= settings_.MaxPreLoginConnections) {
        preLogin_.fetch_sub(1);
        LogConnectionEvent(lcWarning, leMaxConnect, "Connection closed, too many connections waiting for login",
                           TConnectionLogInfo{address});
        return;
    }
    {
        std::lock_guard lock(connectionsLock_);
        connections_.insert(&transport);
    }
    {
        TMainConnection thread(*this, transport, address, mainHandlers_);
        thread.ClientExecute();
        if (thread.CountedPreLogin) preLogin_.fetch_sub(1);
    }
    std::lock_guard lock(connectionsLock_);
    connections_.erase(&transport);
}

void TDataServer::ServeAdmin(int fd) {
    TSocketTransport transport(fd, settings_.MessageDeadlineMs);
    {
        std::lock_guard lock(connectionsLock_);
        adminConnections_.insert(&transport);
    }
    {
        TAdminThread thread(*this, transport, TSocketTransport::PeerAddress(fd), adminHandlers_);
        thread.ClientExecute();
    }
    std::lock_guard lock(connectionsLock_);
    adminConnections_.erase(&transport);
}

// --- Session list ---------------------------------------------------------------------------

int TDataServer::GetServerSessionCount() {
    std::lock_guard lock(sessionsLock_);
    return sessionCount_;
}

int TDataServer::GetServerConnectedSessionCount() {
    if (mainStopped_.load()) return 0;
    std::lock_guard lock(sessionsLock_);
    return connectedSessionCount_;
}

bool TDataServer::CheckMaxConnections() {
    return GetServerConnectedSessionCount() < configuration_->MaxConnections();
}

uint32_t TDataServer::NewSessionID() {
    for (;;) {
        uint32_t id = 0;
        randombytes_buf(&id, sizeof id);
        if (id != 0 && FindSessionLocked(id) == nullptr) return id;
    }
}

TServerSession* TDataServer::FindSessionLocked(uint32_t sessionID) {
    for (auto& s : sessions_)
        if (s->SessionID == sessionID) return s.get();
    return nullptr;
}

void TDataServer::BindThread(TServerSession& session, TBaseThread& thread) {
    thread.BindSession(&session);
    session.Thread = &thread;
    session.ConnectAddress = thread.RemoteAddress;
    session.LastConnectAddress = thread.RemoteAddress;
    session.ClientIdentifier = thread.ClientIdentifier;
    session.ClientThreadID = thread.ClientThreadID;
    session.IsEncrypted = thread.IsEncrypted();
    session.LastConnectedOn = vcl::Now();
}

void TDataServer::UnbindThread(TServerSession& session) {
    if (session.Thread != nullptr) {
        session.Thread->CloseConnection();
        session.Thread->BindSession(nullptr);
        session.Thread = nullptr;
    }
    session.LastConnectedOn = vcl::Now();
    session.ConnectAddress.clear();
    session.IsEncrypted = false;
    if (session.UserCounted) {
        configuration_->DisconnectUser(session.UserName);
        session.UserCounted = false;
    }
}

TServerSession* TDataServer::ConnectServerSession(TBaseThread& thread) {
    std::lock_guard lock(sessionsLock_);
    auto session = std::make_unique<TServerSession>(*this, NewSessionID());
    TServerSession* s = session.get();
    sessions_.push_back(std::move(session));
    ++sessionCount_;
    BindThread(*s, thread);
    ++connectedSessionCount_;
    return s;
}

void TDataServer::LoginServerSession(TServerSession& session, const std::string& userName) {
    std::lock_guard lock(sessionsLock_);
    session.UserName = userName;
    session.UserCounted = true;
    session.EngineSession->Name = userName + "_" + std::to_string(session.SessionID);
    if (auto* c = dynamic_cast<TMainConnection*>(session.Thread); c != nullptr && c->CountedPreLogin) {
        c->CountedPreLogin = false;
        preLogin_.fetch_sub(1);
    }
}

uint16_t TDataServer::ReconnectServerSession(TBaseThread& thread, uint32_t sessionID,
                                             const std::array<uint8_t, kSessionKeySize>& key) {
    for (;;) {
        std::unique_lock lock(sessionsLock_);
        TServerSession* s = FindSessionLocked(sessionID);
        if (s == nullptr || s->UserName.empty() || sodium_memcmp(s->Key.data(), key.data(), key.size()) != 0 ||
            strcasecmp(s->ClientIdentifier.c_str(), thread.ClientIdentifier.c_str()) != 0 ||
            s->ClientThreadID != thread.ClientThreadID)
            return QDB_REMOTECONNECT;
        if (s->Connected() || !s->TryLock()) {
            if (s->Connected() && !s->Busy()) s->Thread->CloseConnection();
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        uint16_t result = 0;
        if (!configuration_->CheckUserMaxConnections(s->UserName)) {
            result = QDB_REMOTEMAXCONNECT;
        } else {
            BindThread(*s, thread);
            s->UserCounted = true;
            ++connectedSessionCount_;
            if (auto* c = dynamic_cast<TMainConnection*>(&thread); c != nullptr && c->CountedPreLogin) {
                c->CountedPreLogin = false;
                preLogin_.fetch_sub(1);
            }
        }
        s->Unlock();
        return result;
    }
}

void TDataServer::RemoveSessionLocked(std::unique_ptr<TServerSession> session, TLogEventType eventType,
                                      const char* failureText) {
    const uint32_t id = session->SessionID;
    const std::string user = session->UserName;
    const std::string address = session->LastConnectAddress;
    try {
        session.reset();
    } catch (const std::exception& e) {
        TDataLogEntry entry;
        entry.EventDateTime = vcl::Now();
        entry.Category = lcError;
        entry.EventType = eventType;
        entry.Message = std::string(failureText) + e.what() + "]";
        entry.SessionID = static_cast<int32_t>(id);
        entry.UserName = user;
        entry.ClientAddress = address;
        LogEvent(entry);
    }
}

bool TDataServer::DisconnectServerSession(TServerSession* session) {
    for (;;) {
        std::unique_lock lock(sessionsLock_);
        auto it = std::find_if(sessions_.begin(), sessions_.end(), [&](auto& s) { return s.get() == session; });
        if (it == sessions_.end()) return false;
        if (!session->TryLock()) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        NotifySessionEnd(*session, false);
        if (session->Connected()) --connectedSessionCount_;
        UnbindThread(*session);
        if (session->UserName.empty()) {
            session->Unlock();
            --sessionCount_;
            auto owned = std::move(*it);
            sessions_.erase(it);
            RemoveSessionLocked(std::move(owned), leDisconnect, "Internal error removing session [");
            return true;
        }
        // A transaction whose client is gone would hold its locks, and keep every
        // other writer waiting, until the session expires. The rollback runs under
        // the session's lock alone, so a large one does not hold up the list.
        lock.unlock();
        session->RollbackAll();
        session->Unlock();
        return true;
    }
}

bool TDataServer::RemoveServerSession(TServerSession* session) {
    for (;;) {
        std::unique_lock lock(sessionsLock_);
        auto it = std::find_if(sessions_.begin(), sessions_.end(), [&](auto& s) { return s.get() == session; });
        if (it == sessions_.end()) return false;
        if (!session->TryLock()) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        NotifySessionEnd(*session, true);
        if (session->Connected()) --connectedSessionCount_;
        --sessionCount_;
        UnbindThread(*session);
        session->UserName.clear();
        // Out of the list, so nothing can take the session again before it goes.
        session->Unlock();
        auto owned = std::move(*it);
        sessions_.erase(it);
        RemoveSessionLocked(std::move(owned), leDisconnect, "Internal error removing session [");
        return true;
    }
}

void TDataServer::ConnectionEnded(TBaseThread& thread) {
    auto* session = dynamic_cast<TServerSession*>(thread.BoundSession());
    if (session != nullptr) DisconnectServerSession(session);
}

void TDataServer::CheckForDeadServerSessions() {
    CheckForDeadServerSessionsAt(vcl::Now());
}

void TDataServer::CheckForDeadServerSessionsAt(double now) {
    std::lock_guard lock(sessionsLock_);
    const int maxDead = configuration_->MaxDeadSessions();
    const int expires = configuration_->DeadSessionExpires();
    bool removed = true;
    while (removed) {
        removed = false;
        int dead = 0;
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
            TServerSession& s = **it;
            if (s.Connected()) continue;
            ++dead;
            const double age = std::floor((now - s.LastConnectedOn) * kSecondsPerDay + 1e-6);
            if (dead > maxDead || (expires != 0 && age > expires)) {
                // A session taken right now is being reconnected; the next check sees it.
                if (!s.TryLock()) continue;
                s.Unlock();
                --sessionCount_;
                NotifySessionEnd(s, true);
                const uint32_t id = s.SessionID;
                const std::string user = s.UserName;
                const std::string address = s.LastConnectAddress;
                auto owned = std::move(*it);
                sessions_.erase(it);
                // Freeing rolls back what the session left open, which frees its locks.
                RemoveSessionLocked(std::move(owned), leDeadSession, "Internal error removing dead session [");
                TDataLogEntry entry;
                entry.EventDateTime = vcl::Now();
                entry.Category = lcWarning;
                entry.EventType = leDeadSession;
                entry.Message = "Dead session removed";
                entry.SessionID = static_cast<int32_t>(id);
                entry.UserName = user;
                entry.ClientAddress = address;
                LogEvent(entry);
                removed = true;
                break;
            }
        }
    }
}

// --- Login attempts -------------------------------------------------------------------------

bool TDataServer::LoginAllowed(const std::string& address) {
    std::lock_guard lock(loginLock_);
    auto it = loginFailures_.find(address);
    if (it == loginFailures_.end()) return true;
    if (std::chrono::steady_clock::now() - it->second.WindowStart >=
        std::chrono::seconds(settings_.LoginFailureWindowSeconds)) {
        loginFailures_.erase(it);
        return true;
    }
    return it->second.Count < settings_.MaxLoginFailures;
}

void TDataServer::LoginFailed(const std::string& address) {
    std::lock_guard lock(loginLock_);
    auto& f = loginFailures_[address];
    const auto now = std::chrono::steady_clock::now();
    if (f.Count == 0 || now - f.WindowStart >= std::chrono::seconds(settings_.LoginFailureWindowSeconds)) {
        f.Count = 0;
        f.WindowStart = now;
    }
    ++f.Count;
}

void TDataServer::LoginSucceeded(const std::string& address) {
    std::lock_guard lock(loginLock_);
    loginFailures_.erase(address);
}

// --- Timers ---------------------------------------------------------------------------------

void TDataServer::Housekeeping() {
    auto nextDead = std::chrono::steady_clock::now();
    auto nextEvents = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::unique_lock lock(housekeepingLock_);
    for (;;) {
        const auto deadInterval = std::chrono::seconds(std::max<int>(1, configuration_->DeadSessionInterval()));
        if (nextDead <= std::chrono::steady_clock::now()) nextDead = std::chrono::steady_clock::now() + deadInterval;
        housekeepingWake_.wait_until(lock, std::min(nextDead, nextEvents), [this] { return stopHousekeeping_; });
        if (stopHousekeeping_) return;
        const auto now = std::chrono::steady_clock::now();
        lock.unlock();
        try {
            if (now >= nextDead) CheckForDeadServerSessions();
            if (now >= nextEvents) {
                nextEvents = now + std::chrono::seconds(60);
                CheckForScheduledEvents(vcl::Now());
            }
        } catch (const std::exception& e) {
            LogEvent(lcError, leNone, "Internal error [" + std::string(e.what()) + "]");
        }
        lock.lock();
    }
}

}  // namespace qdb
