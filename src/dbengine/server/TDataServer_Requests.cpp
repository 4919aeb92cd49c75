// The main listener's session, database and transaction requests.
#include <strings.h>

#include <cmath>
#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataDirectoryLocks.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/server/ServerRequestSupport.h"
#include "dbengine/server/TDataServer.h"

namespace qdb {

namespace {

constexpr const char* kRequestProductString = "QDB Server  ";  // 12 characters

// Ignores case, so every spelling of the name leads to the in-memory database.
bool IsMemoryName(const std::string& name) {
    return strcasecmp(name.c_str(), kMemoryDatabaseName) == 0;
}

// A refusal of the connection, reconnection or login requests: the bare code.
bool RefuseRequest(TBaseThread& thread, uint16_t code, TLogEventType eventType, const char* message) {
    // Starts the reply with the error code and adds no items. The false is passed on by the
    // calling handler as its own result, which sets a refusal apart from a handled request.
    thread.Codec.BeginPack(code);
    thread.Log(lcWarning, eventType, message);
    return false;
}

}  // namespace

using serverrequests::SessionOf;

// Fills the table that maps request codes to handlers. Each handler unpacks its items in the order
// the client packed them, so moving an unpack call changes the protocol. A handler returns true
// when the request was carried out and false when it was refused with a bare code.
void TDataServer::RegisterHandlers() {
    auto& h = mainHandlers_;

    h[REQUEST_CONNECTPARAMS] = [this](TBaseThread& t) {
        const int64_t version = t.Codec.UnpackCurrency();
        t.Codec.PeerVersion = version;
        t.Codec.IsEncrypted = t.Codec.UnpackBool();
        t.ClientIdentifier = t.Codec.UnpackString();
        t.ClientThreadID = t.Codec.UnpackU32();
        // Versions are whole numbers with four decimal places, so 4.23 arrives as 42300. The
        // integer division leaves the major version: 40000 to 49999 pass, and 50000 gives 5 and is
        // refused.
        if (version / 10000 != 4)
            return RefuseRequest(t, QDB_REMOTEVERSION, leVersionMismatch,
                                 "Connection rejected, incorrect client version");
        if (settings_.EncryptedOnly && !t.Codec.IsEncrypted)
            return RefuseRequest(t, QDB_REMOTEENCRYPTREQ, leEncryptionMismatch,
                                 "Connection rejected, encrypted connection required");
        if (!CheckMaxConnections())
            return RefuseRequest(t, QDB_REMOTEMAXCONNECT, leMaxConnect,
                                 "Connection rejected, max connections reached");
        if (!configuration_->CheckIPAddress(t.RemoteAddress))
            return RefuseRequest(t, QDB_REMOTEADDRESSBLOCK, leAddressBlock,
                                 "Connection rejected, address is blocked");
        // The session is created only after all the checks, so a refusal above has nothing to
        // undo.
        TServerSession* session = ConnectServerSession(t);
        // What the engine returns here stays with the session and is handed back to it at login
        // and at reconnection.
        session->UserData = DataEngine().ServerConnect(session->IsEncrypted, session->ConnectAddress);
        t.Codec.PackHandle(session->SessionID);
        t.Codec.PackCurrency(kServerEngineVersion);
        // Sent only to clients from 4.23 on. An older client would take this extra item for the
        // product string that follows.
        if (version >= 42300) t.Codec.PackI32(4);
        t.Codec.PackString(kRequestProductString);
        // The key a reconnection must show; clients that do not know it ignore it.
        t.Codec.Pack(session->Key.data(), static_cast<uint32_t>(session->Key.size()));
        t.Log(lcInformation, leConnect, "Connection accepted");
        return true;
    };

    h[REQUEST_RECONNECT] = [this](TBaseThread& t) {
        t.Codec.PeerVersion = t.Codec.UnpackCurrency();
        const uint32_t sessionID = t.Codec.UnpackU32();
        t.Codec.IsEncrypted = t.Codec.UnpackBool();
        t.ClientIdentifier = t.Codec.UnpackString();
        t.ClientThreadID = t.Codec.UnpackU32();
        std::array<uint8_t, kSessionKeySize> key{};
        // The key item is optional. Its length must match exactly before the copy, since memcpy
        // reads that many bytes from it.
        if (t.Codec.RemainingItemBytes() > 0) {
            const TWireItem item = t.Codec.Unpack();
            if (item.Length == key.size()) std::memcpy(key.data(), item.Data, key.size());
        }
        if (settings_.EncryptedOnly && !t.Codec.IsEncrypted)
            return RefuseRequest(t, QDB_REMOTEENCRYPTREQ, leEncryptionMismatch,
                                 "Re-connection rejected, encrypted connection required");
        if (!CheckMaxConnections())
            return RefuseRequest(t, QDB_REMOTEMAXCONNECT, leMaxConnect,
                                 "Re-connection rejected, max connections reached");
        if (!configuration_->CheckIPAddress(t.RemoteAddress))
            return RefuseRequest(t, QDB_REMOTEADDRESSBLOCK, leAddressBlock, "Re-connection rejected, address is blocked");
        // A reconnection names no user, so its attempts are counted by address alone, under an
        // empty name. Each attempt begun here must be ended once, on the normal path and on the
        // exception path alike.
        if (!BeginLoginAttempt({}, t.RemoteAddress))
            return RefuseRequest(t, QDB_REMOTECONNECT, leNoSession, "Re-connection rejected, too many failed attempts");
        uint16_t result = QDB_REMOTECONNECT;
        try {
            result = ReconnectServerSession(t, sessionID, key);
        } catch (...) {
            EndLoginAttempt({}, t.RemoteAddress, false);
            throw;
        }
        // Only a session that was not found counts as a failed attempt. A refusal for too many
        // user connections means the session was found, so it does not count against the address.
        EndLoginAttempt({}, t.RemoteAddress, result != QDB_REMOTECONNECT);
        if (result == QDB_REMOTECONNECT)
            return RefuseRequest(t, QDB_REMOTECONNECT, leNoSession, "Re-connection rejected, session not found");
        if (result != 0)
            return RefuseRequest(t, result, leMaxConnect, "Connection rejected, max user connections reached");
        ConnectionLoggedIn(t);
        DataEngine().ServerReconnect(SessionOf(t).IsEncrypted, SessionOf(t).ConnectAddress, SessionOf(t).UserData);
        t.Log(lcInformation, leReconnect, "Re-connection accepted");
        return true;
    };

    h[REQUEST_LOGIN] = [this](TBaseThread& t) {
        const uint32_t length = t.Codec.UnpackU32();
        // The length comes from the client, so it is capped before it decides how much is read.
        const std::vector<uint8_t> block = t.Codec.UnpackBlock(std::min<uint32_t>(length, kMaxLoginBlockSize));
        std::string user, password;
        // A block that cannot be parsed is not refused at once. It goes on as a failed login, is
        // counted as one and gets the same code as a wrong password.
        const bool parsed = t.Codec.ParseLoginBlock(block.data(), block.size(), user, password);
        TServerSession& session = SessionOf(t);
        // A session can log in only once; changing the user takes a new session.
        if (!session.UserName.empty())
            return RefuseRequest(t, QDB_REMOTEINVLOGIN, leInvalidLogin, "Invalid login, session already logged in");
        if (configuration_->DenyLogins()) return RefuseRequest(t, QDB_REMOTENOLOGIN, leLoginDenied, "Login denied");
        // The turn is held until the handler returns and limits how many password checks run side
        // by side. It is taken before the attempt is begun, so a client turned away for lack of a
        // turn is not charged with a failed attempt.
        const TPasswordCheckTurn turn(passwordChecks_);
        if (!turn.Taken())
            return RefuseRequest(t, QDB_REMOTENOLOGIN, leLoginDenied,
                                 "Login refused, too many logins under way");
        // The slot is taken before the slow password check, so tries sent at once
        // cannot all pass before the first failure counts.
        if (!BeginLoginAttempt(user, t.RemoteAddress))
            return RefuseRequest(t, QDB_REMOTEINVLOGIN, leInvalidLogin, "Invalid login, too many failed attempts");
        bool valid = false;
        try {
            // Because of the short circuit, LoginUser is not called with names from a block that
            // failed to parse.
            valid = parsed && configuration_->LoginUser(user, password);
        } catch (...) {
            // An error in the check counts as a failure. Without this call the attempt begun above
            // would stay open.
            EndLoginAttempt(user, t.RemoteAddress, false);
            throw;
        }
        EndLoginAttempt(user, t.RemoteAddress, valid);
        if (!valid) {
            t.Codec.BeginPack(QDB_REMOTEINVLOGIN);
            // The user name is logged only if the block was parsed; otherwise the entry has an
            // empty name.
            TConnectionLogInfo info{t.RemoteAddress, t.IsEncrypted(), parsed ? user : std::string(), t.CurrentRequest,
                                    t.ClientVersion(), 0, session.SessionID};
            LogConnectionEvent(lcWarning, leInvalidLogin, "Invalid login", info);
            return false;
        }
        if (!configuration_->CheckUserMaxConnections(user))
            return RefuseRequest(t, QDB_REMOTEMAXCONNECT, leMaxConnect,
                          "Connection rejected, max user connections reached");
        if (!LoginServerSession(session, user)) {
            // The user passed the connection check above, but the session could not be logged in,
            // so the user is disconnected in the configuration again before the refusal.
            configuration_->DisconnectUser(user);
            return RefuseRequest(t, QDB_REMOTEMAXCONNECT, leMaxConnect,
                          "Connection rejected, max connections reached");
        }
        ConnectionLoggedIn(t);
        // The engine hears of the login last, when the password, both limits and the session have
        // all been dealt with.
        DataEngine().ServerLogin(user, session.UserData);
        t.Log(lcInformation, leLogin, "Login");
        return true;
    };

    h[REQUEST_LOGOUT] = [this](TBaseThread& t) {
        auto* session = dynamic_cast<TServerSession*>(t.Session);
        // A connection without a server session has nothing to remove and is just closed.
        if (session == nullptr) {
            t.CloseConnection();
            return true;
        }
        // Logged before the session is removed, while the thread still has it; the session pointer
        // must not be used after RemoveServerSession.
        t.Log(lcInformation, leLogout, "Logout");
        RemoveServerSession(session);
        t.CloseConnection();
        return true;
    };

    // Copies the client's session settings to the engine session. Each stands in its own
    // statement, which fixes the order in which they are read.
    h[REQUEST_SESSIONPARAMS] = [](TBaseThread& t) {
        TDataSession& es = *SessionOf(t).EngineSession;
        es.SetForceBufferFlush(t.Codec.UnpackBool());
        es.SetStrictChangeDetection(t.Codec.UnpackBool());
        es.SetLockRetries(t.Codec.UnpackU8());
        es.SetLockWait(t.Codec.UnpackU16());
        es.SetLockProtocol(static_cast<TLockProtocol>(t.Codec.UnpackU8()));
        es.SetProgress(t.Codec.UnpackU16());
        return true;
    };

    h[REQUEST_GETTABLENAMES] = [](TBaseThread& t) {
        TDataDirectory* directory = SessionOf(t).FindDirectory(t.Codec.UnpackHandle());
        std::vector<std::string> names;
        directory->ListTableNames(names);
        // The number of names goes first, so the client knows how many strings to read; an empty
        // list is a single zero.
        t.Codec.PackU32(static_cast<uint32_t>(names.size()));
        for (const auto& n : names) t.Codec.PackString(n);
        return true;
    };

    h[REQUEST_OPENDATADIR] = [this](TBaseThread& t) {
        const std::string name = t.Codec.UnpackString();
        // The whole condition belongs to the test, so a client older than 4.17, or one that sends
        // no further item, gets false.
        const bool keepOpen = t.ClientVersion() >= 41700 && t.Codec.RemainingItemBytes() > 0 ? t.Codec.UnpackBool()
                                                                                              : false;
        TServerSession& session = SessionOf(t);
        std::string path;
        // Full rights hold only for the in-memory database, which belongs to this session alone.
        // For any other name they are replaced below by those the configuration gives this user.
        uint32_t rights = kAllDatabaseRights;
        if (IsMemoryName(name)) {
            // Bound to the server's own identity of the session, never to a name the
            // client sent, so no client reaches another's in-memory tables.
            path = "session" + std::to_string(session.SessionID);
        } else {
            // The lookup takes the user as well as the name and supplies the path, so the client
            // never names a location on disk itself.
            if (!configuration_->CheckForDatabase(session.UserName, name, path))
                RaiseEngineError(nullptr, QDB_REMOTENODB, {}, {}, name);
            rights = configuration_->GetDatabaseRights(session.UserName, name);
        }
        auto* base = session.EngineSession->OpenDataDirectory(name, path, keepOpen, false, true);
        auto* directory = dynamic_cast<TDataDirectory*>(base);
        if (directory == nullptr) RaiseEngineError(nullptr, QDB_REMOTENODB, {}, {}, name);
        // Kept on the directory so that later requests can be checked against it without asking
        // the configuration again. A change of rights there does not reach a database that is
        // already open.
        directory->Rights = static_cast<int32_t>(rights);
        t.Codec.PackHandle(session.AddDirectory(directory));
        // Tells the client whether the database is read-only; a directory without a lock file
        // reports false.
        t.Codec.PackBool(directory->LockFile() != nullptr && directory->LockFile()->ReadOnly());
        return true;
    };

    h[REQUEST_CLOSEDATADIR] = [](TBaseThread& t) {
        TServerSession& session = SessionOf(t);
        const uint32_t handle = t.Codec.UnpackHandle();
        TDataDirectory* directory = session.FindDirectory(handle);
        // The order matters: cursors are built on a reference to the directory, so they must go
        // before it is closed. The handle is removed in between, so it no longer leads to a
        // directory that is being closed.
        session.Handles.FreeCursorsOf(handle);
        session.RemoveDirectory(handle);
        session.EngineSession->CloseDataDirectory(directory, true);
        return true;
    };

    // Passwords belong to the engine session, not to one database. GetDataHeader later searches
    // them for the one that fits an encrypted table.
    h[REQUEST_ADDPASSWORD] = [](TBaseThread& t) {
        SessionOf(t).EngineSession->AddPassword(t.Codec.UnpackString());
        return true;
    };
    h[REQUEST_DELPASSWORD] = [](TBaseThread& t) {
        SessionOf(t).EngineSession->DeletePassword(t.Codec.UnpackString());
        return true;
    };
    h[REQUEST_DELALLPASSWORDS] = [](TBaseThread& t) {
        SessionOf(t).EngineSession->DeleteAllPasswords();
        return true;
    };

    h[REQUEST_STARTTRANS] = [](TBaseThread& t) {
        TDataDirectory* directory = SessionOf(t).FindDirectory(t.Codec.UnpackHandle());
        // Starting a transaction needs a write right, even if the client goes on to change
        // nothing.
        serverrequests::CheckWriteRight(t, *directory);
        std::vector<std::string> tables;
        if (t.ClientVersion() >= 40600 && t.Codec.RemainingItemBytes() > 0) {
            const uint32_t count = t.Codec.UnpackCount(4);
            for (uint32_t i = 0; i < count; ++i) tables.push_back(t.Codec.UnpackString());
        }
        // An empty list is passed as null, so a client that sends no list and one that sends a
        // count of zero are treated alike.
        directory->StartTransaction(true, tables.empty() ? nullptr : &tables);
        return true;
    };
    h[REQUEST_COMMITTRANS] = [](TBaseThread& t) {
        TDataDirectory* directory = SessionOf(t).FindDirectory(t.Codec.UnpackHandle());
        // Its value is not used, but it must be read, or the next call would take this item for
        // forceFlush.
        t.Codec.UnpackBool();  // end of transaction: a commit always ends it
        const bool forceFlush = t.Codec.UnpackBool();
        uint64_t requestID = 0;
        // If the reply to a commit was lost, the client sends it again. The transaction is over by
        // then, so the stored reply is given and no second commit is tried.
        if (serverrequests::ReplayApplied(t, requestID)) return true;
        directory->CommitTransaction(forceFlush, true, true);
        // Reached only when the commit did not throw, so a failed commit can be sent again and is
        // really tried.
        serverrequests::RememberApplied(t, requestID);
        return true;
    };
    // Carries no request id, so unlike a commit, a resent rollback is run again.
    h[REQUEST_ROLLBACKTRANS] = [](TBaseThread& t) {
        SessionOf(t).FindDirectory(t.Codec.UnpackHandle())->RollbackTransaction(true);
        return true;
    };

    h[REQUEST_GETDBNAMES] = [this](TBaseThread& t) {
        std::vector<std::string> names;
        // The list is made for the session's own user; the request itself names none.
        configuration_->GetDatabaseList(t.GetSessionUserName(), true, names);
        t.Codec.PackU32(static_cast<uint32_t>(names.size()));
        for (const auto& n : names) t.Codec.PackString(n);
        return true;
    };
    h[REQUEST_GETPROCNAMES] = [this](TBaseThread& t) {
        std::vector<std::string> names;
        configuration_->GetProcedureList(t.GetSessionUserName(), true, names);
        t.Codec.PackU32(static_cast<uint32_t>(names.size()));
        for (const auto& n : names) t.Codec.PackString(n);
        return true;
    };

    h[REQUEST_GETDBUSER] = [this](TBaseThread& t) {
        const std::string database = t.Codec.UnpackString();
        const std::string user = t.Codec.UnpackString();
        const std::string own = t.GetSessionUserName();
        // Users may ask only about themselves, whatever the case of the name. Asking about someone
        // else gives the same error code as a user without an entry, so the answer does not show
        // whether the other one exists.
        if (strcasecmp(user.c_str(), own.c_str()) != 0)
            RaiseEngineError(nullptr, QDB_REMOTENODBUSER, {}, user, database);
        std::string description, directory;
        // Called to tell a missing database from a missing user. The description and directory it
        // fills in stay on the server; only the rights are sent.
        if (!configuration_->GetDatabase(database, description, directory))
            RaiseEngineError(nullptr, QDB_REMOTENODB, {}, {}, database);
        uint32_t rights = 0;
        if (!configuration_->GetDatabaseUser(database, own, rights))
            RaiseEngineError(nullptr, QDB_REMOTENODBUSER, {}, user, database);
        t.Codec.PackU32(rights);
        return true;
    };

    // Changes the password of the session's own user. Another user's name and a failed change
    // raise the same error.
    h[840] = [this](TBaseThread& t) {
        const std::string user = t.Codec.UnpackString();
        const std::string password = t.Codec.UnpackString();
        if (strcasecmp(user.c_str(), t.GetSessionUserName().c_str()) != 0 ||
            !configuration_->ModifyUserPassword(user, password))
            RaiseEngineError(nullptr, QDB_REMOTENOUSER, {}, user);
        return true;
    };
    // The groups below fill the same table, so a new request code must not be one that is already
    // taken there.
    RegisterCursorRequests(h);
    RegisterBlockRequests(h);
    RegisterBlobRequests(h);
    RegisterTableRequests(h);
    RegisterBackupRequests(h);
    RegisterSqlRequests(h, *this);
    RegisterAdminHandlers();
}

}  // namespace qdb
