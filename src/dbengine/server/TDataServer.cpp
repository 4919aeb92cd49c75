/*
 * Runs the main and the admin listener and keeps the server sessions behind them. An accept thread
 * admits or refuses each socket through hooks and queues it for worker threads; a worker builds
 * the place, transport and connection object on its own stack and runs them until the connection
 * ends. A session that has logged in outlives its connection: it stays in the list until its
 * client reconnects, it is removed, or the housekeeping thread finds it dead. The list and its
 * counts are guarded by sessionsLock_, and a session's own lock is only tried while that one is
 * held.
 */
#include "dbengine/server/TDataServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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
// The accept thread wakes at least this often; a refused socket is kept this long at
// most, and only so many of them at once.
constexpr int kAcceptStepMs = 100;
constexpr int kLingerMs = 2000;
constexpr size_t kMaxLingering = 256;

// The engine is a server engine while any server object lives on it; the last one to go
// gives back what the engine was before.
std::mutex serverEngineLock;
// Both values are guarded by serverEngineLock and count across all server objects of the process,
// not per server.
int liveServers = 0;
bool engineWasServer = false;

void MarkServerEngine(TDataEngine& engine) {
    std::lock_guard lock(serverEngineLock);
    // The test sees the count before it is raised: the first server finds 0 and saves the engine's
    // flag, a second finds 1 and leaves the saved value alone. Otherwise it would save the true
    // set by the first, and the engine would never get its old state back.
    if (liveServers++ == 0) engineWasServer = engine.IsServerEngine;
    engine.IsServerEngine = true;
}

void UnmarkServerEngine(TDataEngine& engine) {
    std::lock_guard lock(serverEngineLock);
    if (--liveServers == 0) engine.IsServerEngine = engineWasServer;
}

// Writes a length byte followed by the text. The width includes the length byte, so a field of 31
// keeps 30 bytes of text and a longer one is cut. A width above 256 would not work, as the length
// has to fit in one byte.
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
        // Where char is signed, a byte from 0x80 up is negative and would pass as a control
        // character below; as unsigned it goes through unchanged, so UTF-8 text stays readable.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            // A line feed, 0x0A, gives the digits 0 and A, so the log shows the four characters
            // \x0A.
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Says so when a connection ends because it did not log in in time.
struct TLoginDeadlineLog {
    TDataServer& Server;
    TSocketTransport& Transport;
    const std::string& Address;
    bool Admin;
    // Runs however the serving function is left. The object has to be declared after the
    // transport, so that it is destroyed first and can still ask it for the reason it closed.
    // Nothing may be thrown from here, because the stack may already be unwinding.
    ~TLoginDeadlineLog() {
        if (!Transport.ClosedByDeadline()) return;
        try {
            TConnectionLogInfo info;
            info.ClientAddress = Address;
            Server.LogConnectionEvent(lcWarning, leDisconnect,
                                      Admin ? "Admin connection closed, no login within the login deadline"
                                            : "Connection closed, no login within the login deadline",
                                      info);
        } catch (...) {
            // Logging may fail; the connection has gone all the same.
        }
    }
};

