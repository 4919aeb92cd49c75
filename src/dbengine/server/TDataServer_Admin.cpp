// The administration side of the server: session notifications to the engine, the
// log and statistics, the administration session list and the administration
// listener's requests.
//
// Only administrators log in on the administration listener, which always wants an
// enciphered connection; every request after the login comes from one. A user's
// password is set here but never read back.
#include <sodium.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/server/RequestCatalogue.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/util/OSLayer.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

// The two trailing spaces belong to the value: CONNECTPARAMS packs it whole, so trimming them
// would change what every client receives.
constexpr const char* kProductString = "QDB Server  ";  // 12 characters
// The administration listener serves clients of this major version only.
constexpr int64_t kClientMajorVersion = 4;
// From this client version on a user's maximum connections travel.
constexpr int64_t kVersionUserMaxConnections = 40900;
// Passed to AddUser and ModifyUser when the client is older than 40900 and so sends no limit of
// its own.
constexpr uint16_t kDefaultUserMaxConnections = 100;
// Lower bound that MODIFYCONFIG puts on the connection timeout before storing it.
constexpr uint16_t kMinConnectionTimeout = 60;

// Precondition: a session is bound to the thread and it is a TAdminSession. The static_cast checks
// neither, so a handler that may run without a session has to test t.Session itself, as LOGOUT
// does with a dynamic_cast.
TAdminSession& AdminOf(TBaseThread& thread) {
    return static_cast<TAdminSession&>(*thread.Session);
}

// Starts the reply with the error code and logs a warning. It returns false so that a handler can
// end with "return Refuse(...)", where an accepted request returns true. Unlike Fail it raises
// nothing, so code after the call would still run if the handler did not return.
bool Refuse(TBaseThread& thread, uint16_t code, TLogEventType eventType, const char* message) {
    thread.Codec.BeginPack(code);
    thread.Log(lcWarning, eventType, message);
    return false;
}

// A list travels as a 32-bit count followed by that many strings, so an empty list is just the
// count 0. Two names make the sequence 2, first, second.
void PackNames(TBaseThread& thread, const std::vector<std::string>& names) {
    thread.Codec.PackI32(static_cast<int32_t>(names.size()));
    for (const auto& n : names) thread.Codec.PackString(n);
}

// The comparison ignores case, so "MEMORY" and "memory" are both refused. Only adding a database
// asks this; the modify path goes straight to the configuration.
bool IsReservedDatabaseName(const std::string& name) {
    return name.empty() || strcasecmp(name.c_str(), "Memory") == 0 || strcasecmp(name.c_str(), "Remote_Query") == 0;
}

// Reads the fields in the order in which PackEvent writes them, and the two must change together.
// LastRun is the exception: PackEvent sends it at the end, but a client never supplies it, so it
// keeps whatever value the caller's structure had.
void UnpackEvent(TWireCodec& codec, TConfigEventValues& e) {
    e.Description = codec.UnpackString();
    e.RunType = codec.UnpackU8();
    e.StartDate = codec.UnpackDouble();
    e.EndDate = codec.UnpackDouble();
    e.StartTime = codec.UnpackDouble();
    e.EndTime = codec.UnpackDouble();
    e.Interval = codec.UnpackU16();
    const std::vector<uint8_t> days = codec.UnpackBlock(7);
    // A block shorter than the array leaves the missing days false instead of reading past its
    // end: with 5 bytes received, entries 5 and 6 become false. Any non-zero byte counts as true.
    for (size_t i = 0; i < e.Days.size(); ++i) e.Days[i] = i < days.size() && days[i] != 0;
    e.DayOfMonth = codec.UnpackU8();
    e.DayOfWeek = codec.UnpackU8();
    const std::vector<uint8_t> months = codec.UnpackBlock(12);
    for (size_t i = 0; i < e.Months.size(); ++i) e.Months[i] = i < months.size() && months[i] != 0;
}

// Flags go out as one byte each, 0 or 1, in blocks of 7 and 12, which are the sizes UnpackEvent
// asks for. LastRun comes last, so the fields before it keep the same layout in both directions.
void PackEvent(TWireCodec& codec, const TConfigEventValues& e) {
    codec.PackString(e.Description);
    codec.PackU8(e.RunType);
    codec.PackDouble(e.StartDate);
    codec.PackDouble(e.EndDate);
    codec.PackDouble(e.StartTime);
    codec.PackDouble(e.EndTime);
    codec.PackU16(e.Interval);
    uint8_t days[7];
    for (size_t i = 0; i < 7; ++i) days[i] = e.Days[i] ? 1 : 0;
    codec.Pack(days, sizeof days);
    codec.PackU8(e.DayOfMonth);
    codec.PackU8(e.DayOfWeek);
    uint8_t months[12];
    for (size_t i = 0; i < 12; ++i) months[i] = e.Months[i] ? 1 : 0;
    codec.Pack(months, sizeof months);
    codec.PackDouble(e.LastRun);
}

// Errors of the administration requests name the server, as the engine's do.
[[noreturn]] void Fail(const TDataServer& server, uint16_t code, std::string_view user = {},
                       std::string_view database = {}, std::string_view procedure = {},
                       std::string_view event = {}) {
    // The arguments are positional: the four empty ones between database and procedure are names
    // these requests do not use. Callers likewise pass {} for what does not apply, so a procedure
    // error gives {} for user and database. Control does not come back, which is why handlers can
    // go on after a Fail without an else.
    RaiseEngineError(nullptr, code, server.Settings().ServerName, user, database, {}, {}, {}, {}, procedure, event);
}

}  // namespace

// Each session gets its own random key from libsodium. The client receives it once, in the
// CONNECTPARAMS reply, and must present it again to RECONNECT. Both timestamps start equal, since
// creation is also the first connection.
TAdminSession::TAdminSession(uint32_t sessionID) : TBaseSession(sessionID) {
    randombytes_buf(Key.data(), Key.size());
    CreatedOn = LastConnectedOn = vcl::Now();
}

// --- Notifications, log and statistics -----------------------------------------------------

