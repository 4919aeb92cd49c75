// The remote half of the engine's session: requests and replies through the
// session's link, the connection life cycle, login, reconnection and pings.
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/util/AnsiCase.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/OSLayer.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/TThreadTimer.h"
#include "platform/vcl/SysUtils.h"

namespace qdb {

namespace {

std::mutex factoryLock;
TRemoteLinkFactory& RemoteLinkFactory() {
    static TRemoteLinkFactory factory;
    return factory;
}

// Versions from which the server sends or takes optional items.
constexpr int64_t kVersionKeepTablesOpen = 41700;
constexpr int64_t kVersionBuildNumber = 42300;

uint32_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

double NowAsDateTime() {
    using namespace std::chrono;
    // Days since 30 December 1899; the Unix epoch is day 25569.
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    return 25569.0 + seconds / 86400.0;
}

std::string ClientIdentifier() {
    return OSGetComputerName() + std::to_string(OSGetProcessID());
}

}  // namespace

void SetRemoteLinkFactory(TRemoteLinkFactory factory) {
    std::lock_guard lock(factoryLock);
    RemoteLinkFactory() = std::move(factory);
}

std::unique_ptr<TRemoteLink> MakeRemoteLink() {
    std::lock_guard lock(factoryLock);
    return RemoteLinkFactory() ? RemoteLinkFactory()() : nullptr;
}

// --- Message layer ---------------------------------------------------------------------------

void TDataSession::StartRemoteRequest() {
    requestLock_.lock();
    ++requestDepth_;
}

void TDataSession::EndRemoteRequest() {
    // Only the outermost request shrinks: a reconnection inside a request must not
    // drop the request it is about to send again.
    if (--requestDepth_ == 0 && link_) link_->ShrinkBuffers();
    requestLock_.unlock();
}

uint16_t TDataSession::GetResultCode() const {
    return link_ ? link_->ReceivedCode() : 0;
}

void TDataSession::BeginPack() {
    if (!link_) RaiseCommLost();
    link_->BeginPack(requestCode_);
}

void TDataSession::Pack(const void* data, uint32_t length) {
    link_->Pack(data, length);
}

void TDataSession::PackU16(uint16_t value) {
    uint8_t b[2];
    WriteUInt16LE(b, value);
    Pack(b, 2);
}

void TDataSession::PackU32(uint32_t value) {
    uint8_t b[4];
    WriteUInt32LE(b, value);
    Pack(b, 4);
}

void TDataSession::PackI64(int64_t value) {
    uint8_t b[8];
    WriteInt64LE(b, value);
    Pack(b, 8);
}

void TDataSession::PackString(std::string_view text) {
    Pack(text.data(), uint32_t(std::min<size_t>(text.size(), 255)));
}

void TDataSession::EndPack() {
    link_->EndPack();
}

TRemoteItem TDataSession::UnpackItem() {
    if (!link_) engine_.RaiseError(QDB_UNCOMPRESS, GetRemoteLocation());
    return link_->Unpack();
}

uint32_t TDataSession::Unpack(void* destination, uint32_t capacity) {
    const TRemoteItem item = UnpackItem();
    if (item.Length > capacity) engine_.RaiseError(QDB_UNCOMPRESS, GetRemoteLocation());
    if (item.Length > 0) std::memcpy(destination, item.Data, item.Length);
    return item.Length;
}

uint8_t TDataSession::UnpackU8() {
    uint8_t v = 0;
    if (Unpack(&v, 1) != 1) engine_.RaiseError(QDB_UNCOMPRESS, GetRemoteLocation());
    return v;
}

uint16_t TDataSession::UnpackU16() {
    uint8_t b[2];
    if (Unpack(b, 2) != 2) engine_.RaiseError(QDB_UNCOMPRESS, GetRemoteLocation());
    return ReadUInt16LE(b);
}

uint32_t TDataSession::UnpackU32() {
    uint8_t b[4];
    if (Unpack(b, 4) != 4) engine_.RaiseError(QDB_UNCOMPRESS, GetRemoteLocation());
    return ReadUInt32LE(b);
}

int64_t TDataSession::UnpackI64() {
    uint8_t b[8];
    if (Unpack(b, 8) != 8) engine_.RaiseError(QDB_UNCOMPRESS, GetRemoteLocation());
    return ReadInt64LE(b);
}

std::string TDataSession::UnpackString() {
    const TRemoteItem item = UnpackItem();
    if (item.Length > 255) engine_.RaiseError(QDB_UNCOMPRESS, GetRemoteLocation());
    return std::string(reinterpret_cast<const char*>(item.Data), item.Length);
}

size_t TDataSession::RemainingReplySize() const {
    return link_ ? link_->RemainingItemBytes() : 0;
}

const std::vector<uint8_t>& TDataSession::ReceivedMessage() const {
    static const std::vector<uint8_t> none;
    return link_ ? link_->ReceivedMessage() : none;
}

std::string TDataSession::GetRemoteLocation() const {
    if (!isRemote_) return {};
    return RemoteHost.empty() ? RemoteAddress : RemoteHost;
}

void TDataSession::RaiseCommLost() {
    engine_.RaiseError(QDB_REMOTECOMMLOST, GetRemoteLocation());
}

void TDataSession::Trace(TTraceEventType event, uint32_t duration) {
    if (!RemoteTrace || !trace_) return;
    TDataTraceRecord r;
    r.DateTime = NowAsDateTime();
    r.EventType = event;
    r.Duration = duration;
    r.Encrypted = isEncrypted_;
    r.Compression = RemoteCompression;
    r.RemoteHost = RemoteHost;
    r.RemoteAddress = RemoteAddress;
    r.RemotePort = RemotePort;
    r.RemoteService = RemoteService;
    r.RemoteUser = RemoteUser;
    if (event == teRequest && link_) {
        r.RequestCode = link_->RequestCode();
        r.RequestConstant = TDataEngine::TranslateRequestConstant(r.RequestCode);
        r.RequestLength = link_->RequestSize();
    } else if (event == teReply && link_) {
        r.ReplyCode = link_->ReceivedCode();
        r.ReplyConstant = engine_.TranslateErrorConstant(r.ReplyCode);
        r.ReplyLength = link_->ReceivedSize();
    }
    DoTrace(r);
}

bool TDataSession::InternalSend() {
    try {
        if (!link_ || !link_->Active()) return false;
        DoSendProgress(0, 0);
        const auto start = std::chrono::steady_clock::now();
        if (!link_->Send()) return false;
        DoSendProgress(int32_t(link_->RequestSize()), 100);
        Trace(teRequest, MillisecondsSince(start));
        return true;
    } catch (...) {
        return false;
    }
}

TDataSession::TInternalReceive TDataSession::InternalReceive() {
    try {
        if (!link_) return TInternalReceive::Failed;
        const auto start = std::chrono::steady_clock::now();
        switch (link_->Receive(RemoteTimeout)) {
            case TRemoteReceive::Timeout:
                return TInternalReceive::Timeout;
            case TRemoteReceive::Failed:
                return TInternalReceive::Failed;
            case TRemoteReceive::Complete:
                break;
        }
        DoReceiveProgress(0, 0);
        DoReceiveProgress(int32_t(link_->ReceivedSize()), 100);
        Trace(teReply, MillisecondsSince(start));
        return TInternalReceive::Complete;
    } catch (...) {
        return TInternalReceive::Failed;
    }
}

void TDataSession::Send() {
    if (InternalSend()) return;
    Disconnect();
    RaiseCommLost();
}

int32_t TDataSession::Receive(const TRemoteCallbackHandler& handler) {
    for (;;) {
        switch (InternalReceive()) {
            case TInternalReceive::Timeout: {
                bool stayConnected = false;
                if (DoTimeout(stayConnected)) {
                    if (stayConnected) continue;
                    Disconnect();
                    throw vcl::EAbort();
                }
                Disconnect();
                RaiseCommLost();
            }
            case TInternalReceive::Failed:
                Disconnect();
                RaiseCommLost();
            case TInternalReceive::Complete:
                break;
        }
        if (GetResultCode() != QDB_REMOTECALLBACK) return -1;
        const uint16_t kind = UnpackU16();
        if (kind == kRemoteCallbackPassword) {
            const bool answer = AskForPassword();
            SetRequestCode(REQUEST_CALLBACKRESPONSE);
            BeginPack();
            PackBool(answer);
            EndPack();
            Send();
            continue;
        }
        if (kind == kRemoteCallbackProcedureProgress) {
            const std::string status = UnpackString();
            const uint16_t percent = UnpackU16();
            bool abort = UnpackBool();
            DoProcedureProgress(status, percent, abort);
            SetRequestCode(REQUEST_CALLBACKRESPONSE);
            BeginPack();
            PackBool(abort);
            EndPack();
            Send();
            continue;
        }
        if (handler && handler(kind)) continue;
        return kind;
    }
}

void TDataSession::SendReceive(const TRemoteCallbackHandler& handler) {
    for (int attempt = 0;; ++attempt) {
        try {
            Send();
            Receive(handler);
            return;
        } catch (const vcl::EAbort&) {
            RaiseCommLost();
        } catch (const std::exception&) {
            if (attempt > 0) throw;
        }
        try {
            HandleReconnect();
        } catch (const vcl::EAbort&) {
            RaiseCommLost();
        }
    }
}

void TDataSession::SendReceiveOnce(const TRemoteCallbackHandler& handler) {
    try {
        Send();
        Receive(handler);
        return;
    } catch (const vcl::EAbort&) {
        RaiseCommLost();
    } catch (const std::exception&) {
    }
    // The server may have run it before the reply was lost.
    try {
        HandleReconnect();
    } catch (const std::exception&) {
    }
    RaiseCommLost();
}

uint64_t TDataSession::NewRequestID() {
    // A random start keeps ids of a session apart from an earlier one's on the same
    // server session after a reconnection.
    if (lastRequestID_ == 0) {
        std::random_device random;
        lastRequestID_ = (uint64_t(random()) << 32 | random()) & 0x3FFFFFFFFFFFFFFFull;
    }
    return ++lastRequestID_;
}

void TDataSession::CheckForException() {
    if (GetResultCode() != 0) UnpackException();
}

void TDataSession::UnpackException() {
    const uint16_t code = GetResultCode();
    // A refusal carries the bare code.
    if (RemainingReplySize() == 0) engine_.RaiseError(code, GetRemoteLocation(), RemoteUser);
    link_->UnpackException(GetRemoteLocation());
    engine_.RaiseError(code, GetRemoteLocation());
}

void TDataSession::CheckForConnection(bool askFirst) {
    if (connected_ && link_ && link_->Active()) return;
    if (askFirst)
        HandleReconnect();
    else
        Reconnect();
}

// --- Connection ------------------------------------------------------------------------------

void TDataSession::OpenConnection(TTraceEventType event) {
    try {
        if (!link_) link_ = MakeRemoteLink();
        if (!link_) throw std::runtime_error("no remote link");
        const auto start = std::chrono::steady_clock::now();
        const std::string host = RemoteHost.empty() ? RemoteAddress : RemoteHost;
        if (!link_->Open(host, RemotePort, uint32_t(RemoteTimeout) * 1000u)) {
            engine_.LastSocketError = int32_t(OSLastSocketError());
            throw std::runtime_error("Socket Error");
        }
        connected_ = true;
        Trace(event, MillisecondsSince(start));
    } catch (...) {
        Disconnect();
        engine_.RaiseError(QDB_REMOTECONNECT, GetRemoteLocation());
    }
}

void TDataSession::Connect() {
    if (connected_) return;
    reconnectStop_ = false;
    RemoteSessionID = 0;
    hasSessionKey_ = false;
    OpenConnection(teConnect);
    try {
        link_->SetCipherPassword(encryptPassword_);
        link_->SetCompressionLevel(RemoteCompression);
        link_->SetPeerVersion(0);
    } catch (...) {
        Disconnect();
        engine_.RaiseError(QDB_REMOTECONNECT, GetRemoteLocation());
    }
    SetConnectionParams();
}

void TDataSession::SetConnectionParams() {
    TRemoteRequest request(*this);
    plainMode_ = true;
    link_->SetEncryption(isEncrypted_, true);
    SetRequestCode(REQUEST_CONNECTPARAMS);
    BeginPack();
    PackI64(kClientEngineVersion);
    PackBool(isEncrypted_);
    PackString(ClientIdentifier());
    PackU32(OSGetThreadID());
    EndPack();
    const bool complete = InternalSend() && InternalReceive() == TInternalReceive::Complete;
    plainMode_ = false;
    link_->SetEncryption(isEncrypted_, false);
    if (!complete) {
        Disconnect();
        engine_.RaiseError(QDB_REMOTECONNECT, GetRemoteLocation());
    }
    if (GetResultCode() != 0) {
        const uint16_t code = GetResultCode();
        Disconnect();
        engine_.RaiseError(code, GetRemoteLocation());
    }
    RemoteSessionID = UnpackU32();
    RemoteEngineVersion = UnpackI64();
    link_->SetPeerVersion(RemoteEngineVersion);
    RemoteEngineBuildNumber = RemoteEngineVersion >= kVersionBuildNumber ? UnpackU32() : 0;
    SkipUnpack();
    // The key a reconnection must show; a server that sends none asks for none.
    if (RemainingReplySize() > 0) {
        const TRemoteItem key = UnpackItem();
        hasSessionKey_ = key.Length == sessionKey_.size();
        if (hasSessionKey_) std::memcpy(sessionKey_.data(), key.Data, key.Length);
    }
}

void TDataSession::Login() {
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (!DoLogin()) {
            Disconnect();
            engine_.RaiseError(QDB_REMOTEINVLOGIN, GetRemoteLocation(), RemoteUser);
        }
        // A server closes the connection after refusing a login, and the session
        // with it: the next attempt starts on a new connection.
        if (!connected_) Connect();
        uint16_t code = 0;
        {
            TRemoteRequest request(*this);
            CheckForConnection(true);
            const std::vector<uint8_t> block = link_->BuildLoginBlock(RemoteUser, RemotePassword);
            SetRequestCode(REQUEST_LOGIN);
            BeginPack();
            PackU32(uint32_t(block.size()));
            Pack(block.data(), uint32_t(block.size()));
            EndPack();
            SendReceive();
            code = GetResultCode();
        }
        if (code == 0) {
            loggedIn_ = true;
            StartPinging();
            return;
        }
        if (code != QDB_REMOTEINVLOGIN) {
            Disconnect();
            engine_.RaiseError(code, GetRemoteLocation(), RemoteUser);
        }
        Disconnect();
        RemoteUser.clear();
        RemotePassword.clear();
    }
    Disconnect();
    engine_.RaiseError(QDB_REMOTEINVLOGIN, GetRemoteLocation(), RemoteUser);
}