namespace {

// Lets ConnectionLoggedIn find the place of a connection by a dynamic_cast from the base thread,
// which itself knows nothing of places.
class TSlotHolder {
  public:
    virtual ~TSlotHolder() = default;
    // Not owned: it points to an object on the stack of the serving function, and is null for a
    // connection that came in without a listener.
    TPreLoginSlot* Slot = nullptr;
};

// A connection thread of either listener with its pre-login place.
template <class Thread>
class TCountedConnection : public Thread, public TSlotHolder {
  public:
    using Thread::Thread;
};

// Before login a connection may send what a connection, reconnection or login request
// needs and no more, also once inflated.
constexpr TWireLimits kPreLoginWireLimits{4096, 4096};
// The names and addresses in the table come from clients, so its size needs a bound;
// BeginLoginAttempt makes room when it is reached.
constexpr size_t kMaxLoginFailureEntries = 4096;

TConnectionLogInfo AddressInfo(const std::string& address) {
    TConnectionLogInfo info;
    info.ClientAddress = address;
    return info;
}

std::string LowerCase(std::string text) {
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The place a connection holds among those waiting for login, given back once when
// it logs in or ends.
class TPreLoginSlot {
  public:
    // Takes over a place the limiter has already given out in the Admit hook. Nothing is acquired
    // here, so making one of these without a successful TryAcquire would give back a place that
    // belongs to another connection.
    TPreLoginSlot(TConnectionLimiter& limiter, std::string address)
        : limiter_(&limiter), address_(std::move(address)) {}
    ~TPreLoginSlot() { Release(); }
    TPreLoginSlot(const TPreLoginSlot&) = delete;
    TPreLoginSlot& operator=(const TPreLoginSlot&) = delete;
    // Called at login and again by the destructor. The limiter pointer is cleared the first time,
    // so the second call does nothing and the count drops once.
    void Release() {
        if (limiter_ != nullptr) limiter_->Release(address_);
        limiter_ = nullptr;
    }

  private:
    TConnectionLimiter* limiter_;
    std::string address_;
};

// Lays the entry out as a fixed record whose fields adjoin: the message starts at 10 and takes 256
// bytes, so the next field is at 266, and the last one, 4 bytes at 412, ends at 416. A changed
// width moves every offset after it. The record starts as zeros, so the bytes behind a short text
// are 0.
TDataLogRecord MakeDataLogRecord(const TDataLogEntry& e) {
    TDataLogRecord r{};
    uint8_t* p = r.data();
    uint64_t bits = 0;
    // The bits of the date and time are copied as they are, without converting the number, so they
    // can be written in a fixed byte order.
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
    // The client has to show this key to take the session again; ReconnectServerSession compares
    // it.
    randombytes_buf(Key.data(), Key.size());
    EngineSession = DataEngine().StartDataSession();
    EngineSession->SetPrivateDirectory(server.Configuration().TempDirectory());
    CreatedOn = LastConnectedOn = vcl::Now();
}

TServerSession::~TServerSession() {
    // The order matters: open transactions are rolled back while the engine session still has its
    // directories, and the handle table, which holds plain pointers, is emptied before that
    // session is closed.
    RollbackAll();
    directories_.clear();
    if (EngineSession != nullptr) DataEngine().CloseDataSession(EngineSession);
}

// Handles count up and are not taken again after RemoveDirectory, so a client that still uses an
// old one gets an error and not some other directory, short of a 32-bit wrap.
uint32_t TServerSession::AddDirectory(TDataDirectory* directory) {
    const uint32_t handle = nextHandle_++;
    directories_[handle] = directory;
    return handle;
}

TDataDirectory* TServerSession::FindDirectory(uint32_t handle) const {
    auto it = directories_.find(handle);
    // The error has to leave the method, as the next line reads through the iterator.
    if (it == directories_.end()) RaiseEngineError(nullptr, QDB_REMOTEINVREQUEST);
    return it->second;
}

void TServerSession::RemoveDirectory(uint32_t handle) {
    directories_.erase(handle);
}

bool TServerSession::HoldsDirectory(const TDataDirectory* directory) const {
    for (const auto& [handle, held] : directories_)
        if (held == directory) return true;
    return false;
}

// Rolls back each directory with an open transaction, for the destructor and for a session whose
// client has gone. Errors are caught per directory, so one failed rollback is logged and the
// others still take place.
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
    // Without a function to close the connections, this waits until those still being served end
    // by themselves. It does nothing after an earlier Close.
    Close({});
}

// Binds and listens before it touches a field or starts the thread. A failure on the way closes
// the new socket and throws, leaving the object as it was.
void TBindServerSocket::Open(const std::string& address, uint16_t port, int threadCacheSize, THooks hooks) {
    // The listening socket must not block: AcceptStep accepts until there is nothing left, and a
    // blocking accept would hold it there with lingering sockets untended and a stop unseen.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throw std::runtime_error("cannot create socket: " + std::string(std::strerror(errno)));
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    // An empty address keeps INADDR_ANY, which listens on all IPv4 interfaces; other text must be
    // a numeric IPv4 address, as names are not resolved.
    if (!address.empty() && ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
        ::close(fd);
        throw std::runtime_error("invalid listen address " + address);
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        // Taken before the socket is closed, because close may change errno.
        const std::string why = std::strerror(errno);
        ::close(fd);
        throw std::runtime_error("cannot listen on port " + std::to_string(port) + ": " + why);
    }
    // With port 0 the system picks a free port; asking the socket gives the real one for
    // boundPort_.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    {
        std::lock_guard lock(lock_);
        fd_ = fd;
        boundPort_ = ntohs(addr.sin_port);
        // A negative cache size counts as 0, which means no thread stays to wait for another
        // connection.
        cacheSize_ = std::max(0, threadCacheSize);
        hooks_ = std::move(hooks);
        stopping_ = false;
    }
    // Started last, since the loop reads the socket, the hooks and the stop flag at once.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void TBindServerSocket::AcceptLoop() {
    while (!stopping_.load()) {
        try {
            AcceptStep();
        } catch (...) {
            // Out of memory or the like: nothing about it may stop the listener.
            std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptStepMs / 2));
        }
    }
    // The lingering list is used on the accept thread alone, so it needs no lock, and this thread
    // also has to close what is left in it.
    for (const auto& l : lingering_) ::close(l.Fd);
    lingering_.clear();
}

// One round of the accept thread: waits for the listener and the lingering sockets together, tends
// the lingering ones, then takes every connection that is waiting.
void TBindServerSocket::AcceptStep() {
    std::vector<pollfd> polled{{fd_, POLLIN, 0}};
    for (const auto& l : lingering_) polled.push_back({l.Fd, POLLIN, 0});
    // Woken at least every step, so a stop is seen soon.
    const int ready = ::poll(polled.data(), polled.size(), kAcceptStepMs);
    if (stopping_.load()) return;
    std::vector<short> events;
    // Entry 0 of the polled list is the listener, so event 0 belongs to lingering socket 0 at
    // entry 1. After a timeout or an error of poll the events are passed as 0, and the sockets are
    // then judged by their time alone.
    for (size_t i = 1; i < polled.size(); ++i) events.push_back(ready > 0 ? polled[i].revents : 0);
    // Comes before the accepting, which may add refused sockets to the list; the events are
    // matched to it by position.
    TendLingering(events);
    if (ready <= 0 || (polled[0].revents & POLLIN) == 0) return;
    while (!stopping_.load()) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        // The accepted socket does not take over the listener's non-blocking mode on Linux, and no
        // flag asks for it here, so connection threads get a blocking socket.
        const int client = ::accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
        if (client < 0) {
            // Out of descriptors: the connection waits in the backlog for one to free.
            if (errno == EMFILE || errno == ENFILE)
                std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptStepMs / 2));
            return;
        }
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        try {
            HandOff(client, text);
        } catch (...) {
            ::close(client);
        }
    }
}