void TDataServer::NotifySessionEnd(TServerSession& session, bool removing) {
    TDataEngine& engine = DataEngine();
    // A session that is being removed, or that never had a user, is logged out of the engine for
    // good. One that stays in the list is only reported as disconnected, and only while it still
    // has a connection, so a second notification for an already disconnected session does nothing.
    if (removing || session.UserName.empty())
        engine.ServerLogout(session.UserData);
    else if (session.Connected())
        engine.ServerDisconnect(session.UserData, session.LastConnectAddress);
}

int32_t TDataServer::GetLogCount() {
    // The lock covers this one call only. A client that asks for the count and then for records
    // does so in separate requests, and the log may change in between.
    std::lock_guard lock(logLock_);
    return DataEngine().GetServerLogCount();
}

TDataLogRecord TDataServer::GetLogRecord(int32_t number) {
    std::lock_guard lock(logLock_);
    return DataEngine().GetServerLogRecord(number);
}

double TDataServer::GetUTCDateTime() const {
    return OSUTCDateTime();
}

double TDataServer::GetMemoryUsage() const {
    return 0;
}

bool TDataServer::GetServerSessionInfo(int index, TServerSessionInfo& info) {
    std::lock_guard lock(sessionsLock_);
    // The index counts from 1, so 0 and negative numbers are refused before the cast to size_t.
    // With three sessions, 1 to 3 are valid, 3 reads element 2, and 4 returns false. The test and
    // the access share one lock, so the list cannot shrink between them.
    if (index < 1 || static_cast<size_t>(index) > sessions_.size()) return false;
    const TServerSession& s = *sessions_[static_cast<size_t>(index) - 1];
    // The values are copied out under the lock, so the caller holds no pointer into the session
    // list. When the method returns false, info is left untouched.
    info.SessionID = s.SessionID;
    info.CreatedOn = s.CreatedOn;
    info.LastConnectedOn = s.LastConnectedOn;
    info.UserName = s.UserName;
    info.ConnectAddress = s.ConnectAddress;
    info.IsEncrypted = s.IsEncrypted;
    info.LastConnectAddress = s.LastConnectAddress;
    return true;
}

bool TDataServer::DisconnectServerSessionByID(uint32_t sessionID) {
    TServerSession* session = nullptr;
    {
        // The inner block ends the lock before DisconnectServerSession is called; sessionsLock_ is
        // held for the lookup alone. An unknown ID leaves the pointer null and gives false.
        std::lock_guard lock(sessionsLock_);
        session = FindSessionLocked(sessionID);
    }
    return session != nullptr && DisconnectServerSession(session);
}

bool TDataServer::RemoveServerSessionByID(uint32_t sessionID) {
    TServerSession* session = nullptr;
    {
        // Same pattern as the disconnect above: look up under the lock, release it, then act. An
        // unknown ID gives false.
        std::lock_guard lock(sessionsLock_);
        session = FindSessionLocked(sessionID);
    }
    return session != nullptr && RemoveServerSession(session);
}

// --- Administration sessions ---------------------------------------------------------------

namespace {

// Links thread and session in both directions and copies the connection's details into the
// session. The callers hold adminSessionsLock_, because session.Thread is what the other methods
// search and compare under that lock. LastConnectAddress is set as well, so the address is still
// known after UnbindAdmin clears ConnectAddress.
void BindAdmin(TAdminSession& session, TBaseThread& thread) {
    thread.BindSession(&session);
    session.Thread = &thread;
    session.ConnectAddress = thread.RemoteAddress;
    session.LastConnectAddress = thread.RemoteAddress;
    session.ClientIdentifier = thread.ClientIdentifier;
    session.ClientThreadID = thread.ClientThreadID;
    session.IsEncrypted = thread.IsEncrypted();
    session.LastConnectedOn = vcl::Now();
}

}  // namespace

// The caller must hold adminSessionsLock_, and the pointer is good only as long as the session
// stays in the list. Returns null for an unknown ID.
TAdminSession* TDataServer::FindAdminSessionLocked(uint32_t sessionID) {
    for (auto& s : adminSessions_)
        if (s->SessionID == sessionID) return s.get();
    return nullptr;
}

// Creates a session for a new connection and binds it. It has no user name until LoginAdminSession
// sets one, and until then it cannot be reconnected and is dropped as soon as its connection ends.
// The list owns the session; the returned pointer is borrowed.
TAdminSession* TDataServer::ConnectAdminSession(TBaseThread& thread) {
    std::lock_guard lock(adminSessionsLock_);
    uint32_t id = 0;
    // Draws again on 0 and on an ID already in use, so an ID identifies exactly one session in the
    // list. The lock is held from the check to the push_back, otherwise two connections could
    // settle on the same ID.
    do {
        randombytes_buf(&id, sizeof id);
    } while (id == 0 || FindAdminSessionLocked(id) != nullptr);
    auto session = std::make_unique<TAdminSession>(id);
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. The session
    // object itself does not move, so the pointer stays valid.
    TAdminSession* s = session.get();
    adminSessions_.push_back(std::move(session));
    BindAdmin(*s, thread);
    return s;
}

// Name and count flag change together under the lock. The caller must already have passed
// CheckUserMaxConnections, since UserCounted makes UnbindAdmin call DisconnectUser for this name
// later.
void TDataServer::LoginAdminSession(TAdminSession& session, const std::string& userName) {
    std::lock_guard lock(adminSessionsLock_);
    session.UserName = userName;
    session.UserCounted = true;
}

