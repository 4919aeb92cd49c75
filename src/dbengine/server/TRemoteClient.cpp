/*
 * Speaks the request protocol to the server over one socket and one codec. Open makes a fresh
 * transport, then Connect or Reconnect runs the opening exchange, and Login follows Connect. Later
 * requests are packed after Begin, sent by Call, and their results are unpacked from the same
 * codec. A reply therefore has to be read out before the next Begin, and its items in the order
 * the server wrote them.
 */
#include "dbengine/server/TRemoteClient.h"

#include <unistd.h>

#include <cstring>

#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/server/ServerTypes.h"
#include "dbengine/server/TSocketTransport.h"

namespace qdb {

TRemoteClient::TRemoteClient(TRemoteClientSettings settings) : settings_(std::move(settings)) {
    if (settings_.ClientIdentifier.empty()) {
        // The zeroed buffer and the size less one keep the name terminated even when it is cut at
        // 255 characters.
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        settings_.ClientIdentifier = std::string(host) + std::to_string(::getpid());
    }
    codec_.SetCipherPassword(settings_.EncryptionPassword.empty() ? std::string(kBuiltInServerPassword)
                                                                  : settings_.EncryptionPassword);
    codec_.CompressionLevel = settings_.RemoteCompression;
    codec_.PeerVersion = kServerEngineVersion;
}

// Defaulted here because the header only forward declares TSocketTransport, and unique_ptr needs
// the full type to delete it. No logout is sent.
TRemoteClient::~TRemoteClient() = default;

bool TRemoteClient::Connected() const {
    return transport_ != nullptr && transport_->Active();
}

void TRemoteClient::Fail(uint16_t code) {
    RaiseEngineError(nullptr, code, settings_.RemoteHost + ":" + std::to_string(settings_.RemotePort));
}

// The old transport goes first, so a failed attempt leaves the client unconnected. The timeout is
// multiplied by 1000 for the socket, 300 becoming 300000, while codec_.Receive is given the plain
// setting.
void TRemoteClient::Open() {
    transport_.reset();
    const int fd = TSocketTransport::ConnectTo(settings_.RemoteHost, settings_.RemotePort,
                                               settings_.RemoteTimeout * 1000u);
    if (fd < 0) Fail(QDB_REMOTECONNECT);
    transport_ = std::make_unique<TSocketTransport>(fd, settings_.RemoteTimeout * 1000u);
    codec_.IsEncrypted = settings_.RemoteEncryption;
    // Stays true until the first reply on this connection has passed BeginUnpack; each new
    // connection starts over.
    codec_.FirstRequest = true;
}

TWireCodec& TRemoteClient::Begin(uint16_t code) {
    if (!Connected()) Fail(QDB_REMOTECOMMLOST);
    codec_.BeginPack(code);
    return codec_;
}

// Receive lets a callback message through without raising, so it has to be refused here, or its
// items would be taken for the reply.
TWireCodec& TRemoteClient::Call() {
    Send();
    Receive();
    // Nobody here answers a callback.
    if (codec_.ReceivedCode() == kRemoteCallbackCode) Fail(QDB_REMOTECALLBACKERR);
    return codec_;
}

void TRemoteClient::Send() {
    codec_.EndPack();
    if (!codec_.Send(*transport_)) {
        // A message may have gone out in part, so the stream can't carry another one. Closing
        // comes before Fail, which leaves by exception.
        transport_->Close();
        Fail(QDB_REMOTECOMMLOST);
    }
}

TWireCodec& TRemoteClient::Receive() {
    const bool first = codec_.FirstRequest;
    if (codec_.Receive(*transport_, settings_.RemoteTimeout) != TReceiveResult::Complete) {
        // Without the close, a reply that came after the timeout would be read as the answer to
        // the next request.
        transport_->Close();
        Fail(QDB_REMOTECOMMLOST);
    }
    codec_.BeginUnpack();
    if (first) codec_.FirstRequest = false;
    const uint16_t code = codec_.ReceivedCode();
    // Code 0 is success. Any other code except the callback's makes UnpackException raise the
    // error held in the reply, so callers go on only with results or a callback.
    if (code != 0 && code != kRemoteCallbackCode)
        codec_.UnpackException(settings_.RemoteHost + ":" + std::to_string(settings_.RemotePort));
    return codec_;
}

// Does the round trip itself instead of using Call, so that a failure here raises
// QDB_REMOTECONNECT, and a refusal closes the connection before its code is raised.
void TRemoteClient::Connect() {
    Open();
    codec_.BeginPack(REQUEST_CONNECTPARAMS);
    codec_.PackCurrency(settings_.EngineVersion);
    codec_.PackBool(settings_.RemoteEncryption);
    codec_.PackString(settings_.ClientIdentifier);
    codec_.PackU32(settings_.ClientThreadID);
    codec_.EndPack();
    if (!codec_.Send(*transport_) ||
        codec_.Receive(*transport_, settings_.RemoteTimeout) != TReceiveResult::Complete) {
        transport_->Close();
        Fail(QDB_REMOTECONNECT);
    }
    codec_.BeginUnpack();
    codec_.FirstRequest = false;
    if (codec_.ReceivedCode() != 0) {
        const uint16_t code = codec_.ReceivedCode();
        transport_->Close();
        Fail(code);
    }
    // The items have a fixed order. Those of no use here are still unpacked, since skipping one
    // would shift all that follow, the session key last.
    sessionID_ = codec_.UnpackHandle();
    serverVersion_ = codec_.UnpackCurrency();
    // Sent only to clients that know it.
    if (serverVersion_ >= 42300 && settings_.EngineVersion >= 42300) codec_.UnpackI32();
    codec_.UnpackString();
    if (codec_.RemainingItemBytes() > 0) {
        const TWireItem key = codec_.Unpack();
        // Copied only when it is exactly 16 bytes, the size of key_; otherwise key_ keeps what it
        // held. Reconnect sends these bytes back.
        if (key.Length == key_.size()) std::memcpy(key_.data(), key.Data, key_.size());
    }
}

// Needs the connection made by Connect. The block is built before Begin starts the message, and
// its length goes ahead of it as a number. A refusal raises the server's code but, unlike in
// Connect, leaves the transport open.
void TRemoteClient::Login() {
    const std::vector<uint8_t> block = codec_.BuildLoginBlock(settings_.RemoteUser, settings_.RemotePassword);
    Begin(REQUEST_LOGIN);
    codec_.PackU32(static_cast<uint32_t>(block.size()));
    codec_.Pack(block.data(), static_cast<uint32_t>(block.size()));
    codec_.EndPack();
    if (!codec_.Send(*transport_) ||
        codec_.Receive(*transport_, settings_.RemoteTimeout) != TReceiveResult::Complete) {
        transport_->Close();
        Fail(QDB_REMOTECOMMLOST);
    }
    codec_.BeginUnpack();
    if (codec_.ReceivedCode() != 0) Fail(codec_.ReceivedCode());
}

// Sends the sessionID_ and key_ that Connect stored, so a Connect must have succeeded before.
// Nothing is unpacked from a good reply: the session keeps its number and key.
void TRemoteClient::Reconnect() {
    Open();
    codec_.BeginPack(REQUEST_RECONNECT);
    codec_.PackCurrency(settings_.EngineVersion);
    codec_.PackU32(sessionID_);
    codec_.PackBool(settings_.RemoteEncryption);
    codec_.PackString(settings_.ClientIdentifier);
    codec_.PackU32(settings_.ClientThreadID);
    codec_.Pack(key_.data(), static_cast<uint32_t>(key_.size()));
    codec_.EndPack();
    if (!codec_.Send(*transport_) ||
        codec_.Receive(*transport_, settings_.RemoteTimeout) != TReceiveResult::Complete) {
        transport_->Close();
        Fail(QDB_REMOTECONNECT);
    }
    codec_.BeginUnpack();
    codec_.FirstRequest = false;
    if (codec_.ReceivedCode() != 0) {
        const uint16_t code = codec_.ReceivedCode();
        transport_->Close();
        Fail(code);
    }
}

// Does nothing when the connection is already gone. The send result is ignored, since the
// transport is dropped either way.
void TRemoteClient::Logout() {
    if (!Connected()) return;
    codec_.BeginPack(REQUEST_LOGOUT);
    codec_.EndPack();
    codec_.Send(*transport_);
    // The server closes the connection once the session is gone.
    while (transport_->WaitForData(2000)) {
        char buffer[64];
        if (transport_->ReceiveBuffer(buffer, sizeof buffer) <= 0) break;
    }
    transport_.reset();
}

// sessionID_ and key_ are kept, so Reconnect can follow.
void TRemoteClient::Drop() {
    transport_.reset();
}

uint32_t TRemoteClient::OpenDatabase(const std::string& name) {
    Begin(REQUEST_OPENDATADIR).PackString(name);
    codec_.PackBool(false);
    Call();
    const uint32_t handle = codec_.UnpackHandle();
    codec_.UnpackBool();
    return handle;
}

void TRemoteClient::CloseDatabase(uint32_t handle) {
    Begin(REQUEST_CLOSEDATADIR).PackHandle(handle);
    Call();
}

std::vector<std::string> TRemoteClient::GetTableNames(uint32_t handle) {
    Begin(REQUEST_GETTABLENAMES).PackHandle(handle);
    Call();
    // The count comes first and sizes the list, then one string is read for each name; a count of
    // 0 gives an empty list.
    std::vector<std::string> names(codec_.UnpackCount(1));
    for (auto& n : names) n = codec_.UnpackString();
    return names;
}

std::vector<std::string> TRemoteClient::GetDatabaseNames() {
    Begin(REQUEST_GETDBNAMES);
    Call();
    std::vector<std::string> names(codec_.UnpackCount(1));
    for (auto& n : names) n = codec_.UnpackString();
    return names;
}

void TRemoteClient::StartTransaction(uint32_t handle, const std::vector<std::string>& tables) {
    Begin(REQUEST_STARTTRANS).PackHandle(handle);
    // The number of names goes first so the reader knows how many strings follow; an empty list
    // sends just 0.
    codec_.PackU32(static_cast<uint32_t>(tables.size()));
    for (const auto& t : tables) codec_.PackString(t);
    Call();
}

void TRemoteClient::Commit(uint32_t handle, bool forceFlush) {
    Begin(REQUEST_COMMITTRANS).PackHandle(handle);
    codec_.PackBool(true);
    codec_.PackBool(forceFlush);
    Call();
}

void TRemoteClient::Rollback(uint32_t handle) {
    Begin(REQUEST_ROLLBACKTRANS).PackHandle(handle);
    Call();
}

}  // namespace qdb