// Admit takes a pre-login place for the address. From then on the place has to be given back once:
// by the serving function if a worker gets the connection, or by Unserved if none does.
void TBindServerSocket::HandOff(int fd, const std::string& address) {
    if (hooks_.Admit && !hooks_.Admit(address)) {
        Refuse(fd);
        return;
    }
    std::string failure;
    {
        std::unique_lock lock(lock_);
        try {
            // Threads that ended are joined here so they do not pile up.
            for (auto id : finished_) {
                auto it =
                    std::find_if(workers_.begin(), workers_.end(), [&](auto& t) { return t.get_id() == id; });
                if (it != workers_.end()) {
                    // A worker enters its id in finished_ as its last act under lock_, so joining
                    // it with the lock held waits only for its exit and cannot deadlock.
                    it->join();
                    workers_.erase(it);
                }
            }
            finished_.clear();
            pending_.push_back({fd, address});
            // A woken idle thread counts as idle until it runs, so compare with what
            // waits: more connections waiting than idle threads to take them need one more.
            if (int(pending_.size()) <= idle_) {
                wake_.notify_one();
                return;
            }
            // With one idle thread and two connections queued, 2 <= 1 fails and a thread is
            // started. It waits for lock_ at its start, so it is counted in live_ before it can
            // count itself out again.
            workers_.emplace_back([this] { WorkerLoop(); });
            ++live_;
            return;
        } catch (const std::exception& e) {
            // The lock has been held since the entry was added, so it is still the last one. It
            // has to go, or a worker would later serve a descriptor that is refused and closed
            // below.
            if (!pending_.empty() && pending_.back().Fd == fd) pending_.pop_back();
            failure = e.what();
        }
    }
    // No thread to be had (a process or memory limit): refused, never left waiting.
    if (hooks_.Unserved) hooks_.Unserved(address, failure.empty() ? "unknown" : failure);
    Refuse(fd);
}