void TDataSession::SetSessionParams() {
    TRemoteRequest request(*this);
    CheckForConnection(true);
    SetRequestCode(REQUEST_SESSIONPARAMS);
    BeginPack();
    PackBool(forceBufferFlush_);
    PackBool(strictChangeDetection_);
    PackU8(lockRetries_);
    PackU16(lockWait_);
    PackU8(uint8_t(lockProtocol_));
    PackU16(progressSteps_);
    EndPack();
    SendReceive();
    CheckForException();
}

void TDataSession::Reconnect() {
    if (connected_ && link_ && link_->Active()) return;
    if (connected_) Disconnect();
    OpenConnection(teReconnect);
    SetReconnectionParams();
}

void TDataSession::SetReconnectionParams() {
    TRemoteRequest request(*this);
    const uint16_t pendingCode = requestCode_;
    link_->SaveRequest();
    plainMode_ = true;
    link_->SetEncryption(isEncrypted_, true);
    SetRequestCode(REQUEST_RECONNECT);
    BeginPack();
    PackI64(kClientEngineVersion);
    PackU32(RemoteSessionID);
    PackBool(isEncrypted_);
    PackString(ClientIdentifier());
    PackU32(OSGetThreadID());
    if (hasSessionKey_) Pack(sessionKey_.data(), uint32_t(sessionKey_.size()));
    EndPack();
    const bool complete = InternalSend() && InternalReceive() == TInternalReceive::Complete;
    plainMode_ = false;
    link_->SetEncryption(isEncrypted_, false);
    link_->RestoreRequest();
    requestCode_ = pendingCode;
    if (!complete) {
        Disconnect();
        engine_.RaiseError(QDB_REMOTECONNECT, GetRemoteLocation());
    }
    if (GetResultCode() != 0) {
        const uint16_t code = GetResultCode();
        Disconnect();
        engine_.RaiseError(code, GetRemoteLocation());
    }
}