// Binds an existing session to a new connection. It returns 0 on success, QDB_REMOTECONNECT when
// the session does not match or does not become free in time, and QDB_REMOTEMAXCONNECT when the
// user is at the limit. The session may still be tied to its former connection, so the method
// polls until that one lets go.
uint16_t TDataServer::ReconnectAdminSession(TBaseThread& thread, uint32_t sessionID,
                                            const std::array<uint8_t, kSessionKeySize>& key) {
    // The deadline is fixed once, outside the loop. With a timeout of 60 seconds and a pause of
    // 200 ms, that allows about 300 rounds. A steady clock keeps changes of the system time from
    // stretching or cutting the wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(ConnectionTimeout());
    for (;;) {
        std::unique_lock lock(adminSessionsLock_);
        // Looked up afresh in each round, because the session may have been removed while the lock
        // was released; a pointer kept from the round before could be dangling.
        TAdminSession* s = FindAdminSessionLocked(sessionID);
        // Everything must match: the session has a logged-in user, the key is right, and the
        // client identifier (ignoring case) and thread ID are those of the earlier connection.
        // Reconnecting asks for no password, so a session without a user name must not pass. The
        // keys are compared with sodium_memcmp, whose running time does not depend on where they
        // differ, and all mismatches give the same code.
        if (s == nullptr || s->UserName.empty() || sodium_memcmp(s->Key.data(), key.data(), key.size()) != 0 ||
            strcasecmp(s->ClientIdentifier.c_str(), thread.ClientIdentifier.c_str()) != 0 ||
            s->ClientThreadID != thread.ClientThreadID)
            return QDB_REMOTECONNECT;
        // TryLock is attempted only when the session is not connected, so no session lock is held
        // inside this branch and none has to be released before the pause.
        if (s->Connected() || !s->TryLock()) {
            // The old connection is closed only when it is idle; a request still running on it is
            // left to finish, and a later round looks again.
            if (s->Connected() && !s->Busy()) s->Thread->CloseConnection();
            // Released before sleeping, because the old connection's thread needs this same lock
            // in DisconnectAdminSession to detach itself. Holding it would make the wait
            // pointless.
            lock.unlock();
            // Stops waiting when the new connection itself has gone, or when the deadline has
            // passed.
            if (!thread.Transport().Active() || std::chrono::steady_clock::now() >= giveUp)
                return QDB_REMOTECONNECT;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        // Stays the answer if the user is at the limit. The session is then unlocked but neither
        // bound nor removed, so the client can try again later with the same ID and key.
        uint16_t result = QDB_REMOTEMAXCONNECT;
        if (configuration_->CheckUserMaxConnections(s->UserName)) {
            BindAdmin(*s, thread);
            s->UserCounted = true;
            result = 0;
        }
        s->Unlock();
        return result;
    }
}

namespace {

// Shared end of a connection for disconnecting and removing. The caller holds both
// adminSessionsLock_ and the session's own lock. Calling it again is harmless: the second time
// Thread is null and UserCounted false, so only the timestamp changes.
void UnbindAdmin(TAdminSession& session, TConfiguration& configuration) {
    if (session.Thread != nullptr) {
        // Closed while the pointer is still at hand; then both directions of the link are cleared,
        // so that neither side refers to the other.
        session.Thread->CloseConnection();
        session.Thread->BindSession(nullptr);
        session.Thread = nullptr;
    }
    session.LastConnectedOn = vcl::Now();
    session.ConnectAddress.clear();
    session.IsEncrypted = false;
    // The flag pairs one DisconnectUser with one counted login or reconnect. A session that is
    // disconnected first and removed later would otherwise lower the user's count twice.
    if (session.UserCounted) {
        configuration.DisconnectUser(session.UserName);
        session.UserCounted = false;
    }
}

}  // namespace

// Detaches a session from its connection but keeps it in the list for a later reconnect, provided
// a user had logged in. A non-null boundTo restricts this to a session still bound to that very
// thread. Returns false when the session is no longer listed or is bound elsewhere.
bool TDataServer::DisconnectAdminSession(TAdminSession* session, const TBaseThread* boundTo) {
    for (;;) {
        std::unique_lock lock(adminSessionsLock_);
        // The pointer is only compared, not dereferenced, until it has been found in the list,
        // since another thread may already have destroyed the session.
        auto it = std::find_if(adminSessions_.begin(), adminSessions_.end(),
                               [&](auto& s) { return s.get() == session; });
        if (it == adminSessions_.end()) return false;
        // Between the lookup in AdminConnectionEnded and this point the session may have been
        // taken over by a new connection, which must not be cut off on behalf of the old one.
        if (boundTo != nullptr && session->Thread != boundTo) return false;
        // Someone else is using the session. The list lock is released during the pause so that
        // others can proceed, and the search starts over because the iterator and the session may
        // be invalid afterwards. There is no time limit here, unlike in ReconnectAdminSession.
        if (!session->TryLock()) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        UnbindAdmin(*session, *configuration_);
        session->Unlock();
        // Without a user name the session could never pass the checks of ReconnectAdminSession, so
        // keeping it would serve nothing. It is unlocked first, as erasing destroys it.
        if (session->UserName.empty()) adminSessions_.erase(it);
        return true;
    }
}

// Detaches the session and deletes it whatever its state, so it cannot be reconnected. It waits
// for the session's lock in the same way as DisconnectAdminSession. After a true result the
// caller's pointer is dangling.
bool TDataServer::RemoveAdminSession(TAdminSession* session) {
    for (;;) {
        std::unique_lock lock(adminSessionsLock_);
        auto it = std::find_if(adminSessions_.begin(), adminSessions_.end(),
                               [&](auto& s) { return s.get() == session; });
        if (it == adminSessions_.end()) return false;
        if (!session->TryLock()) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        UnbindAdmin(*session, *configuration_);
        // Cleared only after UnbindAdmin, which needs the name for DisconnectUser.
        session->UserName.clear();
        session->Unlock();
        adminSessions_.erase(it);
        return true;
    }
}

// Called for a connection that has ended. It repeats until no session refers to the thread, so the
// thread object is not left behind as a stale pointer in any session. If the session found was
// rebound in the meantime, DisconnectAdminSession returns false and the next search simply finds
// nothing.
void TDataServer::AdminConnectionEnded(TBaseThread& thread) {
    for (;;) {
        TAdminSession* session = nullptr;
        {
            // This lock must be gone before DisconnectAdminSession takes the same one, hence the
            // inner block.
            std::lock_guard lock(adminSessionsLock_);
            for (const auto& s : adminSessions_)
                if (s->Thread == &thread) session = s.get();
        }
        if (session == nullptr) return;
        DisconnectAdminSession(session, &thread);
    }
}

// Counts every listed session: connected ones, those not yet logged in, and those kept for a
// reconnect.
int TDataServer::GetAdminSessionCount() {
    std::lock_guard lock(adminSessionsLock_);
    return static_cast<int>(adminSessions_.size());
}

// --- Requests of the administration listener -----------------------------------------------

void TDataServer::RegisterAdminHandlers() {
    auto& h = adminHandlers_;

    // First request of a new connection. All refusals come before ConnectAdminSession, so a
    // rejected client leaves no session in the list.
    h[REQUEST_CONNECTPARAMS] = [this](TBaseThread& t) {
        const int64_t version = t.Codec.UnpackCurrency();
        t.Codec.PeerVersion = version;
        t.Codec.IsEncrypted = t.Codec.UnpackBool();
        t.ClientIdentifier = t.Codec.UnpackString();
        t.ClientThreadID = t.Codec.UnpackU32();
        // Integer division yields the major version: 40900 / 10000 is 4 and passes, 50000 / 10000
        // is 5 and is refused.
        if (version / 10000 != kClientMajorVersion)
            return Refuse(t, QDB_REMOTEVERSION, leVersionMismatch, "Connection rejected, incorrect client version");
        // Whatever the main listener allows, administration is never in the clear.
        if (!t.Codec.IsEncrypted)
            return Refuse(t, QDB_REMOTEENCRYPTREQ, leEncryptionMismatch,
                          "Admin connection rejected, encrypted connection required");
        if (!configuration_->CheckIPAddress(t.RemoteAddress))
            return Refuse(t, QDB_REMOTEADDRESSBLOCK, leAddressBlock, "Admin connection rejected, address is blocked");
        TAdminSession* session = ConnectAdminSession(t);
        // The client needs this ID and the key packed below to reconnect later. The order of the
        // items is part of the protocol.
        t.Codec.PackHandle(session->SessionID);
        t.Codec.PackCurrency(kServerEngineVersion);
        // Only clients from 42300 on get this extra item. An older one would take it for the
        // product string that follows.
        if (version >= 42300) t.Codec.PackI32(4);
        t.Codec.PackString(kProductString);
        t.Codec.Pack(session->Key.data(), static_cast<uint32_t>(session->Key.size()));
        t.Log(lcInformation, leConnect, "Admin connection accepted");
        return true;
    };

    // Takes up an earlier session on a new connection, with the session key in place of a login.
    // The item order differs from CONNECTPARAMS: the session ID comes straight after the version
    // and the key is last.
    h[REQUEST_RECONNECT] = [this](TBaseThread& t) {
        t.Codec.PeerVersion = t.Codec.UnpackCurrency();
        const uint32_t sessionID = t.Codec.UnpackU32();
        t.Codec.IsEncrypted = t.Codec.UnpackBool();
        t.ClientIdentifier = t.Codec.UnpackString();
        t.ClientThreadID = t.Codec.UnpackU32();
        std::array<uint8_t, kSessionKeySize> key{};
        if (t.Codec.RemainingItemBytes() > 0) {
            const TWireItem item = t.Codec.Unpack();
            // Copied only when the length is exactly that of a key, so an item of another size can
            // neither overrun the array nor fill part of it.
            if (item.Length == key.size()) std::memcpy(key.data(), item.Data, key.size());
        }
        if (!t.Codec.IsEncrypted)
            return Refuse(t, QDB_REMOTEENCRYPTREQ, leEncryptionMismatch,
                          "Admin re-connection rejected, encrypted connection required");
        if (!configuration_->CheckIPAddress(t.RemoteAddress))
            return Refuse(t, QDB_REMOTEADDRESSBLOCK, leAddressBlock,
                          "Admin re-connection rejected, address is blocked");
        // Reconnects go through the same attempt counting as logins, with an empty user name, so
        // here only the address tells the attempts apart. Once begun, an attempt must be ended on
        // every path, which is why the exception is caught, recorded as a failure and rethrown.
        if (!BeginLoginAttempt({}, t.RemoteAddress))
            return Refuse(t, QDB_REMOTECONNECT, leNoSession, "Admin re-connection rejected, too many failed attempts");
        uint16_t result = QDB_REMOTECONNECT;
        try {
            result = ReconnectAdminSession(t, sessionID, key);
        } catch (...) {
            EndLoginAttempt({}, t.RemoteAddress, false);
            throw;
        }
        // Reaching the connection limit still counts as a success here, because the key was right.
        // Running out of time while waiting for the old connection counts as a failure, since it
        // returns the same code as a wrong key.
        EndLoginAttempt({}, t.RemoteAddress, result != QDB_REMOTECONNECT);
        if (result == QDB_REMOTECONNECT)
            return Refuse(t, QDB_REMOTECONNECT, leNoSession,
                          "Admin re-connection rejected, session not found");
        if (result != 0) return Refuse(t, result, leMaxConnect, "Connection rejected, max user connections reached");
        ConnectionLoggedIn(t);
        t.Log(lcInformation, leReconnect, "Admin re-connection accepted");
        return true;
    };

    // Steps in order: one login per session, a turn for the password check, the attempt count, the
    // password, the administrator right and last the connection limit. Several refusals share one
    // log text, but the codes differ.
    h[REQUEST_LOGIN] = [this](TBaseThread& t) {
        const uint32_t length = t.Codec.UnpackU32();
        // The length comes from the client, so it is capped at kMaxLoginBlockSize before the block
        // is read.
        const std::vector<uint8_t> block = t.Codec.UnpackBlock(std::min<uint32_t>(length, kMaxLoginBlockSize));
        std::string user, password;
        const bool parsed = t.Codec.ParseLoginBlock(block.data(), block.size(), user, password);
        TAdminSession& session = AdminOf(t);
        // A second login would replace the name while the first user is still counted, and
        // UnbindAdmin would then release the wrong one.
        if (!session.UserName.empty())
            return Refuse(t, QDB_REMOTEINVLOGIN, leInvalidLogin, "Invalid admin login");
        // Held by scope until the handler returns, so it also covers the password check below. A
        // refusal here comes before BeginLoginAttempt and does not count as a failed attempt.
        const TPasswordCheckTurn turn(PasswordChecks());
        if (!turn.Taken())
            return Refuse(t, QDB_REMOTENOLOGIN, leLoginDenied,
                          "Admin login refused, too many logins under way");
        if (!BeginLoginAttempt(user, t.RemoteAddress))
            return Refuse(t, QDB_REMOTEINVLOGIN, leInvalidLogin, "Invalid admin login");
        bool valid = false;
        try {
            // A block that could not be parsed skips the password check but is still recorded as a
            // failed attempt, and gets the same answer as a wrong password.
            valid = parsed && configuration_->LoginUser(user, password);
        } catch (...) {
            EndLoginAttempt(user, t.RemoteAddress, false);
            throw;
        }
        EndLoginAttempt(user, t.RemoteAddress, valid);
        if (!valid) return Refuse(t, QDB_REMOTEINVLOGIN, leInvalidLogin, "Invalid admin login");
        // Tested only after the password, so the distinct code for a user who is not an
        // administrator goes only to someone who knew that password. The attempt has already been
        // recorded as successful.
        if (!configuration_->CheckForAdministrator(user))
            return Refuse(t, QDB_REMOTENOTADMIN, leInvalidLogin, "Invalid admin login");
        // Comes last, because UserCounted is set right after it in LoginAdminSession. A refusal
        // further down would leave a counted user with no session to release it.
        if (!configuration_->CheckUserMaxConnections(user))
            return Refuse(t, QDB_REMOTEMAXCONNECT, leMaxConnect, "Connection rejected, max user connections reached");
        LoginAdminSession(session, user);
        ConnectionLoggedIn(t);
        t.Log(lcInformation, leLogin, "Admin login");
        return true;
    };

    h[REQUEST_LOGOUT] = [this](TBaseThread& t) {
        // Logout may arrive without a session, in which case the connection is simply closed.
        auto* session = dynamic_cast<TAdminSession*>(t.Session);
        if (session == nullptr) {
            t.CloseConnection();
            return true;
        }
        // Logged first: RemoveAdminSession unbinds the thread and destroys the session, so the
        // pointer must not be used after it.
        t.Log(lcInformation, leLogout, "Logout");
        RemoveAdminSession(session);
        t.CloseConnection();
        return true;
    };

    // Accepted without reading or changing anything.
    h[REQUEST_SESSIONPARAMS] = [](TBaseThread&) { return true; };

    // --- Users ---
    h[REQUEST_GETUSERNAMES] = [this](TBaseThread& t) {
        std::vector<std::string> names;
        configuration_->GetUserList(names);
        PackNames(t, names);
        return true;
    };
    // Shared by ADDUSER and MODIFYUSER, which carry the same items. A false result from the
    // configuration is reported as a duplicate when adding and as an unknown user when modifying.
    // Only adding refuses an empty name up front.
    auto addOrModifyUser = [this](TBaseThread& t, bool add) {
        const std::string user = t.Codec.UnpackString();
        if (add && user.empty()) Fail(*this, QDB_REMOTEINVUSER, user);
        const std::string password = t.Codec.UnpackString();
        const std::string description = t.Codec.UnpackString();
        const bool admin = t.Codec.UnpackBool();
        // The item is read only if the client sends it. At 40900 it is unpacked; at 40899 nothing
        // is read and 100 is used.
        const uint16_t maxConnections = t.ClientVersion() >= kVersionUserMaxConnections ? t.Codec.UnpackU16()
                                                                                         : kDefaultUserMaxConnections;
        const bool done = add ? configuration_->AddUser(user, password, description, admin, maxConnections)
                              : configuration_->ModifyUser(user, password, description, admin, maxConnections);
        if (!done) Fail(*this, add ? QDB_REMOTEDUPUSER : QDB_REMOTENOUSER, user);
        return true;
    };
    // The helper is captured by value because it is a local of this function, and the handlers
    // live on in the table after it returns.
    h[REQUEST_ADDUSER] = [addOrModifyUser](TBaseThread& t) { return addOrModifyUser(t, true); };
    h[REQUEST_MODIFYUSER] = [addOrModifyUser](TBaseThread& t) { return addOrModifyUser(t, false); };
    h[REQUEST_DELETEUSER] = [this](TBaseThread& t) {
        const std::string user = t.Codec.UnpackString();
        if (!configuration_->DeleteUser(user)) Fail(*this, QDB_REMOTENOUSER, user);
        return true;
    };
    h[REQUEST_GETUSER] = [this](TBaseThread& t) {
        const std::string user = t.Codec.UnpackString();
        std::string password, description;
        bool admin = false;
        uint16_t maxConnections = 0;
        if (!configuration_->GetUser(user, password, description, admin, maxConnections))
            Fail(*this, QDB_REMOTENOUSER, user);
        // The password item stays, for the clients that read it, but is always empty.
        t.Codec.PackString("");
        t.Codec.PackString(description);
        t.Codec.PackBool(admin);
        // Same version limit as when reading, so older clients do not meet an item they do not
        // expect.
        if (t.ClientVersion() >= kVersionUserMaxConnections) t.Codec.PackU16(maxConnections);
        return true;
    };

    // --- Databases ---
    h[REQUEST_GETDBNAMES] = [this](TBaseThread& t) {
        std::vector<std::string> names;
        configuration_->GetDatabaseList(t.GetSessionUserName(), false, names);
        PackNames(t, names);
        return true;
    };
    auto addOrModifyDatabase = [this](TBaseThread& t, bool add) {
        const std::string database = t.Codec.UnpackString();
        if (add && IsReservedDatabaseName(database)) Fail(*this, QDB_REMOTEINVDB, {}, database);
        const std::string description = t.Codec.UnpackString();
        const std::string directory = t.Codec.UnpackString();
        // Tells the two kinds of failure apart: true means the directory was the trouble and gives
        // QDB_REMOTEINVDB; false means the name was, already taken when adding or unknown when
        // modifying.
        bool directoryFailed = false;
        const bool done = add ? configuration_->AddDatabase(database, description, directory, directoryFailed)
                              : configuration_->ModifyDatabase(database, description, directory, directoryFailed);
        if (!done)
            Fail(*this, directoryFailed ? QDB_REMOTEINVDB : (add ? QDB_REMOTEDUPDB : QDB_REMOTENODB), {}, database);
        return true;
    };
    h[REQUEST_ADDDB] = [addOrModifyDatabase](TBaseThread& t) { return addOrModifyDatabase(t, true); };
    h[REQUEST_MODIFYDB] = [addOrModifyDatabase](TBaseThread& t) { return addOrModifyDatabase(t, false); };
    h[REQUEST_DELETEDB] = [this](TBaseThread& t) {
        const std::string database = t.Codec.UnpackString();
        if (!configuration_->DeleteDatabase(database)) Fail(*this, QDB_REMOTENODB, {}, database);
        return true;
    };
    h[REQUEST_GETDB] = [this](TBaseThread& t) {
        const std::string database = t.Codec.UnpackString();
        std::string description, directory;
        if (!configuration_->GetDatabase(database, description, directory))
            Fail(*this, QDB_REMOTENODB, {}, database);
        t.Codec.PackString(description);
        t.Codec.PackString(directory);
        return true;
    };
    h[REQUEST_GETDBUSERNAMES] = [this](TBaseThread& t) {
        const std::string database = t.Codec.UnpackString();
        std::vector<std::string> names;
        if (!configuration_->GetDatabaseUserList(database, names)) Fail(*this, QDB_REMOTENODB, {}, database);
        PackNames(t, names);
        return true;
    };
    // Asks for the database and throws the details away. The database user requests call it first,
    // so that a missing database is reported as such and not as a duplicate or missing user.
    auto databaseExists = [this](const std::string& database) {
        std::string description, directory;
        return configuration_->GetDatabase(database, description, directory);
    };
    h[REQUEST_ADDDBUSER] = [this, databaseExists](TBaseThread& t) {
        const std::string database = t.Codec.UnpackString();
        const std::string user = t.Codec.UnpackString();
        if (user.empty()) Fail(*this, QDB_REMOTEINVDBUSER, user, database);
        const uint32_t rights = t.Codec.UnpackU32();
        // After this check a false result from AddDatabaseUser is reported as a duplicate entry.
        if (!databaseExists(database)) Fail(*this, QDB_REMOTENODB, {}, database);
        if (!configuration_->AddDatabaseUser(database, user, rights)) Fail(*this, QDB_REMOTEDUPDBUSER, user, database);
        return true;
    };
    h[REQUEST_MODIFYDBUSER] = [this, databaseExists](TBaseThread& t) {
        const std::string database = t.Codec.UnpackString();
        const std::string user = t.Codec.UnpackString();
        const uint32_t rights = t.Codec.UnpackU32();
        if (!databaseExists(database)) Fail(*this, QDB_REMOTENODB, {}, database);
        if (!configuration_->ModifyDatabaseUser(database, user, rights))
            Fail(*this, QDB_REMOTENODBUSER, user, database);
        return true;
    };
    h[REQUEST_DELETEDBUSER] = [this, databaseExists](TBaseThread& t) {
        const std::string database = t.Codec.UnpackString();
        const std::string user = t.Codec.UnpackString();
        if (!databaseExists(database)) Fail(*this, QDB_REMOTENODB, {}, database);
        if (!configuration_->DeleteDatabaseUser(database, user)) Fail(*this, QDB_REMOTENODBUSER, user, database);
        return true;
    };
    h[REQUEST_GETDBUSER] = [this, databaseExists](TBaseThread& t) {
        const std::string database = t.Codec.UnpackString();
        const std::string user = t.Codec.UnpackString();
        if (!databaseExists(database)) Fail(*this, QDB_REMOTENODB, {}, database);
        uint32_t rights = 0;
        if (!configuration_->GetDatabaseUser(database, user, rights)) Fail(*this, QDB_REMOTENODBUSER, user, database);
        t.Codec.PackU32(rights);
        return true;
    };

    // --- Procedures ---
    h[REQUEST_GETPROCNAMES] = [this](TBaseThread& t) {
        std::vector<std::string> names;
        configuration_->GetProcedureList(t.GetSessionUserName(), true, names);
        PackNames(t, names);
        return true;
    };
    // Same scheme as for users: one body for both requests, with the error code chosen by the add
    // flag.
    auto addOrModifyProcedure = [this](TBaseThread& t, bool add) {
        const std::string procedure = t.Codec.UnpackString();
        if (add && procedure.empty()) Fail(*this, QDB_REMOTEINVPROC, {}, {}, procedure);
        const std::string description = t.Codec.UnpackString();
        const bool done = add ? configuration_->AddProcedure(procedure, description)
                              : configuration_->ModifyProcedure(procedure, description);
        if (!done) Fail(*this, add ? QDB_REMOTEDUPPROC : QDB_REMOTENOPROC, {}, {}, procedure);
        return true;
    };
    h[REQUEST_ADDPROC] = [addOrModifyProcedure](TBaseThread& t) { return addOrModifyProcedure(t, true); };
    h[REQUEST_MODIFYPROC] = [addOrModifyProcedure](TBaseThread& t) { return addOrModifyProcedure(t, false); };
    h[REQUEST_DELETEPROC] = [this](TBaseThread& t) {
        const std::string procedure = t.Codec.UnpackString();
        if (!configuration_->DeleteProcedure(procedure)) Fail(*this, QDB_REMOTENOPROC, {}, {}, procedure);
        return true;
    };
    h[REQUEST_GETPROC] = [this](TBaseThread& t) {
        const std::string procedure = t.Codec.UnpackString();
        std::string description;
        if (!configuration_->GetProcedure(procedure, description)) Fail(*this, QDB_REMOTENOPROC, {}, {}, procedure);
        t.Codec.PackString(description);
        return true;
    };
    h[REQUEST_GETPROCUSERNAMES] = [this](TBaseThread& t) {
        const std::string procedure = t.Codec.UnpackString();
        std::vector<std::string> names;
        if (!configuration_->GetProcedureUserList(procedure, names)) Fail(*this, QDB_REMOTENOPROC, {}, {}, procedure);
        PackNames(t, names);
        return true;
    };
    // Counterpart of databaseExists for the procedure user requests, there for the same reason.
    auto procedureExists = [this](const std::string& procedure) {
        std::string description;
        return configuration_->GetProcedure(procedure, description);
    };
    h[REQUEST_ADDPROCUSER] = [this, procedureExists](TBaseThread& t) {
        const std::string procedure = t.Codec.UnpackString();
        const std::string user = t.Codec.UnpackString();
        if (user.empty()) Fail(*this, QDB_REMOTEINVPROCUSER, user, {}, procedure);
        const uint32_t rights = t.Codec.UnpackU32();
        if (!procedureExists(procedure)) Fail(*this, QDB_REMOTENOPROC, {}, {}, procedure);
        if (!configuration_->AddProcedureUser(procedure, user, rights))
            Fail(*this, QDB_REMOTEDUPPROCUSER, user, {}, procedure);
        return true;
    };
    h[REQUEST_MODIFYPROCUSER] = [this, procedureExists](TBaseThread& t) {
        const std::string procedure = t.Codec.UnpackString();
        const std::string user = t.Codec.UnpackString();
        const uint32_t rights = t.Codec.UnpackU32();
        if (!procedureExists(procedure)) Fail(*this, QDB_REMOTENOPROC, {}, {}, procedure);
        if (!configuration_->ModifyProcedureUser(procedure, user, rights))
            Fail(*this, QDB_REMOTENOPROCUSER, user, {}, procedure);
        return true;
    };
    h[REQUEST_DELETEPROCUSER] = [this, procedureExists](TBaseThread& t) {
        const std::string procedure = t.Codec.UnpackString();
        const std::string user = t.Codec.UnpackString();
        if (!procedureExists(procedure)) Fail(*this, QDB_REMOTENOPROC, {}, {}, procedure);
        if (!configuration_->DeleteProcedureUser(procedure, user))
            Fail(*this, QDB_REMOTENOPROCUSER, user, {}, procedure);
        return true;
    };
    h[REQUEST_GETPROCUSER] = [this, procedureExists](TBaseThread& t) {
        const std::string procedure = t.Codec.UnpackString();
        const std::string user = t.Codec.UnpackString();
        if (!procedureExists(procedure)) Fail(*this, QDB_REMOTENOPROC, {}, {}, procedure);
        uint32_t rights = 0;
        if (!configuration_->GetProcedureUser(procedure, user, rights))
            Fail(*this, QDB_REMOTENOPROCUSER, user, {}, procedure);
        t.Codec.PackU32(rights);
        return true;
    };

    // --- Events ---
    h[REQUEST_GETEVENTNAMES] = [this](TBaseThread& t) {
        std::vector<std::string> names;
        configuration_->GetEventList(names);
        PackNames(t, names);
        return true;
    };
    // The name travels ahead of the values and is checked before they are unpacked. The values
    // have no LastRun, which only GETEVENT sends.
    h[REQUEST_ADDEVENT] = [this](TBaseThread& t) {
        const std::string event = t.Codec.UnpackString();
        if (event.empty()) Fail(*this, QDB_REMOTEINVEVENT, {}, {}, {}, event);
        TConfigEventValues values;
        UnpackEvent(t.Codec, values);
        if (!configuration_->AddEvent(event, values)) Fail(*this, QDB_REMOTEDUPEVENT, {}, {}, {}, event);
        return true;
    };
    h[REQUEST_MODIFYEVENT] = [this](TBaseThread& t) {
        const std::string event = t.Codec.UnpackString();
        TConfigEventValues values;
        UnpackEvent(t.Codec, values);
        if (!configuration_->ModifyEvent(event, values)) Fail(*this, QDB_REMOTENOEVENT, {}, {}, {}, event);
        return true;
    };
    h[REQUEST_DELETEEVENT] = [this](TBaseThread& t) {
        const std::string event = t.Codec.UnpackString();
        if (!configuration_->DeleteEvent(event)) Fail(*this, QDB_REMOTENOEVENT, {}, {}, {}, event);
        return true;
    };
    h[REQUEST_GETEVENT] = [this](TBaseThread& t) {
        const std::string event = t.Codec.UnpackString();
        TConfigEventValues values;
        if (!configuration_->GetEvent(event, values)) Fail(*this, QDB_REMOTENOEVENT, {}, {}, {}, event);
        PackEvent(t.Codec, values);
        return true;
    };

    // --- Global settings ---
    h[REQUEST_MODIFYCONFIG] = [this](TBaseThread& t) {
        TConfigServerValues v;
        v.DenyLogins = t.Codec.UnpackBool();
        v.MaxConnections = t.Codec.UnpackU16();
        // Raises small values without an error: 30 is stored as 60, while 90 stays 90. A client
        // sees the stored value only by reading the configuration back.
        v.ConnectionTimeout = std::max(t.Codec.UnpackU16(), kMinConnectionTimeout);
        v.DeadSessionInterval = t.Codec.UnpackU16();
        v.DeadSessionExpires = t.Codec.UnpackU16();
        v.MaxDeadSessions = t.Codec.UnpackU16();
        v.TempDirectory = t.Codec.UnpackString();
        // Allowed addresses come first, then blocked ones, each as a count followed by the
        // strings, which is the form PackNames writes.
        for (auto* list : {&v.AllowedAddresses, &v.BlockedAddresses}) {
            const uint32_t count = t.Codec.UnpackCount(0);
            for (uint32_t i = 0; i < count; ++i) list->push_back(t.Codec.UnpackString());
        }
        // The dead-session check reads its interval from the configuration each round.
        configuration_->ModifyServer(v);
        return true;
    };
    h[REQUEST_GETCONFIG] = [this](TBaseThread& t) {
        TConfigServerValues v;
        configuration_->GetServer(v);
        t.Codec.PackBool(v.DenyLogins);
        t.Codec.PackU16(v.MaxConnections);
        t.Codec.PackU16(v.ConnectionTimeout);
        t.Codec.PackU16(v.DeadSessionInterval);
        t.Codec.PackU16(v.DeadSessionExpires);
        t.Codec.PackU16(v.MaxDeadSessions);
        t.Codec.PackString(v.TempDirectory);
        PackNames(t, v.AllowedAddresses);
        PackNames(t, v.BlockedAddresses);
        return true;
    };

    // --- Log, listeners and statistics ---
    h[REQUEST_GETLOGCOUNT] = [this](TBaseThread& t) {
        t.Codec.PackI32(GetLogCount());
        return true;
    };
    h[REQUEST_GETLOGRECORD] = [this](TBaseThread& t) {
        // The record goes out as one raw block of its own size; the client has to know its layout.
        const TDataLogRecord record = GetLogRecord(t.Codec.UnpackI32());
        t.Codec.Pack(record.data(), static_cast<uint32_t>(record.size()));
        return true;
    };
    h[REQUEST_GETSERVERNAME] = [this](TBaseThread& t) {
        t.Codec.PackString(settings_.ServerName);
        return true;
    };
    h[REQUEST_GETSERVERDESC] = [this](TBaseThread& t) {
        t.Codec.PackString(settings_.ServerDescription);
        return true;
    };
    h[REQUEST_STARTSERVER] = [this](TBaseThread&) {
        StartMainServer();
        return true;
    };
    h[REQUEST_STOPSERVER] = [this](TBaseThread&) {
        StopMainServer();
        return true;
    };
    h[REQUEST_GETUPTIME] = [this](TBaseThread& t) {
        t.Codec.PackI64(GetUpTime());
        return true;
    };
    h[REQUEST_GETMEMORYUSAGE] = [this](TBaseThread& t) {
        t.Codec.PackDouble(GetMemoryUsage());
        return true;
    };
    h[REQUEST_GETMAINPORT] = [this](TBaseThread& t) {
        // A port setting of 0 means none was fixed, so the value of MainPort() is sent instead. A
        // setting of 5000 is sent as it is. The administration port below follows the same rule.
        t.Codec.PackI32(settings_.MainPort != 0 ? settings_.MainPort : MainPort());
        return true;
    };
    h[REQUEST_GETADMINPORT] = [this](TBaseThread& t) {
        t.Codec.PackI32(settings_.AdminPort != 0 ? settings_.AdminPort : AdminPort());
        return true;
    };
    h[REQUEST_GETMAINADDRESS] = [this](TBaseThread& t) {
        t.Codec.PackString(settings_.MainAddress);
        return true;
    };
    h[REQUEST_GETMAINTHREADCACHESIZE] = [this](TBaseThread& t) {
        t.Codec.PackU32(static_cast<uint32_t>(settings_.MainThreadCacheSize));
        return true;
    };
    h[REQUEST_GETADMINADDRESS] = [this](TBaseThread& t) {
        t.Codec.PackString(settings_.AdminAddress);
        return true;
    };
    h[REQUEST_GETADMINTHREADCACHESIZE] = [this](TBaseThread& t) {
        t.Codec.PackU32(static_cast<uint32_t>(settings_.AdminThreadCacheSize));
        return true;
    };
    h[REQUEST_GETSESSIONS] = [this](TBaseThread& t) {
        t.Codec.PackI32(GetServerSessionCount());
        return true;
    };
    h[REQUEST_GETCONNECTEDSESSIONS] = [this](TBaseThread& t) {
        t.Codec.PackI32(GetServerConnectedSessionCount());
        return true;
    };
    h[REQUEST_GETSESSIONINFO] = [this](TBaseThread& t) {
        TServerSessionInfo info;
        // The client's number counts from 1, as in GetServerSessionInfo. The found flag always
        // goes first, and nothing follows it when it is false, so a client can step through the
        // numbers until it reads false.
        const bool found = GetServerSessionInfo(t.Codec.UnpackI32(), info);
        t.Codec.PackBool(found);
        if (!found) return true;
        t.Codec.PackU32(info.SessionID);
        t.Codec.PackDouble(info.CreatedOn);
        t.Codec.PackDouble(info.LastConnectedOn);
        t.Codec.PackString(info.UserName);
        t.Codec.PackString(info.ConnectAddress);
        t.Codec.PackBool(info.IsEncrypted);
        t.Codec.PackString(info.LastConnectAddress);
        return true;
    };
    h[REQUEST_DISCONNECTSESSION] = [this](TBaseThread& t) {
        // An unknown session ID is not an error here: the answer is just false. REMOVESESSION
        // behaves the same way.
        t.Codec.PackBool(DisconnectServerSessionByID(t.Codec.UnpackU32()));
        return true;
    };
    h[REQUEST_REMOVESESSION] = [this](TBaseThread& t) {
        t.Codec.PackBool(RemoveServerSessionByID(t.Codec.UnpackU32()));
        return true;
    };
    h[REQUEST_GETDATETIME] = [](TBaseThread& t) {
        t.Codec.PackDouble(vcl::Now());
        return true;
    };
    h[REQUEST_GETUTCDATETIME] = [this](TBaseThread& t) {
        t.Codec.PackDouble(GetUTCDateTime());
        return true;
    };

    // A user who stopped being an administrator (or was deleted) since logging in
    // administers nothing more.
    for (auto& [code, handler] : h) {
        if (IsPreSessionRequest(code) || code == REQUEST_LOGIN || code == REQUEST_SESSIONPARAMS) continue;
        // The original handler is moved into the new one before the table entry is overwritten.
        // The right is looked up on every request rather than remembered from the login, so
        // withdrawing it takes effect with the user's next request, even on an open connection.
        handler = [this, inner = std::move(handler)](TBaseThread& t) {
            const std::string user = t.GetSessionUserName();
            if (!configuration_->CheckForAdministrator(user)) Fail(*this, QDB_REMOTENOTADMIN, user);
            return inner(t);
        };
    }
}

}  // namespace qdb
