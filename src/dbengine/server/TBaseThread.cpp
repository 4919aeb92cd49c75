/*
 * Runs a connection from its first message to its cleanup: ClientExecute receives a message,
 * ProcessReceive has HandleReceive build the reply in the codec, then sends it. Listener classes
 * pass their requests to RouteRequest, which checks session and user, takes the session's lock and
 * runs the handler. A handler may talk to the client in mid-request through BeginCallback,
 * SendCallback and EndCallback, in that order, while ReceiveCallback serves what arrives in
 * between. The one codec holds both the message being read and the reply being built, so the order
 * of pack, send and restore matters.
 */
#include "dbengine/server/TBaseThread.h"

#include "dbengine/components/EQDBEngineError.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/util/OSLayer.h"

namespace qdb {

namespace {

// Everyday outcomes of record work that a client handles itself: answered, not logged.
bool IsQuietError(const std::exception& error) {
    // An exception of another type is never quiet and goes to the log.
    const auto* e = dynamic_cast<const EQDBEngineError*>(&error);
    if (e == nullptr) return false;
    const uint16_t code = e->ErrorCode();
    return code == QDB_KEYVIOL || code == QDB_KEYORRECDELETED || code == QDB_NOCURRREC ||
           code == QDB_RECNOTFOUND;
}

// Holds the session's lock for one request.
class SessionLockScope {
  public:
    // With take false the scope does nothing. Requests served inside a callback need that: their
    // thread already holds the session's mutex, which is not recursive, so a second Lock would
    // deadlock.
    SessionLockScope(TBaseSession* session, bool take) : session_(take ? session : nullptr) {
        if (session_ != nullptr) session_->Lock();
    }
    ~SessionLockScope() {
        if (session_ != nullptr) session_->Unlock();
    }
    SessionLockScope(const SessionLockScope&) = delete;
    SessionLockScope& operator=(const SessionLockScope&) = delete;