bool TDataSession::CheckReconnect(bool& continueReconnect) {
    if (!reconnect_) return false;
    reconnect_.Callback(reconnect_.UserData, continueReconnect, reconnectStop_);
    return true;
}

void TDataSession::HandleReconnect() {
    if (reconnectStop_) throw vcl::EAbort();
    bool continueReconnect = true;
    if (CheckReconnect(continueReconnect)) {
        if (!continueReconnect) throw vcl::EAbort();
        reconnectStop_ = false;
    }
    Reconnect();
}

void TDataSession::SendLogout() {
    SetRequestCode(REQUEST_LOGOUT);
    BeginPack();
    EndPack();
    if (!InternalSend()) {
        HandleReconnect();
        if (!InternalSend()) throw std::runtime_error("logout not sent");
    }
}

void TDataSession::Logout() {
    if (!loggedIn_) return;
    StopPinging();
    try {
        TRemoteRequest request(*this);
        CheckForConnection(true);
        SendLogout();
        // The server ends the session and closes the connection; waiting for that
        // keeps a quick reconnection from finding the old session still there.
        link_->Receive(2);
        loggedIn_ = false;
        Disconnect();
    } catch (...) {
        // A logout that cannot reach the server leaves the session to expire there.
    }
}

void TDataSession::Disconnect() {
    if (connected_) {
        const auto start = std::chrono::steady_clock::now();
        if (link_) link_->Close();
        connected_ = false;
        Trace(teDisconnect, MillisecondsSince(start));
    } else if (link_) {
        link_->Close();
    }
}