// Runs on the accept thread, so it must not wait for the peer.
void TBindServerSocket::Refuse(int fd) {
    const auto& refusal = hooks_.Refusal;
    if (!refusal.empty()) {
        // MSG_DONTWAIT keeps a full send buffer from blocking, and MSG_NOSIGNAL turns a peer that
        // has gone into an error in place of a SIGPIPE, which would end the process. The result
        // does not matter, as the connection ends either way.
        [[maybe_unused]] const long sent =
            ::send(fd, refusal.data(), refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    // Closing at once, with the peer's request unread, could reset the connection
    // before the refusal is read: the peer gets a moment to read it and hang up.
    ::shutdown(fd, SHUT_WR);
    // Each lingering socket holds a descriptor, so past the bound the socket is closed at once, at
    // the risk that the peer misses the refusal.
    if (lingering_.size() >= kMaxLingering) {
        ::close(fd);
        return;
    }
    lingering_.push_back({fd, std::chrono::steady_clock::now() + std::chrono::milliseconds(kLingerMs)});
}

void TBindServerSocket::TendLingering(const std::vector<short>& events) {
    const auto now = std::chrono::steady_clock::now();
    // Goes from the end to the start, so erasing an entry does not shift those still to be visited
    // away from their events.
    for (size_t i = std::min(events.size(), lingering_.size()); i-- > 0;) {
        bool done = now >= lingering_[i].Until;
        if (!done && events[i] != 0) {
            char sink[512];
            const long n = ::recv(lingering_[i].Fd, sink, sizeof sink, MSG_DONTWAIT);
            // A peer that hung up reads as 0 and a broken connection as an error; both are done.
            // Bytes that do arrive are thrown away and the socket is kept, but a peer that goes on
            // sending is still cut off at its time.
            done = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
        }
        if (done) {
            ::close(lingering_[i].Fd);
            lingering_.erase(lingering_.begin() + long(i));
        }
    }
}

// Holds lock_ except while it serves a connection or sleeps on the condition, so the queue and the
// counts change together.
void TBindServerSocket::WorkerLoop() {
    std::unique_lock lock(lock_);
    for (;;) {
        // Checked again after each wake-up, since wake-ups can come without cause and another
        // worker may have taken the connection first. idle_ counts the threads inside this wait.
        while (pending_.empty() && !stopping_) {
            ++idle_;
            wake_.wait(lock);
            --idle_;
        }
        // What is still queued at a stop is left there for Close, which gives it back.
        if (stopping_) break;
        TPending next = std::move(pending_.front());
        pending_.erase(pending_.begin());
        // Serving lasts as long as the connection does; with the lock held no other worker could
        // run and nothing could be queued.
        lock.unlock();
        // Each connection gets objects of its own, so nothing of the last one remains.
        try {
            hooks_.Serve(next.Fd, next.Address);
        } catch (...) {
            // The connection's own objects have gone; the thread serves the next one.
        }
        lock.lock();
        // idle_ counts the others, not this thread. With a cache size of 2 and one thread waiting,
        // this one stays; with two waiting it ends.
        if (stopping_ || idle_ >= cacheSize_) break;
    }
    --live_;
    finished_.push_back(std::this_thread::get_id());
}

// Works in a fixed order: stop flag and wake-up, accept thread joined so nothing more is queued,
// running connections closed by closeAll, queued ones given back, workers joined. Closing the
// connections before the join matters, as a worker ends only after its connection does.
void TBindServerSocket::Close(const std::function<void()>& closeAll) {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(lock_);
        if (fd_ < 0) return;
        stopping_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        wake_.notify_all();
    }
    if (acceptThread_.joinable()) acceptThread_.join();
    if (closeAll) closeAll();
    {
        std::lock_guard lock(lock_);
        for (const auto& p : pending_) {
            if (hooks_.Unserved) hooks_.Unserved(p.Address, {});
            ::close(p.Fd);
        }
        pending_.clear();
        // Moved out so the workers are joined without lock_, which each of them needs in order to
        // finish.
        workers.swap(workers_);
        finished_.clear();
    }
    for (auto& t : workers) t.join();
    // The listening descriptor is closed last. Closed while the accept thread still polled it, its
    // number could be given to another file.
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
    // An engine the host program has already initialized is used as it stands.
    if (!engine.Active) engine.Initialize(kDefaultLockFileName, "", "", "", 0, 0, "", 0, 0, false, "", "", "");
    if (settings_.EncryptionPassword.empty()) settings_.EncryptionPassword = std::string(kBuiltInServerPassword);
    configuration_ = std::make_unique<TConfiguration>(this);
    std::string fileName =
        settings_.ConfigFileName.empty() ? std::string(kDefaultConfigFileName) : settings_.ConfigFileName;
    // Replaces the extension, but a dot counts only in the last part of the path:
    // "conf/server.ini" becomes "conf/server.scf", while "data.v2/server" keeps its directory name
    // and becomes "data.v2/server.scf".
    const auto dot = fileName.find_last_of('.');
    const auto slash = fileName.find_last_of('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) fileName.resize(dot);
    fileName += ".scf";
    configuration_->SetFileName(fileName);
    configuration_->SetPassword(settings_.ConfigPassword.empty() ? std::string(kBuiltInServerPassword)
                                                                 : settings_.ConfigPassword);
    // Needs the file name and the password set above, and comes before the check of the temporary
    // directory, which depends on the settings.
    configuration_->ReadFromFile();
    configuration_->CheckTemporaryDirectory();
    mainPreLogin_.SetLimits(settings_.MaxPreLoginConnections, settings_.MaxPreLoginPerAddress);
    adminPreLogin_.SetLimits(settings_.AdminMaxPreLoginConnections, settings_.AdminMaxPreLoginPerAddress);
    passwordChecks_.SetLimits(settings_.LoginChecksAtOnce, settings_.LoginCheckQueue,
                              settings_.LoginCheckWaitMs);
    RegisterHandlers();
    // Its sessions act for clients: the engine's server-side checks and names apply.
    // Last, so a constructor that fails leaves the engine as it was.
    MarkServerEngine(engine);
    try {
        housekeeping_ = std::thread([this] { Housekeeping(); });
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the mark is taken
        // back here.
        UnmarkServerEngine(engine);
        throw;
    }
}

// Threads go first, then what they use: housekeeping is joined, scheduled events are waited for
// and both listeners are stopped before the configuration is written and the sessions are freed.
// Errors of these steps are caught, since an exception leaving a destructor ends the program. The
// engine's mark goes last, as freeing sessions still works on the engine.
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

// The other logging methods end here. The texts are escaped in a copy, so the handler and the
// engine's log both get the escaped form, and the lock hands records over one at a time.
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

// Does nothing while the server runs. A failed Open is logged and thrown on with mainStopped_
// still true, so the start can be tried again.
void TDataServer::StartMainServer() {
    if (!mainStopped_.load()) return;
    try {
        main_.Open(settings_.MainAddress, static_cast<uint16_t>(settings_.MainPort),
                   settings_.MainThreadCacheSize, ListenerHooks(mainPreLogin_, false));
    } catch (const std::exception& e) {
        LogEvent(lcError, leServerStart, "Internal error starting server [" + std::string(e.what()) + "]");
        throw;
    }
    // Logged once bound, so a free port taken for port 0 is the one named.
    LogEvent(lcInformation, leServerStart,
             AddressText(settings_.MainAddress, main_.BoundPort(), "Starting server on address ",
                         "Starting server on all addresses and port "));
    startedOn_ = vcl::Now();
    mainStopped_ = false;
    // Said at every start, so a default left in place never goes unnoticed.
    WarnAboutBuiltInPasswords(*this, settings_.EncryptionPassword, settings_.ConfigPassword);
    DataEngine().ServerStart();
}

void TDataServer::StopMainServer() {
    if (mainStopped_.load()) return;
    LogEvent(lcInformation, leServerStop,
             AddressText(settings_.MainAddress, main_.BoundPort(), "Stopping server on address ",
                         "Stopping server on all addresses and port "));
    mainStopped_ = true;
    // By the time this function runs the accept thread has ended. Closing the transports makes the
    // blocked workers return; connectionsLock_ keeps each one alive meanwhile, because ServeMain
    // takes it out of the set under that lock before destroying it.
    main_.Close([this] {
        std::lock_guard lock(connectionsLock_);
        for (auto* c : connections_) c->Close();
    });
    DataEngine().ServerStop();
}

void TDataServer::StartAdminServer() {
    if (admin_.Active()) return;
    try {
        admin_.Open(settings_.AdminAddress, static_cast<uint16_t>(settings_.AdminPort),
                    settings_.AdminThreadCacheSize, ListenerHooks(adminPreLogin_, true));
    } catch (const std::exception& e) {
        LogEvent(lcError, leServerStart, "Internal error starting admin server [" + std::string(e.what()) + "]");
        throw;
    }
    LogEvent(lcInformation, leServerStart,
             AddressText(settings_.AdminAddress, admin_.BoundPort(), "Starting admin server on address ",
                         "Starting admin server on all addresses and port "));
}

void TDataServer::StopAdminServer() {
    // Stopped already (the program stops it, then its destructor does): nothing to say.
    if (!admin_.Active()) return;
    LogEvent(lcInformation, leServerStop,
             AddressText(settings_.AdminAddress, admin_.BoundPort(), "Stopping admin server on address ",
                         "Stopping admin server on all addresses and port "));
    admin_.Close([this] {
        std::lock_guard lock(connectionsLock_);
        for (auto* c : adminConnections_) c->Close();
    });
}

// Whole seconds since the start, or -1 while stopped. Times are in days, and 90 seconds turned
// into days and back may come out as 89.9999999; the small addition makes floor give 90 and not
// 89.
int64_t TDataServer::GetUpTime() const {
    if (mainStopped_.load()) return -1;
    return static_cast<int64_t>(std::floor((vcl::Now() - startedOn_) * kSecondsPerDay + 1e-6));
}

// Builds the functions through which a listener reaches this server. They keep a reference to the
// limiter and the server, so both must outlive the listener's threads.
TBindServerSocket::THooks TDataServer::ListenerHooks(TConnectionLimiter& limiter, bool admin) {
    TBindServerSocket::THooks hooks;
    hooks.Admit = [this, &limiter, admin](const std::string& address) {
        if (limiter.TryAcquire(address)) return true;
        LogConnectionEvent(lcWarning, leMaxConnect,
                           admin ? "Admin connection rejected, too many connections waiting for login"
                                 : "Connection rejected, too many connections waiting for login",
                           AddressInfo(address));
        return false;
    };
    hooks.Serve = [this, admin](int fd, const std::string& address) {
        if (admin)
            ServeAdmin(fd, address);
        else
            ServeMain(fd, address);
    };
    // Gives back the place of a connection that got no worker. The reason is empty when the
    // listener is closing, and that is not logged for each connection.
    hooks.Unserved = [this, &limiter, admin](const std::string& address, const std::string& why) {
        limiter.Release(address);
        if (why.empty()) return;
        LogConnectionEvent(lcError, leMaxConnect,
                           std::string(admin ? "Admin connection rejected, no thread to serve it ["
                                             : "Connection rejected, no thread to serve it [") +
                               why + "]",
                           AddressInfo(address));
    };
    // A refused client reads the answer to its connection request: too many connections.
    TWireCodec refusal;
    // Packed once here, so refusing a connection costs the accept thread no more than a send.
    refusal.BeginPack(QDB_REMOTEMAXCONNECT);
    refusal.EndPack();
    hooks.Refusal = refusal.Message();
    return hooks;
}

// Serves one connection on a worker thread and returns when it has ended. The place is made first,
// so it is given back even if one of the later objects fails to build.
void TDataServer::ServeMain(int fd, const std::string& address) {
    TPreLoginSlot slot(mainPreLogin_, address);
    TSocketTransport transport(fd, settings_.MessageDeadlineMs);
    SetLoginDeadline(transport);
    TLoginDeadlineLog logDeadline{*this, transport, address, false};
    {
        std::lock_guard lock(connectionsLock_);
        // StopMainServer reaches the connection through this set. It holds plain pointers, so the
        // entry has to be erased on both ways out, before the transport is destroyed.
        connections_.insert(&transport);
    }
    try {
        RunMainConnection(transport, address, &slot);
    } catch (...) {
        std::lock_guard lock(connectionsLock_);
        connections_.erase(&transport);
        throw;
    }
    std::lock_guard lock(connectionsLock_);
    connections_.erase(&transport);
}

// Runs a connection over a transport the caller supplies. It has no pre-login place and no login
// deadline and is not in connections_, so StopMainServer does not close it; the wire limits before
// login still apply.
void TDataServer::ServeMainConnection(TWireTransport& transport, const std::string& address) {
    RunMainConnection(transport, address, nullptr);
}

void TDataServer::RunMainConnection(TWireTransport& transport, const std::string& address,
                                    TPreLoginSlot* slot) {
    TCountedConnection<TServerThread> thread(*this, transport, address, mainHandlers_);
    thread.Slot = slot;
    // Set before ClientExecute, so the first message already falls under the limits.
    thread.Codec.SetLimits(kPreLoginWireLimits);
    thread.ClientExecute();
}

// Follows ServeMain step by step, with the limiter, the connection set and the handlers of the
// admin side.
void TDataServer::ServeAdmin(int fd, const std::string& address) {
    TPreLoginSlot slot(adminPreLogin_, address);
    TSocketTransport transport(fd, settings_.MessageDeadlineMs);
    SetLoginDeadline(transport);
    TLoginDeadlineLog logDeadline{*this, transport, address, true};
    {
        std::lock_guard lock(connectionsLock_);
        adminConnections_.insert(&transport);
    }
    try {
        TCountedConnection<TAdminThread> thread(*this, transport, address, adminHandlers_);
        thread.Slot = &slot;
        thread.Codec.SetLimits(kPreLoginWireLimits);
        thread.ClientExecute();
    } catch (...) {
        std::lock_guard lock(connectionsLock_);
        adminConnections_.erase(&transport);
        throw;
    }
    std::lock_guard lock(connectionsLock_);
    adminConnections_.erase(&transport);
}

// The time runs from when a worker starts to serve the connection, so waiting in the queue does
// not count. A setting of 0 or less means no deadline.
void TDataServer::SetLoginDeadline(TSocketTransport& transport) {
    if (settings_.LoginDeadlineMs > 0)
        transport.SetCloseBy(std::chrono::steady_clock::now() +
                             std::chrono::milliseconds(settings_.LoginDeadlineMs));
}

// Lifts the three limits of the time before login: the place goes back to the limiter, the
// deadline is cleared and the codec gets its normal sizes. The casts give null for a connection
// without a place or over another kind of transport, and that step is then left out.
void TDataServer::ConnectionLoggedIn(TBaseThread& thread) {
    if (auto* holder = dynamic_cast<TSlotHolder*>(&thread); holder != nullptr && holder->Slot != nullptr)
        holder->Slot->Release();
    if (auto* socket = dynamic_cast<TSocketTransport*>(&thread.Transport()); socket != nullptr)
        socket->ClearCloseBy();
    thread.Codec.SetLimits(TWireLimits{});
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

// The caller holds sessionsLock_. Connections still waiting for login have no user name and do not
// count, so they use up nothing of the configured maximum.
int TDataServer::LoggedInConnectedLocked() const {
    int count = 0;
    for (const auto& s : sessions_)
        if (s->Connected() && !s->UserName.empty()) ++count;
    return count;
}

bool TDataServer::CheckMaxConnections() {
    if (mainStopped_.load()) return true;
    std::lock_guard lock(sessionsLock_);
    return LoggedInConnectedLocked() < configuration_->MaxConnections();
}

// Call with sessionsLock_ held, so the id is still free when the session joins the list. 0 is left
// out and an id in use is drawn again.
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

// Links session and thread both ways. The caller holds sessionsLock_ and raises
// connectedSessionCount_ itself.
void TDataServer::BindThread(TServerSession& session, TBaseThread& thread) {
    thread.BindSession(&session);
    session.Thread = &thread;
    session.ConnectAddress = thread.RemoteAddress;
    // Kept when UnbindThread clears ConnectAddress, so a log entry about a dead session can still
    // name where it came from.
    session.LastConnectAddress = thread.RemoteAddress;
    session.ClientIdentifier = thread.ClientIdentifier;
    session.ClientThreadID = thread.ClientThreadID;
    session.IsEncrypted = thread.IsEncrypted();
    session.LastConnectedOn = vcl::Now();
}

// Undoes BindThread. The caller adjusts connectedSessionCount_ beforehand, while the session can
// still tell that it is connected.
void TDataServer::UnbindThread(TServerSession& session) {
    if (session.Thread != nullptr) {
        session.Thread->CloseConnection();
        session.Thread->BindSession(nullptr);
        session.Thread = nullptr;
    }
    // From here on the session's age as a dead one is counted.
    session.LastConnectedOn = vcl::Now();
    session.ConnectAddress.clear();
    session.IsEncrypted = false;
    // The flag makes sure the user's connection is counted down once per login or reconnection,
    // and not for a session that did not log in.
    if (session.UserCounted) {
        configuration_->DisconnectUser(session.UserName);
        session.UserCounted = false;
    }
}

TServerSession* TDataServer::ConnectServerSession(TBaseThread& thread) {
    std::lock_guard lock(sessionsLock_);
    auto session = std::make_unique<TServerSession>(*this, NewSessionID());
    // Taken before the pointer is moved into the list. The object itself stays in place while the
    // list grows, so the address returned remains good until the session is removed.
    TServerSession* s = session.get();
    sessions_.push_back(std::move(session));
    ++sessionCount_;
    BindThread(*s, thread);
    ++connectedSessionCount_;
    return s;
}

// Checks the maximum and sets the name under one lock, so two logins cannot both take the last
// place. With a maximum of 10 and 9 logged in, the first makes it 10 and the second is turned
// away.
bool TDataServer::LoginServerSession(TServerSession& session, const std::string& userName) {
    std::lock_guard lock(sessionsLock_);
    if (LoggedInConnectedLocked() >= configuration_->MaxConnections()) return false;
    session.UserName = userName;
    session.UserCounted = true;
    session.EngineSession->Name = userName + "_" + std::to_string(session.SessionID);
    return true;
}

// Gives a session back to a returning client, waiting for its old connection to let go. Returns 0
// when the thread is bound, otherwise the code to answer with. The session is looked up afresh in
// each round, as it may have been freed during the sleep.
uint16_t TDataServer::ReconnectServerSession(TBaseThread& thread, uint32_t sessionID,
                                             const std::array<uint8_t, kSessionKeySize>& key) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(ConnectionTimeout());
    for (;;) {
        std::unique_lock lock(sessionsLock_);
        TServerSession* s = FindSessionLocked(sessionID);
        // An unknown id, a session without login, a wrong key and another client all get the same
        // answer, so it does not tell which of them failed. sodium_memcmp takes the same time
        // wherever the keys differ.
        if (s == nullptr || s->UserName.empty() || sodium_memcmp(s->Key.data(), key.data(), key.size()) != 0 ||
            strcasecmp(s->ClientIdentifier.c_str(), thread.ClientIdentifier.c_str()) != 0 ||
            s->ClientThreadID != thread.ClientThreadID)
            return QDB_REMOTECONNECT;
        // TryLock is reached only when the session is not connected, so the lock is not held
        // inside this branch and needs no unlocking there.
        if (s->Connected() || !s->TryLock()) {
            // An old connection with nothing in progress is closed at once; a busy one is left to
            // finish, and a later round looks again.
            if (s->Connected() && !s->Busy()) s->Thread->CloseConnection();
            lock.unlock();
            // The old connection lets go of the session as it ends; waiting for that
            // ends with this connection, or the server, or the connection timeout.
            if (!thread.Transport().Active() || std::chrono::steady_clock::now() >= giveUp)
                return QDB_REMOTECONNECT;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        uint16_t result = 0;
        // A reconnection counts against the limits like a login. When it is refused the session
        // stays unbound in the list, and the client may try again while it lasts.
        if (LoggedInConnectedLocked() >= configuration_->MaxConnections() ||
            !configuration_->CheckUserMaxConnections(s->UserName)) {
            result = QDB_REMOTEMAXCONNECT;
        } else {
            BindThread(*s, thread);
            s->UserCounted = true;
            ++connectedSessionCount_;
        }
        s->Unlock();
        return result;
    }
}

// Frees a session that the caller has already taken out of the list and the counts, with
// sessionsLock_ held. The failure text has to end with the opening bracket that is closed below.
void TDataServer::RemoveSessionLocked(std::unique_ptr<TServerSession> session, TLogEventType eventType,
                                      const char* failureText) {
    // Copied first, since the session is gone by the time an error is logged.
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

// Parts a session from its connection. The pointer is looked for in the list before it is used, as
// the session may have been freed already. With boundTo given, nothing happens if the session now
// belongs to another thread, so an old connection cannot end one its client has since taken up
// again.
bool TDataServer::DisconnectServerSession(TServerSession* session, const TBaseThread* boundTo) {
    for (;;) {
        std::unique_lock lock(sessionsLock_);
        auto it = std::find_if(sessions_.begin(), sessions_.end(), [&](auto& s) { return s.get() == session; });
        if (it == sessions_.end()) return false;
        if (boundTo != nullptr && session->Thread != boundTo) return false;
        // The session is in use. The list lock is let go during the wait so others can work, and
        // the search starts anew because the session may be gone by then.
        if (!session->TryLock()) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        // Whatever the application says, the session lets go of the thread below.
        try {
            NotifySessionEnd(*session, false);
        } catch (const std::exception& e) {
            LogEvent(lcError, leDisconnect, "Internal error ending session [" + std::string(e.what()) + "]");
        }
        if (session->Connected()) --connectedSessionCount_;
        UnbindThread(*session);
        // A session without login cannot be reconnected, so there is no reason to keep it.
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
        session->Handles.ReleaseGrowable();
        session->Unlock();
        return true;
    }
}

// Ends a session for good, logged in or not, where DisconnectServerSession would keep a logged-in
// one for its client. Returns false if it is no longer in the list.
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
        // Cleared only after UnbindThread, which needs the name to count the user down.
        session->UserName.clear();
        // Out of the list, so nothing can take the session again before it goes.
        session->Unlock();
        auto owned = std::move(*it);
        sessions_.erase(it);
        RemoveSessionLocked(std::move(owned), leDisconnect, "Internal error removing session [");
        return true;
    }
}

// Searches again until no session points to the thread. The list lock is free between the search
// and the call, which is why the thread is passed along to be checked once more.
void TDataServer::ConnectionEnded(TBaseThread& thread) {
    // No session may keep the thread once it has gone.
    for (;;) {
        TServerSession* session = nullptr;
        {
            std::lock_guard lock(sessionsLock_);
            for (const auto& s : sessions_)
                if (s->Thread == &thread) session = s.get();
        }
        if (session == nullptr) return;
        DisconnectServerSession(session, &thread);
    }
}

void TDataServer::CheckForDeadServerSessions() {
    CheckForDeadServerSessionsAt(vcl::Now());
}

// Removes sessions without a connection that are too many or too old. The first maxDead of them in
// list order may stay: with 2 allowed and three dead, the third goes. An expiry of 0 means no age
// limit; with 300, an age of 300 seconds stays and 301 goes.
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
                // Reconnecting, disconnecting and removing take a session's lock only under
                // sessionsLock_, which is held here, so none of them can get it after this.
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
                // The erase may have invalidated the iterator, so the walk starts over with the
                // dead counted from 0, until a full pass removes nothing.
                break;
            }
        }
    }
}