  private:
    TBaseSession* session_;
};

}  // namespace

TBaseThread::TBaseThread(TServerHost& host, TWireTransport& transport, std::string remoteAddress)
    : RemoteAddress(std::move(remoteAddress)), host_(host), transport_(transport) {
    Codec.LearnPeerLevel = true;
}

TBaseThread::~TBaseThread() = default;

void TBaseThread::Log(TLogCategory category, TLogEventType eventType, std::string_view message) {
    TConnectionLogInfo info;
    info.ClientAddress = RemoteAddress;
    info.IsEncrypted = IsEncrypted();
    {
        // The check and both reads need one hold of the lock, or the session could be unbound
        // between them. The block ends before the host is called, so its logging does not run
        // under bindLock_.
        std::lock_guard lock(bindLock_);
        if (Session != nullptr && TSafeObject::IsObject(Session)) {
            info.UserName = Session->UserName;
            info.SessionID = Session->SessionID;
        }
    }
    info.RequestCode = CurrentRequest;
    info.ClientVersion = ClientVersion();
    info.ThreadID = OSGetThreadID();
    host_.LogConnectionEvent(category, eventType, message, info);
}

void TBaseThread::ClientExecute() {
    // A transport that is already closed gets neither Initialize nor Reset.
    if (!transport_.Active()) return;
    try {
        Initialize();
        while (transport_.Active()) {
            TReceiveResult result;
            try {
                result = Codec.Receive(transport_, host_.ConnectionTimeout());
            } catch (const std::exception& e) {
                Log(lcError, leNone, "Internal error receiving request [" + std::string(e.what()) + "]");
                CloseConnection();
                break;
            }
            // A timeout ends the connection just as a broken one does.
            if (result != TReceiveResult::Complete) {
                CloseConnection();
                break;
            }
            try {
                // After a failure here the closed transport ends the loop through its condition,
                // and Reset still runs.
                ProcessReceive();
            } catch (const std::exception& e) {
                Log(lcError, leNone, "Internal error processing request [" + std::string(e.what()) + "]");
                CloseConnection();
            }
        }
    } catch (const std::exception& e) {
        Log(lcError, leNone, "Internal error [" + std::string(e.what()) + "]");
    }
    // Reset is virtual and gets its own guard, so a failure in a derived cleanup is logged like
    // the others.
    try {
        Reset();
    } catch (const std::exception& e) {
        Log(lcError, leNone, "Internal error [" + std::string(e.what()) + "]");
    }
}

// Puts codec and connection fields back to the state before any request; the cipher password is
// asked of the host for every connection.
void TBaseThread::Initialize() {
    Codec.FirstRequest = true;
    Codec.IsEncrypted = false;
    Codec.CompressionLevel = 0;
    Codec.PeerVersion = 0;
    Codec.SetCipherPassword(host_.EncryptionPassword());
    BindSession(nullptr);
    CloseAfterReply = false;
    ClientIdentifier.clear();
    ClientThreadID = 0;
    CurrentRequest = 0;
}

void TBaseThread::Reset() {
    Codec.ShrinkBuffers();
    Codec.FirstRequest = false;
    CloseAfterReply = false;
}

void TBaseThread::ProcessReceive() {
    Codec.BeginUnpack();
    const uint16_t code = Codec.ReceivedCode();
    CurrentRequest = code;
    HandleReceive(code, false);
    // A ping has no reply to send, and a handler may have closed the transport itself.
    if (transport_.Active() && code != REQUEST_PING) {
        // Send comes first in the condition, so a refusal marked with CloseAfterReply still
        // reaches the client before the connection closes.
        if (!Codec.Send(transport_) || CloseAfterReply) CloseConnection();
        // Pings do not get here, so FirstRequest stays true until the first other request has been
        // dealt with.
        Codec.FirstRequest = false;
    }
    Codec.ShrinkBuffers();
}

void TBaseThread::HandleReceive(uint16_t, bool) {
    DoInvalidRequest();
}

void TBaseThread::RouteRequest(uint16_t code, bool inCallback, TListenerKind listener,
                               const TRequestHandlers& handlers) {
    // Null stands both for a code this listener does not serve and for one without a registered
    // handler; the client gets the same invalid-request reply for either.
    auto handlerOf = [&](uint16_t c) -> const TRequestHandler* {
        if (!IsServedBy(c, listener)) return nullptr;
        auto it = handlers.find(c);
        return it == handlers.end() ? nullptr : &it->second;
    };
    if (code == REQUEST_PING) return;
    // The session is taken by the request whose callback waits: it can be neither
    // replaced nor removed from inside it.
    if (inCallback && IsPreSessionRequest(code)) {
        DoInvalidRequest();
        return;
    }
    if (IsPreSessionRequest(code)) {
        const TRequestHandler* handler = handlerOf(code);
        if (handler == nullptr) {
            DoInvalidRequest();
            return;
        }
        // A connection has one session from its first request on: a second one would
        // leave the first bound to this thread, which goes when the connection ends.
        if ((code == REQUEST_CONNECTPARAMS || code == REQUEST_RECONNECT) && BoundSession() != nullptr) {
            // The refusal is a reply with an error code and no items.
            Codec.BeginPack(QDB_REMOTECONNECT);
            Codec.EndPack();
            Log(lcWarning, leNoSession, "Connection request rejected, the connection already has a session");
            CloseAfterReply = true;
            return;
        }
        const bool accepted = RunHandler(*handler);
        // A handler that threw counts as refused too, since RunHandler returns false for it. Other
        // requests of this group leave the connection open.
        if (!accepted && (code == REQUEST_CONNECTPARAMS || code == REQUEST_RECONNECT)) CloseAfterReply = true;
        return;
    }
    // Must come before the lock scope, which dereferences Session without asking IsObject.
    if (!CheckSession()) return;
    SessionLockScope lock(Session, !inCallback);
    // Login is the one request let through with an empty user name, because it is the one that
    // fills it in.
    if (code != REQUEST_LOGIN && !CheckSessionUser()) return;
    const TRequestHandler* handler = handlerOf(code);
    if (handler == nullptr) {
        DoInvalidRequest();
        return;
    }
    RunHandler(*handler);
}

bool TBaseThread::RunHandler(const TRequestHandler& handler) {
    try {
        // Code 0 marks success; a handler that packs nothing thus still yields a complete, empty
        // reply.
        Codec.BeginPack(0);
        const bool accepted = handler(*this);
        Codec.EndPack();
        return accepted;
    } catch (const std::exception& e) {
        ProcessException(e, {});
        return false;
    }
}

// Every pass waits for the full timeout again, so a client that keeps sending pings or other
// requests can stretch the wait well beyond one ConnectionTimeout.
TReceiveResult TBaseThread::ReceiveCallback() {
    while (transport_.Active()) {
        const TReceiveResult result = Codec.Receive(transport_, host_.ConnectionTimeout());
        if (result != TReceiveResult::Complete) return result;
        Codec.BeginUnpack();
        const uint16_t code = Codec.ReceivedCode();
        // Returns before any routing, which leaves the answer's items unread in the codec for the
        // code that sent the callback.
        if (code == REQUEST_CALLBACKRESPONSE) return TReceiveResult::Complete;
        HandleReceive(code, true);
        if (!transport_.Active()) return TReceiveResult::NoData;
        // A failed send closes the transport, the loop ends and the caller sees NoData.
        if (code != REQUEST_PING && !Codec.Send(transport_)) CloseConnection();
    }
    return TReceiveResult::NoData;
}

void TBaseThread::BeginCallback(uint16_t kind) {
    // Parked before BeginPack, which starts a new message in the same codec.
    Codec.SaveReply();
    Codec.BeginPack(kRemoteCallbackCode);
    Codec.PackU16(kind);
}

bool TBaseThread::SendCallback(bool expectAnswer) {
    Codec.EndPack();
    if (!Codec.Send(transport_)) {
        CloseConnection();
        return false;
    }
    // Without an expected answer the successful send alone makes the result true.
    return !expectAnswer || ReceiveCallback() == TReceiveResult::Complete;
}

// Needed after a failed or unanswered SendCallback as well, since that does not bring the parked
// reply back itself.
void TBaseThread::EndCallback() {
    Codec.RestoreReply();
}

// On false the invalid-request reply is already packed, so the caller just returns.
bool TBaseThread::CheckSession() {
    if (Session != nullptr && TSafeObject::IsObject(Session)) return true;
    DoInvalidRequest();
    return false;
}

bool TBaseThread::CheckSessionUser() {
    if (!GetSessionUserName().empty()) return true;
    DoInvalidRequest();
    return false;
}

// Returns a copy made under the lock. Empty means no session, a freed session or no login yet.
std::string TBaseThread::GetSessionUserName() const {
    std::lock_guard lock(bindLock_);
    return Session != nullptr && TSafeObject::IsObject(Session) ? Session->UserName : std::string();
}

// Swaps the pointer only: it neither frees the old session nor takes the session's own lock.
void TBaseThread::BindSession(TBaseSession* session) {
    std::lock_guard lock(bindLock_);
    Session = session;
}

TBaseSession* TBaseThread::BoundSession() const {
    std::lock_guard lock(bindLock_);
    return Session;
}

// Swallows every exception, so it can be called from catch blocks and after failed sends.
void TBaseThread::CloseConnection() {
    try {
        transport_.Close();
    } catch (...) {
        // A close that fails leaves nothing more to do.
    }
}

void TBaseThread::LogException(const std::exception& error, std::string_view additional) {
    if (IsQuietError(error)) return;
    std::string message = "Engine error [" + std::string(error.what()) + "]";
    if (!additional.empty()) message += " Additional info [" + std::string(additional) + "]";
    Log(lcError, leNone, message);
}

// Turns a failure into the reply; quiet errors skip the log but are answered all the same.
void TBaseThread::ProcessException(const std::exception& error, std::string_view additional) {
    LogException(error, additional);
    Codec.PackException(error);
    Codec.EndPack();
}

void TBaseThread::DoInvalidRequest() {
    Codec.PackInvalidRequest();
    Codec.EndPack();
}

}  // namespace qdb