// --- Pings -----------------------------------------------------------------------------------

void TDataSession::SetPing(bool value) {
    if (value == ping_) return;
    ping_ = value;
    if (ping_)
        StartPinging();
    else
        StopPinging();
}

void TDataSession::SetPingInterval(uint16_t seconds) {
    if (seconds == pingInterval_) return;
    pingInterval_ = seconds;
    StartPinging();
}

void TDataSession::StartPinging() {
    if (!loggedIn_ || !ping_) return;
    StopPinging();
    pingTimer_->SetOnTimer([this](TThreadTimer*) {
        if (pingPending_.exchange(true)) return;
        SendPing();
        pingPending_ = false;
    });
    pingTimer_->SetInterval(uint32_t(pingInterval_ == 0 ? 1 : pingInterval_) * 1000u);
    pingTimer_->SetEnabled(true);
    pingActive_ = true;
}

void TDataSession::StopPinging() {
    if (!pingActive_) return;
    pingTimer_->SetEnabled(false);
    pingActive_ = false;
}

// Runs on the timer's thread; the request lock keeps it out of any request.
void TDataSession::SendPing() {
    try {
        TRemoteRequest request(*this);
        if (!loggedIn_) return;
        CheckForConnection(false);
        SetRequestCode(REQUEST_PING);
        BeginPack();
        EndPack();
        InternalSend();
    } catch (...) {
        // A ping that fails is noticed by the next request.
    }
}