// --- Login attempts -------------------------------------------------------------------------

bool TDataServer::BeginLoginAttempt(const std::string& userName, const std::string& address) {
    // A result of true has to be followed by one EndLoginAttempt with the same name and address,
    // or the try counts as running for good. Failures are kept per pair of name, without regard to
    // case, and address, so those from one address do not shut the user out elsewhere.
    std::lock_guard lock(loginLock_);
    const auto now = std::chrono::steady_clock::now();
    const auto window = std::chrono::seconds(settings_.LoginFailureWindowSeconds);
    auto key = std::make_pair(LowerCase(userName), address);
    auto it = loginFailures_.find(key);
    if (it == loginFailures_.end()) {
        if (loginFailures_.size() >= kMaxLoginFailureEntries) {
            // Forget the pairs whose window is over; failing that, the oldest idle one.
            for (auto e = loginFailures_.begin(); e != loginFailures_.end();) {
                if (e->second.Running == 0 && now - e->second.WindowStart >= window)
                    e = loginFailures_.erase(e);
                else
                    ++e;
            }
            auto oldest = loginFailures_.end();
            for (auto e = loginFailures_.begin(); e != loginFailures_.end(); ++e)
                if (e->second.Running == 0 &&
                    (oldest == loginFailures_.end() || e->second.WindowStart < oldest->second.WindowStart))
                    oldest = e;
            // Entries with a try under way are not dropped, as their EndLoginAttempt is still to
            // come; if every entry has one, the table grows past its bound.
            if (loginFailures_.size() >= kMaxLoginFailureEntries && oldest != loginFailures_.end())
                loginFailures_.erase(oldest);
        }
        it = loginFailures_.emplace(std::move(key), TLoginFailures{0, 0, now}).first;
    } else if (it->second.Count > 0 && now - it->second.WindowStart >= window) {
        // The failures have run out, but tries under way stay counted.
        it->second.Count = 0;
    }
    TLoginFailures& f = it->second;
    // Tries under way count as failures until they end, so simultaneous tries cannot
    // all pass before the first of them is judged.
    if (f.Count + f.Running >= settings_.MaxLoginFailures) return false;
    // With a limit of 5, three failures and one try under way make 4, so this try is let in;
    // another one meanwhile finds 3 + 2 = 5 and is refused.
    ++f.Running;
    return true;
}

void TDataServer::EndLoginAttempt(const std::string& userName, const std::string& address, bool succeeded) {
    std::lock_guard lock(loginLock_);
    auto it = loginFailures_.find(std::make_pair(LowerCase(userName), address));
    if (it == loginFailures_.end()) return;
    TLoginFailures& f = it->second;
    if (f.Running > 0) --f.Running;
    const auto now = std::chrono::steady_clock::now();
    if (succeeded) {
        f.Count = 0;
    } else {
        // The window starts at the first failure, not the latest. With 60 seconds and failures at
        // 0, 50 and 70, the third finds the window over and begins a new one with a count of 1.
        if (f.Count == 0 ||
            now - f.WindowStart >= std::chrono::seconds(settings_.LoginFailureWindowSeconds)) {
            f.Count = 0;
            f.WindowStart = now;
        }
        ++f.Count;
    }
    // Drops a pair with nothing left to remember, so successful logins do not fill the table.
    if (f.Count == 0 && f.Running == 0) loginFailures_.erase(it);
}

// --- Timers ---------------------------------------------------------------------------------

void TDataServer::Housekeeping() {
    auto nextDead = std::chrono::steady_clock::now();
    auto nextEvents = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::unique_lock lock(housekeepingLock_);
    for (;;) {
        // Read in every round, so a changed setting takes effect when the next check is planned.
        // At least one second, as 0 would make the loop spin.
        const auto deadInterval = std::chrono::seconds(std::max<int>(1, configuration_->DeadSessionInterval()));
        // The start value is already past in the first round, so the first check comes one
        // interval after the start. After a check the time is past again and is moved on here.
        if (nextDead <= std::chrono::steady_clock::now()) nextDead = std::chrono::steady_clock::now() + deadInterval;
        // The lock is free during the wait. Testing the flag inside it means a stop set just
        // before the wait is not missed.
        housekeepingWake_.wait_until(lock, std::min(nextDead, nextEvents), [this] { return stopHousekeeping_; });
        if (stopHousekeeping_) return;
        const auto now = std::chrono::steady_clock::now();
        // The work runs without the lock, so the destructor can set the stop flag meanwhile; it
        // then waits in join until the round is over.
        lock.unlock();
        try {
            if (now >= nextDead) CheckForDeadServerSessions();
            if (now >= nextEvents) {
                // Moved on before the call, so events that throw are tried again after a minute
                // and not at once.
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