// --- Requests of the session ------------------------------------------------------------------

void TDataSession::SimpleRemoteRequest(uint16_t code, const std::string* text) {
    TRemoteRequest request(*this);
    CheckForConnection(true);
    SetRequestCode(code);
    BeginPack();
    if (text != nullptr) PackString(*text);
    EndPack();
    SendReceive();
    CheckForException();
}

TDataDirectoryBase* TDataSession::OpenRemoteDataDirectory(std::string_view name, bool keepTablesOpen,
                                                          bool alreadyOpenOnServer) {
    const std::string wanted = ToShortString(name);
    auto trimmed = [](std::string_view s) {
        while (!s.empty() && uint8_t(s.front()) <= ' ') s.remove_prefix(1);
        while (!s.empty() && uint8_t(s.back()) <= ' ') s.remove_suffix(1);
        return s;
    };
    // Open already: one server handle serves every use, so a second open sends
    // nothing the close could not match.
    for (const auto& d : directories_) {
        if (!AnsiSameText(trimmed(d->Name), trimmed(wanted))) continue;
        ++d->UseCount;
        return d.get();
    }
    uint32_t handle = 0;
    bool readOnly = false;
    if (!alreadyOpenOnServer) {
        TRemoteRequest request(*this);
        CheckForConnection(true);
        SetRequestCode(REQUEST_OPENDATADIR);
        BeginPack();
        PackString(wanted);
        if (RemoteEngineVersion >= kVersionKeepTablesOpen) PackBool(keepTablesOpen);
        EndPack();
        SendReceive();
        CheckForException();
        handle = UnpackU32();
        readOnly = UnpackBool();
    }
    if (!NewDataDirectory) throw std::logic_error("session has no database directory factory");
    std::unique_ptr<TDataDirectoryBase> created = NewDataDirectory(*this, wanted, "");
    created->ServerHandle = handle;
    created->ReadOnly = readOnly;
    created->UseCount = 1;
    created->KeepTablesOpen = keepTablesOpen;
    directories_.push_back(std::move(created));
    return directories_.back().get();
}

void TDataSession::CloseRemoteDataDirectory(TDataDirectoryBase& directory) {
    try {
        TRemoteRequest request(*this);
        CheckForConnection(true);
        SetRequestCode(REQUEST_CLOSEDATADIR);
        BeginPack();
        PackU32(directory.ServerHandle);
        EndPack();
        SendReceive();
        CheckForException();
    } catch (const std::exception&) {
        // The directory goes all the same.
    }
}

}  // namespace qdb
